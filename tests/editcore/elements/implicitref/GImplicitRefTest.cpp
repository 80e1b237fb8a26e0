#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "editcore/support/GElementsTestSupport.h"
#include "base/json/JsonParser.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/implicitref/GImplicitRef.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Canvas.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Native.h"
#include "editcore/support/FakeBackground.h"
#include "editcore/support/FakeGraphics.h"
#include "editcore/support/TestElement.h"
#include "support/NonFinite.h"

namespace {

// A background that answers a scale a test sets.
class ScaleBackground : public FakeBackground {
 public:
  DimensionValue get_implicit_unit_length() const override { return length; }
  DimensionValue length;
};

DimensionValue mm(double v) {
  DimensionValue d;
  d.unit_class = UnitClass::Length;
  d.value = v;
  d.undefined = false;
  return d;
}

// An element attached to a reference that measures its two points through it.
class AttachedLength : public TestElement {
 public:
  bool can_attach_to_reference() const override { return true; }
  void on_reference_changed(int32_t) override {
    auto* core = dynamic_cast<EditCore*>(get_edit_core());
    if (!core) return;
    auto* reference = dynamic_cast<GElement_Reference*>(core->get_element_by_id(get_reference_id()).get());
    measured = reference ? reference->measure_length(points[0], points[1]) : DimensionValue();
  }
  DimensionValue measured;
};

struct Document {
  RecordingUIControl ui;
  std::shared_ptr<EditCore> core;
  Document() {
    register_test_element_classes();
    core = std::make_shared<EditCore>();
    core->set_ui_control(&ui);
  }
  ~Document() { core->set_ui_control(nullptr); }
  int steps() {
    const int32_t n = core->get_undo_history().snapshot_count();
    return n > 0 ? n - 1 : 0;
  }
};

TEST(ImplicitRefRounding, NearestRoundNumberWithItsDecimals) {
  struct {
    double value;
    double rounded;
    int decimals;
  } cases[] = {{1.4, 1, 0},     {1.45, 2, 0},    {3.0, 2.5, 1},   {3.6, 5, 0},      {6.2, 7.5, 1},
               {8.8, 10, 0},    {0.35, 0.25, 2}, {0.012, 0.01, 2}, {0.075, 0.075, 3}, {25, 25, 0},
               {880, 1000, 0},  {20, 20, 0},     {1, 1, 0},       {200, 200, 0}};
  for (const auto& c : cases) {
    int decimals = 1;
    EXPECT_DOUBLE_EQ(GImplicitRef::round_scale_value(c.value, &decimals), c.rounded) << c.value;
    EXPECT_EQ(decimals, c.decimals) << c.value;
    // Without the decimals pointer the same number comes back.
    EXPECT_DOUBLE_EQ(GImplicitRef::round_scale_value(c.value, nullptr), c.rounded) << c.value;
  }
}

TEST(ImplicitRefRounding, ValuesWithoutARoundNumberComeBackAsTheyAre) {
  // A non-finite or non-positive length would never leave the normalising loops.
  for (double v : {0.0, -0.0, -3.0, kInf, -kInf}) {
    int decimals = 1;
    EXPECT_EQ(GImplicitRef::round_scale_value(v, &decimals), v) << v;
    EXPECT_EQ(decimals, 1) << v;
  }
  int decimals = 1;
  EXPECT_TRUE(std::isnan(GImplicitRef::round_scale_value(kNaN, &decimals)));
  EXPECT_EQ(decimals, 1);
}

TEST(ImplicitRef, NewReferenceIsNotValidAndMeasuresNothing) {
  GImplicitRef r;
  EXPECT_FALSE(r.is_valid());
  EXPECT_EQ(r.get_category(), 3);
  EXPECT_TRUE(r.is_reference());
  EXPECT_FALSE(r.can_attach_to_reference());
  EXPECT_EQ(r.get_num_points(), 0);
  const DimensionValue v = r.measure_length(GPoint(0, 0), GPoint(10, 0));
  EXPECT_TRUE(v.undefined);
  EXPECT_EQ(v.unit_class, UnitClass::Length);
  EXPECT_EQ(v.value, 0);
}

TEST(ImplicitRef, PlaneIsAUniformScaleWithItsOriginAtImagePointOneOne) {
  Document d;
  auto background = std::make_shared<ScaleBackground>();
  background->length = mm(0.5);
  d.core->set_background(background);
  auto r = std::static_pointer_cast<GImplicitRef>(d.core->add_implicit_reference());
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->is_valid());
  EXPECT_EQ(r->image_to_plane(1, 1), GPoint(0, 0));
  EXPECT_EQ(r->image_to_plane(11, 1), GPoint(5, 0));
  EXPECT_EQ(r->plane_to_image(5, 0), GPoint(11, 1));
  const DimensionValue length = r->measure_length(GPoint(3, 4), GPoint(6, 8));
  EXPECT_FALSE(length.undefined);
  EXPECT_DOUBLE_EQ(length.value, 2.5);
  const DimensionValue area = r->measure_area({GPoint(0, 0), GPoint(0, 10), GPoint(10, 10), GPoint(10, 0)});
  EXPECT_EQ(area.unit_class, UnitClass::Area);
  EXPECT_DOUBLE_EQ(area.value, 25);  // absolute, whatever the winding
  const DimensionValue angle = r->measure_angle(GPoint(0, 0), GPoint(10, 0), GPoint(0, 10));
  EXPECT_EQ(angle.unit_class, UnitClass::Angle);
  // Radians, as the plane transform and the flat reference give them.
  EXPECT_NEAR(std::fabs(angle.value), std::acos(-1.0) / 2, 1e-9);
}

TEST(ImplicitRef, AScaleThatIsNotFiniteAndPositiveLeavesTheReferenceInvalid) {
  // An undefined length carries 0; a resolution of 0 or a broken calibration
  // can give infinity or NaN: none of them may reach attached lengths.
  for (double s : {0.0, -1.0, kInf, kNaN}) {
    Document d;
    auto background = std::make_shared<ScaleBackground>();
    background->length = mm(s);
    d.core->set_background(background);
    auto line = std::make_shared<AttachedLength>();
    line->points = {GPoint(0, 0), GPoint(10, 0)};
    d.core->add_element(line);
    auto r = std::static_pointer_cast<GImplicitRef>(d.core->add_implicit_reference());
    line->set_reference_id(r->get_id());
    EXPECT_FALSE(r->is_valid()) << s;
    EXPECT_TRUE(line->measured.undefined) << s;
    EXPECT_TRUE(r->measure_angle(GPoint(0, 0), GPoint(1, 0), GPoint(0, 1)).undefined) << s;
    EXPECT_TRUE(r->measure_area({GPoint(0, 0), GPoint(0, 1), GPoint(1, 1)}).undefined) << s;
  }
}

TEST(ImplicitRef, WithoutDocumentOrBackgroundTheTransformStays) {
  Document d;
  auto background = std::make_shared<ScaleBackground>();
  background->length = mm(2);
  d.core->set_background(background);
  auto r = std::static_pointer_cast<GImplicitRef>(d.core->add_implicit_reference());
  d.core->set_background(nullptr);
  r->update_from_image();
  EXPECT_EQ(r->image_to_plane(2, 1), GPoint(2, 0));
  r->setEditCore(nullptr);
  r->update_from_image();
  EXPECT_EQ(r->image_to_plane(2, 1), GPoint(2, 0));
}

TEST(ImplicitRef, AttachedLengthsMeasureThroughTheCanvasUnitDistance) {
  Document d;
  auto canvas = std::make_shared<GLBackgroundImage_Canvas>();
  d.core->set_background(canvas);
  auto line = std::make_shared<AttachedLength>();
  line->points = {GPoint(0, 0), GPoint(250, 0)};
  d.core->add_element(line);
  // Setting the unit distance adds the reference itself.
  canvas->set_unit_distance(d.core.get(), "10 mm");
  auto r = d.core->get_implicit_reference();
  ASSERT_TRUE(r);
  line->set_reference_id(r->get_id());
  // A grid unit of 125 image units is 10 mm: 250 units are 20 mm.
  EXPECT_DOUBLE_EQ(line->measured.value, 20);
  EXPECT_EQ(line->measured.value, r->get_plane_transform().measure_length(GPoint(0, 0), GPoint(250, 0)));

  canvas->set_unit_distance(d.core.get(), "5 mm");
  EXPECT_DOUBLE_EQ(line->measured.value, 10);
}

TEST(ImplicitRef, AttachedLengthsMeasureThroughThePhotoResolution) {
  Document d;
  auto photo = std::make_shared<GLBackgroundImage_Native>();
  photo->set_implicit_dpi(254);
  d.core->set_background(photo);
  auto line = std::make_shared<AttachedLength>();
  line->points = {GPoint(3, 4), GPoint(303, 404)};
  d.core->add_element(line);
  auto r = d.core->add_implicit_reference();
  line->set_reference_id(r->get_id());
  const double s = photo->get_implicit_unit_length().value;
  ASSERT_TRUE(s > 0);
  EXPECT_DOUBLE_EQ(line->measured.value, 500 * s);
}

TEST(ImplicitRef, DocumentOperationsAddFindRefreshAndRemoveTheFirstOne) {
  Document d;
  auto background = std::make_shared<ScaleBackground>();
  background->length = mm(1);
  d.core->set_background(background);
  EXPECT_FALSE(d.core->has_implicit_reference());
  EXPECT_FALSE(d.core->get_implicit_reference());
  d.core->remove_implicit_reference();  // none: nothing happens
  EXPECT_EQ(d.steps(), 0);

  auto line = std::make_shared<AttachedLength>();
  line->points = {GPoint(0, 0), GPoint(10, 0)};
  d.core->add_element(line);
  const int before = d.steps();
  auto first = d.core->add_implicit_reference();
  auto second = d.core->add_implicit_reference();
  EXPECT_EQ(d.ui.implicit_changes, (std::vector<int32_t>{0, 0}));
  // The two additions merge into one step.
  EXPECT_EQ(d.steps(), before + 1);
  EXPECT_TRUE(d.core->has_implicit_reference());
  EXPECT_EQ(d.core->get_implicit_reference(), first);
  line->set_reference_id(first->get_id());
  EXPECT_DOUBLE_EQ(line->measured.value, 10);

  background->length = mm(3);
  d.core->update_implicit_reference();
  EXPECT_DOUBLE_EQ(line->measured.value, 30);

  d.core->remove_implicit_reference();
  EXPECT_EQ(d.steps(), before + 2);
  EXPECT_EQ(d.ui.implicit_changes.back(), 1);
  EXPECT_EQ(line->get_reference_id(), 0);
  EXPECT_EQ(d.core->get_implicit_reference(), second);

  d.core->undo();
  ASSERT_TRUE(d.core->get_implicit_reference());
  std::cerr << d.core->get_undo_state().dump() << "\n";
  EXPECT_EQ(d.core->get_implicit_reference()->get_id(), first->get_id());
}

TEST(ImplicitRef, ShowInExportIsOneUnmergedStepPerChange) {
  Document d;
  auto r = std::static_pointer_cast<GImplicitRef>(d.core->add_implicit_reference());
  const int before = d.steps();
  r->set_show_in_export(true);
  EXPECT_EQ(d.steps(), before);
  r->set_show_in_export(false);
  r->set_show_in_export(true);
  // Two changes in a row stay two steps: the step never merges.
  EXPECT_EQ(d.steps(), before + 2);
  d.core->undo();
  EXPECT_FALSE(d.core->get_implicit_reference()->get_show_in_export());
}

TEST(ImplicitRef, JsonWritesTheFlagOnlyWhenFalse) {
  GImplicitRef r;
  FileVersionInfo version;
  nlohmann::json j = r.writeJson(version, 0xFFFF);
  EXPECT_EQ(j["class"], "implicit-ref");
  EXPECT_FALSE(j.contains("show-in-exported-image"));
  r.set_show_in_export(false);
  j = r.writeJson(version, 0xFFFF);
  EXPECT_EQ(j["show-in-exported-image"], false);

  struct {
    const char* text;
    bool show;
    bool problem;
  } cases[] = {{R"({"class":"implicit-ref"})", true, false},
               {R"({"class":"implicit-ref","show-in-exported-image":false})", false, false},
               {R"({"class":"implicit-ref","show-in-exported-image":true})", true, false},
               {R"({"class":"implicit-ref","show-in-exported-image":"no"})", true, true}};
  for (const auto& c : cases) {
    GImplicitRef back;
    JsonParser parser(c.text);
    EXPECT_TRUE(back.readJson(parser, 4, 0xFFFF)) << c.text;
    EXPECT_EQ(back.get_show_in_export(), c.show) << c.text;
    EXPECT_EQ(parser.get_error() != nullptr, c.problem) << c.text;
  }
}

TEST(ImplicitRef, ReadsThroughTheElementTableAndTakesTheScaleOnLoad) {
  Document d;
  auto background = std::make_shared<ScaleBackground>();
  background->length = mm(2);
  d.core->set_background(background);
  auto line = std::make_shared<AttachedLength>();
  line->points = {GPoint(0, 0), GPoint(4, 0)};
  d.core->add_element(line);
  auto r = d.core->add_implicit_reference();
  line->set_reference_id(r->get_id());
  const nlohmann::json state = d.core->get_undo_state();
  d.core->restore_state(state);
  ASSERT_TRUE(d.core->get_implicit_reference());
  // A new element read from the snapshot, with the scale of the background.
  EXPECT_NE(d.core->get_implicit_reference(), r);
  EXPECT_TRUE(d.core->get_implicit_reference()->is_valid());
  EXPECT_EQ(d.core->get_implicit_reference()->image_to_plane(5, 1), GPoint(8, 0));
}

TEST(ImplicitRef, CopiesOnlyStyleBitsFromAnotherImplicitReference) {
  GImplicitRef target;
  auto source = std::make_shared<GImplicitRef>();
  source->set_show_in_export(false);
  // Label and font bits alone copy nothing; neither does any flag copy the export flag.
  target.copy_settings_from(source, 0x10 | 0x20 | 0x40, {});
  target.copy_settings_from(source, 0xFFFF, {});
  EXPECT_TRUE(target.get_show_in_export());
}

// ---------------------------------------------------------------- scale bar

struct ScaleBar {
  Document d;
  FakeGraphics graphics;
  std::shared_ptr<FreeSansFonts> fonts = std::make_shared<FreeSansFonts>();
  std::shared_ptr<GImplicitRef> reference;
  std::shared_ptr<ScaleBackground> background = std::make_shared<ScaleBackground>();

  // A view of width × height image units at the origin.
  explicit ScaleBar(double width = 1200, double height = 800, double s = 1) {
    graphics.fonts = fonts;
    graphics.set_view_size(width, height, 0, 0);
    graphics.set_dots_per_mm(4);
    graphics.setDisplayTransform_NoInteraction(AffineTransform::scaling(1));
    background->length = mm(s);
    d.core->set_background(background);
    reference = std::static_pointer_cast<GImplicitRef>(d.core->add_implicit_reference());
  }
  void draw(uint64_t flags) {
    fonts->renders.clear();
    graphics.made.clear();
    reference->draw_overlay(graphics, flags);
  }
  // The bar's corners in image units.
  std::vector<GPoint> corners() const {
    std::vector<GPoint> out;
    if (graphics.made.empty() || graphics.made[0]->polygons.empty()) return out;
    for (const auto& p : graphics.made[0]->polygons[0].paths.at(0)) out.emplace_back(p.X / 4096.0, p.Y / 4096.0);
    return out;
  }
};

TEST(ImplicitRefScaleBar, ExportSizeBarIsRightAlignedAboveTheBottomMargin) {
  ScaleBar bar;
  ASSERT_TRUE(bar.fonts->loaded());
  bar.draw(0);
  // 1200 × 800 with s = 1: a quarter of 800 is 200 mm, shown as 20 cm.
  ASSERT_EQ(bar.fonts->renders.size(), 1u);
  const auto& text = bar.fonts->renders[0];
  EXPECT_EQ(text.text, "20 cm");
  const double f = std::hypot(1200, 800) * double(0.02f);
  const double m = 5 * f / 3;
  const double o = 0.2 * f / 3;
  EXPECT_DOUBLE_EQ(text.style.size, f);
  EXPECT_DOUBLE_EQ(text.style.outline_width, o);
  EXPECT_EQ(text.style.text_red + text.style.text_green + text.style.text_blue, 0);
  EXPECT_EQ(text.style.outline_red + text.style.outline_green + text.style.outline_blue, 3);
  const double tw = bar.fonts->getBoundingBox(nullptr, "20 cm", text.style, nullptr).width;
  EXPECT_GT(tw, 0);
  EXPECT_DOUBLE_EQ(text.x, 600 - m - tw);
  EXPECT_DOUBLE_EQ(text.y, 400 - m);

  const std::vector<GPoint> c = bar.corners();
  ASSERT_EQ(c.size(), 4u);
  const double top = 400 - m + 2 * o;
  const double b = 0.75 * f / 3;
  EXPECT_NEAR(c[0].x, 600 - m - 200, 1e-3);
  EXPECT_NEAR(c[1].x, 600 - m, 1e-3);
  EXPECT_NEAR(c[0].y, top, 1e-3);
  EXPECT_NEAR(c[2].y, top + b, 1e-3);
  const auto& layer = bar.graphics.made[0];
  EXPECT_EQ(layer->polygons[0].label, "GImplicitRef");
  EXPECT_EQ(layer->polygons[0].join_type, 1);
  EXPECT_DOUBLE_EQ(layer->polygons[0].width, o);
  EXPECT_EQ(layer->layer_colors.at(1), 0xff000000u);
  EXPECT_EQ(layer->layer_colors.at(2), 0xffffffffu);
  EXPECT_EQ(layer->draws, 1);
}

TEST(ImplicitRefScaleBar, EditorSizesComeFromDisplayMillimetres) {
  ScaleBar bar;
  bar.graphics.set_interactive(true);
  bar.draw(8);
  ASSERT_EQ(bar.fonts->renders.size(), 1u);
  // 4 pixels per display millimetre at one pixel per image unit.
  EXPECT_DOUBLE_EQ(bar.fonts->renders[0].style.size, 12);
  EXPECT_DOUBLE_EQ(bar.fonts->renders[0].y, 400 - 20);
  const std::vector<GPoint> c = bar.corners();
  ASSERT_EQ(c.size(), 4u);
  EXPECT_NEAR(c[1].x, 600 - 20, 1e-3);
  EXPECT_NEAR(c[0].y, 400 - 20 + 1.6, 1e-3);
  EXPECT_NEAR(c[2].y - c[0].y, 3, 1e-3);
}

TEST(ImplicitRefScaleBar, ShownByTheFrameFlagsAndTheExportFlag) {
  struct {
    uint64_t flags;
    bool show_in_export;
    bool hidden;
    bool drawn;
  } cases[] = {{8, true, false, true},  {8, false, false, true}, {0, true, false, true}, {0, false, false, false},
               {2, true, false, false}, {10, true, false, false}, {8, true, true, true}, {0, true, true, true}};
  for (const auto& c : cases) {
    ScaleBar bar;
    bar.reference->set_show_in_export(c.show_in_export);
    bar.reference->set_hidden(c.hidden);
    bar.draw(c.flags);
    EXPECT_EQ(!bar.fonts->renders.empty(), c.drawn) << c.flags << " " << c.show_in_export;
    EXPECT_EQ(!bar.graphics.made.empty(), c.drawn) << c.flags << " " << c.show_in_export;
  }
}

TEST(ImplicitRefScaleBar, TextsInDecimalAndImperialFormats) {
  struct {
    double s;  // millimetres per image unit; the target is 200 units
    bool imperial;
    const char* text;
    double bar_units;
  } cases[] = {{1, false, "20 cm", 200},
               {0.15, false, "2.5 cm", 25 / 0.15},
               {0.001, false, "0.02 cm", 0.2 / 0.001},
               // 3 ft 7 1/2 in becomes 3 ft; 7 1/2 in becomes 7 in; 3/4 in stays.
               {1104.9 / 200, true, "3'", 914.4 / (1104.9 / 200)},
               {190.5 / 200, true, "7\"", 177.8 / (190.5 / 200)},
               {19.05 / 200, true, "3/4\"", 200}};
  for (const auto& c : cases) {
    ScaleBar bar(1200, 800, c.s);
    if (c.imperial)
      bar.d.core->get_element_prototypes().scale_bar_format.set_template(UnitClass::Length,
                                                                          DimensionTemplate::LengthImperialInterleaved);
    bar.draw(8);
    ASSERT_EQ(bar.fonts->renders.size(), 1u) << c.s;
    EXPECT_EQ(bar.fonts->renders[0].text, c.text) << c.s;
    const std::vector<GPoint> k = bar.corners();
    ASSERT_EQ(k.size(), 4u) << c.s;
    EXPECT_NEAR(k[1].x - k[0].x, c.bar_units, 1e-2) << c.s;
  }
}

TEST(ImplicitRefScaleBar, NoBarWhileTheScaleIsUnusable) {
  for (double s : {0.0, kInf, kNaN}) {
    ScaleBar bar(1200, 800, s);
    bar.draw(8);
    EXPECT_TRUE(bar.fonts->renders.empty()) << s;
    EXPECT_TRUE(bar.graphics.made.empty()) << s;
  }
}

}  // namespace
