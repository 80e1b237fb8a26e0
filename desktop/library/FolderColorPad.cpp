#include "desktop/library/FolderColorPad.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

FolderColorPad::FolderColorPad(int index, uint32_t rgb)
    : FolderColorPad(index, static_cast<int>((rgb >> 16) & 0xff), static_cast<int>((rgb >> 8) & 0xff),
                     static_cast<int>(rgb & 0xff)) {}

FolderColorPad::FolderColorPad(int index, int red, int green, int blue)
    : QWidget(nullptr), index_(index), color_(red, green, blue, 255) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FolderColorPad::set_selected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}

QSize FolderColorPad::sizeHint() const { return QSize(50, 50); }

void FolderColorPad::paintEvent(QPaintEvent*) {
  const int w = width();
  const int h = height();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(selected_ ? QPen(QColor(0, 0, 0), 3) : QPen(Qt::transparent));
  painter.setBrush(QBrush(color_, Qt::SolidPattern));
  painter.drawRoundedRect(QRectF(3, 3, w - 6, h - 6), 8, 8, Qt::AbsoluteSize);
  if (!selected_) return;
  const int a = static_cast<int>(0.4 * w);
  const int b = static_cast<int>(0.675 * h);
  const int c = static_cast<int>(0.12 * w);
  const int d = static_cast<int>(0.35 * w);
  QPen tick(QColor(255, 255, 255), 4);
  tick.setCapStyle(Qt::SquareCap);
  painter.setPen(tick);
  painter.setBrush(Qt::NoBrush);
  QPolygon points;
  points << QPoint(a - c, b - c) << QPoint(a, b) << QPoint(a + d, b - d);
  painter.drawPolyline(points);
}

void FolderColorPad::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  set_selected(true);
  emit selected(index_);
}
