/*
 * Turns clipping-library paths into float triangle lists held per layer, and draws those lists
 * with OpenGL ES 2. The filling methods do the costly cutting first and take the renderer's
 * resource mutex only to store the result in layers_. Unless client memory is used, drawLayer
 * makes a buffer for a layer that has none and uploads a dirty layer again, so filling needs no GL
 * call. A fill or an added segment queues the old buffer for deletion, while a transform keeps it
 * and marks it dirty.
 */
#include "editcore/graphics/ClipperDrawData_OpenGLES2.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>
#include <utility>

#include "base/core/CrashLog.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/geometry/Triangulator.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"

namespace {

// The offsetter's settings: miter limit 2 and an arc tolerance of 0.01
// image units (taken through float, as the styles store it).
constexpr double kMiterLimit = 2.0;
const double kArcTolerance = static_cast<double>(40.96f);
// Borders wider than this (image units) are not offset: the round joins
// alone would take millions of points, and the image is about 1000 wide.
constexpr double kMaxBorderWidth = 1e6;

// The sign of the first path's signed area: x(i)·y(i+1) − y(i)·x(i+1)
// summed, the last point followed by the first. Sums in 128 bits; only
// beyond that (coordinates near the 64-bit limits) in long double.
int orientation_sign(const ClipperLib::Path& path) {
  // For the square (0,0), (1,0), (1,1), (0,1) the terms are 0, 1, 1 and 0, so the sum is 2 and the
  // sign 1. An empty path gives 0.
  __int128 sum = 0;
  bool exact = true;
  const size_t n = path.size();
  for (size_t i = 0; i < n && exact; ++i) {
    const ClipperLib::IntPoint& p = path[i];
    const ClipperLib::IntPoint& q = path[(i + 1) % n];
    __int128 a = 0, b = 0, d = 0;
    // A product of two 64-bit coordinates fits in 128 bits; it is the sum over many points that
    // can outgrow them. The first overflow ends the loop.
    exact = !__builtin_mul_overflow(static_cast<__int128>(p.X), static_cast<__int128>(q.Y), &a) &&
            !__builtin_mul_overflow(static_cast<__int128>(p.Y), static_cast<__int128>(q.X), &b) &&
            !__builtin_sub_overflow(a, b, &d) && !__builtin_add_overflow(sum, d, &sum);
  }
  // A partial sum is of no use after an overflow, so the second pass starts again from the first
  // point.
  if (!exact) {
    long double approx = 0;
    for (size_t i = 0; i < n; ++i) {
      const ClipperLib::IntPoint& p = path[i];
      const ClipperLib::IntPoint& q = path[(i + 1) % n];
      approx += static_cast<long double>(p.X) * q.Y - static_cast<long double>(p.Y) * q.X;
    }
    return approx > 0 ? 1 : (approx < 0 ? -1 : 0);
  }
  return sum > 0 ? 1 : (sum < 0 ? -1 : 0);
}

ClipperLib::JoinType join_of(int32_t type) {
  switch (type) {
    case 1: return ClipperLib::jtRound;
    case 2: return ClipperLib::jtMiter;
    default: return ClipperLib::jtSquare;
  }
}

// Gives the greatest absolute X or Y over all points, 0 when there are none, so that one
// comparison with the library's limit covers every path.
ClipperLib::cInt largest_coordinate(const ClipperLib::Paths& paths) {
  ClipperLib::cInt largest = 0;
  for (const ClipperLib::Path& path : paths)
    for (const ClipperLib::IntPoint& p : path) {
      // The most negative value has no magnitude of its own type.
      if (p.X == INT64_MIN || p.Y == INT64_MIN) return INT64_MAX;
      largest = std::max({largest, p.X < 0 ? -p.X : p.X, p.Y < 0 ? -p.Y : p.Y});
    }
  return largest;
}

}  // namespace

ClipperDrawData_OpenGLES2::ClipperDrawData_OpenGLES2(std::shared_ptr<EditCoreGraphics_OpenGLES2> graphics,
                                                     bool useClientArrays)
    : graphics_(std::move(graphics)), useClientArrays_(useClientArrays ? 1 : 0) {}

// The lock ends with this body, before graphics_ lets go of the renderer, so the mutex outlives
// it. Unregistering under that lock keeps the renderer from calling release_buffers on an object
// already being destroyed.
ClipperDrawData_OpenGLES2::~ClipperDrawData_OpenGLES2() {
  std::lock_guard<std::recursive_mutex> lock(graphics_->get_resource_mutex());
  graphics_->unregister_draw_data(this);
  std::vector<GLuint> buffers;
  for (const auto& entry : layers_)
    if (entry.second.buffer != 0) buffers.push_back(entry.second.buffer);
  if (!buffers.empty()) graphics_->delete_buffers_later(buffers);
}

// ------------------------------------------------------------ drawing (GL thread)

void ClipperDrawData_OpenGLES2::draw() {
  for (const auto& entry : layers_) drawLayer(entry.first);
}

void ClipperDrawData_OpenGLES2::drawLayer(int32_t id) {
  const auto it = layers_.find(id);
  if (it == layers_.end() || it->second.vertices.empty()) return;
  DrawDataLayer& layer = it->second;
  EditCoreGraphics_OpenGLES2& g = *graphics_;
  g.use_color_program();
  g.glEnable(GL_BLEND);
  // The source is added unscaled, so this blend expects a colour already multiplied by its alpha.
  g.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  if (useClientArrays_ == 0) {
    // A new buffer has no contents, so it is marked dirty here; replace_layer and addLineSegment
    // count on this when they set buffer to 0.
    if (layer.buffer == 0) {
      GLuint name = 0;
      g.glGenBuffers(1, &name);
      layer.buffer = name;
      layer.dirty = true;
    }
    if (layer.dirty) {
      bool out_of_memory = false;
      // Only running out of memory changes the way of drawing; other errors from the upload leave
      // the buffer in use.
      for (GLenum error : g.fill_array_buffer(layer.buffer, layer.vertices))
        if (error == GL_OUT_OF_MEMORY) out_of_memory = true;
      if (out_of_memory) {
        // Client memory from now on; the other layers' buffers go too.
        GLuint name = layer.buffer;
        g.glDeleteBuffers(1, &name);
        std::lock_guard<std::recursive_mutex> lock(g.get_resource_mutex());
        // From here on no layer may keep a buffer name, because release_buffers returns early in
        // this mode and would not queue it.
        useClientArrays_ = 1;
        layer.buffer = 0;
        std::vector<GLuint> others;
        for (auto& entry : layers_)
          if (entry.second.buffer != 0) {
            others.push_back(entry.second.buffer);
            entry.second.buffer = 0;
          }
        if (!others.empty()) g.delete_buffers_later(others);
      }
      layer.dirty = false;
    }
  }
  g.set_color(layer.color);
  // Two floats make a vertex: 12 floats are 6 vertices, or two triangles.
  const GLsizei count = GLsizei(layer.vertices.size() / 2);
  // Tested again, since a failed upload above may just have switched to client memory; the same
  // draw then goes on from the vertices.
  if (useClientArrays_ != 0) {
    g.set_positions(layer.vertices.data(), 2);
    g.glDrawArrays(GL_TRIANGLES, 0, count);
  } else {
    g.glBindBuffer(GL_ARRAY_BUFFER, layer.buffer);
    g.glEnableVertexAttribArray(0);
    // With a buffer bound the last argument is an offset into it, so nullptr means its first byte.
    g.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    g.glDrawArrays(GL_TRIANGLES, 0, count);
    // Unbound again, because a client-memory pointer given while a buffer is bound would be taken
    // as an offset.
    g.glBindBuffer(GL_ARRAY_BUFFER, 0);
  }
  g.glDisable(GL_BLEND);
}

// ------------------------------------------------------------ filling (any thread)

void ClipperDrawData_OpenGLES2::setLayerColor(int32_t id, uint32_t argb) {
  std::lock_guard<std::recursive_mutex> lock(graphics_->get_resource_mutex());
  layers_[id].color = argb;
}

std::vector<float> ClipperDrawData_OpenGLES2::triangulate(const ClipperLib::Paths& paths, const std::string& label) {
  // The lambda refers to label without copying it, which holds because the triangulator is
  // finished before this call returns.
  return triangulate(paths, [&label] { return label; });
}

std::vector<float> ClipperDrawData_OpenGLES2::triangulate(const ClipperLib::Paths& paths,
                                                          std::function<std::string()> label_of) {
  Triangulator triangulator;
  triangulator.set_polygons(paths);
  triangulator.triangulate(std::move(label_of));
  return triangulator.get_output();
}

// Grows the paths by width and subtracts the originals, so that the ring lies outside the fill.
// Width 2 grows them by 8192 path units (2 × 4096). The width check is written negated so that NaN
// fails it too.
ClipperLib::Paths ClipperDrawData_OpenGLES2::border_ring(const ClipperLib::Paths& paths, int32_t join_type,
                                                       double width) {
  // Checked here, before the offsetter computes points it cannot hold.
  if (!(width <= kMaxBorderWidth) || largest_coordinate(paths) > ClipperLib::hiRange)
    throw ClipperLib::clipperException("Coordinate outside allowed range");
  ClipperLib::ClipperOffset offsetter(kMiterLimit, kArcTolerance);
  offsetter.AddPaths(paths, join_of(join_type), ClipperLib::etClosedPolygon);
  ClipperLib::Paths grown;
  offsetter.Execute(grown, width * kScale);
  ClipperLib::Clipper clipper;
  clipper.AddPaths(grown, ClipperLib::ptSubject, true);
  clipper.AddPaths(paths, ClipperLib::ptClip, true);
  ClipperLib::Paths ring;
  // Even-odd filling ignores the direction of the paths, so an inner contour counts as a hole
  // whichever way it runs.
  clipper.Execute(ClipperLib::ctDifference, ring, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
  return ring;
}

void ClipperDrawData_OpenGLES2::replace_layer(int32_t id, std::vector<float> vertices) {
  std::lock_guard<std::recursive_mutex> lock(graphics_->get_resource_mutex());
  DrawDataLayer& layer = layers_[id];
  layer.vertices = std::move(vertices);
  // The colour does not survive a refill, so setLayerColor has to be called after it.
  layer.color = 0;
  layer.dirty = false;
  if (layer.buffer != 0) graphics_->delete_buffers_later({layer.buffer});
  layer.buffer = 0;
}

void ClipperDrawData_OpenGLES2::setPolygons(const ClipperLib::Paths& paths, int32_t layer, const std::string& label) {
  if (paths.empty() || paths.front().empty()) return;
  // The first path's direction decides for the whole set, and a zero area gives no direction to go
  // by.
  const int sign = orientation_sign(paths.front());
  if (sign == 0) return;
  const std::string prefix = "(polygon)" + label;
  if (sign > 0) {
    replace_layer(layer, triangulate(paths, prefix));
    return;
  }
  // Every path is turned, not just the first, so holes keep their direction relative to the outer
  // contours. This works on a copy because paths belongs to the caller.
  ClipperLib::Paths reversed = paths;
  for (ClipperLib::Path& path : reversed) std::reverse(path.begin(), path.end());
  replace_layer(layer, triangulate(reversed, prefix));
}

void ClipperDrawData_OpenGLES2::setPolygonsWithBorder(const ClipperLib::Paths& paths, int32_t fill_layer,
                                                      int32_t border_layer, const std::string& label,
                                                      int32_t join_type, double width) {
  setPolygonsWithBorderNamedBy(paths, fill_layer, border_layer, [&label] { return label; }, join_type, width);
}

void ClipperDrawData_OpenGLES2::setPolygonsWithBorderNamedBy(const ClipperLib::Paths& paths, int32_t fill_layer,
                                                             int32_t border_layer,
                                                             const std::function<std::string()>& label_of,
                                                             int32_t join_type, double width) {
  if (paths.empty()) return;
  // Also false for a NaN width. Without a border, border_layer is left alone and only the fill is
  // replaced.
  const bool with_border = width > 0;
  std::vector<float> ring;
  std::vector<float> fill;
  try {
    // Both triangle lists are finished before a layer is touched, so a failure in the second
    // cannot leave a new border beside an old fill.
    if (with_border) ring = triangulate(border_ring(paths, join_type, width), [&] { return "(border)" + label_of(); });
    fill = triangulate(paths, [&] { return "(filled)" + label_of(); });
  } catch (const std::exception& e) {
    // Nothing may leave a render worker; both layers stay as they were.
    std::string message;
    // label_of is the caller's code and may throw as well; the report then carries the error text
    // alone.
    try {
      message = label_of() + ": " + e.what();
    } catch (...) {
      message = e.what();
    }
    crash_log_message("ClipperDrawData::setPolygonsWithBorder", message);
    return;
  }
  // Both layers change under one hold of the mutex.
  std::lock_guard<std::recursive_mutex> lock(graphics_->get_resource_mutex());
  // replace_layer locks the same mutex again, which works because it is recursive.
  if (with_border) replace_layer(border_layer, std::move(ring));
  replace_layer(fill_layer, std::move(fill));
}

// For (0,0) to (10,0) with width 2, u is (1,0), n is (0,1) and f is 1, so the corners are a
// (-1,1), b (11,1), c (11,-1) and d (-1,-1).
void ClipperDrawData_OpenGLES2::addLineSegment(int32_t id, const GPoint& p1, const GPoint& p2, double width) {
  if (p1.x == p2.x && p1.y == p2.y) return;
  GVector u = p2 - p1;
  normalize_vector(u);
  const GVector n(-u.y, u.x);
  const double f = width / 2;
  const GPoint a = p1 - u * f + n * f;
  const GPoint b = p2 + u * f + n * f;
  const GPoint c = p2 + u * f - n * f;
  const GPoint d = p1 - u * f - n * f;
  std::lock_guard<std::recursive_mutex> lock(graphics_->get_resource_mutex());
  DrawDataLayer& layer = layers_[id];
  // Two triangles sharing the diagonal a-c. They are appended, so several segments gather in one
  // layer and its colour stays.
  for (const GPoint& p : {a, b, c, a, c, d}) {
    layer.vertices.push_back(float(p.x));
    layer.vertices.push_back(float(p.y));
  }
  if (layer.buffer != 0) graphics_->delete_buffers_later({layer.buffer});
  layer.buffer = 0;
}

void ClipperDrawData_OpenGLES2::transformLayer(const AffineTransform& t, int32_t id) {
  std::lock_guard<std::recursive_mutex> lock(graphics_->get_resource_mutex());
  DrawDataLayer& layer = layers_[id];
  std::vector<float>& v = layer.vertices;
  for (size_t i = 0; i + 1 < v.size(); i += 2) {
    // Each transform starts from the stored floats, so rounding adds up over many small moves.
    const GPoint p = t.apply(GPoint(v[i], v[i + 1]));
    v[i] = float(p.x);
    v[i + 1] = float(p.y);
  }
  // The buffer keeps its name and is filled again at the next draw; client-memory drawing reads
  // the changed vertices directly.
  layer.dirty = true;
}

void ClipperDrawData_OpenGLES2::transformAll(const AffineTransform& t) {
  // Every layer that exists, whatever its id.
  std::lock_guard<std::recursive_mutex> lock(graphics_->get_resource_mutex());
  // The ids come from the map itself, so layers_[id] in transformLayer finds an entry and adds
  // none during the loop.
  for (auto& entry : layers_) transformLayer(t, entry.first);
}

// ------------------------------------------------------------ the renderer's side

void ClipperDrawData_OpenGLES2::release_buffers() {
  // In client-memory mode no layer has a buffer: drawLayer makes none and gave up the existing
  // ones when it switched.
  if (useClientArrays_ != 0) return;
  std::vector<GLuint> buffers;
  for (auto& entry : layers_) {
    if (entry.second.buffer != 0) buffers.push_back(entry.second.buffer);
    entry.second.buffer = 0;
    entry.second.dirty = true;
  }
  if (!buffers.empty()) graphics_->delete_buffers_later(buffers);
}

DrawDataLayer ClipperDrawData_OpenGLES2::get_layer(int32_t id) const {
  // The whole vertex list is copied under the mutex, so the result stays valid when the layer is
  // refilled later.
  std::lock_guard<std::recursive_mutex> lock(graphics_->get_resource_mutex());
  const auto it = layers_.find(id);
  return it == layers_.end() ? DrawDataLayer() : it->second;
}

std::vector<int32_t> ClipperDrawData_OpenGLES2::layer_ids() const {
  std::lock_guard<std::recursive_mutex> lock(graphics_->get_resource_mutex());
  std::vector<int32_t> ids;
  for (const auto& entry : layers_) ids.push_back(entry.first);
  return ids;
}
