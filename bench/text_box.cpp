// A text box is laid out and turned into polygons again whenever its text
// or geometry changes. BM_TextBoxRender: GText::renderGraphics of a box
// holding 5,000 characters of mixed Latin and Arabic, framed and filled,
// with 50 arrows. Its floor, timed in the same loop: layoutText of the same
// text at the same width, and the Clipper union of the same arrow polygons,
// their difference with the box and the frame's offset united with them,
// the polygons built beforehand. Counter "ratio": at most 1.2 ("ratio_limit").
#include <benchmark/benchmark.h>

#include <clipper.hpp>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/CpuTime.h"
#include "bench/support/RepeatedWords.h"
#include "bench/support/NullGraphics.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/textbox/GText.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/graphics/text/FontFaces.h"
#include "editcore/graphics/text/GLFontManager.h"
#include "editcore/style/LineCap_Arrow.h"
#include "editcore/style/LineCap_Flat.h"

namespace {

constexpr size_t kCharacters = 5000;
constexpr int kArrows = 50;
constexpr double kLineWidth = 2.0;

SharedFontBytes read(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::make_shared<const FontBytes>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The editor's fonts in their order, as the font provider registers them.
std::shared_ptr<GLFontManager> editor_fonts() {
  auto manager = std::make_shared<GLFontManager>(nullptr);
  const SharedFontBytes cjk = read("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
  manager->add_shared_font(read("/usr/share/fonts/truetype/freefont/FreeSans.ttf"), {});
  manager->add_shared_font(read("/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"), {});
  manager->add_shared_font(cjk, {}, std::max(find_face_by_family(*cjk, "Noto Sans CJK SC"), 0));
  manager->add_shared_font(read("/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf"), {});
  return manager;
}

// Latin and Arabic words in turn, to kCharacters code points.
std::string mixed_text() {
  const char* const words[] = {"crack", "\xD8\xB4\xD9\x82", "along", "\xD8\xA7\xD9\x84\xD8\xAC\xD8\xAF\xD8\xA7\xD8\xB1",
                               "wall,", "\xD8\xB9\xD8\xB1\xD8\xB6", "2.5",  "mm",
                               "(see", "\xD8\xA7\xD9\x84\xD8\xB5\xD9\x88\xD8\xB1\xD8\xA9", "photo)."};
  return repeated_words(words, kCharacters);
}

// Draw data that keeps nothing: the floor has no triangulation either.
class DroppingData : public ClipperDrawData {
 public:
  void draw() override {}
  void drawLayer(int32_t) override {}
  void setLayerColor(int32_t, uint32_t) override {}
  void setPolygons(const ClipperLib::Paths&, int32_t, const std::string&) override {}
  void setPolygonsWithBorder(const ClipperLib::Paths&, int32_t, int32_t, const std::string&, int32_t,
                             double) override {}
  void addLineSegment(int32_t, const GPoint&, const GPoint&, double) override {}
  void transformAll(const AffineTransform&) override {}
  void transformLayer(const AffineTransform&, int32_t) override {}
};

class FontGraphics : public NullGraphics {
 public:
  std::shared_ptr<FontManager> getFontManager() override { return fonts; }
  std::shared_ptr<ClipperDrawData> createPolygonDrawData() override { return std::make_shared<DroppingData>(); }
  std::shared_ptr<GLFontManager> fonts = editor_fonts();
};

ClipperLib::Path to_path(const std::vector<GPoint>& points) {
  ClipperLib::Path out(points.size());
  for (size_t i = 0; i < points.size(); ++i) ClipperDrawData::to_clipper(points[i], out[i]);
  return out;
}

ClipperLib::Paths clip(const ClipperLib::Paths& a, const ClipperLib::Paths& b, ClipperLib::ClipType type) {
  ClipperLib::Clipper c;
  c.AddPaths(a, ClipperLib::ptSubject, true);
  c.AddPaths(b, ClipperLib::ptClip, true);
  ClipperLib::Paths out;
  c.Execute(type, out, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
  return out;
}

void BM_TextBoxRender(benchmark::State& state) {
  auto core = std::make_shared<EditCore>();
  FontGraphics graphics;
  auto box = std::make_shared<GText>();
  core->add_element(box);
  box->set_point(GText::kPointRightBorder, GPoint(400, 0));
  box->set_point(GText::kPointLeftBorder, GPoint(-400, 0));
  box->set_font_base_size(12);
  box->set_line_width(kLineWidth);
  box->set_fill_background(true);
  box->set_text(mixed_text());
  // A first layout gives the box its height, which the arrows' spiral follows.
  auto first = box->create_render_data();
  box->renderGraphics(graphics, first, false);
  box->take_render_results(first);
  for (int i = 0; i < kArrows; ++i) box->add_arrow();

  // The floor's input: the arrow polygons as the render makes them, the box.
  const BoundingBox r = box->get_layout_rect();
  ClipperLib::Paths arrows;
  for (size_t i = 0; i < box->get_num_arrows(); ++i) {
    const GText::ArrowGeometry a = box->get_arrow(i);
    const GPoint s = GText::arrow_start_point(a.start_offset, r, box->get_angle());
    const float length = static_cast<float>(point_distance(s, a.end_point));
    GVector d(s.x - a.end_point.x, s.y - a.end_point.y);
    normalize_vector(d);
    std::vector<GPoint> points;
    LineCap_Flat().append_geometry(points, s, d, kLineWidth, length);
    LineCap_Arrow().append_geometry(points, a.end_point, -d, kLineWidth, length / 2);
    arrows.push_back(to_path(points));
  }
  const ClipperLib::Path frame_path =
      to_path({GPoint(r.x, r.y), GPoint(r.x + r.width, r.y), GPoint(r.x + r.width, r.y + r.height), GPoint(r.x, r.y + r.height)});
  const std::string text = box->get_text();
  const TextStyle style = box->get_text_style();
  const double available = r.width - 2 * box->get_border_size();

  double floor = 0, measured = 0;
  for (auto _ : state) {
    state.PauseTiming();
    box->needs_redraw();
    auto snapshot = box->create_render_data();
    state.ResumeTiming();
    const double t0 = thread_seconds();
    const TextLayout layout = graphics.fonts->layoutText(text.c_str(), style, TextAlignment_Center, false, available);
    ClipperLib::Paths united{arrows.front()};
    for (size_t i = 1; i < arrows.size(); ++i) united = clip(united, {arrows[i]}, ClipperLib::ctUnion);
    united = clip(united, {frame_path}, ClipperLib::ctDifference);
    ClipperLib::ClipperOffset offset(2.0, 40.0);
    offset.AddPath(frame_path, ClipperLib::jtRound, ClipperLib::etClosedLine);
    ClipperLib::Paths frame;
    offset.Execute(frame, kLineWidth / 2 * ClipperDrawData::kScale);
    const ClipperLib::Paths outline = clip(frame, united, ClipperLib::ctUnion);
    const double t1 = thread_seconds();
    box->renderGraphics(graphics, snapshot, false);
    const double t2 = thread_seconds();
    benchmark::DoNotOptimize(layout.lines.size());
    benchmark::DoNotOptimize(outline.size());
    floor += t1 - t0;
    measured += t2 - t1;
    state.PauseTiming();
    box->take_render_results(snapshot);
    state.ResumeTiming();
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["floor_ms"] = floor * 1e3 / iterations;
  state.counters["measured_ms"] = measured * 1e3 / iterations;
  state.counters["ratio"] = measured / floor;
  state.counters["ratio_limit"] = 1.2;
}

BENCHMARK(BM_TextBoxRender)->Unit(benchmark::kMillisecond);

}  // namespace
