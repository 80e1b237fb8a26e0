#pragma once
// The preferences page of the measurement format: the default dimension
// format of new measurements (edited in a private copy until apply),
// whether labels show their unit, and the secondary label that new images
// get from the stored image-settings defaults. GUI thread only.

#include <cstdint>

#include <QWidget>

#include "desktop/dialogs/PreferencesPage.h"
#include "desktop/widgets/ComboBoxEnumMapping.h"
#include "editcore/units/DimensionFormat.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class PreferencesPage_MeasurementsFormat : public QWidget, public PreferencesPage {
  Q_OBJECT

 public:
  // Shows the stored default format, the "label shows unit" preference and
  // the stored secondary label of new images.
  explicit PreferencesPage_MeasurementsFormat(QWidget* parent);

  // Stores the working format (written at once), the "Show units" state and
  // the secondary label into the image-settings defaults; a failed write of
  // those is shown.
  void apply() override;

  // The working copy of the default format.
  const DimensionFormat& working_format() const { return format_; }

  QComboBox* length_format() const { return length_format_; }
  QComboBox* metric_length_unit() const { return metric_length_unit_; }
  QComboBox* imperial_length_unit() const { return imperial_length_unit_; }
  QCheckBox* automatic_length_unit() const { return automatic_length_; }
  QLabel* length_decimals_label() const { return length_decimals_label_; }
  QSpinBox* length_decimals() const { return length_decimals_; }
  QLabel* min_fraction_label() const { return min_fraction_label_; }
  QComboBox* min_fraction() const { return min_fraction_; }
  QCheckBox* reduce_fractions() const { return reduce_fractions_; }
  QCheckBox* text_units() const { return text_units_; }
  QComboBox* area_format() const { return area_format_; }
  QComboBox* metric_area_unit() const { return metric_area_unit_; }
  QComboBox* imperial_area_unit() const { return imperial_area_unit_; }
  QCheckBox* automatic_area_unit() const { return automatic_area_; }
  QSpinBox* area_decimals() const { return area_decimals_; }
  QComboBox* angle_unit() const { return angle_unit_; }
  QSpinBox* angle_decimals() const { return angle_decimals_; }
  QCheckBox* show_units() const { return show_units_; }
  QCheckBox* disambiguation_dot() const { return disambiguation_dot_; }
  QComboBox* secondary_mode() const { return secondary_mode_; }
  QComboBox* secondary_unit() const { return secondary_unit_; }
  QLineEdit* model_scale() const { return model_scale_; }

 private:
  void build_form();
  void fill_lists();
  void connect_handlers();
  // Shows the rows of the length template t with the working format's values.
  void update_length_controls(DimensionTemplate t);
  // Shows the unit list of the area template t with the working format's values.
  void update_area_controls(DimensionTemplate t);
  // Shows the decimals of the working angle unit; gradians keep the shown value.
  void update_angle_decimals();
  // Enables the unit list and the scale field by the chosen mode.
  void update_secondary_label_controls();
  // Stores both area unit lists' current items.
  void store_area_units();

  QComboBox* length_format_;
  QComboBox* metric_length_unit_;
  QComboBox* imperial_length_unit_;
  QCheckBox* automatic_length_;
  QLabel* length_decimals_label_;
  QSpinBox* length_decimals_;
  QLabel* min_fraction_label_;
  QComboBox* min_fraction_;
  QCheckBox* reduce_fractions_;
  QCheckBox* text_units_;
  QComboBox* area_format_;
  QComboBox* metric_area_unit_;
  QComboBox* imperial_area_unit_;
  QCheckBox* automatic_area_;
  QSpinBox* area_decimals_;
  QComboBox* angle_unit_;
  QSpinBox* angle_decimals_;
  QCheckBox* show_units_;
  QCheckBox* disambiguation_dot_;
  QComboBox* secondary_mode_;
  QComboBox* secondary_unit_;
  QLineEdit* model_scale_;

  ComboBoxEnumMapping<DimensionTemplate> length_formats_;
  ComboBoxEnumMapping<int8_t> metric_length_units_;
  ComboBoxEnumMapping<int32_t> imperial_length_units_;
  ComboBoxEnumMapping<uint32_t> min_fractions_;
  ComboBoxEnumMapping<DimensionTemplate> area_formats_;
  ComboBoxEnumMapping<Unit> metric_area_units_;
  ComboBoxEnumMapping<int32_t> imperial_area_units_;
  ComboBoxEnumMapping<int32_t> angle_units_;
  ComboBoxEnumMapping<int32_t> secondary_modes_;
  ComboBoxEnumMapping<DimensionTemplate> secondary_units_;
  DimensionFormat format_;
};
