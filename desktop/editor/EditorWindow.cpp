#include "desktop/editor/EditorWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QMessageBox>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "desktop/fileio/VNError_CannotSaveThisKindOfImage.h"
#include "desktop/mainwindow/MainWindow.h"
#include "editcore/document/AnnotationBundle.h"
#include "editcore/editor/EditCore.h"
#include "library/prefs/AppPreferences_Qt.h"

EditorWindow::EditorWindow(EditorController* controller, std::shared_ptr<EditCore> core)
    : QWidget(nullptr), core_(std::move(core)), controller_(controller) {
  auto* layout = new QVBoxLayout(this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  canvas_ = new QWidget();
  layout->addWidget(canvas_, 1);
  ui_control_.attach(canvas_, core_, controller_);
  core_->set_ui_control(&ui_control_);
  window_state = Ready;
  update_title();
}

EditorWindow::~EditorWindow() {
  // The core outlives the control (the canvas holds it): it must not call
  // a control that is gone.
  if (core_) core_->set_ui_control(nullptr);
  ui_control_.detach();
}

QSize EditorWindow::sizeHint() const { return QSize(1000, 1000); }

bool EditorWindow::is_modified() const { return core_ && !core_->is_unmodified(false); }

void EditorWindow::update_title() {
  std::string title;
  if (core_ && core_->get_data_bundle()) title = core_->get_data_bundle()->get_title();
  if (is_modified()) title += " *";
  setWindowTitle(QString::fromUtf8(title.c_str()));
}

VNErrorPtr EditorWindow::save_document() {
  std::shared_ptr<AnnotationBundle> bundle = core_ ? core_->get_data_bundle() : nullptr;
  if (!bundle || !bundle->get_vnm_file())
    return std::make_shared<VNError_CannotSaveThisKindOfImage>();
  core_->write_json(bundle->get_vnm_file());
  if (VNErrorPtr error = bundle->write_vnm_file()) return error;
  core_->get_undo_history().mark_saved();
  return nullptr;
}

bool EditorWindow::ask_save_changes() {
  if (!core_ || core_->is_unmodified(false)) return false;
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
  if (window_state == Ready && !discarded_ && core_ && core_->is_unmodified(false))
    (void)core_->purge_unused_auxiliary_files();
  event->accept();
}
