#pragma once
// The style page of an ellipse: its line pattern, line width and fill
// colour (the fill's opacity byte is kept as it is). Each control writes
// into the ellipse at once as one undo step; showing the page writes nothing.

#include <memory>

#include <QWidget>

#include "desktop/style/SettingsPage.h"

class GEllipse;
class LinePatternComboBox;
class StyleWidget_Color;
class StyleWidget_LineWidth;

class StylePage_Ellipse : public QWidget, public SettingsPage {
 public:
  StylePage_Ellipse(QWidget* parent, const std::shared_ptr<GEllipse>& ellipse);
  ~StylePage_Ellipse() override;

  // Selects the item of the ellipse's pattern; a pattern no item has keeps the current item.
  void select_line_pattern();

  LinePatternComboBox* pattern_combo() const { return pattern_; }
  StyleWidget_LineWidth* line_width() const { return line_width_; }
  StyleWidget_Color* fill_color() const { return fill_color_; }

 private:
  std::shared_ptr<GEllipse> ellipse_;
  LinePatternComboBox* pattern_ = nullptr;
  StyleWidget_LineWidth* line_width_ = nullptr;
  StyleWidget_Color* fill_color_ = nullptr;
};
