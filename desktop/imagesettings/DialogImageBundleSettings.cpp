#include "desktop/imagesettings/DialogImageBundleSettings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/core/VNError_InternalError.h"
#include "base/i18n/TranslationPool.h"
#include "base/locks/DataLocker.h"
#include "base/locks/VNLock.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "editcore/document/VNMFile.h"
#include "library/operations/RenameDataBundleLogic.h"
#include "library/storage/DataBundle.h"

namespace {

QString bundle_settings_text(const char* id) { return QString::fromStdString(translate(id)); }

// The in-use message with its two places filled.
std::string in_use_message(const std::string& title, const std::string& holder) {
  std::string text = translate("entities:cannot_rename_image:in_use");
  for (const auto& [place, value] : {std::pair<std::string, std::string>{"{0}", title}, {"{1}", holder}}) {
    const size_t at = text.find(place);
    if (at != std::string::npos) text.replace(at, place.size(), value);
  }
  return text;
}

}  // namespace

DialogImageBundleSettings::DialogImageBundleSettings(std::shared_ptr<DataBundle> bundle, std::shared_ptr<VNLock> lock,
                                                     QWidget* parent)
    : QDialog(parent), bundle_(std::move(bundle)), lock_(std::move(lock)) {
  setObjectName("DialogImageBundleSettings");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  title_ = new QLineEdit(this);
  title_->setObjectName("lineEdit_title");
  number_ = new QLineEdit(this);
  number_->setObjectName("lineEdit_number");
  number_->setMaximumWidth(80);
  number_->setMaxLength(5);
  templates_ = new QComboBox(this);
  templates_->setObjectName("template_combo");
  copy_ = new QPushButton(this);
  copy_->setObjectName("pushButton_copyLocalTemplateToSettings");
  form->addRow(bundle_settings_text("imagebundle-settings:image-title"), title_);
  form->addRow(bundle_settings_text("imagebundle-settings:image-number"), number_);
  form->addRow(bundle_settings_text("imagebundle-settings:template"), templates_);
  form->addRow(QString(), copy_);
  layout->addLayout(form);
  layout->addWidget(new QLabel(bundle_settings_text("imagebundle-settings:image-notes"), this));
  notes_ = new QPlainTextEdit(this);
  notes_->setObjectName("plainTextEdit_notes");
  layout->addWidget(notes_);
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
  buttons_->setObjectName("buttonBox");
  layout->addWidget(buttons_);
  setTabOrder(title_, number_);
  setTabOrder(number_, templates_);
  setTabOrder(templates_, notes_);
  setWindowTitle(bundle_settings_text("imagebundle-settings:dialog-title"));
  setSizeGripEnabled(true);

  const std::shared_ptr<VNMFile> vnm = bundle_->get_vnm_file();
  if (vnm) {
    title_->setText(QString::fromStdString(vnm->title));
    notes_->setPlainText(QString::fromStdString(vnm->get_user_notes()));
  }
  template_selection_.init(templates_, copy_, bundle_);
  if (vnm && vnm->has_number) number_->setText(QString::number(vnm->number));
  number_->setValidator(new QIntValidator(0, 99999, this));
  connect(buttons_, &QDialogButtonBox::accepted, this, [this] { on_accepted(); });
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

DialogImageBundleSettings::~DialogImageBundleSettings() = default;

void DialogImageBundleSettings::on_accepted() {
  const std::string notes = notes_->toPlainText().toStdString();
  const std::string title = title_->text().toStdString();
  RenameDataBundleLogic logic(bundle_, title);
  if (logic.title_exists_among_siblings(true) &&
      !ask_yes_no_dialog(MessageType_Warning,
                         bundle_settings_text("pc:databundle:settings:rename:warning:same-title-already-exists")))
    return;

  // What the annotation holds now (notes, number, data scheme), put back
  // when the write fails: a later save by another path must not write what
  // the user then gives up.
  std::string kept_notes;
  bool kept_has_number = false;
  int32_t kept_number = 0;
  std::shared_ptr<EntityTemplate> kept_template;
  const QString number = number_->text();
  bundle_->update_vnm_file([&](VNMFile& vnm) {
    kept_notes = vnm.get_user_notes();
    kept_has_number = vnm.has_number;
    kept_number = vnm.number;
    // A new choice replaces the object, so this one stays as it is.
    kept_template = vnm.template_;
  });
  template_selection_.apply_selection({lock_});
  bundle_->update_vnm_file([&](VNMFile& vnm) {
    if (notes != vnm.get_user_notes()) vnm.set_user_notes(notes);
    if (!number.isEmpty())
      vnm.set_number(number.toInt());
    else
      vnm.remove_number();
  });
  if (VNErrorPtr error = bundle_->write_vnm_file()) {
    bundle_->update_vnm_file([&](VNMFile& vnm) {
      if (vnm.get_user_notes() != kept_notes) vnm.set_user_notes(kept_notes);
      vnm.has_number = kept_has_number;
      vnm.number = kept_number;
      vnm.template_ = kept_template;
    });
    show_error_dialog(error, QString());
    return;
  }
  const RenameResult renamed = logic.rename();
  if (renamed.status == RenameResult::done) {
    accept();
  } else if (renamed.status == RenameResult::title_only) {
    show_error_dialog(renamed.error,
                      tr("Vindral will list the image with your new name, but the name in storage could not be changed."));
    accept();
  } else {
    show_error_dialog(renamed.error, QString());
  }
}

bool run_image_bundle_settings_dialog(const std::shared_ptr<DataBundle>& bundle, QWidget* parent) {
  if (!bundle) return false;
  if (!bundle->is_loaded()) {
    VNErrorPtr why = bundle->get_load_error();
    if (!why) why = std::make_shared<VNError_InternalError>("the annotation is not loaded");
    show_error_dialog(why, QString());
    return false;
  }
  std::shared_ptr<VNLock> lock =
      DataLocker::get_instance().lock(bundle->get_path(), LockMode::Exclusive, false, "lock:dialog-image-name");
  if (!lock->is_held()) {
    show_message_dialog(MessageType_Error, in_use_message(bundle->get_title(), lock->get_conflict_text()), nullptr);
    return false;
  }
  DialogImageBundleSettings dialog(bundle, std::move(lock), parent);
  return dialog.exec() == QDialog::Accepted;
}
