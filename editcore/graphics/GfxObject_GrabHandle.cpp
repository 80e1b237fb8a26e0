/*
 * Combines a disc cached around the origin with a centre fixed at construction and a clock read at
 * draw time. The clock sets both the rim's phase and the disc's opacity. The disc is filled with
 * blending on, then the rim is stroked over it with blending off.
 */
#include "editcore/graphics/GfxObject_GrabHandle.h"

#include <cmath>
#include <utility>
#include <vector>

#include "editcore/graphics/AnimationPingPong.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/graphics/GrabHandleCircleCache.h"
#include "editcore/graphics/HandleShapes.h"

namespace {

constexpr float kFiveDegrees = 0.08726646f;

}  // namespace

// graphics must not be null. radius_ is declared before graphics_, so it is initialised while
// graphics still holds the pointer; the other order would dereference a moved-from one.
GfxObject_GrabHandle::GfxObject_GrabHandle(double x, double y, double radiusMM,
                                           std::shared_ptr<EditCoreGraphics_OpenGLES2> graphics)
    : x_(x), y_(y), radius_(float(graphics->convertLength_DisplayMMToNorm(radiusMM))), graphics_(std::move(graphics)) {}

// 4096 ms make 72 steps, a multiple of 6, so the wrap is seamless. At 1000 ms b is about 1.534, k
// is 17 and 17 % 6 = 5 gives 25°.
float GfxObject_GrabHandle::phase_at(uint64_t timeMs) {
  const float a = float(timeMs % 4096) * (1.0f / 2048.0f);
  const float b = float(double(a) * M_PI);
  const int64_t k = int64_t(b / kFiveDegrees);
  // The rim's colours repeat every 30°, so going from 25° back to 0° looks like one more 5° step.
  return float(k % 6) * kFiveDegrees;
}

void GfxObject_GrabHandle::draw() {
  // Like every handle: nothing at a centre the fixed-point form cannot hold.
  if (!std::isfinite(radius_) || !HandleShapes::fits_fixed_point({GPoint(x_, y_)})) return;
  EditCoreGraphics_OpenGLES2& g = *graphics_;
  const uint64_t t = g.getTimeMs();
  std::vector<float> v = GrabHandleCircleCache::shared().vertices(radius_, phase_at(t));
  // v is a copy, so moving it to the centre leaves the cached disc around the origin.
  for (size_t i = 0; i + 1 < v.size(); i += 2) {
    v[i] = float(double(v[i]) + x_);
    v[i + 1] = float(double(v[i + 1]) + y_);
  }
  const float pulse = float(animation_ping_pong(t, 1000, nullptr, 0.0, 0.75));
  g.use_color_program();
  g.glEnable(GL_BLEND);
  g.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  g.glVertexAttrib4f(1, 1.0f, 1.0f, 1.0f, pulse);
  g.set_positions(v.data(), 2);
  g.glDrawArrays(GL_TRIANGLE_FAN, 0, GrabHandleCircleCache::kVertices);
  g.glDisable(GL_BLEND);
  // Rim arcs 0-1, 2-3, ... in black, 1-2, 3-4, ... in white.
  g.set_color(0xff000000u);
  g.set_positions(v.data() + 2, 2);
  g.glDrawArrays(GL_LINES, 0, 24);
  g.set_color(0xffffffffu);
  g.set_positions(v.data() + 4, 2);
  g.glDrawArrays(GL_LINES, 0, 24);
  g.report_gl_error();
}
