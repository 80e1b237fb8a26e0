#pragma once
// A clickable colour swatch. An empty frame in dark grey stands for a
// colour with alpha 0; any other colour fills the frame fully opaque.
// GUI thread only.

#include <QWidget>

#include "editcore/style/ElementColor.h"

class ColorPad : public QWidget {
  Q_OBJECT

 public:
  explicit ColorPad(QWidget* parent = nullptr);

  // Shows color and repaints.
  void set_color(const ElementColor& color);
  const ElementColor& get_color() const { return color_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  // Keeps the colour area square: w plus the vertical less the horizontal margins.
  int heightForWidth(int w) const override;

  // The frame inside rect (pixels): inset by the margins, its right and
  // bottom edges one more pixel in, made square and centred with square.
  QRect frame_in(const QRect& rect) const;

  int horizontal_margin = 0;  // pixels left and right of the frame
  int vertical_margin = 0;    // pixels above and below the frame
  int size = 24;              // side of the colour area in the size hint (pixels)
  int outline_mode = 0;       // 0 contrast colour, 1 black, else indexed colour 0
  bool square = false;        // the frame is square and centred

 signals:
  // Any mouse button pressed on the pad.
  void onColorPadPressed();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  ElementColor color_ = ElementColor::from_index(0);
};
