#pragma once
// The style page of a text box: arrows, border, line width, background
// colour and opacity of the box; size, alignment, colour and outline of the
// text. Each control writes into the text box at once as its undo step;
// showing the page writes nothing.

#include <functional>
#include <memory>

#include <QWidget>

#include "desktop/style/SettingsPage.h"

class GText;
class QCheckBox;
class QComboBox;
class QSlider;
class StyleWidget_Color;
class StyleWidget_FontMagnification;
class StyleWidget_LineWidth;

class StylePage_TextBox : public QWidget, public SettingsPage {
 public:
  StylePage_TextBox(QWidget* parent, const std::shared_ptr<GText>& text);
  ~StylePage_TextBox() override;

  // Loads the check boxes, the alignment and the opacity slider without writing.
  void set_widgets_from_text();
  // The outline width "Text outline" gives: min(1, font size × 0.05).
  static double default_outline_width(const GText& text);

  QCheckBox* show_arrows() const { return show_arrows_; }
  QCheckBox* show_border() const { return show_border_; }
  StyleWidget_LineWidth* line_width() const { return line_width_; }
  StyleWidget_Color* background() const { return background_; }
  QSlider* background_opacity() const { return opacity_; }
  StyleWidget_FontMagnification* font_size() const { return font_size_; }
  QComboBox* alignment() const { return alignment_; }
  StyleWidget_Color* text_color() const { return text_color_; }
  QCheckBox* text_outline() const { return outline_; }

 private:
  void update_opacity_enabled();

  std::shared_ptr<GText> text_;
  QCheckBox* show_arrows_ = nullptr;
  QCheckBox* show_border_ = nullptr;
  StyleWidget_LineWidth* line_width_ = nullptr;
  StyleWidget_Color* background_ = nullptr;
  QSlider* opacity_ = nullptr;
  StyleWidget_FontMagnification* font_size_ = nullptr;
  QComboBox* alignment_ = nullptr;
  StyleWidget_Color* text_color_ = nullptr;
  QCheckBox* outline_ = nullptr;
  std::shared_ptr<std::function<void()>> listener_;  // held weakly by the text box
};
