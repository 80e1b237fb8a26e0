#include "desktop/dialogs/ClipboardPasteDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "base/locks/DataLocker.h"
#include "base/locks/VNError_CannotLockPath.h"
#include "desktop/dialogs/ErrorReporting.h"
#include "editcore/clipboard/Clipboard.h"
#include "editcore/clipboard/ClipboardPasteOptions.h"
#include "editcore/document/AnnotationBundle.h"
#include "editcore/editor/EditCore.h"
#include "library/prefs/AppPreferences_Qt.h"

namespace {

QString paste_dialog_text(const char* id) { return QString::fromStdString(translate(id)); }

}  // namespace

ClipboardPasteDialog::ClipboardPasteDialog(const std::shared_ptr<EditCore>& core, QWidget* parent)
    : QDialog(parent), core_(core) {
  build_form();
  init();
}

ClipboardPasteDialog::ClipboardPasteDialog(const std::shared_ptr<AnnotationBundle>& bundle, QWidget* parent)
    : QDialog(parent), bundle_(bundle) {
  build_form();
  init();
}

void ClipboardPasteDialog::build_form() {
  setObjectName(QStringLiteral("ClipboardPasteDialog"));
  resize(216, 156);
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName(QStringLiteral("verticalLayout"));
  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("label_title"));
  QFont font = title_->font();
  font.setPointSize(18);
  title_->setFont(font);
  layout->addWidget(title_);
  copy_measurements_ = new QCheckBox(this);
  copy_measurements_->setObjectName(QStringLiteral("checkBox_copyMeasurements"));
  layout->addWidget(copy_measurements_);
  center_in_image_ = new QCheckBox(this);
  center_in_image_->setObjectName(QStringLiteral("checkBox_centerInImage"));
  layout->addWidget(center_in_image_);
  layout->addStretch(1);
  button_box_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
  button_box_->setObjectName(QStringLiteral("buttonBox"));
  layout->addWidget(button_box_);
}

void ClipboardPasteDialog::init() {
  setWindowTitle(paste_dialog_text("clipboard-paste-dialog:window-title"));
  title_->setText(paste_dialog_text("clipboard-paste-dialog:title"));
  copy_measurements_->setText(paste_dialog_text("clipboard-paste-dialog:option:copy-measurements"));
  center_in_image_->setText(paste_dialog_text("clipboard-paste-dialog:option:center-on-image"));

  AppPreferences_Qt* prefs = dynamic_cast<AppPreferences_Qt*>(AppPreferences::get_instance());
  copy_measurements_->setChecked(prefs && prefs->paste_copy_measurements);
  bool can_center = false;
  if (core_)
    can_center = editcore_has_picture_background(core_);
  else if (bundle_) {
    // An annotation that cannot be read only makes centring unavailable.
    if (!bundle_->get_vnm_file()) (void)bundle_->read_vnm_file();
    can_center = bundle_has_picture_background(*bundle_);
  }
  center_in_image_->setEnabled(can_center);
  center_in_image_->setChecked(can_center && prefs && prefs->paste_center_in_image);

  connect(button_box_, &QDialogButtonBox::accepted, this, &ClipboardPasteDialog::apply);
  connect(button_box_, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void ClipboardPasteDialog::remember_choices() {
  AppPreferences_Qt* prefs = dynamic_cast<AppPreferences_Qt*>(AppPreferences::get_instance());
  if (!prefs) return;
  bool stored = false;
  // A disabled box leaves its preference as it was.
  auto keep = [&stored](QCheckBox* box, bool& value) {
    if (!box->isEnabled() || box->isChecked() == value) return;
    value = box->isChecked();
    stored = true;
  };
  keep(copy_measurements_, prefs->paste_copy_measurements);
  keep(center_in_image_, prefs->paste_center_in_image);
  if (stored) prefs->save();
}

void ClipboardPasteDialog::apply() {
  remember_choices();
  ClipboardPasteOptions options;
  options.copy_measurements = copy_measurements_->isChecked();
  options.center_in_image = center_in_image_->isChecked();
  if (bundle_) {
    paste_into_bundle(options);
  } else if (core_) {
    if (Clipboard* clipboard = Clipboard::instance()) {
      UndoOp step = core_->get_undo_history().begin_step(false, "editor:paste-from-clipboard", nullptr);
      clipboard->paste_elements_into_editcore(core_, options);
      step.close();
    }
  }
  accept();
}

void ClipboardPasteDialog::paste_into_bundle(const ClipboardPasteOptions& options) {
  Clipboard* clipboard = Clipboard::instance();
  if (!clipboard) return;
  // An editor holding the image would overwrite the paste with its next save,
  // and a sync could read the file half written: both hold conflicting locks.
  const Path path = bundle_->get_path();
  const std::shared_ptr<VNLock> lock = DataLocker::get_instance().lock(path, LockMode::Update, false, kLockTag);
  if (!lock->is_held()) {
    report_error(std::make_shared<VNError_CannotLockPath>(path.to_string(), LockMode::Update, lock->get_blocking_tag()),
                 lock->get_conflict_text());
    return;
  }
  // The file as it is now, not as it was when the bundle was last read: the
  // paste is saved over it.
  if (VNErrorPtr error = bundle_->read_vnm_file()) {
    lock->release();
    report_error(error);
    return;
  }
  const VNResult<void> pasted = clipboard->paste_elements_into_data_bundle(bundle_, options);
  lock->release();
  if (!pasted.ok()) report_error(pasted.get_error());
}
