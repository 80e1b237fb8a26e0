// The text box's "textbox" object: what is written by flags, round trips,
// missing, null and damaged values, and the first format version.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editcore/document/VNMFile.h"
#include "editcore/element/ElementKind.h"
#include "editcore/elements/textbox/TextBoxFixture.h"

namespace g_text_json_test {

using GTextJsonTest = TextBoxFixture;

// Selects what writeJson and readJson handle: kAll has all bits set and covers geometry, text,
// style and attachments, while kStyle covers the style object alone. Both directions take the same
// mask, so a round trip has to read with the flags it wrote with. The tests write a box or build
// its JSON by hand, read that under a format version, 11 for the current form and 1 for the first
// one, and compare values and reported problems.
constexpr uint32_t kAll = 0xffffffffu;
constexpr uint32_t kStyle = 0x2;

nlohmann::json point(double x, double y) { return {{"x", x}, {"y", y}}; }

TEST_F(GTextJsonTest, ADefaultBoxWritesTheDefaultKeys) {
  GText t;
  const nlohmann::json j = write_json(t, kAll);
  EXPECT_EQ(j["class"], "textbox");
  EXPECT_EQ(j["center"], point(0, 0));
  EXPECT_EQ(j["width"], 300.0);
  EXPECT_FALSE(j.contains("angle"));
  // No layout has run yet, so this is the initial height rather than a measured one.
  EXPECT_EQ(j["height"], 1.0);
  EXPECT_EQ(j["arrows"], nlohmann::json::array());
  EXPECT_EQ(j["text"], "");
  EXPECT_EQ(j["show-border"], true);
  EXPECT_EQ(j["show-arrows"], true);
  EXPECT_EQ(j["fill-background"], false);
  EXPECT_FALSE(j.contains("audio-recording"));
  EXPECT_FALSE(j.contains("detail-image"));
  const nlohmann::json style = j["style"];
  std::vector<std::string> keys;
  for (auto it = style.begin(); it != style.end(); ++it) keys.push_back(it.key());
  // The JSON library keeps object keys sorted by name, so the expected list is alphabetical, not
  // in writing order. Comparing the whole list also catches a key that should have been left out,
  // such as an automatic text colour or an opacity of 255.
  EXPECT_EQ(keys, (std::vector<std::string>{"border-size-relative", "color", "font-base-size", "line-width",
                                            "text-outline-width"}));
  // The single-precision 0.66 widened to double, as the file holds it; the double 0.66 would not
  // compare equal.
  EXPECT_EQ(style["border-size-relative"], 0.6600000262260437);
  EXPECT_EQ(style["line-width"], 0.0);
  EXPECT_EQ(style["text-outline-width"], 1.0);
  // The style flag alone writes no geometry; without flag 8 no height.
  const nlohmann::json s = write_json(t, kStyle);
  EXPECT_FALSE(s.contains("center"));
  EXPECT_FALSE(s.contains("text"));
  EXPECT_TRUE(s.contains("style"));
  EXPECT_FALSE(write_json(t, 1).contains("height"));
}

// A box's height is its last layout's, which a render worker gives back
// after the step that changed the box has closed: the history holds the
// box without it, as a restored box lays itself out again, and the file
// holds the height of the last layout.
TEST_F(GTextJsonTest, TheHistoryHoldsTheBoxAndTheFileTheHeightOfItsLastLayout) {
  auto t = add_box();
  t->set_font_base_size(24);
  t->set_text("one\ntwo");
  render(*t);
  const double height = t->get_layout_rect().height;
  // Two lines at size 24 must be higher than 24. This proves that the layout ran and that the
  // height checked below is not the initial 1.
  ASSERT_GT(height, 24.0);
  const UndoHistory& history = core->get_undo_history();
  // The render changed the height after the step was closed, so the two states can only be equal
  // if the undo state leaves the height out.
  EXPECT_EQ(history.get_snapshot(history.get_current_index()), core->get_undo_state());
  auto file = std::make_shared<VNMFile>();
  core->write_json(file);
  EXPECT_EQ(file->document().at("elements").at(0).at("height"), height);

  core->undo();
  core->redo();
  // Fetched from the document again, since undo and redo may have put another object in place of
  // t.
  auto back = std::dynamic_pointer_cast<GText>(core->get_elements().at(0));
  ASSERT_TRUE(back);
  // The restored box has no stored height to rely on; only a new layout brings it back, and the
  // same text and size must give the same value.
  render(*back);
  EXPECT_EQ(back->get_layout_rect().height, height);
  EXPECT_EQ(history.get_snapshot(history.get_current_index()), core->get_undo_state());
}

TEST_F(GTextJsonTest, OptionalKeysAreWrittenOnlyWhenTheyDifferFromTheirDefaults) {
  struct Case {
    const char* what;
    std::function<void(GText&)> change;
    std::function<bool(const nlohmann::json&)> check;
  };
  // The angle case puts the rotation handle straight to the right of the centre, which is a
  // quarter turn. The expected number is pi/2 in single precision; the double value differs by
  // about 4e-8 and would miss the tolerance of 1e-12.
  const Case cases[] = {
      {"opacity 128", [](GText& t) { t.set_background_opacity(128); },
       [](const nlohmann::json& j) { return j["style"]["background-opacity"] == 128; }},
      {"an arrow at the centre has only its tip", [](GText& t) { t.set_point(1, GPoint(1.5, 2.5)); },
       [](const nlohmann::json& j) { return j["arrows"][0] == nlohmann::json{{"end-pt", point(1.5, 2.5)}}; }},
      {"an arrow off the centre has its start",
       [](GText& t) {
         // Point numbers run in pairs for each arrow: 1 is the tip of the first arrow and 2 its
         // start, so both lines change arrow 0. A tip number past the existing arrows adds the
         // arrow.
         t.set_point(1, GPoint(1.5, 2.5));
         t.set_arrow_start_relative(2, 0, 0.5);
       },
       [](const nlohmann::json& j) { return j["arrows"][0]["start-pt-relative"] == point(0, 0.5); }},
      {"explicit colours", [](GText& t) {
         t.set_text_color(ElementColor::from_index(2));
         t.set_background_color(ElementColor::from_index(3));
       },
       [](const nlohmann::json& j) { return j["style"].contains("text-color") && j["style"].contains("background-color"); }},
      {"absolute margin", [](GText& t) { t.set_border_margin_mode(0); },
       [](const nlohmann::json& j) {
         // Mode 0 is the absolute margin. The two margin keys exclude each other, and the one
         // present tells the reader which mode applies.
         return j["style"]["border-size-absolute"] == 12.0 && !j["style"].contains("border-size-relative");
       }},
      {"alignment by name", [](GText& t) { t.set_text_alignment(GText::align_block); },
       [](const nlohmann::json& j) { return j["style"]["text-alignment"] == "block"; }},
      {"magnifications", [](GText& t) {
         t.set_font_magnification(2);
         t.set_line_width_magnification(3);
       },
       [](const nlohmann::json& j) {
         return j["style"]["font-magnification"] == 2.0 && j["style"]["line-width-magnification"] == 3.0;
       }},
      {"angle", [](GText& t) { t.set_point(GText::kPointRotation, GPoint(200, 0)); },
       [](const nlohmann::json& j) { return std::fabs(j["angle"].get<double>() - 1.5707963705062866) < 1e-12; }},
  };
  // A fresh box for each case, so a key found in the output comes from that case's change alone.
  for (const Case& c : cases) {
    GText t;
    c.change(t);
    EXPECT_TRUE(c.check(write_json(t, kAll))) << c.what << ": " << write_json(t, kAll).dump();
  }
}

TEST_F(GTextJsonTest, OpacityRaisesTheRequiredVersionOnlyWhenWritten) {
  for (const uint8_t opacity : {uint8_t(128), uint8_t(255)}) {
    GText t;
    t.set_background_opacity(opacity);
    FileVersionInfo info;
    (void)t.writeJson(info, kAll);
    // 255 is the default and is not written, so it must not raise the version; 128 is written and
    // needs at least version 10. The requirement follows the written key, not the setter call.
    EXPECT_EQ(info.get_version(nullptr) >= 10, opacity != 255) << int(opacity);
  }
}

TEST_F(GTextJsonTest, RoundTripsGiveTheSameBox) {
  GText t;
  // The coordinates are halves and quarters, which single precision holds exactly, so a conversion
  // on the way cannot make the second JSON differ from the first.
  t.set_point(GText::kPointCenter, GPoint(12.5, -7.25));
  t.set_point(GText::kPointRightBorder, GPoint(112.5, -7.25));
  t.set_point(GText::kPointRotation, GPoint(300, 200));
  t.set_point(1, GPoint(400.5, 20.5));
  t.set_arrow_start_relative(2, 0.5, -0.25);
  // Point 3 is the tip of a second arrow, which keeps its start at the centre. The round trip thus
  // covers one arrow with a stored start and one without.
  t.set_point(3, GPoint(-40.5, 80.5));
  // A line break and right-to-left text beyond ASCII have to survive unchanged.
  t.set_text("Zwei Zeilen\nمرحبا بالعالم");
  t.set_color(ElementColor::from_index(4));
  t.set_text_color(ElementColor::from_rgba(10, 20, 30, 255));
  t.set_background_opacity(100);
  t.set_fill_background(true);
  t.set_show_border(false);
  t.set_line_width(3);
  t.set_font_base_size(22);
  t.set_text_alignment(GText::align_right);
  (void)t.set_audio("audio-q.m4a", 4321);
  for (const uint32_t flags : {kAll, kStyle}) {
    const nlohmann::json first = write_json(t, flags);
    // Reads into a new box with the mask used for writing. With kStyle the geometry keeps its
    // defaults, and the second write omits it as the first did.
    auto back = read_json(first, 11, flags);
    EXPECT_EQ(write_json(*back, flags), first) << flags;
  }
}

TEST_F(GTextJsonTest, ReadingTheCurrentFormFollowsItsRules) {
  // A number beyond the accepted range reads as 0 without a report: the width 1e300 gives borders
  // 0 and 0, and the angle -3e10 gives 0. This works by coordinate, so the centre (2e10, 5)
  // becomes (0, 5). A missing required key is reported instead and its effect differs: a missing
  // width also zeroes the borders, a missing centre keeps the old one.
  struct Case {
    const char* what;
    nlohmann::json j;
    std::function<bool(const GText&)> check;
    // The exact reports expected, in order. A missing node is named by its own path, while a wrong
    // type inside the style is reported at the style object. An empty list means that the reader
    // must accept the input silently.
    std::vector<std::string> problems;
  };
  // Holds the two keys whose absence is reported, so cases built on it show only the effects of
  // their extra key. Cases that test the absence itself are written without it.
  const nlohmann::json base = {{"center", point(10, 20)}, {"width", 80.0}};
  auto with = [&](nlohmann::json extra) {
    nlohmann::json j = base;
    // Replaces whole top-level keys, so an extra "center" takes the place of the one in base
    // instead of being merged into it.
    j.update(extra);
    return j;
  };
  // The presence of a key can decide a mode. A "text-color" makes the text colour explicit even
  // when it equals the colour; without it the text follows the colour. A style with neither margin
  // key gives an absolute margin of 12, although a new box starts with a relative one. The stored
  // outline width of 9 is ignored, and the box has the single-precision 0.6 instead. An unknown or
  // null alignment falls back to the centre silently, while a number there is reported.
  const Case cases[] = {
      {"width about the centre", base,
       [](const GText& t) {
         // Borders are offsets from the centre, not image positions: the width 80 is halved into
         // -40 and 40 wherever the centre lies.
         return t.get_center() == GPoint(10, 20) && t.get_left_border() == -40 && t.get_right_border() == 40 &&
                t.get_angle() == 0;
       },
       {}},
      {"no width: both borders 0", {{"center", point(1, 1)}},
       [](const GText& t) { return t.get_left_border() == 0 && t.get_right_border() == 0; },
       {"[root]/width: node does not exist"}},
      {"no centre: kept", {{"width", 10.0}}, [](const GText& t) { return t.get_center() == GPoint(0, 0); },
       {"[root]/center: node does not exist"}},
      {"a huge width reads as 0", with({{"width", 1e300}}),
       [](const GText& t) { return t.get_left_border() == 0 && t.get_right_border() == 0; }, {}},
      {"a huge angle reads as 0", with({{"angle", -3e10}}), [](const GText& t) { return t.get_angle() == 0; }, {}},
      {"a huge centre reads as 0", with({{"center", point(2e10, 5)}}),
       [](const GText& t) { return t.get_center() == GPoint(0, 5); }, {}},
      {"style without text colour: automatic from the colour",
       with({{"style", {{"color", {{"index", 3}}}}}}),
       [](const GText& t) { return t.get_automatic_text_color() && t.get_text_color() == ElementColor::from_index(3); },
       {}},
      {"text colour equal to the colour: explicit",
       with({{"style", {{"color", {{"index", 3}}}, {"text-color", {{"index", 3}}}}}}),
       [](const GText& t) { return !t.get_automatic_text_color() && t.get_text_color() == ElementColor::from_index(3); },
       {}},
      {"alignment in another case: centre without report",
       with({{"style", {{"text-alignment", "Center"}}}}),
       [](const GText& t) { return t.get_text_alignment() == GText::align_center; }, {}},
      {"alignment right", with({{"style", {{"text-alignment", "right"}}}}),
       [](const GText& t) { return t.get_text_alignment() == GText::align_right; }, {}},
      {"alignment null: centre", with({{"style", {{"text-alignment", nullptr}}}}),
       [](const GText& t) { return t.get_text_alignment() == GText::align_center; }, {}},
      {"alignment as a number: kept and recorded", with({{"style", {{"text-alignment", 3}}}}),
       [](const GText& t) { return t.get_text_alignment() == GText::align_center; },
       {"[root]/style: wrong type"}},
      {"absolute margin 8", with({{"style", {{"border-size-absolute", 8.0}}}}),
       [](const GText& t) { return t.get_border_margin_mode() == 0 && t.get_border_size() == 8; }, {}},
      {"no margin key: absolute 12", with({{"style", nlohmann::json::object()}}),
       [](const GText& t) { return t.get_border_margin_mode() == 0 && t.get_border_size() == 12; }, {}},
      {"a stored outline width never survives", with({{"style", {{"line-width", 2.0}, {"outline-width", 9.0}}}}),
       [](const GText& t) { return t.get_outline_width() == static_cast<double>(0.6f); }, {}},
      {"exif rotation is the default rotation",
       with({{"detail-image", {{"image-filename", "detail-a.jpg"}, {"image-exif-rotation", 90}}}}),
       [](const GText& t) { return t.get_image_rotation() == 90 && t.get_image_exif_rotation() == 90; }, {}},
      {"null start offset: the centre",
       with({{"arrows", {{{"end-pt", point(3, 4)}, {"start-pt-relative", nullptr}}}}}),
       [](const GText& t) {
         // A null start offset counts as absent and gives 0 without a report. A missing tip, in
         // the case below, is reported, but the arrow still exists afterwards, so the number of
         // arrows follows the array.
         return t.get_num_arrows() == 1 && t.get_arrow(0).start_offset.x == 0 && t.get_arrow(0).end_point == GPoint(3, 4);
       },
       {}},
      {"arrow without tip: recorded", with({{"arrows", {nlohmann::json::object()}}}),
       [](const GText& t) { return t.get_num_arrows() == 1; }, {"[root]/arrows/0/end-pt: node does not exist"}},
      {"audio without name: recorded", with({{"audio-recording", {{"recording-duration-msecs", 5}}}}),
       [](const GText& t) { return t.get_recording_duration_msecs() == 5; },
       {"[root]/audio-recording/recording-filename: node does not exist"}},
  };
  for (const Case& c : cases) {
    // New for each case, so reports from one reading cannot show up in the comparison of the next.
    std::vector<std::string> problems;
    auto t = read_json(c.j, 11, kAll, &problems);
    EXPECT_TRUE(c.check(*t)) << c.what << ": " << write_json(*t, kAll).dump();
    EXPECT_EQ(problems, c.problems) << c.what;
  }
}

TEST_F(GTextJsonTest, ALaterWriteOmitsARotationEqualToTheExifRotation) {
  // Only the EXIF rotation is given, so it also becomes the rotation in use, 90.
  auto t = read_json({{"detail-image", {{"image-filename", "detail-a.jpg"}, {"image-exif-rotation", 90}}}}, 11, kAll);
  const nlohmann::json image = write_json(*t, kAll)["detail-image"];
  EXPECT_EQ(image["image-exif-rotation"], 90);
  // Left out because it equals the EXIF rotation, from which a reader restores it.
  EXPECT_FALSE(image.contains("image-rotation"));
  // Adds to the rotation: 90 + 90 = 180 now differs from the EXIF value of 90, so the key has to
  // be written.
  t->rotate_image(90);
  EXPECT_EQ(write_json(*t, kAll)["detail-image"]["image-rotation"], 180);
}

TEST_F(GTextJsonTest, VersionOneBoxesReadAsTheirOwnForm) {
  struct Case {
    const char* what;
    nlohmann::json j;
    GPoint center;
    float left, right;
    bool show_arrows;
    std::vector<std::string> problems;
  };
  // The first format stores four edges instead of a centre and a width. The reader takes the
  // middle as the centre and the edges relative to it as borders: 0 to 200 and 0 to 50 give the
  // centre (100, 25) and the borders -100 and 100.
  auto box = [](double l, double r, double t, double b) {
    return nlohmann::json{{"left", l}, {"right", r}, {"top", t}, {"bottom", b}};
  };
  // A JSON value in memory can hold a NaN as a number. With it as the left edge the centre's x
  // becomes 0, the right border is 200 - 0 = 200 and the left border falls back to 0.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The hidden flag sits on the arrows in this form but becomes one setting for the whole box: the
  // first arrow is shown, the last one hidden, and the box ends up hiding its arrows. Without a
  // "box" the default borders of -150 and 150, a width of 300, remain and both missing objects are
  // reported; an empty "label" object is accepted without a report.
  const Case cases[] = {
      {"box and label", {{"box", box(0, 200, 0, 50)}, {"label", {{"label", "alt"}}}}, GPoint(100, 25), -100, 100,
       true, {}},
      {"a NaN centre becomes 0", {{"box", box(nan, 200, 0, 50)}, {"label", nlohmann::json::object()}},
       GPoint(0, 25), 0, 200, true, {}},
      {"last arrow hidden",
       {{"box", box(0, 10, 0, 10)},
        {"label", nlohmann::json::object()},
        {"arrows", {{{"end-pt", point(1, 1)}, {"hidden", false}}, {{"end-pt", point(2e10, 3)}, {"hidden", true}}}}},
       GPoint(5, 5), -5, 5, false, {}},
      {"no box and no label", nlohmann::json::object(), GPoint(0, 0), -150, 150, true,
       {"[root]/box: node does not exist", "[root]/label: node does not exist"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    auto t = read_json(c.j, 1, kAll, &problems);
    EXPECT_EQ(t->get_center(), c.center) << c.what;
    EXPECT_FLOAT_EQ(t->get_left_border(), c.left) << c.what;
    EXPECT_FLOAT_EQ(t->get_right_border(), c.right) << c.what;
    EXPECT_EQ(t->get_show_arrows(), c.show_arrows) << c.what;
    // Boxes of the first version get the absolute margin of 12, not the relative one of a new box.
    EXPECT_EQ(t->get_border_margin_mode(), 0) << c.what;
    EXPECT_EQ(t->get_border_size(), 12) << c.what;
    EXPECT_EQ(problems, c.problems) << c.what;
  }
  auto t = read_json({{"box", box(0, 10, 0, 10)},
                      {"label", {{"label", "old"}}},
                      {"style", {{"color-id", 2}}},
                      {"arrows", {{{"end-pt", point(2e10, 3)}}}}},
                     1, kAll);
  EXPECT_EQ(t->get_text(), "old");
  EXPECT_EQ(t->get_color(), ElementColor::from_index(2));
  // The old style has a single colour id, which sets the text colour along with the colour.
  EXPECT_EQ(t->get_text_color(), ElementColor::from_index(2));
  // The range rule of the current form holds here as well: 2e10 becomes 0 and the y of 3 is kept.
  EXPECT_EQ(t->get_arrow(0).end_point, GPoint(0, 3));
}

TEST_F(GTextJsonTest, TheDocumentReadsTextBoxesByClassName) {
  auto t = add_box(GPoint(30, 40));
  t->set_text("in the document");
  const nlohmann::json j = write_json(*t, kAll);
  std::shared_ptr<GElement> made;
  // Looks the class up in the table of element kinds by the name that the file holds. Without a
  // matching entry made stays null and the assertion below ends the test before it is used.
  for (const auto& k : element_kinds())
    if (k.class_name == "textbox") made = k.create();
  ASSERT_TRUE(std::dynamic_pointer_cast<GText>(made));
  JsonParser parser(j, "[root]");
  // Called through the base pointer, as a reader that knows only the class name would do, so the
  // text box's own reader has to be reached by virtual dispatch.
  made->readJson(parser, 11, kAll);
  EXPECT_EQ(std::dynamic_pointer_cast<GText>(made)->get_text(), "in the document");
}

}  // namespace g_text_json_test
