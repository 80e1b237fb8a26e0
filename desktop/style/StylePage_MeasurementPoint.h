#pragma once
// The style page of a measurement point: whether its label is shown and at
// which of eight places, its marker and marker size, and its label size and
// line width. A marker that fixes the label's place disables the place
// buttons. Each change is the point's undo step; building the page writes
// nothing.

#include <array>
#include <memory>

#include <QWidget>

#include "desktop/style/SettingsPage.h"

class GMeasurementPoint;
class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;
class StyleWidget_FontMagnification;
class StyleWidget_LineWidth;

class StylePage_MeasurementPoint : public QWidget, public SettingsPage {
 public:
  StylePage_MeasurementPoint(QWidget* parent, const std::shared_ptr<GMeasurementPoint>& point);
  ~StylePage_MeasurementPoint() override;

  // The font spinner while the label is shown; the place buttons while it
  // is shown and the marker fixes no place.
  void update_enabled_state();

  QCheckBox* show_label() const { return show_label_; }
  // The button of placement 0 (top) to 7 (top left), clockwise.
  QRadioButton* position_button(int placement) const { return positions_[static_cast<size_t>(placement)]; }
  StyleWidget_FontMagnification* font_size() const { return font_size_; }
  QComboBox* marker() const { return marker_; }
  QSpinBox* marker_size() const { return marker_size_; }
  StyleWidget_LineWidth* line_width() const { return line_width_; }

 private:
  void marker_chosen(int item);

  std::shared_ptr<GMeasurementPoint> point_;
  QCheckBox* show_label_ = nullptr;
  std::array<QRadioButton*, 8> positions_{};
  StyleWidget_FontMagnification* font_size_ = nullptr;
  QComboBox* marker_ = nullptr;
  QSpinBox* marker_size_ = nullptr;
  StyleWidget_LineWidth* line_width_ = nullptr;
};
