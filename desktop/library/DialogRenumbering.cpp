#include "desktop/library/DialogRenumbering.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "library/operations/RenumberFolderLogic.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/storage/EntitySorting.h"
#include "library/storage/IFDFile.h"
#include "library/storage/ProjectFolder.h"

namespace {

QString renumbering_text(const char* id) { return QString::fromStdString(translate(id)); }
QString renumbering_pc_text(const char* id) { return QString::fromStdString(translate(std::string("pc:") + id)); }

}  // namespace

DialogRenumbering::DialogRenumbering(QWidget* parent, std::shared_ptr<ProjectFolder> folder)
    : QDialog(parent), form_(std::make_unique<Form>()), folder_(std::move(folder)) {
  build_form();
  update_remove_button();
  if (std::shared_ptr<IFDFile> ifd = folder_ ? folder_->get_ifd() : nullptr) {
    form_->checkBox_enableAutomaticNumbering->setChecked(ifd->content_numbering_enabled);
    // The spin boxes clamp what they show; the description keeps its value until one is touched.
    form_->spinBox_start->setValue(ifd->content_start);
    form_->spinBox_increment->setValue(ifd->content_increment);
  }
  // Connected only now, so that loading the values changes nothing.
  connect(form_->checkBox_enableAutomaticNumbering, &QCheckBox::stateChanged, this, [this](int state) {
    std::shared_ptr<IFDFile> ifd = folder_ ? folder_->get_ifd() : nullptr;
    if (!ifd) return;
    ifd->content_numbering_enabled = state != Qt::Unchecked;
    folder_->set_ifd_state(ProjectFolder::IFDState::Modified);
  });
  connect(form_->spinBox_start, qOverload<int>(&QSpinBox::valueChanged), this, [this] { on_values_changed(); });
  connect(form_->spinBox_increment, qOverload<int>(&QSpinBox::valueChanged), this, [this] { on_values_changed(); });
  connect(form_->pushButton_removeNumbers, &QPushButton::clicked, this, [this] { remove_numbers(); });
  connect(form_->pushButton_renumberImages, &QPushButton::clicked, this, [this] { renumber_images(); });
  connect(form_->buttonBox, &QDialogButtonBox::accepted, this, [this] { save_and_close(); });
}

DialogRenumbering::~DialogRenumbering() = default;

void DialogRenumbering::build_form() {
  setObjectName("DialogRenumbering");
  resize(315, 390);
  setWindowTitle(renumbering_pc_text("image-numbering:dialog:title"));
  Form& f = *form_;
  auto* layout = new QVBoxLayout(this);

  f.groupBox_imageNumbering = new QGroupBox(renumbering_pc_text("image-numbering:dialog:image-numbering-section"), this);
  f.groupBox_imageNumbering->setObjectName("groupBox_imageNumbering");
  f.groupBox_imageNumbering->setCheckable(false);
  auto* numbering = new QVBoxLayout(f.groupBox_imageNumbering);
  f.checkBox_enableAutomaticNumbering =
      new QCheckBox(renumbering_pc_text("image-numbering:dialog:enable-auto-numbering"), f.groupBox_imageNumbering);
  f.checkBox_enableAutomaticNumbering->setObjectName("checkBox_enableAutomaticNumbering");
  numbering->addWidget(f.checkBox_enableAutomaticNumbering);
  auto* form = new QFormLayout();
  f.label_start = new QLabel(renumbering_text("image-numbering:start-number"), f.groupBox_imageNumbering);
  f.label_start->setObjectName("label_start");
  f.spinBox_start = new QSpinBox(f.groupBox_imageNumbering);
  f.spinBox_start->setObjectName("spinBox_start");
  f.spinBox_start->setRange(0, 100);
  f.label_increment = new QLabel(renumbering_text("image-numbering:increment"), f.groupBox_imageNumbering);
  f.label_increment->setObjectName("label_increment");
  f.spinBox_increment = new QSpinBox(f.groupBox_imageNumbering);
  f.spinBox_increment->setObjectName("spinBox_increment");
  f.spinBox_increment->setRange(1, 100);
  form->addRow(f.label_start, f.spinBox_start);
  form->addRow(f.label_increment, f.spinBox_increment);
  numbering->addLayout(form);
  layout->addWidget(f.groupBox_imageNumbering);
  layout->addSpacing(16);

  f.groupBox_renumberExistingImages =
      new QGroupBox(renumbering_text("image-numbering:section:renumber-existing-images"), this);
  f.groupBox_renumberExistingImages->setObjectName("groupBox_renumberExistingImages");
  auto* existing = new QVBoxLayout(f.groupBox_renumberExistingImages);
  f.checkBox_keepOrderOfOldNumbers =
      new QCheckBox(renumbering_text("image-numbering:keep-old-numbering-order"), f.groupBox_renumberExistingImages);
  f.checkBox_keepOrderOfOldNumbers->setObjectName("checkBox_keepOrderOfOldNumbers");
  f.pushButton_renumberImages = new QPushButton(renumbering_pc_text("image-numbering:dialog:button:renumber-images"),
                                                f.groupBox_renumberExistingImages);
  f.pushButton_renumberImages->setObjectName("pushButton_renumberImages");
  f.pushButton_removeNumbers = new QPushButton(renumbering_pc_text("image-numbering:dialog:button:remove-numbers"),
                                               f.groupBox_renumberExistingImages);
  f.pushButton_removeNumbers->setObjectName("pushButton_removeNumbers");
  existing->addWidget(f.checkBox_keepOrderOfOldNumbers);
  existing->addWidget(f.pushButton_renumberImages);
  existing->addWidget(f.pushButton_removeNumbers);
  layout->addWidget(f.groupBox_renumberExistingImages);
  layout->addStretch(1);

  f.buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  f.buttonBox->setObjectName("buttonBox");
  layout->addWidget(f.buttonBox);
}

void DialogRenumbering::reject() { save_and_close(); }

void DialogRenumbering::update_remove_button() {
  VNResult<bool> numbered = folder_ ? RenumberFolderLogic::has_numbered_content(folder_) : VNResult<bool>(false);
  form_->pushButton_removeNumbers->setEnabled(numbered.ok() && numbered.value());
}

void DialogRenumbering::on_values_changed() {
  std::shared_ptr<IFDFile> ifd = folder_ ? folder_->get_ifd() : nullptr;
  if (!ifd) return;
  ifd->content_start = form_->spinBox_start->value();
  ifd->content_increment = form_->spinBox_increment->value();
  folder_->set_ifd_state(ProjectFolder::IFDState::Modified);
}

void DialogRenumbering::renumber_images() {
  if (!folder_) return;
  auto* prefs = dynamic_cast<AppPreferences_Qt*>(AppPreferences::get_instance());
  const SortCriterion criterion = prefs ? prefs->get_sort_by() : SortCriterion_Name;
  const SortDirection direction = prefs ? prefs->get_sorting_direction() : SortDirection_Ascending;
  VNResult<void> done = RenumberFolderLogic::renumber(folder_, !form_->checkBox_keepOrderOfOldNumbers->isChecked(),
                                                      criterion, direction, get_string_comparator());
  if (!done.ok()) return show_error_dialog(done.get_error(), QString());
  update_remove_button();
}

void DialogRenumbering::remove_numbers() {
  if (!folder_) return;
  VNResult<void> done = RenumberFolderLogic::remove_all_numbers(folder_);
  if (!done.ok()) return show_error_dialog(done.get_error(), QString());
  update_remove_button();
}

void DialogRenumbering::save_and_close() {
  if (folder_) {
    VNResult<void> saved = folder_->save();
    if (!saved.ok()) show_error_dialog(saved.get_error(), QString());
  }
  done(QDialog::Accepted);
}
