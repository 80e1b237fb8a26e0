#pragma once
// The colour popup: the current palette of the drawing-tools preferences as
// a grid of pads, a custom colour from Qt's own colour dialog, and the
// owner's extra entries. It serves one choice and deletes itself when it
// closes. GUI thread only.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QWidget>

#include "editcore/style/ElementColor.h"

class ColorSelectionPopup : public QWidget {
  Q_OBJECT

 public:
  // Ids of the extra entries, bit values so that owners can ask for a mask.
  static constexpr uint32_t kExtraTransparent = 1;
  static constexpr uint32_t kExtraAutomatic = 2;
  static constexpr uint32_t kExtraMasterColor = 4;
  // Popup width and height per palette row (pixels).
  static constexpr int kWidth = 400;
  static constexpr int kRowHeight = 50;

  explicit ColorSelectionPopup(QWidget* parent = nullptr);

  // Starting colour of the custom colour dialog.
  void set_current_color(const ElementColor& color) { current_color_ = color; }
  // An extra button under the palette, in call order.
  void add_extra(const QString& text, uint32_t id) { extras_.emplace_back(text, id); }
  // Builds the contents and places the popup at point (global pixels) on
  // the screen of anchor; the caller then shows it.
  void popup_at(QWidget* anchor, const QPoint& point);

  // The popup's geometry for point, colour_count palette colours and
  // extra_height pixels of rows below them, within screen (available
  // geometry; none: the wide default bounds).
  static QRect place(const QPoint& point, int colour_count, int extra_height, const std::optional<QRect>& screen);

  int columns = 8;                 // pads per row
  bool offer_custom_color = true;  // the custom colour button is shown

  int get_colour_count() const { return colour_count_; }
  int get_extra_height() const { return extra_height_; }

 signals:
  void onColorSelected(ElementColor color);
  void onExtraSelected(uint32_t extra);

 private:
  void build();
  void choose_custom_color();

  std::vector<std::pair<QString, uint32_t>> extras_;
  ElementColor current_color_ = ElementColor::from_index(0);
  int colour_count_ = 0;
  int extra_height_ = 0;
};
