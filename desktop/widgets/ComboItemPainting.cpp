#include "desktop/widgets/ComboItemPainting.h"

#include <algorithm>
#include <cmath>

#include <QComboBox>
#include <QPainter>
#include <QStylePainter>

#include "desktop/widgets/UiMetrics.h"
#include "editcore/style/StandardLinePatterns.h"

QSize combo_item_size() {
  UiMetrics& metrics = UiMetrics::instance();
  // Before start-up has measured the screen (a widget used on its own).
  if (!metrics.preview_size.isValid()) metrics.update_for_screen();
  return metrics.preview_size;
}

QRect fit_rect_centered(const QSize& picture, const QRect& rect, float scale) {
  const int width = rect.width();
  const int height = rect.height();
  const float s = std::min(static_cast<float>(height) / static_cast<float>(picture.height()),
                           static_cast<float>(width) / static_cast<float>(picture.width()));
  if (s <= 1.0f) scale *= s;
  const int dx = static_cast<int>(std::floor((width - picture.width() * scale) / 2.0f));
  const int dy = static_cast<int>(std::floor((height - picture.height() * scale) / 2.0f));
  return QRect(QPoint(rect.left() + dx, rect.top() + dy), QPoint(rect.right() - dx, rect.bottom() - dy));
}

QRect paint_closed_combo_frame(QStylePainter& painter, const QComboBox& box, const QStyleOptionComboBox& option) {
  painter.setPen(box.palette().color(QPalette::Text));
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  return box.rect().adjusted(1, 1, -20, -1);
}

void draw_line_pattern(QPainter& painter, const QRect& rect, int pattern_index) {
  painter.setBrush(QBrush(Qt::black));
  const LinePattern pattern = getStandardLinePattern(pattern_index);
  const int W = rect.width();
  const int H = rect.height();
  const int t = static_cast<int>(std::roundf(static_cast<float>(H) * 0.25f));
  const int m = (H - t) / 2;
  painter.setClipRect(QRect(rect.left() + m - t, rect.top(), W - 2 * m + 2 * t, H));
  const std::vector<LinePatternSegment>& segments = pattern.pattern;
  int p = m;
  if (m < W && !segments.empty()) {
    size_t i = 0;
    int cycle_start = p;
    while (true) {
      if (i == segments.size()) {
        // A thickness of 0 (a rectangle under 2 pixels high) or a pattern of
        // zero lengths would never reach the end.
        if (p == cycle_start) break;
        cycle_start = p;
        i = 0;
      }
      const LinePatternSegment& segment = segments[i];
      const int length = static_cast<int>(t * segment.length);
      if (i % 2 == 1) {
        p += length;
      } else {
        if (length > 0) painter.fillRect(QRect(rect.left() + p, rect.top() + m, length, t), Qt::black);
        if (segment.segment_type != LinePatternSegmentType::flat) {
          painter.drawEllipse(QRect(rect.left() + p - t / 2, rect.top() + m, t, t));
          if (length > 0) painter.drawEllipse(QRect(rect.left() + p + length - t / 2, rect.top() + m, t, t));
        }
        p += length;
      }
      ++i;
      if (p >= W) break;
    }
  }
  painter.setClipping(false);
}
