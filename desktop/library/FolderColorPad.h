#pragma once
// One colour swatch of the folder settings dialog: a rounded square in the
// colour, outlined and ticked while selected. A click selects it and tells
// the dialog its index.

#include <cstdint>

#include <QColor>
#include <QWidget>

class FolderColorPad : public QWidget {
  Q_OBJECT
 public:
  // rgb as 0xAARRGGBB; its alpha byte is ignored (the pad is opaque).
  FolderColorPad(int index, uint32_t rgb);
  FolderColorPad(int index, int red, int green, int blue);

  // Marks the pad selected or not; repaints only on a change.
  void set_selected(bool selected);
  bool is_selected() const { return selected_; }
  // The pad's position in the palette.
  int index() const { return index_; }
  // The pad's colour, alpha 255.
  QColor color() const { return color_; }

  // 50 x 50 pixels.
  QSize sizeHint() const override;

 signals:
  // The user clicked the pad at index.
  void selected(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  int index_;
  QColor color_;
  bool selected_ = false;
};
