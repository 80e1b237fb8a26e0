#pragma once
// The unit page of the value entry dialog: how one Dimension of a dimension
// label is shown (format template, unit, unit shown, decimals, fractions).
// Every change goes to the Dimension at once; only the rows that make sense
// for the unit class and template are in the forms.

#include <cstdint>
#include <memory>

#include <QWidget>

#include "desktop/widgets/ComboBoxEnumMapping.h"
#include "editcore/units/DimensionFormat.h"

class Dimension;
class EditCore;
class Label_Dimension;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;

class DimensionFormatWidget : public QWidget {
  Q_OBJECT

 public:
  explicit DimensionFormatWidget(QWidget* parent = nullptr);
  ~DimensionFormatWidget() override;

  // Binds to dimension dimension_index of label label_index of element
  // element_id; flags are not used here. Names that bind nothing leave the
  // page disabled. Emits nothing.
  void set_dimension(const std::shared_ptr<EditCore>& core, int32_t element_id, int label_index,
                     int dimension_index, uint32_t flags);

  // The working copy of the format.
  const DimensionFormat& format() const { return format_; }
  // The read-only field with the dimension's current text.
  QLineEdit* value_field() const { return value_field_; }
  // Whether the field widget of a row is in its form.
  bool row_present(QWidget* field) const;

 public slots:
  // Takes the dimension's current format and refreshes; emits nothing.
  void update_from_dimension();

 signals:
  // The user changed something on this page (once per change).
  void dimensionChanged();

 private:
  void update_controls();
  void update_value_text();
  static void set_row_visible(QFormLayout* form, int row, QWidget* label, QWidget* field, bool visible);
  UnitClass unit_class() const;
  void push_value_again();
  void push_format();
  void finish(bool refreshed);

  QLabel* label_value_;
  QLineEdit* value_field_;
  QGroupBox* display_group_;
  QGroupBox* computed_group_;
  QFormLayout* display_form_;
  QFormLayout* computed_form_;
  QLabel* label_template_;
  QLabel* label_imperial_;
  QLabel* label_unit_;
  QLabel* label_show_units_;
  QLabel* label_ambiguous_;
  QLabel* label_decimals_;
  QLabel* label_fraction_;
  QLabel* label_reduce_;

  ComboBoxEnumMapping<DimensionTemplate> template_map_;
  ComboBoxEnumMapping<bool> imperial_map_;
  ComboBoxEnumMapping<Unit> unit_map_;
  ComboBoxEnumMapping<bool> show_units_map_;
  ComboBoxEnumMapping<bool> ambiguous_map_;
  ComboBoxEnumMapping<int> decimals_map_;
  ComboBoxEnumMapping<int> fraction_map_;
  ComboBoxEnumMapping<bool> reduce_map_;

  std::shared_ptr<Label_Dimension> label_;
  std::shared_ptr<Dimension> dimension_;
  DimensionFormat format_;
};
