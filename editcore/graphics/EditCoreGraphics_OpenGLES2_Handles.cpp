// The handles, the marker and the fixed texts of the OpenGL ES 2
// renderer. Outlines whose points are not finite, or too large for the
// clipping library's fixed-point form, draw nothing.
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/core/CrashLog.h"
#include "base/core/CrashLogContext.h"
#include "editcore/graphics/AnimationPingPong.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/graphics/DrawnDocument.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/graphics/FontManager.h"
#include "editcore/graphics/GfxObject_GrabHandle.h"
#include "editcore/graphics/HandleShapes.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"
#include "editcore/graphics/text/FittedParagraph.h"
#include "editcore/graphics/text/TextLayout.h"

namespace {

// Alpha ff matters: draw_animated_outline draws its dashes with blending still on, and at alpha 1
// the factor GL_ONE_MINUS_SRC_ALPHA is zero, so a dash covers the pulsing fill instead of mixing
// with it.
constexpr uint32_t kBlack = 0xff000000u;
constexpr uint32_t kWhite = 0xffffffffu;

// Numbers in the stream's default format.
template <typename... Parts>
std::string line_of(const Parts&... parts) {
  // The fold chains all parts into one stream without separators, so callers put the blanks and
  // semicolons in themselves.
  std::ostringstream out;
  (out << ... << parts);
  return out.str();
}

// NaN and both infinities fail the test; an empty range passes.
bool all_finite(const float* v, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

}  // namespace

// The flag is ignored; position and radius alone describe the handle.
void EditCoreGraphics_OpenGLES2::drawGrabHandle(int32_t, double x, double y, double radiusMM) {
  // std::bad_weak_ptr when this renderer is not owned by a shared pointer.
  auto self = std::static_pointer_cast<EditCoreGraphics_OpenGLES2>(shared_from_this());
  GfxObject_GrabHandle handle(x, y, radiusMM, std::move(self));
  handle.draw();
}

void EditCoreGraphics_OpenGLES2::drawMarker(double x, double y, double sizeMM, double dx, double dy) {
  const double s = convertLength_DisplayMMToNorm(sizeMM);
  const HandleShapes::Marker marker = HandleShapes::marker(x, y, s, dx, dy);
  // Rejected before the first GL call, so a marker that cannot be drawn leaves program and
  // blending as they were. Both outlines must fit, not just one.
  if (!all_finite(marker.triangles.data(), marker.triangles.size()) ||
      !HandleShapes::fits_fixed_point(marker.outlines[0]) || !HandleShapes::fits_fixed_point(marker.outlines[1]))
    return;
  const uint64_t t = getTimeMs();
  // Runs between 0 and 0.75, so the fill never becomes fully opaque.
  const float pulse = float(animation_ping_pong(t, 1000, nullptr, 0.0, 0.75));
  use_color_program();
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // A constant attribute value counts only while the array of attribute 1 is disabled.
  glVertexAttrib4f(1, 1.0f, 1.0f, 1.0f, pulse);
  // GL reads client-side floats at the draw call, not here, so marker has to stay alive until
  // glDrawArrays returns.
  set_positions(marker.triangles.data(), 2);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glDisable(GL_BLEND);

  // Runs through 0..1 once every 4096 ms and starts over: t = 5120 leaves 1024, a phase of 0.25.
  const double phase = double(t % 4096) / 4096.0;
  std::vector<float> a, b;
  // Both outlines share the two lists, one per dash colour, so each colour needs a single draw
  // call.
  for (const std::vector<GPoint>& outline : marker.outlines) HandleShapes::marker_dashes(outline, phase, a, b);
  set_color(kBlack);
  set_positions(a.data(), 2);
  // Two floats make a vertex and two vertices a segment: 8 floats are 4 vertices, or 2 separate
  // lines. An empty list has nothing to point at and is skipped.
  if (!a.empty()) glDrawArrays(GL_LINES, 0, GLsizei(a.size() / 2));
  set_color(kWhite);
  set_positions(b.data(), 2);
  if (!b.empty()) glDrawArrays(GL_LINES, 0, GLsizei(b.size() / 2));
  report_gl_error();
}

void EditCoreGraphics_OpenGLES2::draw_animated_outline(const std::vector<GPoint>& polygon, int dashes) {
  // Fewer than three points enclose no area. The range test has to come before to_clipper below,
  // which puts the points into fixed-point form.
  if (polygon.size() < 3 || !HandleShapes::fits_fixed_point(polygon)) return;
  // Made first: a renderer not owned by a shared pointer throws before any GL state changes.
  std::shared_ptr<ClipperDrawData> inside = createPolygonDrawData();
  // Read once, so that the dashes and the pulse of one frame belong to the same moment.
  const uint64_t t = getTimeMs();
  const HandleShapes::Dashes cut = HandleShapes::animated_dashes(polygon, dashes, t);
  use_color_program();
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  ClipperLib::Path path(polygon.size());
  for (size_t i = 0; i < polygon.size(); ++i) ClipperDrawData::to_clipper(polygon[i], path[i]);
  const double pulse = animation_ping_pong(t, 1000, nullptr, 0.0, 0.75);
  const BoundingBox r = get_visible_image_rect();
  // Stays in place until the method returns, so it covers the clipping as well as the drawing; the
  // handle methods have already put their own context around it.
  CrashLogContext context(line_of("view port: ", r.x, ";", r.y, " ", r.width, "x", r.height));
  inside->setPolygonsWithBorder(ClipperLib::Paths{path}, 1, 0, "animatedHandle", 1, 0.0);
  // The pulse becomes the alpha byte over white, rounded down: 0.75 gives int(191.25) = 191, hence
  // 0xbfffffff.
  inside->setLayerColor(1, (uint32_t(int(pulse * 255)) << 24) | 0x00ffffffu);
  inside->draw();
  inside.reset();
  std::vector<float> xy;
  // One scratch vector serves all dashes. Its storage may move as it grows, so the attribute
  // pointer is set again after each refill. Every dash is its own draw call, since a single line
  // strip would join neighbouring dashes.
  auto strips = [this, &xy](const std::vector<LinePatternDash>& list, uint32_t colour) {
    set_color(colour);
    for (const LinePatternDash& dash : list) {
      xy.clear();
      for (const GPoint& p : dash.points) {
        xy.push_back(float(p.x));
        xy.push_back(float(p.y));
      }
      set_positions(xy.data(), 2);
      glDrawArrays(GL_LINE_STRIP, 0, GLsizei(dash.points.size()));
    }
  };
  strips(cut.a, kBlack);
  strips(cut.b, kWhite);
  glDisable(GL_BLEND);
  report_gl_error();
}

void EditCoreGraphics_OpenGLES2::drawRotateHandle(double x, double y, double angle, double openAngle,
                                                  double radius, double lineWidth, double tipWidth,
                                                  double tipLength) {
  CrashLogContext context(line_of("rotate handle: p:", x, ";", y, " ang:", angle, "o-ang:", openAngle, "r:", radius,
                                  " lw:", lineWidth, " tw:", tipWidth, " tl:", tipLength));
  // 22 dash periods go round the outline, whatever its length.
  draw_animated_outline(
      HandleShapes::rotate_handle(x, y, angle, openAngle, radius, lineWidth, tipWidth, tipLength), 22);
}

void EditCoreGraphics_OpenGLES2::drawMotionHandle(double x, double y, double armLength, double lineWidth,
                                                  double tipWidth, double tipLength) {
  CrashLogContext context(line_of("motion handle: z:", x, ";", y, " al:", armLength, " lw:", lineWidth,
                                  " tw:", tipWidth, " tl:", tipLength));
  // Only NaN is logged here. An infinite position passes this test and is dropped silently by the
  // range check in draw_animated_outline.
  if (std::isnan(x) || std::isnan(y)) {
    crash_log_message("drawMotionHandle", "NAN zero position");
    return;
  }
  draw_animated_outline(HandleShapes::motion_handle(x, y, armLength, lineWidth, tipWidth, tipLength), 36);
}

void EditCoreGraphics_OpenGLES2::drawDirectionHandle(double x, double y, double dx, double dy, double arrowLength,
                                                     double lineWidth, double tipWidth, double tipLength) {
  CrashLogContext context(line_of("direction handle: z:", x, ";", y, " td:", dx, ";", dy, " al:", arrowLength,
                                  " lw:", lineWidth, " tw:", tipWidth, " tl:", tipLength));
  draw_animated_outline(
      HandleShapes::direction_handle(x, y, dx, dy, arrowLength, lineWidth, tipWidth, tipLength), 18);
}

void EditCoreGraphics_OpenGLES2::drawCenteredText(const char* text) {
  if (!text || !fontManager_ || !background_) return;
  const BoundingBox area = background_->get_content_area();
  TextStyle style;
  style.size = 30;
  style.outline_width = 1.5;
  style.text_red = 1;
  style.text_green = 0;
  style.text_blue = 0;
  style.text_alpha = 0.8;
  style.outline_alpha = 0.8;
  // Leaves 50 units free on each side: an area 1000 wide gives lines up to 900.
  const FittedParagraph paragraph =
      fontManager_->fitParagraph(text, style, TextAlignment_Center, true, float(area.width) - 100.0f);
  // Top edge of the paragraph, with the area taken as centred on y = 0: height 1000 and a box 60
  // high give 500 - 50 - 60 = 390, so the text ends at 450.
  const double y = double(float(area.height) / 2.0f - 50.0f) - paragraph.box.height;
  fontManager_->renderParagraph(this, paragraph, style, 1, -paragraph.box.width / 2, y, 1, 0);
}

void EditCoreGraphics_OpenGLES2::drawCaption(const char* text) {
  if (!text || !fontManager_) return;
  // Without an editor core, a 1000 x 1000 area centred on the origin stands in.
  const BoundingBox area = editCore_ ? editCore_->get_content_area() : BoundingBox(-500, -500, 1000, 1000);
  TextStyle style;
  style.size = 25;
  style.outline_width = 2.5;
  style.text_red = 1;
  style.text_green = 1;
  style.text_blue = 0.6;
  style.text_alpha = 0.8;
  style.outline_alpha = 0.8;
  const FittedParagraph paragraph =
      fontManager_->fitParagraph(text, style, TextAlignment_Right, true, float(area.width) - 40.0f);
  // The position is the paragraph's upper left corner; the right alignment comes from the layout
  // within the fitted width. In the default area with a box 60 high that is (-480, 420), the text
  // ending at 480.
  fontManager_->renderParagraph(this, paragraph, style, 1, area.x + 20,
                                area.y + area.height - 20 - paragraph.box.height, 1, 0);
}

void EditCoreGraphics_OpenGLES2::draw_text_overlay(const std::string& text) {
  // This method calls glViewport itself, so the GL functions must have been resolved first.
  if (!glInitialized_ || !fontManager_ || text.empty()) return;
  const BoundingBox area = editCore_ ? editCore_->get_content_area() : BoundingBox(-500, -500, 1000, 1000);
  TextStyle style;
  style.size = 25;
  const TextLayout layout = fontManager_->layoutText(text.c_str(), style, TextAlignment_Left, true, area.width - 40);
  if (layout.lines.empty()) return;
  // Over the main view, whatever program and matrix the frame ended with.
  currentViewPort_ = &viewPort_;
  // Not restored afterwards: the main view's viewport and the view matrix stay set when this
  // returns.
  glViewport(0, 0, GLsizei(viewPort_.width), GLsizei(viewPort_.height));
  set_matrix_mode(kViewMatrix);
  const double bottom = area.y + area.height - 20;
  // The box need not start at the layout's origin, so its offset is taken out too: bottom 480,
  // box.y -20 and height 60 give y = 440, and the box ends at 440 - 20 + 60 = 480.
  fontManager_->renderLayout(this, layout, style, 1, area.x + 20, bottom - (layout.box.y + layout.box.height), 1, 0);
}
