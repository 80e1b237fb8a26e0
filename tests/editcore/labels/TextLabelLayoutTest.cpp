/*
 * Follows a text label from layout to drawing, with fake fonts and graphics that record what they
 * are asked to do. The layout turns anchor, alignment and measured size into an origin, corners
 * and a capsule; create_render_data takes a snapshot of it, renderGraphics builds the background,
 * take_render_results hands the outcome back to the label, and draw emits text and background. The
 * layout flag links the steps: set_anchor raises it, and a successful update_layout or snapshot
 * clears it. Most expected numbers come from one fixture, whose text measures 20 wide and 10 high
 * with its top at −7.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "editcore/interaction/InteractionEntry.h"
#include "editcore/interaction/Interaction_EditText.h"
#include "editcore/labels/Label_TextBaseRenderData.h"
#include "editcore/support/FakeGraphics.h"
#include "editcore/support/TestElement.h"
#include "editcore/support/TestElementHost.h"
#include "editcore/support/TestLabel.h"
#include "support/NonFinite.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The result is a unit vector, but rounding keeps cos 90° from being exactly 0. Tests that need
// exact axis directions write them as literals.
GVector at_degrees(double degrees) { return {std::cos(degrees * kPi / 180), std::sin(degrees * kPi / 180)}; }

// A label of font size 10 (outline 0.5) showing "abcd" in a document with the
// fake font manager: width 20, top offset 2·0.5 − 8 = −7, height 10.
struct Laid {
  TestElementHost host;
  std::shared_ptr<FakeFontManager> fonts = std::make_shared<FakeFontManager>();
  std::shared_ptr<TestLabel> label = std::make_shared<TestLabel>();

  // Font size and text are set after the label joins the host and before any layout, so each
  // measure sees size 10 and "abcd" unless a test changes them.
  Laid() {
    host.font_manager = fonts;
    host.add(label);
    label->set_font_base_size(10);
    label->Label_TextBase::set_text("abcd");
  }
  // The order matters: set_anchor flags the layout even for an unchanged anchor, so the
  // update_layout that follows recomputes with the alignments just set. The false arguments keep
  // the alignment changes out of the undo history.
  void lay_out(GPoint p, GVector a, uint8_t h, uint8_t v) {
    label->set_h_alignment(h, false);
    label->set_v_alignment(v, false);
    label->set_anchor(p, a);
    label->update_layout();
  }
};

void expect_near(const GPoint& got, const GPoint& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-9) << what;
  EXPECT_NEAR(got.y, want.y, 1e-9) << what;
}

TEST(TextLabelLayout, UprightTextTurnsAtBothChangeOvers) {
  // Text keeps its direction from about −92.5° to 87.5°, a span of 180°, and is turned outside it.
  // The angles sit 0.1° to either side of both limits. The limits are off the vertical, so a line
  // at 91° is turned while one at −91° is not.
  struct {
    double degrees;
    bool flips;
  } cases[] = {{0, false},     {87.4, false}, {87.6, true}, {88, true},    {91, true},  {180, true},
               {-91, false},   {-92.4, false}, {-92.6, true}, {-93, true}, {-179, true}};
  for (const auto& c : cases) EXPECT_EQ(Label_TextBase::text_needs_flip(at_degrees(c.degrees)), c.flips) << c.degrees;
  // The change-overs themselves keep the direction.
  EXPECT_FALSE(Label_TextBase::text_needs_flip({std::cos(Label_TextBase::kFlipAbove), std::sin(Label_TextBase::kFlipAbove)}));
  EXPECT_FALSE(Label_TextBase::text_needs_flip({std::cos(Label_TextBase::kFlipBelow), std::sin(Label_TextBase::kFlipBelow)}));

  for (bool upright : {true, false}) {
    Laid d;
    d.label->set_upright_text(upright);
    d.lay_out({0, 0}, at_degrees(88), 1, 3);
    const GVector t = d.label->get_text_direction();
    const GVector a = at_degrees(88);
    // Turning is a plain negation of the anchor direction, so exact comparison works without a
    // tolerance. 88° lies just past the upper limit, where switching upright text off must leave
    // the direction alone.
    EXPECT_EQ(t, upright ? -a : a) << upright;
  }
}

TEST(TextLabelLayout, OriginByAlignment) {
  const GPoint p(100, 50);
  // With width 20, centring moves the origin back by 10 and end alignment by 20. On a leftward
  // line the text is turned to read rightward, so start alignment covers x 80 to 100 and the
  // origin becomes 80. "Above" lifts the baseline 3.5 over the line, giving 46.5. "Below" puts the
  // text top, at origin − 7, 3.5 under it: 50 + 3.5 + 7 = 60.5. The middle of the text lies at −7
  // + 5 = −2, so alignment 0 lowers the origin to 52.
  struct {
    const char* name;
    GVector a;
    uint8_t h, v;
    GPoint origin;
  } cases[] = {
      {"start_baseline", {1, 0}, 0, 2, {100, 50}},
      {"centre_baseline", {1, 0}, 1, 2, {90, 50}},
      {"end_baseline", {1, 0}, 2, 2, {80, 50}},
      {"turned_start", {-1, 0}, 0, 2, {80, 50}},
      {"turned_centre", {-1, 0}, 1, 2, {90, 50}},
      {"turned_end_stays", {-1, 0}, 2, 2, {100, 50}},
      {"middle_on_line", {1, 0}, 0, 0, {100, 52}},
      {"upper_middle_on_line", {1, 0}, 0, 1, {100, 53.5}},
      {"above", {1, 0}, 0, 3, {100, 46.5}},
      {"below", {1, 0}, 0, 4, {100, 60.5}},
      {"above_unless_turned", {1, 0}, 0, 5, {100, 46.5}},
      {"below_when_turned", {-1, 0}, 0, 5, {80, 60.5}},
      {"other_values_baseline", {1, 0}, 7, 9, {100, 50}},
      {"downward_line_turned_above", {0, 1}, 0, 3, {96.5, 70}},
  };
  for (const auto& c : cases) {
    // A new fixture for each case keeps the recorded measures and the layout state apart.
    Laid d;
    d.lay_out(p, c.a, c.h, c.v);
    EXPECT_FALSE(d.label->is_layout_needed()) << c.name;
    expect_near(d.label->get_text_origin(), c.origin, c.name);
    EXPECT_EQ(d.label->get_text_width(), 20) << c.name;
    ASSERT_FALSE(d.fonts->measures.empty());
    // The layout measures through the host's font manager with no graphics at hand, so a label can
    // be laid out before anything is rendered.
    EXPECT_EQ(d.fonts->measures.back().graphics, nullptr) << c.name;
    EXPECT_EQ(d.fonts->measures.back().style.size, 10) << c.name;
  }
}

TEST(TextLabelLayout, CornersBoxAndCapsule) {
  // The layout writes the capsule into one interaction at most, and the parent's takes precedence
  // over the label's own. With neither, the radius stays 0.
  struct {
    const char* name;
    bool own_interaction, parent_interaction;
  } cases[] = {{"own", true, false}, {"parent", false, true}, {"parent_first", true, true}, {"none", false, false}};
  for (const auto& c : cases) {
    Laid d;
    auto own = std::make_shared<Interaction_EditText>();
    Interaction_EditText parents;
    if (c.own_interaction) d.label->set_own_edit_text_interaction(own);
    if (c.parent_interaction) d.label->set_parent_edit_text_interaction(&parents);
    d.lay_out({100, 50}, {1, 0}, 0, 2);
    // Corners and box are relative to the text origin, so the anchor (100, 50) does not appear in
    // them. The capsule ends further down are in document coordinates.
    const auto& k = d.label->get_corners();
    // a = −7 − 0.5, b = −7 + 10; N = (0, −1).
    expect_near(k[0], {0, -7.5}, c.name);
    expect_near(k[1], {20, -7.5}, c.name);
    expect_near(k[2], {20, 3}, c.name);
    expect_near(k[3], {0, 3}, c.name);
    // The last two numbers are width and height: from −7.5 to 3 is 10.5.
    EXPECT_EQ(d.label->get_box(), BoundingBox(0, -7.5, 20, 10.5)) << c.name;
    const bool any = c.own_interaction || c.parent_interaction;
    EXPECT_EQ(d.label->get_capsule_radius(), any ? 5 : 0) << c.name;
    if (any) {
      // The capsule runs along the middle of the box: (−7.5 + 3) / 2 = −2.25, and 50 − 2.25 =
      // 47.75. Its radius 5 is half of 10, not half of the box height 10.5.
      expect_near(d.label->get_capsule_p0(), {100, 47.75}, c.name);
      expect_near(d.label->get_capsule_p1(), {120, 47.75}, c.name);
    }
    const Interaction_EditText& written = c.parent_interaction ? parents : *own;
    EXPECT_EQ(written.get_radius(), any ? 5 : 0) << c.name;
    if (c.parent_interaction && c.own_interaction) {
      // When both are present the own interaction must stay untouched, or the label would offer
      // two places to edit the same text.
      EXPECT_EQ(own->get_radius(), 0) << c.name;
    }
  }
}

TEST(TextLabelLayout, WithoutHostOrFontsTheLayoutStaysFlagged) {
  for (bool with_host : {false, true}) {
    TestElementHost host;
    auto label = std::make_shared<TestLabel>();
    if (with_host) host.add(label);  // but no font manager
    label->set_anchor({1, 2}, {1, 0});
    label->update_layout();
    EXPECT_TRUE(label->is_layout_needed()) << with_host;
    // A snapshot attempts a pending layout by itself, but without fonts there is nothing to
    // measure with and the flag has to survive for a later try.
    label->create_render_data();
    EXPECT_TRUE(label->is_layout_needed()) << with_host;
    if (!with_host) continue;
    auto fonts = std::make_shared<FakeFontManager>();
    host.font_manager = fonts;
    label->create_render_data();  // the snapshot tries again
    EXPECT_FALSE(label->is_layout_needed());
    // One measure is enough for the layout; the failed attempts before it had no font manager to
    // call.
    EXPECT_EQ(fonts->measures.size(), 1u);
  }
}

// An unchanged anchor brings no redraw, yet it still flags the layout. Callers must therefore lay
// out again after every set_anchor, even one that repeats the old values.
TEST(TextLabelLayout, SetAnchorAlwaysFlagsTheLayout) {
  Laid d;
  d.lay_out({1, 2}, {1, 0}, 1, 3);
  d.label->set_anchor({1, 2}, {1, 0});  // unchanged
  EXPECT_TRUE(d.label->is_layout_needed());
}

TEST(TextLabelLayout, NanAnchorAndZeroDirection) {
  Laid d;
  // The zero direction is replaced by the x axis, while the NaN position passes through to the
  // origin. Layout has to cope with it instead of refusing the anchor.
  d.lay_out({kNaN, 5}, {0, 0}, 1, 3);
  EXPECT_EQ(d.label->get_anchor_direction(), GVector(1, 0));
  EXPECT_TRUE(std::isnan(d.label->get_text_origin().x));
  // The background of a NaN origin is no polygon.
  d.label->set_background_mode(Label_TextBase::BackgroundMode_SolidRectangle);
  FakeGraphics g;
  auto data = d.label->create_render_data();
  d.label->renderGraphics(g, data, false);
  // The drawer is still made; it just receives no polygon.
  ASSERT_EQ(g.made.size(), 1u);
  EXPECT_TRUE(g.made[0]->polygons.empty());
}

TEST(TextLabelLayout, CoordinatesBeyondThePathRangeGiveNoBackground) {
  // Background points are scaled by 4096 into integers. For −1e16 that gives about −4.1e19, beyond
  // the 64-bit limit of about 9.2e18, and converting such a double to an integer is undefined in
  // C++. The range must be checked before the conversion.
  for (double x : {1e300, -1e16, std::numeric_limits<double>::infinity()}) {
    Laid d;
    d.label->set_background_mode(Label_TextBase::BackgroundMode_SolidRectangle);
    d.lay_out({x, 0}, {1, 0}, 0, 2);
    FakeGraphics g;
    auto data = d.label->create_render_data();
    d.label->renderGraphics(g, data, false);
    ASSERT_EQ(g.made.size(), 1u) << x;
    EXPECT_TRUE(g.made[0]->polygons.empty()) << x;
  }
}

TEST(TextLabelLayout, InteractionsOfVisibleLabelsOnly) {
  struct {
    const char* name;
    bool own, parent, hidden;
    int expected;  // 0 none, 1 own, 2 parent's
  } cases[] = {{"none", false, false, false, 0}, {"own", true, false, false, 1}, {"parent", false, true, false, 2},
               {"parent_first", true, true, false, 2}, {"hidden", true, true, true, 0}};
  for (const auto& c : cases) {
    TestLabel l;
    auto own = std::make_shared<Interaction_EditText>();
    Interaction_EditText parents;
    if (c.own) l.set_own_edit_text_interaction(own);
    if (c.parent) l.set_parent_edit_text_interaction(&parents);
    l.set_hidden(c.hidden);
    std::vector<InteractionEntry> entries;
    l.collect_interactions(entries);
    // A label offers one entry at most, even when it has both interactions, and a hidden label
    // offers none.
    ASSERT_EQ(entries.size(), c.expected ? 1u : 0u) << c.name;
    if (c.expected) {
      EXPECT_EQ(entries[0].get_interaction(), c.expected == 1 ? own.get() : &parents) << c.name;
    }
  }
}

TEST(TextLabelBackground, RectangleForEachVerticalAlignment) {
  // t = −7, H = 10, W = 20, h = 0.5, m = 1; a = −7.5.
  struct {
    uint8_t v;
    double bottom;  // L
  } cases[] = {{0, 3}, {1, 1}, {2, 3}, {3, 1}, {4, 2.5}, {5, 1}, {6, 3}};
  // All rectangles share the top −7.5 and a margin of 1 at both ends, so x runs from −1 to 21
  // around the origin; just the bottom depends on the alignment. The text bottom is −7 + 10 = 3.
  // On this unturned line alignment 5 behaves like 3, and the unknown value 6 like the baseline
  // case 2.
  for (const auto& c : cases) {
    Laid d;
    d.label->set_background_mode(Label_TextBase::BackgroundMode_SolidRectangle);
    d.lay_out({100, 50}, {1, 0}, 0, c.v);
    const GPoint o = d.label->get_text_origin();
    FakeGraphics g;
    auto data = d.label->create_render_data();
    d.label->renderGraphics(g, data, false);
    ASSERT_EQ(g.made.size(), 1u);
    auto snapshot = std::dynamic_pointer_cast<Label_TextBaseRenderData>(data);
    // The drawer is kept in the snapshot, which carries it on to take_render_results.
    EXPECT_EQ(snapshot->background_drawer, g.made[0]);
    ASSERT_EQ(g.made[0]->polygons.size(), 1u) << int(c.v);
    const auto& p = g.made[0]->polygons[0];
    EXPECT_EQ(p.fill_layer, 1);
    EXPECT_EQ(p.border_layer, 2);
    EXPECT_EQ(p.label, "Label_TextBase");
    EXPECT_EQ(p.join_type, 1);
    EXPECT_EQ(p.width, 0.5);
    // Multiplying by 4096, a power of two, is exact for these halves, so the cast cuts nothing
    // off: y = 42.5 becomes 174080. The points are compared in order, starting at the top left and
    // going along the top edge first.
    const auto at = [](double x, double y) {
      return ClipperLib::IntPoint(static_cast<ClipperLib::cInt>(x * 4096), static_cast<ClipperLib::cInt>(y * 4096));
    };
    const ClipperLib::Path want = {at(o.x - 1, o.y - 7.5), at(o.x + 21, o.y - 7.5), at(o.x + 21, o.y + c.bottom),
                                   at(o.x - 1, o.y + c.bottom)};
    ASSERT_EQ(p.paths.size(), 1u);
    EXPECT_EQ(p.paths[0], want) << int(c.v);
  }
}

TEST(TextLabelBackground, NothingWithoutModeAndEmptyForZeroWidth) {
  Laid d;
  d.lay_out({0, 0}, {1, 0}, 1, 3);
  FakeGraphics g;
  auto data = d.label->create_render_data();
  d.label->renderGraphics(g, data, false);
  EXPECT_TRUE(g.made.empty());

  d.label->set_background_mode(Label_TextBase::BackgroundMode_SolidRectangle);
  // The new text makes the old layout stale, and the next snapshot measures again. The width
  // becomes 0, so a drawer is made but gets no polygon.
  d.label->Label_TextBase::set_text("");
  data = d.label->create_render_data();
  d.label->renderGraphics(g, data, false);
  ASSERT_EQ(g.made.size(), 1u);
  EXPECT_TRUE(g.made[0]->polygons.empty());

  // Render data of another kind is left alone.
  std::shared_ptr<GElementRenderData> foreign = std::make_shared<GElementRenderData>(1, true);
  d.label->renderGraphics(g, foreign, false);
  EXPECT_EQ(g.made.size(), 1u);
}

TEST(TextLabelRender, SnapshotAndResults) {
  Laid d;
  d.lay_out({100, 50}, {1, 0}, 0, 2);
  auto first = d.label->create_render_data();
  EXPECT_TRUE(first->changed);
  // Until results come back a later snapshot draws all again: the first
  // may be superseded in the queue without being rendered.
  EXPECT_TRUE(d.label->create_render_data()->changed);
  auto snapshot = std::dynamic_pointer_cast<Label_TextBaseRenderData>(first);
  ASSERT_NE(snapshot, nullptr);
  EXPECT_EQ(snapshot->text, "abcd");
  EXPECT_EQ(snapshot->origin, GPoint(100, 50));
  EXPECT_EQ(snapshot->font_size, 10);
  EXPECT_EQ(snapshot->v_alignment, 2);

  d.label->take_render_results(first);
  EXPECT_EQ(d.label->get_drawn_text(), "abcd");
  EXPECT_EQ(d.label->get_drawn_origin(), GPoint(100, 50));
  // Taking results stores the snapshot's change counter. As long as it matches the label's, the
  // next snapshot reports nothing changed.
  EXPECT_EQ(d.label->get_taken_counter(), first->change_counter);
  EXPECT_FALSE(d.label->create_render_data()->changed);

  // Render data that this label did not make is ignored.
  std::shared_ptr<GElementRenderData> foreign = std::make_shared<GElementRenderData>(99, true);
  d.label->take_render_results(foreign);
  EXPECT_EQ(d.label->get_taken_counter(), first->change_counter);
  EXPECT_EQ(d.label->get_drawn_text(), "abcd");
}

TEST(TextLabelDraw, GlyphAndContrastLayersByDisplayMode) {
  const ElementColor text = ElementColor::from_rgba(255, 0, 0, 255);
  // Flag value 2 makes draw consult the display mode; without it mode 0 still draws everything.
  // Under the flag, mode 1 draws glyphs alone, mode 2 adds the contrast outline, and 0 and 3 draw
  // neither text nor background.
  struct {
    const char* name;
    uint64_t flags;
    int mode;
    bool drawn, glyphs, contrast;
  } cases[] = {{"no_display_flag", 0, 0, true, true, true},  {"mode_1", 2, 1, true, true, false},
               {"mode_2", 2, 2, true, true, true},           {"mode_0", 2, 0, false, false, false},
               {"mode_3", 2, 3, false, false, false}};
  for (const auto& c : cases) {
    Laid d;
    d.host.inactive_display_mode = c.mode;
    // With automatic colour on, the label would show its automatic colour and the expected words
    // below would not match.
    d.label->set_automatic_text_color(false);
    d.label->set_text_color(text);
    d.label->set_background_mode(Label_TextBase::BackgroundMode_SolidRectangle);
    d.lay_out({100, 50}, {1, 0}, 0, 2);
    FakeGraphics g;
    auto data = d.label->create_render_data();
    d.label->renderGraphics(g, data, false);
    d.label->take_render_results(data);
    d.label->draw(g, c.flags);
    ASSERT_EQ(g.fonts->renders.size(), c.drawn ? 1u : 0u) << c.name;
    EXPECT_EQ(g.made[0]->draws, c.drawn ? 1 : 0) << c.name;
    if (!c.drawn) continue;
    const auto& r = g.fonts->renders[0];
    EXPECT_EQ(r.text, "abcd");
    EXPECT_EQ(r.grow, 1);
    EXPECT_EQ(r.graphics, &g);
    EXPECT_EQ(r.x, 100);
    EXPECT_EQ(r.y, 50);
    EXPECT_EQ(r.dx, 1);
    EXPECT_EQ(r.dy, 0);
    EXPECT_EQ(r.style.size, 10);
    EXPECT_EQ(r.style.outline_width, 0.5);
    // A suppressed layer is passed as the word 0, which makes its alpha 0 and so invisible. The
    // word holds alpha in its top byte and red in the next, and each byte is divided by 255, so
    // 0xFF becomes 1.0.
    const uint32_t glyph_word = c.glyphs ? text.to_rgba(false, c.flags, false) : 0;
    const uint32_t outline_word = c.contrast ? text.to_rgba(true, c.flags, false) : 0;
    EXPECT_EQ(r.style.text_alpha, ((glyph_word >> 24) & 0xFF) / 255.0) << c.name;
    EXPECT_EQ(r.style.text_red, ((glyph_word >> 16) & 0xFF) / 255.0) << c.name;
    EXPECT_EQ(r.style.outline_alpha, ((outline_word >> 24) & 0xFF) / 255.0) << c.name;
    EXPECT_EQ(r.style.outline_red, ((outline_word >> 16) & 0xFF) / 255.0) << c.name;
    EXPECT_EQ(c.contrast, r.style.outline_alpha > 0) << c.name;
    const ElementColor bg = d.label->get_background_color();
    // Layer 1 is the fill and takes its colour without the draw flags, while the border on layer 2
    // takes it with them.
    EXPECT_EQ(g.made[0]->layer_colors.at(1), bg.to_rgba(false, 0, false)) << c.name;
    EXPECT_EQ(g.made[0]->layer_colors.at(2), bg.to_rgba(false, c.flags, false)) << c.name;
  }
}

TEST(TextLabelDraw, ActiveStateNeedsTheParent) {
  for (bool parent_active : {false, true}) {
    Laid d;
    // The two modes differ just in the outline, so its alpha tells which mode was used. An active
    // label under an inactive parent must fall back to the inactive mode.
    d.host.active_display_mode = 2;
    d.host.inactive_display_mode = 1;
    TestElement parent;
    parent.set_active(parent_active);
    d.label->set_parent(&parent);
    d.label->set_active(true);
    d.lay_out({0, 0}, {1, 0}, 0, 2);
    auto data = d.label->create_render_data();
    d.label->take_render_results(data);
    FakeGraphics g;
    d.label->draw(g, 2);
    ASSERT_EQ(g.fonts->renders.size(), 1u);
    EXPECT_EQ(g.fonts->renders[0].style.outline_alpha > 0, parent_active) << parent_active;
  }
}

TEST(TextLabelDraw, NothingWithoutHostAndNoTextWithoutFonts) {
  TestLabel l;
  FakeGraphics g;
  l.draw(g, 0);
  EXPECT_TRUE(g.fonts->renders.empty());
  Laid d;
  // Just the graphics loses its font manager. The host keeps its own, so the layout below succeeds
  // and the missing background comes from renderGraphics.
  g.fonts = nullptr;
  d.label->set_background_mode(Label_TextBase::BackgroundMode_SolidRectangle);
  d.lay_out({0, 0}, {1, 0}, 1, 3);
  auto data = d.label->create_render_data();
  d.label->renderGraphics(g, data, false);  // no font manager: no measure, no background
  EXPECT_TRUE(g.made.empty());
  // No expectation follows: the call passes by returning without using the null font manager.
  d.label->draw(g, 0);
}

TEST(TextLabelLayout, TextsOfAnyBytes) {
  // The cases are bytes that are not valid UTF-8, an embedded null and a multi-byte character. The
  // explicit length 3 is needed because a string built from the bare literal would end at the
  // null.
  for (const std::string& text : {std::string("\xff\xfe"), std::string("a\0b", 3), std::string("\xe2\x82\xac")}) {
    Laid d;
    d.label->Label_TextBase::set_text(text);
    d.label->set_background_mode(Label_TextBase::BackgroundMode_SolidRectangle);
    d.lay_out({0, 0}, {1, 0}, 1, 3);
    EXPECT_EQ(d.label->get_text(), text);
    FakeGraphics g;
    auto data = d.label->create_render_data();
    d.label->renderGraphics(g, data, false);
    d.label->take_render_results(data);
    d.label->draw(g, 0);
    EXPECT_EQ(g.fonts->renders.size(), 1u);
  }
}

}  // namespace
