#pragma once
// The style page of a rectangle reference: which of its lengths and area
// are labelled and where the side labels stand, its line width and label
// size, and its grid (always shown, and its subdivisions). Each change is
// the reference's undo step; building the page writes nothing.

#include <memory>

#include <QWidget>

#include "desktop/style/SettingsPage.h"

class GRectRef;
class QCheckBox;
class QComboBox;
class QSpinBox;
class StyleWidget_FontMagnification;
class StyleWidget_LineWidth;

class StylePage_RectRef : public QWidget, public SettingsPage {
 public:
  StylePage_RectRef(QWidget* parent, const std::shared_ptr<GRectRef>& reference);
  ~StylePage_RectRef() override;

  // The font size spinner is enabled while any label is shown.
  void update_enabled_state();

  QCheckBox* show_area() const { return show_area_; }
  QCheckBox* show_side_lengths() const { return show_side_lengths_; }
  QComboBox* text_position() const { return text_position_; }
  StyleWidget_LineWidth* line_width() const { return line_width_; }
  StyleWidget_FontMagnification* font_size() const { return font_size_; }
  QCheckBox* always_show_grid() const { return always_show_grid_; }
  QSpinBox* h_subdivisions() const { return h_subdivisions_; }
  QSpinBox* v_subdivisions() const { return v_subdivisions_; }

 private:
  std::shared_ptr<GRectRef> reference_;
  QCheckBox* show_area_ = nullptr;
  QCheckBox* show_side_lengths_ = nullptr;
  QComboBox* text_position_ = nullptr;
  StyleWidget_LineWidth* line_width_ = nullptr;
  StyleWidget_FontMagnification* font_size_ = nullptr;
  QCheckBox* always_show_grid_ = nullptr;
  QSpinBox* h_subdivisions_ = nullptr;
  QSpinBox* v_subdivisions_ = nullptr;
};
