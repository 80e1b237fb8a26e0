/*
 * Turns the two legs of an angle and the arc between them into one filled shape. The points become
 * integer paths, the clipping library widens them to the stroke width, and the polygons go into
 * draw data made by the graphics object. Input that cannot be built gives a null pointer.
 */
#include "editcore/elements/angle/AngleArc.h"

#include <algorithm>
#include <cmath>

#include <clipper.hpp>

#include "base/core/CrashLog.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/graphics/EditCoreGraphics.h"

namespace {

constexpr double kScale = 4096.0;
constexpr double kFullTurn = 2 * M_PI;

}  // namespace

std::shared_ptr<ClipperDrawData> make_angle_arc_draw_data(EditCoreGraphics& graphics, const GPoint& a,
                                                          const GPoint& v, const GPoint& c, double radius,
                                                          double stroke_width, double outline_width) {
  // A stroke that is not a finite number would make the offset NaN, and one
  // whose sides would leave the clipping library's integers cannot be built.
  if (!std::isfinite(stroke_width) || !std::isfinite(radius)) return nullptr;
  // No side of the stroke and no arc point lies further than this from the three points along
  // either axis.
  const double reach = std::fabs(stroke_width) + std::fabs(radius);
  for (const GPoint& p : {a, v, c}) {
    ClipperLib::IntPoint unused;
    if (!ClipperDrawData::to_clipper(GPoint(std::fabs(p.x) + reach, std::fabs(p.y) + reach), unused)) return nullptr;
  }
  ClipperLib::Path legs(2);
  if (!ClipperDrawData::to_clipper(a, legs[0]) || !ClipperDrawData::to_clipper(v, legs[1])) return nullptr;
  // When both legs end in the same point, the second would only retrace the first.
  if (!(c == a)) {
    legs.emplace_back();
    if (!ClipperDrawData::to_clipper(c, legs.back())) return nullptr;
  }
  const double sa = std::atan2(a.y - v.y, a.x - v.x);
  const double sc = std::atan2(c.y - v.y, c.x - v.x);
  double sweep = sa - sc;
  // Brings the sweep into the range from 0 to below a full turn: directions of -90 degrees for a
  // and 90 for c give -180, then 180.
  if (sc > sa) sweep += kFullTurn;
  // One segment per 3.6 degrees: 90 degrees give 25 segments and 26 points. Below 3.6 degrees n is
  // 0 and no arc is built.
  const int n = static_cast<int>(std::floor(100 * sweep / kFullTurn));
  ClipperLib::Path arc;
  for (int i = 0; n > 0 && i <= n; ++i) {
    const double t = sc + i * sweep / n;
    ClipperLib::IntPoint q;
    if (!ClipperDrawData::to_clipper(GPoint(v.x + radius * std::cos(t), v.y + radius * std::sin(t)), q))
      return nullptr;
    arc.push_back(q);
  }
  ClipperLib::Paths polygons;
  try {
    // The round ends of a very wide stroke are rounded relative to its width,
    // which bounds their number of points.
    ClipperLib::ClipperOffset offsetter(2.0, std::max(40.0, std::fabs(stroke_width * 0.5 * kScale) * 1e-4));
    offsetter.AddPath(legs, ClipperLib::jtRound, ClipperLib::etOpenRound);
    // Butt ends stop the arc at its end points, so no round cap sticks out beyond the legs.
    if (!arc.empty()) offsetter.AddPath(arc, ClipperLib::jtRound, ClipperLib::etOpenButt);
    // The offset is half the width to each side: a stroke of 2 gives 4096 integer steps.
    offsetter.Execute(polygons, stroke_width * 0.5 * kScale);
  } catch (const ClipperLib::clipperException& e) {
    crash_log_message("GAngle", std::string("clipper: ") + e.what());
    return nullptr;
  }
  std::shared_ptr<ClipperDrawData> data = graphics.createPolygonDrawData();
  if (data) data->setPolygonsWithBorder(polygons, 1, 2, "GAngle", 1, outline_width > 0 ? outline_width : 0);
  return data;
}
