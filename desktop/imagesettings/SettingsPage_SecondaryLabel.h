#pragma once
// The "Secondary Label" tab of the image settings: what dimension labels
// show beside their value, for the whole image: nothing, the value at a
// model scale, or the length in an alternative unit. Written into the image
// and its elements on OK.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "desktop/style/SettingsPage.h"
#include "editcore/units/DimensionFormat.h"

class EditCore;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

class SettingsPage_SecondaryLabel : public QWidget, public SettingsPage {
  Q_OBJECT

 public:
  // One item of the unit list.
  struct UnitChoice {
    DimensionTemplate length_template;
    std::string display_name;
  };

  SettingsPage_SecondaryLabel(QWidget* parent, std::shared_ptr<EditCore> core);

  // Stores mode (0 none, 1 model scale, 2 alternative unit) and checks
  // exactly its control.
  void set_mode(int32_t mode);
  int32_t get_mode() const { return mode_; }
  // Writes mode, unit and factor into the image's settings and applies them.
  void apply() override;

  QCheckBox* none_box() const { return none_; }
  QGroupBox* alternative_unit_group() const { return alternative_; }
  QGroupBox* model_scale_group() const { return model_scale_; }
  QComboBox* unit_box() const { return units_; }
  QLineEdit* factor_field() const { return factor_; }
  const std::vector<UnitChoice>& unit_choices() const { return choices_; }

 private:
  // A choice's control was checked (on) or unchecked.
  void on_choice(int32_t mode, bool on);

  std::shared_ptr<EditCore> core_;
  int32_t mode_ = 0;
  std::vector<UnitChoice> choices_;
  QCheckBox* none_;
  QGroupBox* alternative_;
  QGroupBox* model_scale_;
  QComboBox* units_;
  QLineEdit* factor_;
};
