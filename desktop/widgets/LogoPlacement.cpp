#include "desktop/widgets/LogoPlacement.h"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>

#include "editcore/geometry/BoundingBox.h"
#include "editcore/geometry/ViewScaling.h"
#include "editcore/style/CompanyLogoSettings.h"

namespace {

constexpr int kCheckerSquare = 10;

}  // namespace

LogoPlacement::LogoPlacement(QWidget* parent) : QWidget(parent) {
  setMinimumSize(200, 150);
  update_page();
}

void LogoPlacement::set_size(float size) {
  size_ = size;
  update_logo_size();
  update();
}

void LogoPlacement::set_image(const QImage& image) {
  image_ = image;
  update_logo_size();
  update();
}

void LogoPlacement::set_opacity(float opacity) {
  opacity_ = opacity;
  update();
}

void LogoPlacement::set_position(double align_h, double align_v) {
  if (align_h == align_h_ && align_v == align_v_) return;
  align_h_ = align_h;
  align_v_ = align_v;
  update();
}

void LogoPlacement::update_page() {
  const GSize page = fit_size_keep_aspect(GSize{16, 9}, GSize{double(width()), double(height())});
  page_width_ = std::ceil(page.width);
  page_height_ = page.height;
  page_origin_ = QPoint(static_cast<int>((width() - page_width_) * 0.5), static_cast<int>((height() - page_height_) * 0.5));
  update_logo_size();
}

void LogoPlacement::update_logo_size() {
  const float aspect = image_.isNull() ? 10.0f / 3.0f : float(image_.width()) / float(image_.height());
  const std::pair<double, double> logo = fit_logo_size(page_width_, page_height_, aspect, size_);
  logo_width_ = std::floor(logo.first);
  logo_height_ = std::floor(logo.second);
}

QPointF LogoPlacement::logo_offset(double align_h, double align_v) const {
  const BoundingBox box =
      align_box(logo_width_, logo_height_, align_h, align_v, BoundingBox(0, 0, page_width_, page_height_));
  return QPointF(box.x, box.y);
}

QRect LogoPlacement::logo_rect() const {
  const QPointF offset = logo_offset(align_h_, align_v_);
  return QRect(static_cast<int>(std::floor(page_origin_.x() + offset.x())),
               static_cast<int>(std::floor(page_origin_.y() + offset.y())), static_cast<int>(logo_width_),
               static_cast<int>(logo_height_));
}

void LogoPlacement::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  update_page();
}

void LogoPlacement::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QRectF page(page_origin_.x(), page_origin_.y(), page_width_, page_height_);
  painter.fillRect(page, Qt::white);
  painter.save();
  painter.setClipRect(page);
  for (int y = 0; y < page_height_; y += kCheckerSquare) {
    const int first = (y / kCheckerSquare) % 2 == 0 ? kCheckerSquare : 0;
    for (int x = first; x < page_width_; x += 2 * kCheckerSquare)
      painter.fillRect(QRectF(page.x() + x, page.y() + y, kCheckerSquare, kCheckerSquare), Qt::lightGray);
  }
  painter.restore();
  painter.setPen(QPen(Qt::black, 0));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(page.x(), page.y(), page.width() - 1, page.height() - 1));

  painter.setOpacity(opacity_);
  if (!isEnabled()) return;
  const QRect box = logo_rect();
  if (image_.isNull())
    painter.fillRect(box, Qt::blue);
  else
    painter.drawImage(box, image_);
}

void LogoPlacement::mousePressEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) snap_to(event->pos());
}

void LogoPlacement::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) snap_to(event->pos());
}

void LogoPlacement::snap_to(const QPoint& pointer) {
  const QPointF p = QPointF(pointer - page_origin_);
  double best = page_width_;
  std::pair<double, double> result{0, 0};
  for (int h = -1; h <= 1; ++h) {
    for (int v = -1; v <= 1; ++v) {
      const QPointF centre = logo_offset(h, v) + QPointF(logo_width_ / 2, logo_height_ / 2);
      const double distance = std::hypot(centre.x() - p.x(), centre.y() - p.y());
      if (distance < best) {
        best = distance;
        result = {double(h), double(v)};
      }
    }
  }
  set_position(result.first, result.second);
}
