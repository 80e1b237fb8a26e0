/*
 * Pulls a point lying too far outside the visible image back to the edge of that area widened by a
 * margin.
 */
#include "editcore/editor/FixInside.h"

#include <algorithm>
#include <cmath>

#include "base/core/CrashLog.h"
#include "editcore/geometry/BoundingBox.h"
#include "editcore/graphics/EditCoreGraphics.h"

GPoint fix_inside(const EditCoreGraphics* graphics, const GPoint& point) {
  if (!graphics) {
    crash_log_message("editcore", "fix_inside(): gfx==nullptr");
    return point;
  }
  BoundingBox r = graphics->get_visible_image_rect();
  if (std::isnan(r.x) || std::isnan(r.y) || std::isnan(r.width) || std::isnan(r.height) || std::isnan(point.x) ||
      std::isnan(point.y))
    return GPoint(0.0, 0.0);
  // A visible area of 400 by 200 at the origin grows by 100, so x = 650 becomes 500.
  r.grow(static_cast<float>(std::max(r.width, r.height) / 4.0));
  if (r.contains(point)) return point;
  return GPoint(std::min(r.x + r.width, std::max(r.x, point.x)), std::min(r.y + r.height, std::max(r.y, point.y)));
}
