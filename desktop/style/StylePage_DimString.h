#pragma once
// The style page of a dimension chain: its intersection marks, its line
// width and its label size. Each control writes into the chain at once as
// one undo step; showing the page writes nothing.

#include <memory>

#include <QWidget>

#include "desktop/style/SettingsPage.h"

class GDimString;
class QCheckBox;
class StyleWidget_FontMagnification;
class StyleWidget_LineWidth;

class StylePage_DimString : public QWidget, public SettingsPage {
 public:
  StylePage_DimString(QWidget* parent, const std::shared_ptr<GDimString>& chain);
  ~StylePage_DimString() override;

  QCheckBox* show_marks() const { return show_marks_; }
  StyleWidget_LineWidth* line_width() const { return line_width_; }
  StyleWidget_FontMagnification* font_size() const { return font_size_; }

 private:
  std::shared_ptr<GDimString> chain_;
  QCheckBox* show_marks_ = nullptr;
  StyleWidget_LineWidth* line_width_ = nullptr;
  StyleWidget_FontMagnification* font_size_ = nullptr;
};
