#pragma once
// What the tests of the rectangle reference and the angle share: an EditCore
// with FreeSans measured through FreeType for the labels, touch graphics
// that record the draw data and the lines drawn, a recording user-interface
// control, and a photographed sheet: the corners of a 210 x 297 mm sheet
// mapped into the image through a chosen perspective, in long double.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"

#include "editcore/editor/EditCore.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/support/JsonProblems.h"
#include "editcore/support/GElementsTestSupport.h"
#include "editcore/elements/measure/MeasureFixture.h"
#include "editcore/elements/angle/GAngle.h"
#include "editcore/elements/rectref/GRectRef.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/support/TouchGraphics.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/DimensionValueOf.h"

// Touch graphics that record the line segments drawn as well.
class LineRecordingGraphics : public TouchGraphics {
 public:
  struct Lines {
    std::vector<GPoint> points;
    uint32_t argb;
  };
  void drawLineSegments(const std::vector<GPoint>& points, uint32_t argb) override {
    lines.push_back({points, argb});
  }
  void drawPolyline(const std::vector<GPoint>& points, bool closed, uint32_t argb) override {
    polylines.push_back({points, argb});
    (void)closed;
  }
  std::vector<Lines> lines;
  std::vector<Lines> polylines;
};

// The sheet's plane (millimetres) onto the image, as a camera above it and
// turned against it would see it.
struct PhotographedSheet {
  static constexpr long double kWidth = 210, kHeight = 297;
  // Plane → image, row major.
  static constexpr long double H[9] = {1.6L, 0.25L, 120.0L, -0.18L, 1.3L, 90.0L, 0.0009L, 0.0006L, 1.0L};

  static GPoint to_image(long double x, long double y) {
    const long double w = H[6] * x + H[7] * y + H[8];
    return GPoint(static_cast<double>((H[0] * x + H[1] * y + H[2]) / w),
                  static_cast<double>((H[3] * x + H[4] * y + H[5]) / w));
  }
  static std::array<GPoint, 4> corners() {
    return {to_image(0, 0), to_image(kWidth, 0), to_image(kWidth, kHeight), to_image(0, kHeight)};
  }
};

inline DimensionValue mm(double v) { return defined_value_of(UnitClass::Length, v); }

// Every part of an element's JSON: its points, its style and its identity.
constexpr uint32_t kAllJson = 1 | 2 | GElement::kJsonIdentity;

inline nlohmann::json write_json(const GElement& e, uint32_t flags = kAllJson) {
  FileVersionInfo info;
  return e.writeJson(info, flags);
}

// A new E read from j; the reader's problems go to problems when given.
template <typename E>
std::shared_ptr<E> read_json(const nlohmann::json& j, const char* name, CoreVersion version, uint32_t flags,
                             std::vector<std::string>* problems) {
  auto e = std::make_shared<E>();
  JsonParser parser(j, name);
  EXPECT_TRUE(e->readJson(parser, version, flags));
  if (problems) *problems = json_problems(parser);
  return e;
}

class ElementFixture : public testing::Test {
 public:
  void SetUp() override {
    GRectRef::register_class();
    GAngle::register_class();
    core = std::make_shared<EditCore>();
    core->set_ui_control(&ui);
    core->set_font_manager(fonts);
    core->set_graphics(graphics);
  }

  // A rectangle with these corners and sides (mm; a side not given stays undefined), added.
  std::shared_ptr<GRectRef> add_rect(const std::array<GPoint, 4>& c, std::optional<double> w,
                                     std::optional<double> h) {
    auto r = std::make_shared<GRectRef>();
    core->add_element(r);
    for (int i = 0; i < 4; ++i) r->set_point(i, c[static_cast<size_t>(i)]);
    if (w) r->get_dimension(0)->set_value(mm(*w));
    if (h) r->get_dimension(1)->set_value(mm(*h));
    return r;
  }
  std::shared_ptr<GRectRef> add_sheet() {
    return add_rect(PhotographedSheet::corners(), double(PhotographedSheet::kWidth),
                    double(PhotographedSheet::kHeight));
  }
  // An angle with these points, added, attached to reference (0: none).
  std::shared_ptr<GAngle> add_angle(const GPoint& p0, const GPoint& v, const GPoint& p2, int32_t reference = 0) {
    auto a = std::make_shared<GAngle>();
    core->add_element(a);
    a->set_points({{0, p0}, {1, v}, {2, p2}});
    if (reference) a->set_reference_id(reference);
    return a;
  }
  // Snapshot, render and take the results back, as a render worker does.
  static void render(GElement& e, EditCoreGraphics& g) {
    auto data = e.create_render_data();
    e.renderGraphics(g, data, false);
    e.take_render_results(data);
  }
  int steps() {
    const int32_t n = core->get_undo_history().snapshot_count();
    return n > 0 ? n - 1 : 0;
  }
  static double degrees(const GAngle& a) { return a.get_dimension(0)->get_value().value; }
  // The undo steps done so far (the position in the history).
  int done_steps() const { return std::max(0, core->get_undo_history().get_current_index()); }
  // The document's elements of kind E, in order.
  template <typename E>
  std::vector<std::shared_ptr<E>> elements_of() const {
    std::vector<std::shared_ptr<E>> out;
    for (const auto& e : core->get_elements())
      if (auto r = std::dynamic_pointer_cast<E>(e)) out.push_back(r);
    return out;
  }
  // The armed tool interaction as an I; null when it is none or another.
  template <typename I>
  std::shared_ptr<I> tool_as() const {
    return std::dynamic_pointer_cast<I>(core->get_tool_interaction());
  }

  RecordingUIControl ui;  // outlives the core
  std::shared_ptr<GLFontManager> fonts = free_sans_fonts();
  std::shared_ptr<LineRecordingGraphics> graphics = std::make_shared<LineRecordingGraphics>();
  std::shared_ptr<EditCore> core;
};
