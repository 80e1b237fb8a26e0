#include "desktop/widgets/ColorPad.h"

#include <QPaintEvent>
#include <QPainter>

ColorPad::ColorPad(QWidget* parent) : QWidget(parent) {}

void ColorPad::set_color(const ElementColor& color) {
  color_ = color;
  update();
}

QSize ColorPad::sizeHint() const { return QSize(size + 2 * horizontal_margin, size + 2 * vertical_margin); }

QSize ColorPad::minimumSizeHint() const { return sizeHint(); }

int ColorPad::heightForWidth(int w) const { return w + 2 * vertical_margin - 2 * horizontal_margin; }

QRect ColorPad::frame_in(const QRect& rect) const {
  QRect frame = rect.adjusted(horizontal_margin, vertical_margin, -horizontal_margin - 1, -vertical_margin - 1);
  if (square) {
    const int difference = frame.height() - frame.width();
    if (difference > 0)
      frame.adjust(0, difference / 2, 0, -difference / 2);
    else if (difference < 0)
      frame.adjust(-difference / 2, 0, difference / 2, 0);
  }
  return frame;
}

void ColorPad::mousePressEvent(QMouseEvent*) { emit onColorPadPressed(); }

void ColorPad::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect frame = frame_in(event->rect());
  if (!isEnabled()) {
    painter.setPen(QColor(150, 150, 150));
    painter.setBrush(QColor(220, 220, 220));
    painter.drawRect(frame);
    return;
  }
  const ElementColor shown = color_.resolved(false, 0, false);
  if (shown.get_alpha() == 0) {
    painter.setPen(QColor(Qt::darkGray));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
    return;
  }
  ElementColor outline;
  if (outline_mode == 0)
    outline = color_.resolved(true, 0, false);
  else if (outline_mode == 1)
    outline = ElementColor::from_argb(255, 0, 0, 0);
  else
    outline = ElementColor::from_index(0).resolved(false, 0, false);
  painter.setPen(QColor(outline.get_red(), outline.get_green(), outline.get_blue()));
  painter.setBrush(QColor(shown.get_red(), shown.get_green(), shown.get_blue()));
  painter.drawRect(frame);
}
