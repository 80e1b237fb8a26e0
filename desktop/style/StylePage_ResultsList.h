#pragma once
// The style page of a results list: whether counter rows show their
// symbols, the font size, the line width and the background colour. Each
// control writes into the list at once as one undo step; showing the page
// writes nothing. The list fills its rows itself.

#include <memory>

#include <QWidget>

class GResultsList;
class QCheckBox;
class StyleWidget_Color;
class StyleWidget_FontMagnification;
class StyleWidget_LineWidth;

class StylePage_ResultsList : public QWidget {
 public:
  StylePage_ResultsList(QWidget* parent, const std::shared_ptr<GResultsList>& list);
  ~StylePage_ResultsList() override;

  QCheckBox* show_symbols() const { return show_symbols_; }
  StyleWidget_FontMagnification* font_size() const { return font_size_; }
  StyleWidget_LineWidth* line_width() const { return line_width_; }
  StyleWidget_Color* background() const { return background_; }

 private:
  std::shared_ptr<GResultsList> list_;
  QCheckBox* show_symbols_ = nullptr;
  StyleWidget_FontMagnification* font_size_ = nullptr;
  StyleWidget_LineWidth* line_width_ = nullptr;
  StyleWidget_Color* background_ = nullptr;
};
