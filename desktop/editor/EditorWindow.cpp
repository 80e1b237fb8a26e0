/*
 * Joins one canvas to the editing core of an opened image and decides what happens when its
 * sub-window closes. The constructor connects canvas, UI control and core, then waits for the
 * canvas to report its OpenGL state. That report either starts the animation or closes the image
 * and records the failure in window_state. On closing, closeEvent clears two answer flags,
 * ask_save_changes sets them, and closeEvent reads them again to decide whether unused files may
 * be deleted.
 */
#include "desktop/editor/EditorWindow.h"

#include <QCheckBox>
#include <QIcon>
#include <QCloseEvent>
#include <QMessageBox>
#include <QVBoxLayout>

#include "base/core/AppConfig.h"
#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/ErrorReporting.h"
#include "desktop/editor/VNError_OpenGLVersionTooLow.h"
#include "desktop/mainwindow/EditorController.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/widgets/AppIdentity.h"
#include "editcore/document/AnnotationBundle.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/graphics/backgrounds/BkgImage_Camera.h"
#include "base/locks/VNLock.h"
#include "desktop/editor/ImageEditingContext.h"
#include "library/prefs/AppPreferences_Qt.h"

// context must not be null: its core is used here without a check. The canvas is a child widget,
// so Qt deletes it in the QWidget destructor, after the members of this class, ui_control_
// included, are gone.
EditorWindow::EditorWindow(EditorController* controller, std::shared_ptr<ImageEditingContext> context)
    : QWidget(nullptr), context_(std::move(context)), controller_(controller) {
  auto* layout = new QVBoxLayout(this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  canvas_ = new EditorWidget(controller_, context_);
  layout->addWidget(canvas_, 1);
  // The Delete key deletes the active element while this canvas has the focus.
  if (controller_ && controller_->action_delete_element) canvas_->addAction(controller_->action_delete_element);
  bundle_ = context_->get_editing_context()->get_data_bundle();
  canvas_->on_opengl_state = [this](EditorWidget::OpenGLState state) { on_opengl_state(state); };
  // The callback can only be set once the canvas exists, so a state reached before that is handed
  // on here by hand.
  if (canvas_->get_opengl_state() != EditorWidget::NotInitialised) on_opengl_state(canvas_->get_opengl_state());
  ui_control_.attach(canvas_, get_editcore(), controller_);
  ui_control_.set_editcore_context(get_editcore_context());
  // The core gets a plain pointer to a member of this window, which is why the destructor must
  // take it back.
  get_editcore_context()->set_ui_control(&ui_control_);
  update_title();
  if (app_config) setWindowIcon(QIcon(QString::fromStdString(best_icon_for_size(*app_config, 72))));
}

EditorWindow::~EditorWindow() {
  // The canvas keeps the core alive after the control is gone: the core
  // must not reach the control, nor calls posted for it run.
  if (context_) get_editcore_context()->set_ui_control(nullptr);
  ui_control_.detach();
  // The callback captures this window, and the canvas outlives this destructor's body; clearing it
  // keeps a late state report from reaching a half-destroyed window.
  canvas_->on_opengl_state = nullptr;
}

const std::shared_ptr<EditCoreContext>& EditorWindow::get_editcore_context() const {
  return context_->get_editing_context();
}

std::shared_ptr<EditCore> EditorWindow::get_editcore() const { return get_editcore_context()->get_editcore(); }

// Leaves window_state at one of the three final values. With anything but Ready, closeEvent skips
// the save question and the purge, because the image has already been closed here.
void EditorWindow::on_opengl_state(EditorWidget::OpenGLState state) {
  if (state == EditorWidget::VersionTooLow) {
    window_state = OpenGLTooLow;
    context_->close();
    report_error(std::make_shared<VNError_OpenGLVersionTooLow>(std::to_string(canvas_->get_gl_major()) + "." +
                                                              std::to_string(canvas_->get_gl_minor())));
    return;
  }
  VNErrorPtr error = context_->initializeGL();
  // Textures are loaded only after initializeGL succeeded, so the error reported is the first one.
  if (!error) error = get_editcore_context()->load_auxiliary_textures().get_error();
  if (error) {
    window_state = LoadingFailed;
    context_->close();
    report_error(error);
    return;
  }
  window_state = Ready;
  canvas_->startAnimation();
}

QSize EditorWindow::sizeHint() const { return QSize(1000, 1000); }

bool EditorWindow::is_modified() const { return context_->is_modified(); }

// A kind without a case gives an empty title. A modified document at "/home/a/plan" shows as
// "/home/a/plan *".
void EditorWindow::update_title() {
  std::string title;
  switch (context_->get_source_kind()) {
    case ImageEditingContext::Source_Library:
    case ImageEditingContext::Source_PastedImage:
      if (bundle_) title = bundle_->get_title();
      break;
    case ImageEditingContext::Source_VniDocument:
      title = context_->get_document_path();
      break;
    case ImageEditingContext::Source_ImageFile:
      title = context_->get_origin_path();
      break;
    case ImageEditingContext::Source_LiveCamera:
      title = translate("live-camera:editor-window:title");
      break;
    default:
      break;
  }
  if (is_modified()) title += " *";
  setWindowTitle(QString::fromUtf8(title.c_str()));
}

bool EditorWindow::ask_save_changes() {
  if (!get_editcore() || get_editcore()->is_unmodified(false)) return false;
  AppPreferences_Qt* prefs = dynamic_cast<AppPreferences_Qt*>(AppPreferences::get_instance());
  UnsavedChangesAction choice = prefs ? prefs->confirm_unsaved_changes : UnsavedChangesAction::Ask;
  if (choice == UnsavedChangesAction::Ask) {
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(translate("editor:image-modified-dialog:title")),
                    QString::fromStdString(translate("editor:image-modified-dialog:text")),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    // Escape and the box's close button count as Cancel, which keeps the window open.
    box.setEscapeButton(QMessageBox::Cancel);
    auto* dont_ask = new QCheckBox(QString::fromStdString(translate("ui:dialog:dont-ask-again")));
    box.setCheckBox(dont_ask);
    const int answer = box.exec();
    if (answer == QMessageBox::Save)
      choice = UnsavedChangesAction::Save;
    else if (answer == QMessageBox::Discard)
      choice = UnsavedChangesAction::Discard;
    else
      return true;
    // Cancel has returned by now, so only Save or Discard can be remembered as the standing
    // answer.
    if (dont_ask->isChecked() && prefs) {
      prefs->set_confirm_unsaved_changes(choice);
      prefs->save();
    }
  }
  if (choice == UnsavedChangesAction::Save) {
    MainWindow* main = MainWindow::get_instance();
    // A save that fails, or a missing main window, leaves just_saved_ false and cancels the close,
    // so the changes stay open in the window.
    just_saved_ = main && main->save_image(this);
    return !just_saved_;
  }
  discarded_ = true;
  return false;
}

void EditorWindow::closeEvent(QCloseEvent* event) {
  // An earlier close may have been cancelled after setting a flag; old answers must not count for
  // this one.
  discarded_ = false;
  just_saved_ = false;
  // The order matters: the question comes up only for a ready window that wants it. With
  // ask_before_closing false, a modified image closes with both flags false, and the purge below
  // is skipped because is_modified() still holds.
  const bool may_close = window_state != Ready || !ask_before_closing || !ask_save_changes();
  if (BkgImage_Camera* camera = dynamic_cast<BkgImage_Camera*>(get_editcore()->get_background().get()))
    camera->stop_camera();
  if (!may_close) {
    event->ignore();
    return;
  }
  // Reached only when the close goes ahead, so the main window does not hear of a cancelled one.
  if (MainWindow* main = MainWindow::get_instance()) main->editor_window_closed(this);
  // Files that the saved annotation no longer names go only when what is
  // saved is what is shown (after "Discard" the saved annotation may still
  // name them), and only while this window holds the editor lock.
  const std::shared_ptr<VNLock>& lock = context_->get_editor_lock();
  if (window_state == Ready && !discarded_ && (just_saved_ || !is_modified()) && lock && lock->is_held())
    (void)get_editcore()->purge_unused_auxiliary_files();
  event->accept();
}
