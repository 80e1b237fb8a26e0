#pragma once
// The style page of a measure: its two line caps by the side they appear
// on, the line pattern, the line width, the cap size, whether the length is
// shown and where its text stands. Every control writes into the measure at
// once as the measure's undo step; showing the page writes nothing.

#include <memory>

#include <QWidget>

#include "desktop/style/SettingsPage.h"

class EnumComboBox_LabelDisplayModeForStyleDialog;
class GMeasure;
class LineCap;
class LinePatternComboBox;
class PixmapComboBox;
class QCheckBox;
class QSpinBox;
class StyleWidget_LineWidth;

class StylePage_Measure : public QWidget, public SettingsPage {
 public:
  // The two sides of the cap row.
  enum Side { Left = 0, Right = 1 };

  StylePage_Measure(QWidget* parent, const std::shared_ptr<GMeasure>& measure);
  ~StylePage_Measure() override;

  // Binds the page to measure and fills the controls.
  void set_measure(const std::shared_ptr<GMeasure>& measure);

  // The combo index that shows cap (0 for a type the combos do not list).
  static int combo_index_of(const LineCap& cap);
  // The cap that combo index index makes, at its type's default size.
  static std::shared_ptr<LineCap> cap_of_index(int index);
  // The measure's cap index (0 or 1) that side stands for.
  int cap_of_side(Side side) const { return side == Left ? left_cap_ : 1 - left_cap_; }

  PixmapComboBox* cap_combo(Side side) const { return side == Left ? left_combo_ : right_combo_; }
  LinePatternComboBox* pattern_combo() const { return pattern_; }
  StyleWidget_LineWidth* line_width() const { return line_width_; }
  QSpinBox* cap_size() const { return cap_size_; }
  QCheckBox* show_length() const { return show_length_; }
  EnumComboBox_LabelDisplayModeForStyleDialog* text_position() const { return text_position_; }

 private:
  void fill_controls();
  void update_text_position_enabled();
  int cap_combo_index(Side side) const;
  void on_cap_selected(int index, Side side);

  std::shared_ptr<GMeasure> measure_;
  int left_cap_ = 0;  // the cap index the left combo stands for
  PixmapComboBox* left_combo_ = nullptr;
  LinePatternComboBox* pattern_ = nullptr;
  PixmapComboBox* right_combo_ = nullptr;
  StyleWidget_LineWidth* line_width_ = nullptr;
  QSpinBox* cap_size_ = nullptr;
  QCheckBox* show_length_ = nullptr;
  EnumComboBox_LabelDisplayModeForStyleDialog* text_position_ = nullptr;
};
