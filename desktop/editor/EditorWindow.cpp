#include "desktop/editor/EditorWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QMessageBox>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/ErrorReporting.h"
#include "desktop/editor/VNError_OpenGLVersionTooLow.h"
#include "desktop/fileio/VNError_CannotSaveThisKindOfImage.h"
#include "desktop/mainwindow/MainWindow.h"
#include "editcore/document/AnnotationBundle.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "library/prefs/AppPreferences_Qt.h"

EditorWindow::EditorWindow(EditorController* controller, std::shared_ptr<EditCoreContext> context)
    : QWidget(nullptr), context_(std::move(context)), controller_(controller) {
  auto* layout = new QVBoxLayout(this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  canvas_ = new EditorWidget(controller_, context_);
  layout->addWidget(canvas_, 1);
  bundle_ = context_->get_data_bundle();
  canvas_->on_opengl_state = [this](EditorWidget::OpenGLState state) { on_opengl_state(state); };
  if (canvas_->get_opengl_state() != EditorWidget::NotInitialised) on_opengl_state(canvas_->get_opengl_state());
  ui_control_.attach(canvas_, context_->get_editcore(), controller_);
  context_->set_ui_control(&ui_control_);
  update_title();
}

EditorWindow::~EditorWindow() {
  // The canvas keeps the core alive after the control is gone: the core
  // must not reach the control, nor calls posted for it run.
  if (context_) context_->set_ui_control(nullptr);
  ui_control_.detach();
  canvas_->on_opengl_state = nullptr;
}

std::shared_ptr<EditCore> EditorWindow::get_editcore() const { return context_ ? context_->get_editcore() : nullptr; }

void EditorWindow::on_opengl_state(EditorWidget::OpenGLState state) {
  if (state == EditorWidget::VersionTooLow) {
    window_state = OpenGLTooLow;
    report_error(std::make_shared<VNError_OpenGLVersionTooLow>(std::to_string(canvas_->get_gl_major()) + "." +
                                                              std::to_string(canvas_->get_gl_minor())));
    return;
  }
  VNErrorPtr error = context_->initializeGL().get_error();
  if (!error) error = context_->load_auxiliary_textures().get_error();
  if (error) {
    window_state = LoadingFailed;
    report_error(error);
    return;
  }
  window_state = Ready;
  canvas_->startAnimation();
}

QSize EditorWindow::sizeHint() const { return QSize(1000, 1000); }

bool EditorWindow::is_modified() const {
  std::shared_ptr<EditCore> core = get_editcore();
  return core && !core->is_unmodified(false);
}

void EditorWindow::update_title() {
  std::string title;
  if (bundle_) title = bundle_->get_title();
  if (is_modified()) title += " *";
  setWindowTitle(QString::fromUtf8(title.c_str()));
}

VNErrorPtr EditorWindow::save_document() {
  if (!bundle_ || !bundle_->get_vnm_file() || context_->get_data_bundle() != bundle_)
    return std::make_shared<VNError_CannotSaveThisKindOfImage>();
  if (VNErrorPtr error = context_->save_annotation().get_error()) return error;
  get_editcore()->get_undo_history().mark_saved();
  return nullptr;
}

bool EditorWindow::ask_save_changes() {
  if (!get_editcore() || get_editcore()->is_unmodified(false)) return false;
  AppPreferences_Qt* prefs = dynamic_cast<AppPreferences_Qt*>(AppPreferences::get_instance());
  UnsavedChangesAction choice = prefs ? prefs->confirm_unsaved_changes : UnsavedChangesAction::Ask;
  if (choice == UnsavedChangesAction::Ask) {
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(translate("editor:image-modified-dialog:title")),
                    QString::fromStdString(translate("editor:image-modified-dialog:text")),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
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
    if (dont_ask->isChecked() && prefs) {
      prefs->set_confirm_unsaved_changes(choice);
      prefs->save();
    }
  }
  if (choice == UnsavedChangesAction::Save) {
    MainWindow* main = MainWindow::get_instance();
    return !(main && main->save_image(this));
  }
  discarded_ = true;
  return false;
}

void EditorWindow::closeEvent(QCloseEvent* event) {
  discarded_ = false;
  const bool may_close = window_state != Ready || !ask_before_closing || !ask_save_changes();
  if (!may_close) {
    event->ignore();
    return;
  }
  if (MainWindow* main = MainWindow::get_instance()) main->editor_window_closed(this);
  // Files of the bundle that the saved annotation no longer names go only
  // when what is saved is what is shown: after "Discard" the saved
  // annotation may still refer to them.
  if (window_state == Ready && !discarded_ && get_editcore()->is_unmodified(false))
    (void)get_editcore()->purge_unused_auxiliary_files();
  event->accept();
}
