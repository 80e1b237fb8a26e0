#pragma once
// What the rectangle and circle pages are: a check box for each of the
// element's measurement labels, the line width, the label size, the fill
// colour and the fill opacity. The controls are loaded once when the page
// is built; the spinners and the colour row follow the element themselves.

#include <functional>
#include <memory>
#include <vector>

#include <QWidget>

#include "desktop/style/SettingsPage.h"

class GElement;
class MixinGElementFillColor;
class QCheckBox;
class QSlider;
class StyleWidget_Color;
class StyleWidget_FontMagnification;
class StyleWidget_LineWidth;

class StylePage_LabelsAndFill : public QWidget, public SettingsPage {
 public:
  // One label check box: its caption's message identifier, whether the
  // element shows that label, and the element's setter.
  struct LabelBox {
    const char* caption;
    std::function<bool()> shown;
    std::function<void(bool)> set;
  };

  // Enables the font size while a box is checked, the opacity while the fill can be seen.
  void update_enabled_state();

  // The label check boxes in row order.
  const std::vector<QCheckBox*>& label_boxes() const { return boxes_; }
  StyleWidget_LineWidth* line_width() const { return line_width_; }
  StyleWidget_FontMagnification* font_size() const { return font_size_; }
  StyleWidget_Color* fill_color() const { return fill_color_; }
  QSlider* fill_opacity() const { return fill_opacity_; }

 protected:
  // Builds the rows for element (which has a fill part) with these boxes.
  StylePage_LabelsAndFill(QWidget* parent, const std::shared_ptr<GElement>& element, std::vector<LabelBox> labels);
  ~StylePage_LabelsAndFill() override;

 private:
  std::shared_ptr<GElement> element_;
  MixinGElementFillColor* fill_ = nullptr;
  std::vector<QCheckBox*> boxes_;
  StyleWidget_LineWidth* line_width_ = nullptr;
  StyleWidget_FontMagnification* font_size_ = nullptr;
  StyleWidget_Color* fill_color_ = nullptr;
  QSlider* fill_opacity_ = nullptr;
};
