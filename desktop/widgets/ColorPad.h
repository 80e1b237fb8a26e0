#pragma once
// A clickable colour swatch. An empty frame in dark grey stands for a
// colour with alpha 0; any other colour fills the frame fully opaque.
// GUI thread only.
//
// The other widgets of this folder: ColorSelectionPopup (the palette with a
// custom colour and extra entries) and ColorStyleWidget (a swatch with the last
// extra entry's name); ComboBoxEnumMapping (a combo box's values beside its
// items), PixmapComboBox and LinePatternComboBox; ElidedLabel;
// LineEditDimension (typed values coloured by their reading);
// OverlayMessageWidget (the closable, self-closing message at the canvas's
// top-right corner); ScaleEntryWidget (an image-to-real scale typed as two
// sides); ZoomWidget (minus and plus, clicked or held, with Reset, Fit and
// Fill); TableWidgetHelper (add, remove and move buttons); LogoPlacement, the
// company logo's preview; UiMetrics, the widget sizes by the screen's pixel
// ratio; and AppIdentity, the window icons and the splash's title banner.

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
