// The results list as an element: its empty box, the anchor that keeps the
// bottom-right corner in place, its style setters and their steps, its file
// object with the versions 4 and 11, and its detachment.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "editcore/elements/resultslist/ResultsListFixture.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/interaction/InteractionEntry.h"
#include "editcore/snapping/SnapElementList.h"

namespace GResultsListTest_ns {

// Checks one results list through its life: the box of a new list, its place as lines come and go,
// style changes with their undo steps, writing and reading, and detachment from the document.
// Geometry runs through two points: the centre, which is point 0, and the anchor, the outer
// bottom-right corner that is also the stored position. Most tests get an attached list from
// add_list, which records no undo step, so step counts taken afterwards cover only the calls under
// test. Lists made directly stand without a document until they are added to one.
class ResultsList : public ResultsListFixture {
 public:
  // Writing the element is what collects its version requirement in info, so the returned JSON is
  // dropped and only the version is read.
  static CoreVersion required(const GElement& e) {
    FileVersionInfo info;
    e.writeJson(info, kAllJson);
    return info.get_version(nullptr);
  }
  // Computes the outer bottom-right corner from the box, which is relative to the centre, so the
  // centre is added. The drawn frame reaches beyond the box by the outline and half the line
  // width, and the corner includes that growth.
  static GPoint corner(const GResultsList& l) {
    const BoundingBox b = l.get_box();
    const GPoint p = l.get_point(0);
    const double grow = l.get_outline_width() + l.get_line_width() / 2;
    return GPoint(p.x + b.x + b.width + grow, p.y + b.y + b.height + grow);
  }
};

TEST_F(ResultsList, ANewListHasTheEmptyBox) {
  GResultsList list;
  // Width and height of -1 mark a box without lines. Code that uses the box has to cope with
  // negative sizes.
  EXPECT_EQ(list.get_box(), BoundingBox(0, 0, -1, -1));
  const OptionalBoundingBox b = list.get_bounding_box();
  ASSERT_TRUE(b.present);
  // The empty box grown by 1.5 on all sides: 0 - 1.5 = -1.5 for the origin and -1 + 2 * 1.5 = 2
  // for the size.
  EXPECT_EQ(b.box, BoundingBox(-1.5, -1.5, 2, 2));
  // The single-precision 0.9 widened to double; a comparison with the double 0.9 would fail.
  EXPECT_EQ(list.get_outline_width(), 0.8999999761581421);
  EXPECT_TRUE(list.get_show_symbols());
  EXPECT_EQ(list.get_category(), 0);
}

TEST_F(ResultsList, TheBottomRightCornerStaysAsLinesChange) {
  auto list = add_list(GPoint(400, 300));
  const GPoint empty_corner = corner(*list);
  EXPECT_NEAR(empty_corner.x, 400, 1e-9);
  EXPECT_NEAR(empty_corner.y, 300, 1e-9);
  // Taken before the counters arrive, so the growth to the left can be told from a list that did
  // not change at all.
  const double empty_width = list->get_box().width;
  add_counter(named("A rather long group name"));
  add_counter(named("B"));
  EXPECT_GT(list->get_box().width, empty_width);
  EXPECT_NEAR(corner(*list).x, 400, 1e-9);
  EXPECT_NEAR(corner(*list).y, 300, 1e-9);
  // Moved before its first render: the corner follows the move and stays there.
  list->set_point(0, GPoint(100, 100));
  // set_point moves the centre, so the corner lands at a place that depends on the current box
  // size. It is measured here rather than written as a constant, and the next rebuild must keep
  // it.
  const GPoint moved = corner(*list);
  add_counter(named("C"));
  EXPECT_NEAR(corner(*list).x, moved.x, 1e-9);
  EXPECT_NEAR(corner(*list).y, moved.y, 1e-9);
  // The file stores the anchor, not the centre: the centre shifts whenever the lines change the
  // box, the anchor does not.
  EXPECT_EQ(write_json(*list)["position"], GPoint::writeJson(list->get_anchor()));
  EXPECT_NEAR(list->get_anchor().x, moved.x, 1e-9);
}

TEST_F(ResultsList, AFlipMirrorsTheCentreNotTheBox) {
  add_counter(named("g"));
  auto list = add_list(GPoint(400, 300));
  const BoundingBox box = list->get_box();
  const GPoint centre = list->get_point(0);
  // The flip negates the centre's x and leaves the box, which is relative to it, alone. The anchor
  // is then derived again from the new centre: with an outer width of 40 and a centre at 380, the
  // centre goes to -380 and the anchor to -360, not to -400.
  list->apply_transform(AffineTransform::flip_horizontal());
  EXPECT_EQ(list->get_box(), box);
  EXPECT_NEAR(list->get_point(0).x, -centre.x, 1e-9);
  EXPECT_NEAR(list->get_anchor().x, -centre.x + list->outer_size().x / 2, 1e-9);
}

TEST_F(ResultsList, StyleSettersAreMergedStepsAndUnchangedOnesNone) {
  auto list = add_list();
  // The setters take k so that 0 and 1 give two different values, and k = 0 must already differ
  // from the default or the first call would record no step. For the symbols, which are shown by
  // default, k = 0 therefore means hidden.
  struct Case {
    const char* step;
    std::function<void(GResultsList&, int)> set;
  } cases[] = {
      {"results-list:color", [](GResultsList& l, int k) { l.set_color(ElementColor::from_index(k + 1)); }},
      {"results-list:background-color",
       [](GResultsList& l, int k) { l.set_background_color(ElementColor::from_index(k + 2)); }},
      {"results-list:line-width", [](GResultsList& l, int k) { l.set_line_width(k + 4); }},
      {"results-list:line-width-magnification",
       [](GResultsList& l, int k) { l.set_line_width_magnification(k + 2); }},
      {"results-list:font-base-size", [](GResultsList& l, int k) { l.set_font_base_size(k + 5); }},
      {"results-list:font-magnification", [](GResultsList& l, int k) { l.set_font_magnification(k + 2); }},
      {"results-list:show-symbols", [](GResultsList& l, int k) { l.set_show_symbols(k % 2 != 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    const int before = steps();
    c.set(*list, 0);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_TRUE(last_step_is(c.step, list.get()));
    // The same value again must add no step. The different value after it is merged into the step
    // already there, so the count stays at before + 1 in both checks, for different reasons.
    c.set(*list, 0);
    EXPECT_EQ(steps(), before + 1);
    c.set(*list, 1);
    EXPECT_EQ(steps(), before + 1);
  }
}

TEST_F(ResultsList, TheAutomaticBackgroundKeepsTheStoredColour) {
  auto list = add_list();
  const int before = steps();
  // A new list already has the automatic background, so the call reports no change and records
  // nothing.
  EXPECT_FALSE(list->set_auto_background_color());
  EXPECT_EQ(steps(), before);
  // Without an explicit background the getter derives one from colour index 0, the list's default
  // colour.
  EXPECT_EQ(list->get_background_color(), ElementColor::from_index(0).resolved(true, 0, false));
  EXPECT_TRUE(list->set_background_color(ElementColor::from_index(3)));
  EXPECT_FALSE(list->set_background_color(ElementColor::from_index(3)));
  EXPECT_TRUE(list->set_auto_background_color());
  EXPECT_TRUE(last_step_is("results-list:auto-background-color", list.get()));
  EXPECT_FALSE(list->has_explicit_background_color());
  // Returns true although index 3 was the last explicit colour: leaving the automatic mode is a
  // change in itself, even when the colour is the same.
  EXPECT_TRUE(list->set_background_color(ElementColor::from_index(3)));
  EXPECT_EQ(list->get_background_color(), ElementColor::from_index(3));
}

TEST_F(ResultsList, FileObjectsWithAndWithoutABackground) {
  for (bool background : {false, true}) {
    SCOPED_TRACE(background);
    // Both coordinates are exact binary fractions, so the anchor can be compared with EXPECT_EQ
    // after the round trip.
    auto list = add_list(GPoint(321.5, 123.25));
    list->set_color(ElementColor::from_index(2));
    // Alpha 0 makes the colour fully transparent, yet it still counts as an explicit background,
    // is written and raises the required version from 4 to 11.
    if (background) list->set_background_color(ElementColor::from_argb(0, 1, 2, 3));
    const nlohmann::json j = write_json(*list);
    EXPECT_EQ(j["class"], "results-list");
    EXPECT_EQ(j["style"].contains("background-color"), background);
    EXPECT_FALSE(j["style"].contains("line-width-magnification"));
    EXPECT_FALSE(j["style"].contains("font-magnification"));
    EXPECT_EQ(required(*list), background ? 11 : 4);
    // The same object is read as either version with the same result; a background is taken even
    // from an object read as version 4.
    for (CoreVersion version : {4, 11}) {
      std::vector<std::string> problems;
      auto back = read_json<GResultsList>(j, "list", version, kAllJson, &problems);
      EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
      EXPECT_EQ(write_json(*back), j);
      EXPECT_EQ(back->get_anchor(), list->get_anchor());
      EXPECT_EQ(back->has_explicit_background_color(), background);
      // A magnification of 1 is left out of the file, so the reader has to supply it.
      EXPECT_EQ(back->get_line_width_magnification(), 1.0);
    }
  }
}

TEST_F(ResultsList, DamagedFileObjects) {
  auto list = add_list();
  list->set_line_width(5);
  nlohmann::json j = write_json(*list);
  // One missing key is reported by its path and leaves the default colour, while the rest of the
  // style, here the line width of 5, is still read.
  j["style"].erase("color");
  std::vector<std::string> problems;
  auto back = read_json<GResultsList>(j, "list", 11, kAllJson, &problems);
  EXPECT_EQ(problems, (std::vector<std::string>{"list/style/color: node does not exist"}));
  EXPECT_EQ(back->get_color(), ElementColor::from_index(0));
  EXPECT_EQ(back->get_line_width(), 5);
  j.erase("style");
  auto bare = std::make_shared<GResultsList>();
  // Set beforehand to tell two cases apart: without a style object the reader leaves the explicit
  // background in place, while a style that lacks the background key clears it.
  bare->set_background_color(ElementColor::from_index(4));
  JsonParser parser(j, "list");
  bare->readJson(parser, 11, kAllJson);
  EXPECT_EQ(json_problems(parser), (std::vector<std::string>{"list/style: node does not exist"}));
  EXPECT_TRUE(bare->has_explicit_background_color());
  // A style without a background switches to the automatic one.
  nlohmann::json k = write_json(*list);
  JsonParser again(k, "list");
  bare->readJson(again, 11, kAllJson);
  EXPECT_FALSE(bare->has_explicit_background_color());
}

TEST_F(ResultsList, DetachingDropsTheSubscriptions) {
  auto list = add_list();
  // Counted while the list is attached. After it is detached and a counter is added, the number
  // must not have grown.
  const size_t added_listeners = core->element_added_listeners().size();
  list->setEditCore(nullptr);
  EXPECT_EQ(list->get_drag_interaction().get_editcore(), nullptr);
  EXPECT_EQ(list->get_activate_interaction().get_editcore(), nullptr);
  add_counter(named("g"));
  EXPECT_TRUE(list->get_rows().empty());
  EXPECT_LE(core->element_added_listeners().size(), added_listeners);
  // A document that goes first detaches the list, which then outlives it.
  auto other = std::make_shared<EditCore>();
  auto kept = std::make_shared<GResultsList>();
  other->add_element(kept);
  // Releases the last reference to the document while kept still owns the list, so the list's back
  // pointer has to be cleared or it would dangle.
  other.reset();
  EXPECT_EQ(kept->get_edit_core(), nullptr);
}

TEST_F(ResultsList, SettingsCopyTheLookAndTheAnchorOnlyWithItsBit) {
  auto source = std::make_shared<GResultsList>();
  source->set_anchor(GPoint(9, 9));
  source->set_color(ElementColor::from_index(5));
  source->set_font_base_size(3);
  source->set_show_symbols(false);
  auto list = add_list(GPoint(1, 1));
  // 1790 is even, so the lowest bit is clear and the anchor stays at (1, 1); the call with flags 1
  // below then copies it. The look comes over with the first call.
  list->copy_settings_from(source, 1790, {});
  EXPECT_EQ(list->get_color(), ElementColor::from_index(5));
  EXPECT_EQ(list->get_font_base_size(), 3);
  EXPECT_FALSE(list->get_show_symbols());
  EXPECT_EQ(list->get_anchor(), GPoint(1, 1));
  list->copy_settings_from(source, 1, {});
  EXPECT_EQ(list->get_anchor(), GPoint(9, 9));
  // A new instance starts from the defaults, not from the colour just copied into this list.
  EXPECT_EQ(std::dynamic_pointer_cast<GResultsList>(list->new_instance())->get_color(), ElementColor::from_index(0));
}

TEST_F(ResultsList, HidingItsValuesHidesTheList) {
  auto list = add_list();
  list->hide_value_labels();
  EXPECT_TRUE(list->is_hidden());
  SnapElementList snaps;
  list->add_snap_elements(snaps, 0);
  std::vector<InteractionEntry> entries;
  list->collect_interactions(entries);
  EXPECT_EQ(entries.size(), 1u);
  list->set_active(true);
  // The vector is reused, so it is emptied for the second count to cover only the entries of the
  // active list: two instead of one.
  entries.clear();
  list->collect_interactions(entries);
  EXPECT_EQ(entries.size(), 2u);
}

}  // namespace GResultsListTest_ns
