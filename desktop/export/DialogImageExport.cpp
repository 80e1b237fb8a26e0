#include "desktop/export/DialogImageExport.h"

#include <optional>
#include <utility>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "desktop/exportoptions/ImageExportOptionsWidget.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataEntity.h"

namespace {

// The section of the default image export options in the preferences dialog.
constexpr int32_t kDefaultImageExportSection = 14;

// The installed desktop preferences; null in a program without them.
AppPreferences_Qt* desktop_prefs() { return dynamic_cast<AppPreferences_Qt*>(AppPreferences::get_instance()); }

ImageExportSpec stored_spec(ImageExportOptionsKind kind) {
  AppPreferences_Qt* prefs = desktop_prefs();
  return prefs ? prefs->load_image_export_options(kind) : ImageExportSpec();
}

}  // namespace

DialogImageExport::DialogImageExport(QWidget* parent, const std::shared_ptr<DataEntity>& entity) : QDialog(parent) {
  setup_ui();
  if (entity && entity->is_data_bundle()) {
    auto bundle = std::static_pointer_cast<DataBundle>(entity);
    widget_imageExportOptions->set_spec(stored_spec(ImageExportOptionsKind::Custom), bundle->get_image_size(),
                                        std::nullopt, QString::fromStdString(entity->get_title()));
  }
  finish_setup();
}

DialogImageExport::DialogImageExport(QWidget* parent, const std::vector<std::shared_ptr<DataEntity>>& entities)
    : QDialog(parent) {
  setup_ui();
  std::optional<ImageExportOptionsWidget::PixelSize> original;
  for (const std::shared_ptr<DataEntity>& entity : entities) {
    auto bundle = std::dynamic_pointer_cast<DataBundle>(entity);
    if (!bundle) {
      original.reset();
      break;
    }
    const std::pair<int32_t, int32_t> size = bundle->get_image_size();
    if (original && *original != size) {
      original.reset();
      break;
    }
    if (!original) original = size;
  }
  widget_imageExportOptions->set_spec(stored_spec(ImageExportOptionsKind::Custom), original, std::nullopt,
                                      std::nullopt);
  finish_setup();
}

DialogImageExport::~DialogImageExport() = default;

void DialogImageExport::setup_ui() {
  setObjectName("DialogImageExport");
  resize(279, 388);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setMinimumSize(0, 0);
  setWindowTitle("Dialog");
  verticalLayout_4 = new QVBoxLayout(this);
  verticalLayout_4->setObjectName("verticalLayout_4");
  horizontalLayout_2 = new QHBoxLayout();
  horizontalLayout_2->setObjectName("horizontalLayout_2");
  checkBoxUseDefaultOptions = new QCheckBox("Use default options", this);
  checkBoxUseDefaultOptions->setObjectName("checkBoxUseDefaultOptions");
  horizontalLayout_2->addWidget(checkBoxUseDefaultOptions);
  button_openDefaultOptions = new QPushButton(this);
  button_openDefaultOptions->setObjectName("button_openDefaultOptions");
  button_openDefaultOptions->setIcon(QIcon(":/icons/common/icon24_settings.svg"));
  button_openDefaultOptions->setIconSize(QSize(24, 24));
  horizontalLayout_2->addWidget(button_openDefaultOptions);
  horizontalLayout_2->setStretch(0, 1);
  verticalLayout_4->addLayout(horizontalLayout_2);
  widget_imageExportOptions = new ImageExportOptionsWidget(this);
  widget_imageExportOptions->setObjectName("widget_imageExportOptions");
  verticalLayout_4->addWidget(widget_imageExportOptions);
  verticalLayout_3 = new QVBoxLayout();
  verticalLayout_3->setObjectName("verticalLayout_3");
  buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
  buttonBox->setObjectName("buttonBox");
  verticalLayout_3->addWidget(buttonBox);
  verticalLayout_4->addLayout(verticalLayout_3);
  verticalLayout_4->setStretch(1, 1);
  setAttribute(Qt::WA_DeleteOnClose, false);
}

void DialogImageExport::finish_setup() {
  setWindowTitle(QString::fromStdString(translate("pc:export:image:dialog-title")));
  checkBoxUseDefaultOptions->setText(QString::fromStdString(translate("image-export:use-default-options")));
  AppPreferences_Qt* prefs = desktop_prefs();
  checkBoxUseDefaultOptions->setChecked(prefs ? prefs->get_image_export_use_default_options() : true);
  update_options_enabled();
  connect(checkBoxUseDefaultOptions, &QCheckBox::clicked, this, &DialogImageExport::update_options_enabled);
  connect(buttonBox, &QDialogButtonBox::accepted, this, &DialogImageExport::on_accepted);
  connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(button_openDefaultOptions, &QPushButton::clicked, this, &DialogImageExport::open_default_options);
}

ImageExportSpec DialogImageExport::get_image_export_spec() const {
  if (!checkBoxUseDefaultOptions->isChecked()) return widget_imageExportOptions->get_spec();
  ImageExportSpec spec = stored_spec(ImageExportOptionsKind::Default);
  AppPreferences_Qt::fill_export_render_options(spec);
  return spec;
}

void DialogImageExport::set_format_selectable(bool selectable) {
  widget_imageExportOptions->set_format_selectable(selectable);
}

void DialogImageExport::select_format(const std::string& mime_type) {
  widget_imageExportOptions->select_format(mime_type);
}

void DialogImageExport::on_accepted() {
  // The custom size is checked even while the defaults are used.
  if (!widget_imageExportOptions->check_output_size()) return;
  const bool use_default = checkBoxUseDefaultOptions->isChecked();
  if (AppPreferences_Qt* prefs = desktop_prefs()) {
    prefs->set_image_export_use_default_options(use_default);
    // The export takes its options from this dialog; a failed save only
    // leaves the next opening with the options stored before.
    if (!use_default)
      (void)prefs->save_image_export_options(ImageExportOptionsKind::Custom, widget_imageExportOptions->get_spec());
  }
  done(QDialog::Accepted);
}

void DialogImageExport::update_options_enabled() {
  widget_imageExportOptions->setEnabled(!checkBoxUseDefaultOptions->isChecked());
}

void DialogImageExport::open_default_options() {
  QtDialogPreferences dialog(this);
  dialog.show_section(kDefaultImageExportSection);
  dialog.exec();
}
