#pragma once
// The style page of an area: which of its area, perimeter and edge labels
// are shown, the edge labels' font size, the line width, the fill colour
// and the fill opacity. Each control writes into the area at once as one
// undo step; showing the page writes nothing.

#include <functional>
#include <memory>

#include <QWidget>

#include "desktop/style/SettingsPage.h"

class EnumComboBox_Area_LabelPlacement;
class GArea;
class QCheckBox;
class QSlider;
class StyleWidget_Color;
class StyleWidget_LineWidth;
class StyleWidget_PercentageSpinner;

class StylePage_Area : public QWidget, public SettingsPage {
 public:
  StylePage_Area(QWidget* parent, const std::shared_ptr<GArea>& area);
  ~StylePage_Area() override;

  // Loads every control from the area and binds the bound controls anew.
  void set_widgets_from_area();

  QCheckBox* show_area() const { return show_area_; }
  QCheckBox* show_perimeter() const { return show_perimeter_; }
  EnumComboBox_Area_LabelPlacement* edge_labels() const { return edge_labels_; }
  StyleWidget_PercentageSpinner* edge_font_size() const { return edge_font_size_; }
  StyleWidget_LineWidth* line_width() const { return line_width_; }
  StyleWidget_Color* fill_color() const { return fill_color_; }
  QSlider* fill_opacity() const { return fill_opacity_; }

 private:
  // The check boxes, the combo, the slider and the enabled states, from the area.
  void show_area_state();

  std::shared_ptr<GArea> area_;
  QCheckBox* show_area_ = nullptr;
  QCheckBox* show_perimeter_ = nullptr;
  EnumComboBox_Area_LabelPlacement* edge_labels_ = nullptr;
  StyleWidget_PercentageSpinner* edge_font_size_ = nullptr;
  StyleWidget_LineWidth* line_width_ = nullptr;
  StyleWidget_Color* fill_color_ = nullptr;
  QSlider* fill_opacity_ = nullptr;
  std::shared_ptr<std::function<void()>> area_listener_;  // held weakly by the area
};
