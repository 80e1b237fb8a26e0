#include "desktop/audio/VuMeter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kPeakHoldTicks = 50;

// Fills the rectangle between two corner pixels, both inside it.
void fill_corners(QPainter& p, int x1, int y1, int x2, int y2, const QBrush& brush) {
  p.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), brush);
}

}  // namespace

VuMeter::VuMeter(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
  setMinimumSize(50, 10);
  connect(timer_, &QTimer::timeout, this, [this] { decay(); });
  timer_->start(20);
}

QSize VuMeter::sizeHint() const { return QSize(200, 10); }

void VuMeter::add_samples(const int16_t* samples, int32_t byte_count) {
  const int32_t count = byte_count > 0 ? byte_count / 2 : 0;
  int loudest = 0;
  for (int32_t i = 0; i < count; ++i) loudest = std::max(loudest, std::abs(static_cast<int>(samples[i])));
  // 1/8 per doubling above 128: 128 and below is silence, 32768 full scale.
  float v = loudest > 0 ? std::log(static_cast<float>(loudest) * 0.0078125f) / 5.5451775f : 0.0f;
  v = std::max(v, 0.0f);
  level_ = std::max(level_, v);
  if (level_ > peak_) {
    peak_ = level_;
    hold_ticks_ = kPeakHoldTicks;
  }
}

void VuMeter::decay() {
  update();
  level_ *= 0.98f;
  if (hold_ticks_ <= 0) {
    peak_ = 0;
  } else {
    --hold_ticks_;
  }
}

void VuMeter::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int w = width(), h = height();
  fill_corners(p, 0, 0, w - 1, h - 1, Qt::darkGray);
  fill_corners(p, 1, 1, w - 2, h - 2, Qt::white);
  // The gradient belongs to the widget: a short bar stays green.
  QLinearGradient gradient(QPointF(0, 0), QPointF(w, 0));
  gradient.setColorAt(0, Qt::green);
  gradient.setColorAt(0.5, Qt::yellow);
  gradient.setColorAt(1, Qt::red);
  const int x = static_cast<int>(static_cast<float>(w - 2) * level_);
  if (x >= 1) fill_corners(p, 1, 1, x, h - 2, gradient);
  if (hold_ticks_ > 0) {
    int peak_x = static_cast<int>(static_cast<float>(w - 2) * peak_ + 1);
    peak_x = std::max(std::min(peak_x, w - 3), 2);
    fill_corners(p, peak_x - 1, 1, peak_x + 1, h - 2, Qt::blue);
  }
}
