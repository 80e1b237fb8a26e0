/*
 * Checks what the element base class does by itself and what it passes on to its subclasses, its
 * labels and its document: defaults, point access, redraw requests, copying of settings, label
 * lookup, the transform of a reference and the texts of a tag. The test elements and labels record
 * the calls that reach them, and TestElementHost plays the document, so the tests can compare
 * calls as well as results. An element that was never added to a host has no document, and several
 * tests end with that case. Some methods need the element to be owned by a shared_ptr, which is
 * why it isn't always a plain local.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "editcore/element/BareElement.h"
#include "editcore/element/GElement.h"
#include "editcore/support/FakeTextureManager.h"
#include "editcore/labels/Label.h"
#include "editcore/support/TestElement.h"
#include "editcore/support/TestElementHost.h"
#include "editcore/support/TestReference.h"
#include "editcore/support/TestTagSpec.h"

namespace {

// Label types as their bits nest: every type holds its parents' bits.
constexpr LabelType kLength = 0x3;
constexpr LabelType kEdge = 0x7;
// 0x20F contains all bits of kEdge (0x7) and of kLength (0x3), so a search for a width can fall
// back first to an edge label and then to a length label.
constexpr LabelType kWidth = 0x20F;
// 0x21 and the angle's 0x41 share only the root bit 0x1 with each other and with kLength, so these
// types meet nowhere below the root.
constexpr LabelType kArea = 0x21;
constexpr LabelType kAngle = 0x41;

// The change counter starts one ahead of the issued counter, 2 against 1, so a new element already
// counts as changed and the first rendering pass picks it up without a call to needs_redraw.
TEST(GElement, NewElementDefaults) {
  BareElement e;
  EXPECT_TRUE(e.has_changed_since_render());
  EXPECT_EQ(e.get_change_counter(), 2);
  EXPECT_EQ(e.get_issued_counter(), 1);
  EXPECT_EQ(e.get_taken_counter(), 0);
  EXPECT_EQ(e.get_id(), 0);
  EXPECT_EQ(e.get_reference_id(), 0);
  EXPECT_EQ(e.get_lock_bits(), 0);
  EXPECT_TRUE(e.has_selection());
  EXPECT_FALSE(e.is_hidden());
  EXPECT_FALSE(e.is_active());
  EXPECT_EQ(e.get_preset(), "");
  EXPECT_TRUE(e.get_properties().empty());
  EXPECT_EQ(e.get_edit_core(), nullptr);
}

// These are the answers a class gets when it overrides nothing beyond what it must.
TEST(GElement, BaseAnswers) {
  BareElement e;
  EXPECT_EQ(e.get_color(), ElementColor::from_index(0));
  EXPECT_EQ(e.get_line_width_magnification(), 1);
  EXPECT_EQ(e.get_size_limit(), 99.99);
  EXPECT_EQ(e.get_magnifier_direction(0), MagnifierDirection());
  EXPECT_FALSE(e.get_active_label().has_value());
  EXPECT_FALSE(e.delete_selection());
  EXPECT_FALSE(e.is_reference());
  EXPECT_TRUE(e.can_attach_to_reference());
  const ActivationDistance d = e.get_activation_distance(1, GPoint(3, 4));
  EXPECT_EQ(d.priority, 2);
  // With the largest finite double as its distance, the element loses against any candidate that
  // reports a smaller one.
  EXPECT_EQ(d.distance, std::numeric_limits<double>::max());
  // Whether there is a box is told by present; the coordinates are a fixed filler then and mean
  // nothing.
  const OptionalBoundingBox box = e.get_bounding_box();
  EXPECT_FALSE(box.present);
  EXPECT_EQ(box.box, BoundingBox(0, 0, -1, -1));
  const MultiValue m = e.get_font_magnification_multi();
  EXPECT_TRUE(m.uniform);
  EXPECT_EQ(m.value, 1);
  EXPECT_FALSE(e.set_font_base_size(3));
  FakeTextureManager textures;
  EXPECT_TRUE(e.request_auxiliary_textures(textures).ok());
  EXPECT_TRUE(textures.requests.empty());
  EXPECT_TRUE(e.get_auxiliary_files().empty());
  EXPECT_EQ(e.new_instance()->get_category(), 0);
}

TEST(GElement, FontSizeIsBaseTimesMagnification) {
  TestElement e;
  e.font_base_size = 12;
  e.font_magnification = 1.5;
  EXPECT_EQ(e.get_font_size(), 18);
}

TEST(GElement, PointsInIndexOrder) {
  BareElement e;
  e.num_points = 3;
  EXPECT_EQ(e.get_points(), (std::vector<GPoint>{{0, 0}, {1, 10}, {2, 20}}));
  // The base drops the second argument of the two _ext getters, and both end at the get_point of
  // the class, which knows only the index.
  EXPECT_EQ(e.get_display_point_ext(2, 1), GPoint(2, 20));
  EXPECT_EQ(e.get_point_ext(1, 1), GPoint(1, 10));
  const GPoint a(5, 5), b(7, 7);
  // Index 2 is passed first, yet set_point gets 0 before 2: the points are set in ascending order
  // of index, whatever order the caller lists them in.
  e.set_points({{2, a}, {0, b}});
  ASSERT_EQ(e.set_calls.size(), 2u);
  EXPECT_EQ(e.set_calls[0].first, 0);
  EXPECT_EQ(e.set_calls[0].second, b);
  EXPECT_EQ(e.set_calls[1].first, 2);
  // set_point_ext ends at the class's set_point.
  e.set_point_ext(4, 1, a);
  EXPECT_EQ(e.set_calls.back().first, 4);
}

// An element whose class overrides only set_point_ext, or neither of the
// two point setters (as a kind whose editing comes later).
class PointSetterElement : public GElement {
 public:
  explicit PointSetterElement(bool overrides_ext) : overrides_ext_(overrides_ext) {}
  int get_category() const override { return 0; }
  void collect_interactions(std::vector<InteractionEntry>&) override {}
  void draw(EditCoreGraphics&, uint64_t) override {}
  int get_num_points() const override { return 2; }
  void set_point_ext(int index, int mode, const GPoint& point) override {
    // Without an override of its own the call goes back to the base, which has no overriding
    // setter to end at. This is the case in which two forwarding defaults could call each other
    // for ever.
    if (!overrides_ext_) return GElement::set_point_ext(index, mode, point);
    calls.push_back({index, mode});
  }
  std::vector<std::pair<int, int>> calls;

 private:
  bool overrides_ext_;
};

// The base set_point forwards to set_point_ext with mode 0, and the base set_point_ext forwards to
// set_point. A class that overrides neither must see the chain end, not recurse. In the first row
// the three calls therefore arrive once each, as (1, 0), (0, 3) and, through set_points, (1, 0);
// in the second nothing arrives.
TEST(GElement, PointSettersForwardOnceAndNeverInACircle) {
  struct Row {
    bool overrides_ext;
    std::vector<std::pair<int, int>> calls;  // (index, mode) that reach the class
  };
  const Row rows[] = {
      {true, {{1, 0}, {0, 3}, {1, 0}}},
      {false, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.overrides_ext);
    PointSetterElement e(row.overrides_ext);
    e.set_point(1, GPoint(1, 2));
    e.set_point_ext(0, 3, GPoint(3, 4));
    e.set_points({{1, GPoint(5, 6)}});
    EXPECT_EQ(e.calls, row.calls);
  }
  // A class whose set_point_ext sets points of another element still reaches it.
  BareElement other;
  // The call to the target runs while the relay's own set_point is still being forwarded. Whatever
  // ends the circle must therefore apply to one element only; a stop shared by all elements would
  // swallow the call to other.
  struct Relay : PointSetterElement {
    explicit Relay(GElement* target) : PointSetterElement(true), target_(target) {}
    void set_point_ext(int index, int mode, const GPoint& point) override {
      PointSetterElement::set_point_ext(index, mode, point);
      target_->set_point_ext(index, mode, point);
    }
    GElement* target_;
  } relay(&other);
  relay.set_point(1, GPoint(7, 8));
  ASSERT_EQ(other.set_calls.size(), 1u);
  EXPECT_EQ(other.set_calls[0].second, GPoint(7, 8));
}

// Setting the id that is already there, be it the initial 0 or 4 for the second time, is no change
// and doesn't reach the hook.
TEST(GElement, ReferenceIdChangeCallsTheHookOnce) {
  TestElement e;
  e.set_reference_id(0);
  EXPECT_TRUE(e.reference_changes.empty());
  e.set_reference_id(4);
  e.set_reference_id(4);
  EXPECT_EQ(e.reference_changes, std::vector<int32_t>{4});
  EXPECT_EQ(e.get_reference_id(), 4);
}

// The first call sets false on an element that is already inactive and still gives a request, so
// two calls make two entries.
TEST(GElement, ActiveFlagAlwaysAsksForARedraw) {
  TestElementHost host;
  auto e = std::make_shared<BareElement>();
  host.add(e);
  e->set_active(false);
  e->set_active(true);
  EXPECT_TRUE(e->is_active());
  EXPECT_EQ(host.redraw_requests, (std::vector<int>{1, 1}));
  EXPECT_EQ(e->get_change_counter(), 2);  // no new snapshot needed
}

// The flag starts as true and has_selection answers with it. The control hears of changes only: of
// the calls true, false, false, true, just the second and the fourth are passed on.
TEST(GElement, OptionFlagTellsTheControlOnChange) {
  TestElementHost host;
  host.control = std::make_unique<TestUIControl>();
  auto e = std::make_shared<BareElement>();
  host.add(e);
  e->set_option_flag(true);
  e->set_option_flag(false);
  e->set_option_flag(false);
  e->set_option_flag(true);
  EXPECT_EQ(host.control->option_changes, (std::vector<bool>{false, true}));
  host.control.reset();
  e->set_option_flag(false);  // no control: only stored
  EXPECT_FALSE(e->has_selection());
  BareElement alone;
  alone.set_option_flag(false);
  EXPECT_FALSE(alone.has_selection());
}

// ------------------------------------------------------------------ copying settings

struct CopyCase {
  const char* name;
  uint32_t flags;
  // Whether the source has a line width at all. Without one, no flag copies any of the widths.
  bool source_line_width;
  bool expect_color;
  bool expect_widths;
};

// Flag 0x2 copies the colour and, if the source has a line width, the widths along with it. Flags
// 0x4 and 0x8 each copy the widths without the colour. Line width, magnification and outline width
// go together, so one expectation covers all three.
TEST(GElementCopySettings, ColourAndLineWidthsByFlags) {
  const CopyCase cases[] = {
      {"colour_without_source_width", 0x2, false, true, false},
      {"colour_with_source_width", 0x2, true, true, true},
      {"width_flag_4", 0x4, true, false, true},
      {"width_flag_8", 0x8, true, false, true},
      {"width_flag_without_source_width", 0x4, false, false, false},
      {"nothing", 0x0, true, false, false},
  };
  for (const auto& c : cases) {
    auto source = std::make_shared<TestElement>();
    source->color = ElementColor::from_index(5);
    source->with_line_width = c.source_line_width;
    source->line_width = 3;
    source->line_width_magnification = 2;
    source->outline_width = 0.75;
    TestElement target;
    target.copy_settings_from(source, c.flags, {});
    EXPECT_EQ(target.color == ElementColor::from_index(5), c.expect_color) << c.name;
    EXPECT_EQ(target.line_width == 3, c.expect_widths) << c.name;
    EXPECT_EQ(target.line_width_magnification == 2, c.expect_widths) << c.name;
    EXPECT_EQ(target.outline_width == 0.75, c.expect_widths) << c.name;
  }
}

TEST(GElementCopySettings, LabelsTakeTheSourceLabelOfTheirType) {
  auto source = std::make_shared<TestElement>();
  // Added before the area label, which makes it the one that a search at the root finds.
  auto source_length = source->add_label(kLength);
  auto source_area = source->add_label(kArea);
  TestElement target;
  auto width = target.add_label(kWidth);    // finds the source's length label
  auto angle = target.add_label(kAngle);    // finds nothing of its own: the root finds the first
  auto hidden = target.add_label(kLength, true);
  // Flag 0x2 concerns the element's own colour and is held back from the labels, so they are
  // expected to see 0x10 alone.
  target.copy_settings_from(source, 0x10 | 0x2, {});
  ASSERT_EQ(width->copies.size(), 1u);
  EXPECT_EQ(width->copies[0].first, source_length.get());
  EXPECT_EQ(width->copies[0].second, 0x10u);
  ASSERT_EQ(angle->copies.size(), 1u);
  EXPECT_EQ(angle->copies[0].first, source_length.get());
  EXPECT_TRUE(hidden->copies.empty());
  (void)source_area;
}

// The flags 0x10, 0x20, 0x40 and 0x400 are the ones passed on here. 0x1 and 0x800, the latter for
// the reference id, are added each time and must be masked out before the label gets its copy
// call.
TEST(GElementCopySettings, LabelFlagsPassOnMasked) {
  for (uint32_t flag : {0x10u, 0x20u, 0x40u, 0x400u}) {
    auto source = std::make_shared<TestElement>();
    source->add_label(kLength);
    TestElement target;
    auto l = target.add_label(kLength);
    target.copy_settings_from(source, flag | 0x1 | 0x800, {});
    ASSERT_EQ(l->copies.size(), 1u) << flag;
    EXPECT_EQ(l->copies[0].second, flag);
  }
}

// When the source has a font but no visible label, flag 0x40 copies the font size and
// magnification from element to element, and the target's label gets no copy call. The source's
// only label is hidden and so doesn't count.
TEST(GElementCopySettings, FontsFromASourceWithoutVisibleLabels) {
  auto source = std::make_shared<TestElement>();
  source->with_font = true;
  source->font_base_size = 20;
  source->font_magnification = 1.25;
  source->add_label(kLength, true);
  TestElement target;
  auto l = target.add_label(kLength);
  target.copy_settings_from(source, 0x40, {});
  EXPECT_EQ(target.font_base_size, 20);
  EXPECT_EQ(target.font_magnification, 1.25);
  EXPECT_TRUE(l->copies.empty());
  // A source without font and labels gives nothing.
  auto plain = std::make_shared<TestElement>();
  TestElement other;
  other.copy_settings_from(plain, 0x40, {});
  EXPECT_EQ(other.font_base_size, 12);
}

// Each call uses one flag to show its effect alone: 0x200 goes to the labels, where the width
// falls back to the source's edge label, 0x800 copies the reference id and 0x1000 the properties.
TEST(GElementCopySettings, LabelTypeFallbackReferenceAndProperties) {
  auto source = std::make_shared<TestElement>();
  auto source_edge = source->add_label(kEdge);
  source->set_reference_id(9);
  MetaProperty p;
  p.set_id("tag");
  p.set_enum("x");
  source->set_property(p);
  TestElement target;
  MetaProperty own;
  own.set_id("own");
  own.set_integer(1);
  target.set_property(own);
  auto width = target.add_label(kWidth);
  target.copy_settings_from(source, 0x200, {});
  ASSERT_EQ(width->copies.size(), 1u);
  EXPECT_EQ(width->copies[0], std::make_pair(static_cast<const GElement*>(source_edge.get()), 0x200u));
  EXPECT_EQ(target.get_reference_id(), 0);
  target.copy_settings_from(source, 0x800, {});
  // The id is copied as a plain number: neither element has a document here, so nothing looks up
  // whether an element 9 exists.
  EXPECT_EQ(target.get_reference_id(), 9);
  EXPECT_TRUE(target.has_property("own"));
  target.copy_settings_from(source, 0x1000, {});
  // Copying replaces the whole set of properties, so "own" is gone. Reading properties from JSON
  // differs in this, as it keeps those it doesn't name.
  EXPECT_FALSE(target.has_property("own"));
  EXPECT_EQ(target.get_properties().size(), 1u);
  EXPECT_EQ(target.get_property("tag"), p);
  target.copy_settings_from(nullptr, 0x7FFF, {});  // no source: nothing
  EXPECT_EQ(target.get_reference_id(), 9);
}

// The style goes from label a to the other labels of the same type in the element, and a itself
// must not be copied onto itself. The third argument decides whether hidden labels take part.
// 0x470 is 0x400, 0x40, 0x20 and 0x10 together and arrives whole.
TEST(GElementCopySettings, CopyLabelStyleSkipsTheSource) {
  TestElement e;
  auto a = e.add_label(kLength);
  auto b = e.add_label(kLength);
  auto hidden = e.add_label(kLength, true);
  auto area = e.add_label(kArea);
  e.copy_label_style(kLength, a, false, 0x470, {"k"});
  EXPECT_TRUE(a->copies.empty());
  ASSERT_EQ(b->copies.size(), 1u);
  EXPECT_EQ(b->copies[0], std::make_pair(static_cast<const GElement*>(a.get()), 0x470u));
  EXPECT_TRUE(hidden->copies.empty());
  EXPECT_TRUE(area->copies.empty());
  e.copy_label_style(kLength, a, true, 0x10, {});
  EXPECT_EQ(hidden->copies.size(), 1u);
}

// ------------------------------------------------------------------ label lookup

struct LookupCase {
  const char* name;
  std::vector<std::pair<LabelType, bool>> labels;  // type, hidden
  LabelType mask;
  int expected;  // index of the label found, -1 for none
};

// The search tries the mask itself and then its parent types up to the root, and a nearer type
// wins over a label that was added earlier: for a width, the edge label at index 1 beats the
// length label at index 0. A label matches when its type contains the bits looked for, so mask
// 0x20 finds the area label 0x21, while the length label 0x3 doesn't match it.
TEST(GElementLabels, LookupWalksUpToTheRoot) {
  const LookupCase cases[] = {
      {"width_finds_length", {{kLength, false}}, kWidth, 0},
      {"area_finds_length_at_root", {{kLength, false}}, kArea, 0},
      {"exact_type_first", {{kLength, false}, {kWidth, false}}, kWidth, 1},
      {"edge_before_length", {{kLength, false}, {kEdge, false}}, kWidth, 1},
      {"hidden_are_skipped", {{kWidth, true}, {kLength, false}}, kWidth, 1},
      {"only_hidden", {{kLength, true}}, kLength, -1},
      {"no_labels", {}, kWidth, -1},
      {"root", {{kArea, false}}, kLabelTypeAny, 0},
      // Masks without the root bit end at 0 instead of walking for ever.
      {"zero_mask", {{kLength, false}}, 0, -1},
      {"mask_without_root_bit", {{kLength, false}}, 0x20, -1},
      {"mask_without_root_bit_matching", {{kArea, false}}, 0x20, 0},
  };
  for (const auto& c : cases) {
    TestElement e;
    for (const auto& [type, hidden] : c.labels) e.add_label(type, hidden);
    const auto found = e.get_label_by_type(c.mask);
    // Tested before the cast below, since -1 as a size_t would be a huge index.
    if (c.expected < 0) {
      EXPECT_EQ(found, nullptr) << c.name;
    } else {
      EXPECT_EQ(found, e.labels[static_cast<size_t>(c.expected)]) << c.name;
    }
  }
}

// Lookup and copying of settings pass over hidden labels, but a style set by name reaches them, so
// a label that is shown again later already has it.
TEST(GElementLabels, BoolStyleReachesHiddenLabelsToo) {
  TestElement e;
  auto a = e.add_label(kLength);
  auto b = e.add_label(kArea, true);
  e.set_bool_style("label:show-unit", false);
  EXPECT_EQ(a->bool_styles, (std::vector<std::pair<std::string, bool>>{{"label:show-unit", false}}));
  EXPECT_EQ(b->bool_styles, a->bool_styles);
}

// Three things must hold together: the element is active, the label is active and the label is
// visible. The answer is the label's id, here 7, not its position in the list, which would be 1.
TEST(GElementLabels, ActiveLabelOnlyWhileActive) {
  TestElement e;
  e.add_label(kLength);
  auto second = e.add_label(kLength);
  second->set_id(7);
  second->set_active(true);
  EXPECT_FALSE(e.get_active_label().has_value());
  e.set_active(true);
  EXPECT_EQ(e.get_active_label(), std::optional<int>(7));
  second->set_hidden(true);
  EXPECT_FALSE(e.get_active_label().has_value());
}

// Mode none overwrites the chosen background colour with a transparent one and turns the automatic
// colour off. Going on to the solid rectangle turns the automatic colour on but doesn't bring the
// earlier colour back. Hidden labels follow both changes.
TEST(GElementLabels, DisplayModeSetsEveryTextLabel) {
  auto e = std::make_shared<TestElement>();
  auto a = e->add_label(kLength);
  auto b = e->add_label(kArea, true);
  a->set_background_color(ElementColor::from_index(3));
  e->set_label_display_mode(kLabelDisplayModeNone);
  for (const auto& l : {a, b}) {
    EXPECT_EQ(l->get_background_color(), ElementColor::from_rgba(0, 0, 0, 0));
    EXPECT_FALSE(l->is_automatic_background_color());
    EXPECT_EQ(l->get_background_mode(), Label_TextBase::BackgroundMode_None);
  }
  EXPECT_EQ(e->get_label_display_mode(), kLabelDisplayModeNone);
  e->set_label_display_mode(kLabelDisplayModeSolidRectangle);
  for (const auto& l : {a, b}) {
    EXPECT_TRUE(l->is_automatic_background_color());
    EXPECT_EQ(l->get_background_mode(), Label_TextBase::BackgroundMode_SolidRectangle);
    EXPECT_EQ(l->get_chosen_background_color(), ElementColor::from_rgba(0, 0, 0, 0));  // left as it was
  }
  EXPECT_EQ(e->get_label_display_mode(), kLabelDisplayModeSolidRectangle);
  // 2 and 3 are answers that get_label_display_mode gives for mixed labels and for no labels. They
  // aren't modes that can be set, so like the out-of-range numbers they change nothing.
  for (LabelDisplayModeForStyleDialog other : {2, 3, -1, 99}) {
    e->set_label_display_mode(other);
    EXPECT_EQ(a->get_background_mode(), Label_TextBase::BackgroundMode_SolidRectangle) << other;
    EXPECT_TRUE(a->is_automatic_background_color()) << other;
  }
}

// One mode shared by all labels is the answer itself, differing modes give 2 and an element
// without labels gives 3. The row with the odd one last shows that the fold goes through to the
// end of the list.
TEST(GElementLabels, DisplayModeFold) {
  struct {
    const char* name;
    std::vector<uint8_t> modes;
    LabelDisplayModeForStyleDialog expected;
  } cases[] = {{"no_labels", {}, 3}, {"one_none", {0}, 0}, {"all_solid", {1, 1, 1}, 1}, {"mixed", {0, 1}, 2},
               {"mixed_late", {1, 1, 0}, 2}};
  for (const auto& c : cases) {
    // Owned by a shared_ptr because get_label_display_mode throws std::bad_weak_ptr for an element
    // that isn't.
    auto e = std::make_shared<TestElement>();
    bool hide = false;
    for (uint8_t m : c.modes) {
      e->add_label(kLength, hide)->set_background_mode(m);
      hide = !hide;  // hidden labels count too
    }
    EXPECT_EQ(e->get_label_display_mode(), c.expected) << c.name;
  }
}

// These methods need a shared pointer to the element itself, and for a plain local object that
// ends in std::bad_weak_ptr. The document is set directly because host.add is given shared
// pointers.
TEST(GElementLabels, OutsideSharedOwnershipIsAProgrammingError) {
  TestElement e;
  EXPECT_THROW(e.get_label_display_mode(), std::bad_weak_ptr);
  TestElementHost host;
  host.first_template = TestTagTemplate{std::make_shared<TestTagSpec>("tag"), ""};
  e.setEditCore(&host);
  EXPECT_THROW(e.get_tag_property_spec(), std::bad_weak_ptr);
  EXPECT_THROW(e.get_tag_display_text(), std::bad_weak_ptr);
  // This also keeps e from pointing to a destroyed host: host is declared after e and so is
  // destroyed before it.
  e.setEditCore(nullptr);
  EXPECT_EQ(e.get_tag_property_spec(), nullptr);  // without a document nothing is asked
}

// ------------------------------------------------------------------ references

TEST(GElementReference, TransformAndValidity) {
  TestElementHost host;
  auto reference = std::make_shared<TestReference>();
  reference->transform.set_uniform_scale(2);  // image (u, v) -> (2(u - 1), 2(v - 1))
  auto other = std::make_shared<TestElement>();
  auto e = std::make_shared<TestElement>();
  host.add(reference);
  host.add(other);
  host.add(e);

  struct {
    const char* name;
    int32_t reference_id;
    bool reference_valid;
    bool expect_valid_reference;
    // The bytes tell whether the reference id could be resolved, not whether the reference is
    // usable. No reference and a reference that is invalid at the moment both give 1; an id that
    // leads to an ordinary element or to nothing gives 0.
    uint8_t expect_valid_bytes;  // 1 both set, 0 both clear
    bool expect_reference_matrix;
  } cases[] = {
      {"none", 0, true, false, 1, false},
      {"valid_reference", reference->get_id(), true, true, 1, true},
      {"invalid_reference", reference->get_id(), false, false, 1, true},
      {"not_a_reference", other->get_id(), true, false, 0, false},
      {"missing", 99, true, false, 0, false},
  };
  for (const auto& c : cases) {
    reference->valid = c.reference_valid;
    e->set_reference_id(c.reference_id);
    EXPECT_EQ(e->has_valid_reference(), c.expect_valid_reference) << c.name;
    const PlaneTransform t = e->get_reference_transform();
    EXPECT_EQ(t.valid[0], c.expect_valid_bytes) << c.name;
    EXPECT_EQ(t.valid[1], c.expect_valid_bytes) << c.name;
    // The matrix of the reference is handed out even while the reference is invalid, so a caller
    // who needs a usable one must ask has_valid_reference.
    if (c.expect_reference_matrix) {
      // 2(3 - 1) is 4 in both coordinates, while the identity would leave (3, 3), so the point
      // tells the two transforms apart.
      EXPECT_EQ(t.image_to_plane(GPoint(3, 3)), GPoint(4, 4)) << c.name;
    }
  }
  // Without a document: identity, never valid.
  TestElement alone;
  alone.set_reference_id(reference->get_id());
  EXPECT_FALSE(alone.has_valid_reference());
  const PlaneTransform t = alone.get_reference_transform();
  EXPECT_TRUE(t.is_valid());
  EXPECT_EQ(t.image_to_plane(GPoint(3, 4)), GPoint(3, 4));
}

// ------------------------------------------------------------------ tags

TEST(GElementTags, SpecificationDisplayAndValueTexts) {
  // The value text is the stored value, "v1", and the display text is what the specification maps
  // it to, "Value one". Both need the whole chain of entity, applied templates, template,
  // specification and property; one missing link makes both empty, without an error.
  struct {
    const char* name;
    bool has_entity, applies, has_template, has_spec;
    const char* property_kind;  // "enum", "empty-enum", "string" or "" for none
    const char* display;
    const char* value;
  } cases[] = {
      {"enum_value", true, true, true, true, "enum", "Value one", "v1"},
      {"string_value", true, true, true, true, "string", "Value one", "v1"},
      {"empty_enum", true, true, true, true, "empty-enum", "", ""},
      {"no_property", true, true, true, true, "", "", ""},
      {"template_without_spec", true, true, true, false, "enum", "", ""},
      {"no_template", true, true, false, false, "enum", "", ""},
      {"not_applied", true, false, true, true, "enum", "", ""},
      {"no_entity", false, true, true, true, "enum", "", ""},
  };
  for (const auto& c : cases) {
    TestElementHost host;
    host.has_entity = c.has_entity;
    host.applies_templates = c.applies;
    if (c.has_template) {
      std::shared_ptr<MetaPropertySpec> spec;
      // The specification is for the id "tag", the same id under which the property is stored
      // below.
      if (c.has_spec) spec = std::make_shared<TestTagSpec>("tag", std::map<std::string, std::string>{{"v1", "Value one"}});
      host.first_template = TestTagTemplate{spec, "custom:tag"};
    }
    auto e = std::make_shared<TestElement>();
    host.add(e);
    const std::string kind = c.property_kind;
    if (!kind.empty()) {
      MetaProperty p;
      p.set_id("tag");
      if (kind == "enum") p.set_enum("v1");
      if (kind == "empty-enum") p.set_enum("");
      if (kind == "string") p.set_string("v1");
      e->set_property(p);
    }
    EXPECT_EQ(e->get_tag_display_text(), c.display) << c.name;
    EXPECT_EQ(e->get_tag_value_text(), c.value) << c.name;
    // The specification is found whether or not the element has a value for it, so the rows with
    // an empty or absent property expect one although both texts are empty. has_template isn't
    // needed in the condition, because the row without a template has has_spec false as well.
    EXPECT_EQ(e->get_tag_property_spec() != nullptr, c.has_entity && c.applies && c.has_spec) << c.name;
  }
}

TEST(GElementTags, TemplateIsAskedWithTheElement) {
  TestElementHost host;
  host.first_template = TestTagTemplate{std::make_shared<TestTagSpec>("tag"), "custom:tag"};
  auto e = std::make_shared<TestElement>();
  host.add(e);
  e->get_tag_property_spec();
  ASSERT_EQ(host.spec_requests.size(), 1u);
  // The host kept a weak pointer, and locking it must give this very element, not a copy.
  EXPECT_EQ(host.spec_requests[0].lock(), e);
  EXPECT_EQ(e->get_tag_label_type(), "custom:tag");
  // The template is changed after it was first asked, and the next call must see the change, so
  // the label type can't be remembered from an earlier answer. An empty type, a missing template
  // and a missing document all give an empty string.
  host.first_template->tag_label_type = "";
  EXPECT_EQ(e->get_tag_label_type(), "");
  host.first_template.reset();
  EXPECT_EQ(e->get_tag_label_type(), "");
  TestElement alone;
  EXPECT_EQ(alone.get_tag_label_type(), "");
}

}  // namespace
