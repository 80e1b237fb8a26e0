#pragma once
// The style page of a perspective line: its line width, the size of its
// texts and whether its grid is always shown. Each change is the line's
// undo step; building the page writes nothing.

#include <memory>

#include <QWidget>

#include "desktop/style/SettingsPage.h"

class GPerspectiveLine;
class QCheckBox;
class StyleWidget_FontMagnification;
class StyleWidget_LineWidth;

class StylePage_PerspectiveLine : public QWidget, public SettingsPage {
 public:
  StylePage_PerspectiveLine(QWidget* parent, const std::shared_ptr<GPerspectiveLine>& line);
  ~StylePage_PerspectiveLine() override;

  StyleWidget_LineWidth* line_width() const { return line_width_; }
  StyleWidget_FontMagnification* font_size() const { return font_size_; }
  QCheckBox* always_show_grid() const { return always_show_grid_; }

 private:
  std::shared_ptr<GPerspectiveLine> line_;
  StyleWidget_LineWidth* line_width_ = nullptr;
  StyleWidget_FontMagnification* font_size_ = nullptr;
  QCheckBox* always_show_grid_ = nullptr;
};
