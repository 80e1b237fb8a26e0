#include "desktop/prefs/PreferencesPage_Styling.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>

#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "desktop/prefs/StoredImageDefaults.h"
#include "editcore/document/ImageSettings.h"
#include "library/prefs/AppPreferences_Qt.h"

namespace {

// Far above any stored size: the toolkit's 99.99 would shrink larger ones on apply.
constexpr double kStylingSizeMaximum = 10000.0;

QDoubleSpinBox* make_styling_size_box(QWidget* parent, const char* name) {
  auto* box = new QDoubleSpinBox(parent);
  box->setObjectName(name);
  box->setDecimals(1);
  box->setMinimum(0.1);
  box->setMaximum(kStylingSizeMaximum);
  return box;
}

}  // namespace

PreferencesPage_Styling::PreferencesPage_Styling(QWidget* parent) : QWidget(parent) {
  auto* grid = new QGridLayout(this);
  group_ = new QGroupBox(QString::fromStdString(translate("pc:prefs:editor:styling:default-values-for-new-images")), this);
  group_->setObjectName("groupBox_defaults");
  grid->addWidget(group_, 0, 0);
  grid->setRowStretch(1, 1);
  auto* form = new QFormLayout(group_);
  line_width_ = make_styling_size_box(group_, "doubleSpinBox_lineWidth");
  font_size_ = make_styling_size_box(group_, "doubleSpinBox_fontSize");
  show_in_export_ = new QCheckBox(
      QString::fromStdString(translate("prefs:editor:drawing-tools:implicitref:show-in-exported-image")), group_);
  show_in_export_->setObjectName("checkBox_showImplicitRefInExport");
  form->addRow(QString::fromStdString(translate("editor:styling:line-width")), line_width_);
  form->addRow(QString::fromStdString(translate("editor:styling:font-size")), font_size_);
  form->addRow(show_in_export_);

  const ImageSettings settings = stored_image_defaults();
  line_width_->setValue(settings.line_base_width);
  font_size_->setValue(settings.font_base_size);
  show_in_export_->setChecked(get_drawing_tools_prefs().show_implicit_reference_in_exported_image);
}

void PreferencesPage_Styling::apply() {
  ImageSettings settings = stored_image_defaults();
  settings.font_base_size = static_cast<float>(font_size_->value());
  settings.line_base_width = static_cast<float>(line_width_->value());
  if (VNResult<void> saved = settings.save_defaults(); !saved.ok()) show_error_dialog(saved.get_error(), QString());

  // The preferences hold a JSON-backed group of this type.
  auto& tools = static_cast<JsonPrefs_DrawingTools&>(AppPreferences_Qt::get_instance().drawing_tools_prefs());
  tools.show_implicit_reference_in_exported_image = show_in_export_->isChecked();
  if (VNResult<void> saved = tools.save(); !saved.ok()) show_error_dialog(saved.get_error(), QString());
}
