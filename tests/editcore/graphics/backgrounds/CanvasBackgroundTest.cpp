/*
 * Exercises the blank canvas background: its fixed answers, its JSON form, its setters with their
 * undo steps, the unit distance, and the grid lines computed by CanvasGrid. The helpers written
 * and read carry a canvas to JSON and back; read returns the problems noted by the parser, because
 * a member of the wrong type does not make readJson fail. Undo tests attach the canvas to a
 * TestBackgroundOwner, which counts steps and logs calls about the implicit reference, while other
 * tests use a canvas without an owner. The grid tests draw nothing: they inspect the end points
 * and colours of the passes that compute returns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/graphics/backgrounds/CanvasGrid.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Canvas.h"
#include "editcore/support/JsonProblems.h"
#include "editcore/support/TestBackgroundOwner.h"
#include "support/CrashLogRecorder.h"

namespace {

using Canvas = GLBackgroundImage_Canvas;

// Colours are written as unsigned 32-bit numbers with alpha in the top byte: 4282400832 is
// 0xFF404040 and 4289769648 is 0xFFB0B0B0. Pattern, layout and unit distance are absent because a
// canvas leaves them out while they hold their defaults, so a new default would change this
// object.
const nlohmann::json kNewCanvas = nlohmann::json::parse(
    R"({"class": "canvas", "color": {"preset": "white", "clear-color": 4294967295,
        "coarse-grid-color": 4282400832, "fine-grid-color": 4289769648}})");

// The version that writeJson may note is dropped here, so these tests compare the object alone.
nlohmann::json written(const Canvas& c) {
  FileVersionInfo version;
  return c.writeJson(version);
}

// Wraps the object under "background", which is why the expected problem paths start with
// "[root]/background". An error from readJson fails the test at once; problems with single members
// come back as the result for the caller to compare.
std::vector<std::string> read(Canvas& canvas, const nlohmann::json& background) {
  nlohmann::json doc = nlohmann::json::object();
  doc["background"] = background;
  JsonParser parser(doc, "[root]");
  EXPECT_FALSE(canvas.readJson(parser, Path(), BkgImageLoadMode::FullImage).get_error());
  return json_problems(parser);
}

// --- answers and JSON

TEST(CanvasAnswers, TheFixedValues) {
  Canvas c;
  EXPECT_EQ(c.get_extent(), BoundingBox(-10000, -10000, 20000, 20000));
  EXPECT_EQ(c.get_content_area(), BoundingBox(-1000, -1000, 1000, 1000));
  EXPECT_EQ(c.get_image_area(), c.get_content_area());
  EXPECT_FALSE(c.is_bounded());
  EXPECT_FALSE(c.has_pixel_resolution());
  EXPECT_EQ(c.get_pixels_per_unit(), 2.0);
  EXPECT_TRUE(c.has_clear_color());
  EXPECT_EQ(c.get_clear_color(), 0xFFFFFFFFu);
  EXPECT_FALSE(c.is_image_based());
  EXPECT_TRUE(c.is_canvas());
  EXPECT_FALSE(c.needs_redraw());
  EXPECT_FALSE(c.has_implicit_dpi());
  EXPECT_TRUE(c.get_auxiliary_files().empty());
  // A canvas ignores rotation: the setter may be called, but the answer stays 0.
  c.set_rotation(90);
  EXPECT_EQ(c.get_rotation(), 0);
}

TEST(CanvasJson, NewCanvasWritesExactly) { EXPECT_EQ(written(Canvas()), kNewCanvas); }

// The rows separate three kinds of input. An absent or null member, or an unknown name, gives the
// default; a member of the wrong type is reported and leaves what was there; a number of
// subdivisions out of range is clamped to 0..20 without a reported problem.
TEST(CanvasJson, ReadingTable) {
  // Colours are resolved in two stages, first the preset and then the members beside it. In
  // black_with_own_fine the preset supplies 0xFF000000 and 0xFFE0E0E0, and 4278190335, which is
  // 0xFF0000FF, replaces the preset's fine colour 0xFF505050. In bad_colours -1, 1.5 and
  // 4294967296 (2^32) do not fit an unsigned 32-bit number, so the colours of the preset remain.
  // In beyond_int32 the value is 2^32 + 3: cutting it to 32 bits before clamping would give 3
  // instead of 20.
  const struct {
    const char* name;
    const char* background;
    CanvasPreset preset;
    uint32_t clear, coarse, fine;
    CanvasPattern pattern;
    int32_t subdivisions;
    std::vector<std::string> problems;
  } cases[] = {
      {"black_with_own_fine", R"({"color": {"preset": "black", "fine-grid-color": 4278190335}})", CanvasPreset::black,
       0xFF000000, 0xFFE0E0E0, 0xFF0000FF, CanvasPattern::grid, 5, {}},
      {"no_preset", R"({"color": {}})", CanvasPreset::white, 0xFFFFFFFF, 0xFF404040, 0xFFB0B0B0,
       CanvasPattern::grid, 5, {}},
      {"no_color", R"({})", CanvasPreset::white, 0xFFFFFFFF, 0xFF404040, 0xFFB0B0B0, CanvasPattern::grid, 5, {}},
      {"unknown_preset", R"({"color": {"preset": "Black"}})", CanvasPreset::white, 0xFFFFFFFF, 0xFF404040,
       0xFFB0B0B0, CanvasPattern::grid, 5, {}},
      {"dark_blue_none", R"({"color": {"preset": "dark-blue"}, "pattern": "none"})", CanvasPreset::dark_blue,
       0xFF000060, 0xFF8080FF, 0xFF4040A0, CanvasPattern::none, 5, {}},
      {"custom", R"({"color": {"preset": "custom", "clear-color": 1, "coarse-grid-color": 2, "fine-grid-color": 3}})",
       CanvasPreset::white, 1, 2, 3, CanvasPattern::grid, 5, {}},
      {"unknown_pattern", R"({"pattern": "dots"})", CanvasPreset::white, 0xFFFFFFFF, 0xFF404040, 0xFFB0B0B0,
       CanvasPattern::grid, 5, {}},
      // The pattern stays as it was (none, set below); the parser names the object.
      {"pattern_not_string", R"({"pattern": 0})", CanvasPreset::white, 0xFFFFFFFF, 0xFF404040, 0xFFB0B0B0,
       CanvasPattern::none, 5, {"[root]/background: wrong type"}},
      {"bad_colours", R"({"color": {"preset": "black", "clear-color": -1, "coarse-grid-color": 1.5,
                          "fine-grid-color": 4294967296}})",
       CanvasPreset::black, 0xFF000000, 0xFFE0E0E0, 0xFF505050, CanvasPattern::grid, 5,
       {"[root]/background/color/clear-color: wrong type", "[root]/background/color/coarse-grid-color: wrong type",
        "[root]/background/color/fine-grid-color: wrong type"}},
      {"subdivisions", R"({"layout": {"num-subdivisions": 4}})", CanvasPreset::white, 0xFFFFFFFF, 0xFF404040,
       0xFFB0B0B0, CanvasPattern::grid, 4, {}},
      {"no_subdivisions", R"({"layout": {"num-subdivisions": 0}})", CanvasPreset::white, 0xFFFFFFFF, 0xFF404040,
       0xFFB0B0B0, CanvasPattern::grid, 0, {}},
      {"huge_subdivisions", R"({"layout": {"num-subdivisions": 2147483647}})", CanvasPreset::white, 0xFFFFFFFF,
       0xFF404040, 0xFFB0B0B0, CanvasPattern::grid, 20, {}},
      {"beyond_int32", R"({"layout": {"num-subdivisions": 4294967299}})", CanvasPreset::white, 0xFFFFFFFF,
       0xFF404040, 0xFFB0B0B0, CanvasPattern::grid, 20, {}},
      {"negative_subdivisions", R"({"layout": {"num-subdivisions": -3}})", CanvasPreset::white, 0xFFFFFFFF,
       0xFF404040, 0xFFB0B0B0, CanvasPattern::grid, 0, {}},
      {"layout_without_number", R"({"layout": {}})", CanvasPreset::white, 0xFFFFFFFF, 0xFF404040, 0xFFB0B0B0,
       CanvasPattern::grid, 5, {}},
      {"nulls", R"({"color": {"preset": null, "fine-grid-color": null}, "pattern": null, "layout": null})",
       CanvasPreset::white, 0xFFFFFFFF, 0xFF404040, 0xFFB0B0B0, CanvasPattern::grid, 5, {}},
  };
  for (const auto& c : cases) {
    Canvas canvas;
    // Start from other values, so that every member must be read.
    canvas.set_preset(CanvasPreset::black);
    canvas.set_pattern(CanvasPattern::none);
    // 7 is neither the default 5 nor a result expected in the table, so a value left over from
    // before the read would show.
    canvas.set_num_subdivisions(7);
    const auto problems = read(canvas, nlohmann::json::parse(c.background));
    const CanvasColorScheme& s = canvas.get_color_scheme();
    // The preset given in the custom row is not compared; that row is about the three colours 1, 2
    // and 3 being taken as they are.
    if (std::string(c.name) != "custom") {
      EXPECT_EQ(s.preset, c.preset) << c.name;
    }
    EXPECT_EQ(s.clear_color, c.clear) << c.name;
    EXPECT_EQ(s.coarse_grid_color, c.coarse) << c.name;
    EXPECT_EQ(s.fine_grid_color, c.fine) << c.name;
    EXPECT_EQ(canvas.get_pattern(), c.pattern) << c.name;
    EXPECT_EQ(canvas.get_num_subdivisions(), c.subdivisions) << c.name;
    EXPECT_EQ(problems, c.problems) << c.name;
  }
}

// Clamping is silent towards the parser but leaves one entry in the crash log. A null leaves an
// entry naming its member, so a file with nulls can be told from one without these members.
TEST(CanvasJson, ClampingAndNullsAreNoted) {
  CrashLogRecorder log;
  Canvas canvas;
  read(canvas, nlohmann::json::parse(R"({"layout": {"num-subdivisions": 100000000}})"));
  EXPECT_EQ(canvas.get_num_subdivisions(), 20);
  EXPECT_EQ(log.count(), 1u);
  // Without clearing, the entry from the clamped value would still be in the log for the second
  // half.
  log.clear();
  read(canvas, nlohmann::json::parse(R"({"layout": null, "unit-distance": null})"));
  EXPECT_TRUE(log.has_tag("null value read for tag: layout"));
  EXPECT_TRUE(log.has_tag("null value read for tag: unit-distance"));
}

// A document without the background object differs from one with an empty object: the empty one
// resets members to their defaults, the missing one leaves the canvas untouched and is noted as a
// problem, still without an error.
TEST(CanvasJson, MissingBackgroundIsRecordedAndChangesNothing) {
  Canvas canvas;
  // The default pattern is grid, so a reset by mistake would be visible as a change away from
  // none.
  canvas.set_pattern(CanvasPattern::none);
  const nlohmann::json doc = nlohmann::json::object();
  JsonParser parser(doc, "[root]");
  EXPECT_FALSE(canvas.readJson(parser, Path(), BkgImageLoadMode::NoImage).get_error());
  EXPECT_EQ(json_problems(parser), (std::vector<std::string>{"[root]/background: node does not exist"}));
  EXPECT_EQ(canvas.get_pattern(), CanvasPattern::none);
}

TEST(CanvasJson, EveryWrittenObjectReadsBackEqual) {
  Canvas canvas;
  // Setting a single colour turns the preset into custom, which is why the name "custom" is
  // expected in the written object below.
  canvas.set_clear_color(0xFFFFFF00);
  canvas.set_pattern(CanvasPattern::none);
  canvas.set_num_subdivisions(4);
  canvas.set_unit_distance(nullptr, "1 m");
  const nlohmann::json out = written(canvas);
  EXPECT_EQ(out.at("color").at("preset"), "custom");
  EXPECT_EQ(out.at("color").at("clear-color"), 0xFFFFFF00u);
  EXPECT_EQ(out.at("pattern"), "none");
  EXPECT_EQ(out.at("layout"), (nlohmann::json{{"num-subdivisions", 4}}));
  EXPECT_EQ(out.at("unit-distance"), canvas.get_unit_distance().writeJson());
  Canvas back;
  EXPECT_TRUE(read(back, out).empty());
  EXPECT_EQ(written(back), out);
  EXPECT_TRUE(back.has_implicit_dpi());
  // "1 m" is 1000 mm, and 1000 / 125 gives 8 mm for one image unit. The tolerance allows for
  // rounding in the conversion from text.
  EXPECT_NEAR(back.get_implicit_unit_length().value, 8, 1e-12);
}

// Casts make enum values that have no name. Writing them must still produce a string, and a preset
// without colours of its own must leave the present colours alone.
TEST(CanvasJson, UnnamedNumbersWriteTheEmptyName) {
  Canvas canvas;
  canvas.set_preset(CanvasPreset(9));
  canvas.set_pattern(CanvasPattern(5));
  const nlohmann::json out = written(canvas);
  EXPECT_EQ(out.at("color").at("preset"), "");
  EXPECT_EQ(out.at("pattern"), "");
  EXPECT_EQ(out.at("color").at("clear-color"), 0xFFFFFFFFu) << "a number without colours keeps them";
}

// --- setters and undo steps

TEST(CanvasSetters, PresetsAndColours) {
  auto canvas = std::make_shared<Canvas>();
  TestBackgroundOwner owner(canvas);
  canvas->set_preset(CanvasPreset::custom);
  EXPECT_EQ(canvas->get_color_scheme().preset, CanvasPreset::custom);
  EXPECT_EQ(canvas->get_clear_color(), 0xFFFFFFFFu) << "custom keeps the white colours";
  EXPECT_EQ(owner.steps(), 0) << "and adds no step";
  // This counts as a change because the preset was custom just before, although the colours are
  // the same white ones.
  canvas->set_preset(CanvasPreset::white);
  EXPECT_EQ(owner.steps(), 1);
  canvas->set_preset(CanvasPreset::white);
  EXPECT_EQ(owner.steps(), 1) << "the preset that is set";

  canvas->set_clear_color(0xFFFFFF00);
  EXPECT_EQ(canvas->get_color_scheme().preset, CanvasPreset::custom);
  EXPECT_EQ(owner.steps(), 2);
  canvas->set_clear_color(0xFF00FF00);
  EXPECT_EQ(owner.steps(), 2) << "merged";
  // Repeating the stored colour adds nothing, so the four steps are the preset, the clear colour
  // (two calls merged), the coarse colour and the fine colour.
  canvas->set_clear_color(0xFF00FF00);
  canvas->set_coarse_grid_color(0xFF000000);
  canvas->set_fine_grid_color(0xFF111111);
  canvas->set_fine_grid_color(0xFF111111);
  EXPECT_EQ(owner.steps(), 4);
  // Three undos take back fine, coarse and clear colour. The first step, custom to white, stays in
  // place, and the scheme equals that of a new canvas.
  ASSERT_TRUE(owner.undo());
  ASSERT_TRUE(owner.undo());
  ASSERT_TRUE(owner.undo());
  EXPECT_EQ(canvas->get_color_scheme(), Canvas().get_color_scheme());
}

TEST(CanvasSetters, PatternAndSubdivisions) {
  auto canvas = std::make_shared<Canvas>();
  TestBackgroundOwner owner(canvas);
  canvas->set_pattern(CanvasPattern::grid);
  EXPECT_EQ(owner.steps(), 0);
  canvas->set_pattern(CanvasPattern::none);
  EXPECT_EQ(owner.steps(), 1);
  const struct {
    int32_t set, got;
  } cases[] = {{4, 4}, {1, 1}, {0, 0}, {20, 20}, {21, 20}, {-1, 0}, {std::numeric_limits<int32_t>::max(), 20}};
  // Consecutive changes of the same property merge, so the whole table adds a single step to the
  // one from set_pattern. The range is 0 to 20 with both ends allowed: 21 becomes 20 and -1
  // becomes 0.
  for (const auto& c : cases) {
    canvas->set_num_subdivisions(c.set);
    EXPECT_EQ(canvas->get_num_subdivisions(), c.got) << c.set;
  }
  EXPECT_EQ(owner.steps(), 2) << "one merged step of subdivisions";
  EXPECT_EQ(owner.labels.back(), "bkg:canvas:grid-subdivisions");

  // Without an owner there is nowhere to record a step, and the setter must still store the value.
  Canvas detached;
  detached.set_num_subdivisions(3);
  EXPECT_EQ(detached.get_num_subdivisions(), 3);
}

// The unit distance is the length of one coarse grid cell, 125 image units wide, so "1 m" makes an
// image unit 8 mm long. A usable length creates the owner's implicit reference, a changed one
// updates it, and a text that is no usable length removes it.
TEST(CanvasUnitDistance, SetAndCleared) {
  auto canvas = std::make_shared<Canvas>();
  TestBackgroundOwner owner(canvas);
  canvas->set_unit_distance(&owner, "1 m");
  EXPECT_TRUE(canvas->has_implicit_dpi());
  const DimensionValue v = canvas->get_implicit_unit_length();
  EXPECT_FALSE(v.undefined);
  EXPECT_EQ(v.unit_class, UnitClass::Length);
  EXPECT_NEAR(v.value, 8.0, 1e-12) << "1000 mm / 125";
  EXPECT_TRUE(owner.implicit_reference);
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"add-implicit-ref", "update-implicit-ref"}));
  EXPECT_EQ(owner.steps(), 1) << "the reference joins the unit distance's step";

  owner.calls.clear();
  canvas->set_unit_distance(&owner, "1 m");
  EXPECT_TRUE(owner.calls.empty()) << "unchanged, the reference exists";
  EXPECT_EQ(owner.steps(), 1);

  // The comparison goes by text and not by length: 100 cm equals 1 m, yet the reference is updated
  // because its label can differ.
  canvas->set_unit_distance(&owner, "100 cm");
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"update-implicit-ref"})) << "another text is a change";
  EXPECT_NEAR(canvas->get_implicit_unit_length().value, 8.0, 1e-12);

  // The texts fail in different ways: empty, no unit, a blank in place of the unit, no number, a
  // length of zero, a mass, and an area. All must end in the same cleared state.
  for (const char* text : {"", "1", "1 ", "abc", "0 m", "12 kg", "1 m²"}) {
    // Each round starts from a valid distance, since a removal can only be seen while a reference
    // exists. Clearing the calls afterwards drops those made by this preparation.
    canvas->set_unit_distance(&owner, "2 m");
    owner.calls.clear();
    canvas->set_unit_distance(&owner, text);
    EXPECT_FALSE(canvas->has_implicit_dpi()) << text;
    EXPECT_TRUE(canvas->get_implicit_unit_length().undefined) << text;
    EXPECT_FALSE(owner.implicit_reference) << text;
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"remove-implicit-ref"})) << text;
    EXPECT_EQ(canvas->get_unit_distance().string_format, DisplayedValueStyle::Undefined) << text;
  }
  EXPECT_EQ(owner.steps(), 1) << "all merged into the unit distance's step";
}

TEST(CanvasUnitDistance, UndoRestoresIt) {
  auto canvas = std::make_shared<Canvas>();
  TestBackgroundOwner owner(canvas);
  canvas->set_unit_distance(&owner, "1 m");
  // The pattern step stands between the two changes of the unit distance and keeps them from
  // merging. Otherwise there would be one step, and undoing it would not lead back to "1 m".
  canvas->set_pattern(CanvasPattern::none);
  canvas->set_unit_distance(&owner, "");
  EXPECT_EQ(owner.steps(), 3);
  ASSERT_TRUE(owner.undo());
  EXPECT_TRUE(canvas->has_implicit_dpi());
  EXPECT_EQ(canvas->get_unit_distance().text, "1");
  EXPECT_TRUE(owner.implicit_reference);
  EXPECT_TRUE(owner.restore_errors.empty());
}

// Reading changes the canvas's own values but makes no call to the owner, so the reference there
// stays even when the distance is gone after the read.
TEST(CanvasUnitDistance, ReadingLeavesTheReferenceAlone) {
  auto canvas = std::make_shared<Canvas>();
  TestBackgroundOwner owner(canvas);
  canvas->set_unit_distance(&owner, "1 m");
  owner.calls.clear();
  read(*canvas, nlohmann::json::object());
  EXPECT_FALSE(canvas->has_implicit_dpi()) << "absent: not set";
  EXPECT_TRUE(owner.calls.empty());
}

TEST(CanvasUnitDistance, DetachedOrWithoutOwner) {
  Canvas canvas;
  canvas.set_unit_distance(nullptr, "5 ft");
  EXPECT_TRUE(canvas.has_implicit_dpi());
  // A foot is 304.8 mm: 5 * 304.8 / 125 gives 12.192 mm for one image unit.
  EXPECT_NEAR(canvas.get_implicit_unit_length().value, 5 * 304.8 / 125, 1e-9);
  canvas.set_unit_distance(nullptr, "");
  EXPECT_FALSE(canvas.has_implicit_dpi());
}

// --- grid geometry

CanvasGrid::Input grid_input(const BoundingBox& visible, int32_t n, double fine_mm, double px2, bool interactive) {
  // fine_mm is the size of a fine cell on the screen in millimetres, and px2 is the width of 2
  // image units in pixels. The tests set them independently of each other, so a row need not match
  // a real zoom.
  CanvasGrid::Input in;
  in.visible = visible;
  in.extent = Canvas().get_extent();
  in.subdivisions = n;
  in.fine_mm = fine_mm;
  in.px2 = px2;
  in.interactive = interactive;
  in.fine_color = 0xFFB0B0B0;
  in.coarse_color = 0xFF404040;
  return in;
}

// The x of the vertical lines of a pass.
std::vector<double> columns(const CanvasGrid::Pass& pass, const BoundingBox& area) {
  std::vector<double> xs;
  // Points come in pairs, one pair for each line. A vertical line has the same x at both ends and
  // must start at the area's y. Writing i + 1 < size() keeps an empty pass from wrapping around,
  // as size() - 1 would.
  for (size_t i = 0; i + 1 < pass.points.size(); i += 2)
    if (pass.points[i].x == pass.points[i + 1].x && pass.points[i].y == area.y) xs.push_back(pass.points[i].x);
  return xs;
}

// Coarse lines lie at multiples of 125 and fine ones at multiples of 125 / 5 = 25. The fine pass
// leaves out -125, 0 and 125, so no line is drawn twice and the coarse colour is not mixed with
// the fine one.
TEST(CanvasGridLines, ColumnsOfBothPasses) {
  const BoundingBox view(-130, -60, 260, 120);
  const auto passes = CanvasGrid::compute(grid_input(view, 5, 2.0, 4.0, true));
  ASSERT_EQ(passes.size(), 2u);
  EXPECT_FALSE(passes[0].coarse);
  EXPECT_TRUE(passes[1].coarse);
  EXPECT_EQ(columns(passes[1], view), (std::vector<double>{-125, 0, 125}));
  EXPECT_EQ(columns(passes[0], view),
            (std::vector<double>{-100, -75, -50, -25, 25, 50, 75, 100}));
  EXPECT_EQ(passes[0].points.size() % 2, 0u);
  // Horizontal lines span the area from left to right.
  const GPoint first_h = passes[1].points[2 * 3];
  // Vertical lines come first in a pass: three of them take points 0 to 5, so the first horizontal
  // line starts at point 6. Its y is 0, the one multiple of 125 between -60 and 60.
  EXPECT_EQ(first_h.x, -130);
  EXPECT_EQ(passes[1].points[2 * 3 + 1].x, 130);
  EXPECT_EQ(first_h.y, 0);
  EXPECT_EQ(passes[1].color, 0xFF404040u);
  EXPECT_EQ(passes[0].color, 0xFFB0B0B0u);
}

// With 0 or 1 subdivisions there is nothing between the coarse lines, so no fine pass is expected.
// With 4, the step is 125 / 4 = 31.25 and every fourth position is left to the coarse pass. Lines
// on the edges of the view, here 0 and 250, are included.
TEST(CanvasGridLines, Subdivisions) {
  const BoundingBox view(0, 0, 250, 10);
  const struct {
    int32_t n;
    std::vector<double> fine, coarse;
  } cases[] = {{0, {}, {0, 125, 250}},
               {1, {}, {0, 125, 250}},
               {4, {31.25, 62.5, 93.75, 156.25, 187.5, 218.75}, {0, 125, 250}},
               {2, {62.5, 187.5}, {0, 125, 250}}};
  for (const auto& c : cases) {
    const auto passes = CanvasGrid::compute(grid_input(view, c.n, 5.0, 10.0, false));
    std::vector<double> fine, coarse;
    for (const auto& p : passes) (p.coarse ? coarse : fine) = columns(p, view);
    EXPECT_EQ(fine, c.fine) << c.n;
    EXPECT_EQ(coarse, c.coarse) << c.n;
  }
}

// In the first row the coarse alpha is 0.24 * 255 = 61.2, cut to 61, and the fine one is (0.75 -
// 0.5) * 2 * 0.24 * 255 = 30.6, cut to 30. A fine cell of 0.4 mm is dropped in an interactive
// view, but an export keeps it and applies px2 alone. In coarse_fading the coarse cell is 0.1 * 5
// = 0.5 mm and keeps a third of 255, though the fine formula would give 0 at that size.
TEST(CanvasGridLines, FadingWithTheZoom) {
  const BoundingBox view(-400, -300, 800, 600);
  const struct {
    const char* name;
    double fine_mm, px2;
    bool interactive;
    int fine_alpha;    // -1: pass skipped
    int coarse_alpha;
  } cases[] = {
      {"fine_cell_0.75mm", 0.75, 0.24, true, 30, 61},
      {"fine_cell_0.4mm", 0.4, 0.128, true, -1, 32},
      {"export_skips_fading", 0.4, 0.128, false, 32, 32},
      {"dense_export", 0.01, 0.004, false, 1, 1},
      {"coarse_hidden", 0.04, 0.0128, true, -1, -1},
      {"coarse_fading", 0.1, 1.0, true, -1, 85},
      {"close_up", 2.0, 8.0, true, 255, 255},
  };
  for (const auto& c : cases) {
    const auto passes = CanvasGrid::compute(grid_input(view, 5, c.fine_mm, c.px2, c.interactive));
    // -1 stays in place when compute returns no such pass, which tells a skipped pass from one
    // drawn with alpha 0.
    int fine = -1, coarse = -1;
    for (const auto& p : passes) (p.coarse ? coarse : fine) = int(p.color >> 24);
    EXPECT_EQ(fine, c.fine_alpha) << c.name;
    EXPECT_EQ(coarse, c.coarse_alpha) << c.name;
  }
}

TEST(CanvasGridLines, AreaIsTheVisiblePartOfTheCanvas) {
  // Lines beyond the canvas are not drawn, and a view outside it draws none.
  const auto passes = CanvasGrid::compute(grid_input(BoundingBox(9900, 0, 500, 10), 1, 5, 10, false));
  ASSERT_EQ(passes.size(), 1u);
  // The view runs from 9900 to 10400 and is cut at the canvas edge 10000. The next multiple of 125
  // after 9900 is 10000 itself, so the line on the edge is the only column left.
  EXPECT_EQ(columns(passes[0], BoundingBox(9900, 0, 100, 10)), (std::vector<double>{10000}));
  EXPECT_TRUE(CanvasGrid::compute(grid_input(BoundingBox(20000, 0, 10, 10), 5, 5, 10, false)).empty());
  // NaN compares false with everything, so an area made of it must be recognised as empty before
  // lines are counted from it.
  const double nan = std::nan("");
  EXPECT_TRUE(CanvasGrid::compute(grid_input(BoundingBox(nan, nan, nan, nan), 5, 5, 10, false)).empty());
  // The whole canvas at the densest export: bounded by the canvas, 20 subdivisions at most.
  const auto all = CanvasGrid::compute(grid_input(Canvas().get_extent(), 20, 0.001, 0.001, false));
  size_t points = 0;
  for (const auto& p : all) points += p.points.size();
  // The step is 125 / 20 = 6.25, so 20000 units hold 3200 steps and 3201 lines. That number counts
  // for two directions with two points for each line. Both passes share it without overlap: 161
  // coarse and 3040 fine lines in each direction.
  EXPECT_EQ(points, 2u * 2u * 3201u);
}

// The box reaches from (-10, -20) to (-10 + 30, -20 + 40) = (20, 20). The border is four separate
// segments and not a closed strip, so each corner appears twice in the list.
TEST(CanvasGridLines, BorderOfTheArea) {
  const auto b = CanvasGrid::border(BoundingBox(-10, -20, 30, 40));
  const std::vector<GPoint> want = {{-10, -20}, {20, -20}, {-10, -20}, {-10, 20},
                                    {-10, 20},  {20, 20},  {20, -20},  {20, 20}};
  ASSERT_EQ(b.size(), want.size());
  for (size_t i = 0; i < b.size(); ++i) {
    EXPECT_EQ(b[i].x, want[i].x) << i;
    EXPECT_EQ(b[i].y, want[i].y) << i;
  }
}

}  // namespace
