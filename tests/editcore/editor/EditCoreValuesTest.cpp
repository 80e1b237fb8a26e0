// Bluetooth values written into the active element, label styles copied to
// every element, the layer queries of the frame and the snap distance.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "base/core/VNError_BluetoothError.h"
#include "base/json/JsonParser.h"
#include "editcore/element/ElementClassTable.h"
#include "editcore/editor/EditCoreValueObserver.h"
#include "editcore/undo/UndoOp.h"
#include "editcore/element/LabelDisplayMode.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/LabelType.h"
#include "editcore/support/TestPreferences.h"
#include "editcore/editor/EditCoreFixture.h"

namespace {

// Puts elements into the editing core of the Values fixture, calls the core and compares values,
// labels, undo steps and redraws before and after. A Bluetooth value takes the longest path:
// dimension_of builds it, the core hands it to the active element, DimensionElement passes it on
// to its label and counts the call, and CountingObserver counts the write on the core's side. An
// element has to be activated before a value can reach it. After an undo the tests fetch the
// element from the core again, because the pointer they held no longer stands for the document's
// element.
DimensionValue value_of(UnitClass c, double v) {
  DimensionValue d;
  d.unit_class = c;
  d.value = v;
  d.undefined = false;
  return d;
}

// Builds the value in two steps: the Dimension gets its unit class and a default format first,
// then a defined value of the same class. dimension_of(UnitClass::Length, 2500) gives a length
// whose undefined flag is false.
std::shared_ptr<Dimension> dimension_of(UnitClass c, double v) {
  auto d = std::make_shared<Dimension>(c, DimensionFormat());
  d->set_value(value_of(c, v));
  return d;
}

// A measuring element for the value tests: one dimension of its unit class
// shown by its first label, read-only while attached to a reference. Its
// JSON carries the dimension, so that undo brings the value back.
class DimensionElement : public TestElement {
 public:
  // The dimension is made in the initializer list, so it exists when the body links it to the
  // label. The label added here is the labels[0] that set_dimension relies on without a check.
  explicit DimensionElement(UnitClass c = UnitClass::Length) : dimension(std::make_shared<Dimension>(c, DimensionFormat())) {
    add_label(kLabelTypeAny)->set_dimension(0, dimension);
  }
  // The unit class is not handed on: the new element is a Length one, whatever this one measures.
  std::shared_ptr<GElement> new_instance() const override { return std::make_shared<DimensionElement>(); }
  int get_num_dimensions() const override { return 1; }
  std::shared_ptr<Dimension> get_dimension(int index) const override { return index == 0 ? dimension : nullptr; }
  // Ignores an index other than 0 and a null pointer, so the element is never left without a
  // dimension. Element and label take the same pointer; replacing just one of them would let the
  // label show an old value.
  void set_dimension(int index, const std::shared_ptr<Dimension>& d) override {
    if (index != 0 || !d) return;
    dimension = d;
    labels[0]->set_dimension(0, d);
  }
  // A reference id other than 0 counts as attached and gives a negative index in place of 0. The
  // "attached measure" case below expects the core to refuse such an element as read-only.
  int get_editable_dimension_index() const override { return get_reference_id() != 0 ? -99999 : 0; }
  void on_dimension_value_set() override { ++value_sets; }
  std::shared_ptr<Label> get_label(int index) const override {
    return index >= 0 && size_t(index) < labels.size() ? labels[size_t(index)] : nullptr;
  }
  // Extends the base JSON instead of replacing it. The class name has to equal the one registered
  // in Values::SetUp, or the JSON would name a class the table does not have.
  nlohmann::json writeJson(FileVersionInfo& version, uint32_t flags) const override {
    nlohmann::json j = TestElement::writeJson(version, flags);
    j["class"] = "test-dimension";
    j["dimension"] = dimension->writeJson();
    return j;
  }
  // The base part is read first, then the dimension is filled in place if its key is present;
  // without the key it keeps what it had. The label is linked last, so that it shares the
  // element's dimension whatever the base reader did with the labels.
  bool readJson(JsonParser& parser, CoreVersion version, uint32_t flags) override {
    TestElement::readJson(parser, version, flags);
    if (auto d = parser.enter_optional("dimension")) dimension->readJson(parser, version);
    if (!labels.empty()) labels[0]->set_dimension(0, dimension);
    return true;
  }

  std::shared_ptr<Dimension> dimension;
  // Counts the on_dimension_value_set calls, so a test can tell one notification from none or two.
  int value_sets = 0;
};

// An element that takes no value (a text box).
class ValuelessElement : public TestElement {};

class CountingObserver : public EditCoreValueObserver {
 public:
  void value_written() override { ++written; }
  int written = 0;
};

class Values : public EditCoreFixture {
 public:
  // The base step comes first because the observer is set on the core it provides. One test calls
  // SetUp again for each of its cases, so everything here has to bear being repeated.
  void SetUp() override {
    EditCoreFixture::SetUp();
    ElementClassTable::register_class("test-dimension", [] { return std::make_shared<DimensionElement>(); });
    core->set_value_observer(&observer);
  }
  // Adds the measure but does not activate it, so a test can still attach or lock it first.
  std::shared_ptr<DimensionElement> add_measure(UnitClass c = UnitClass::Length) {
    auto e = std::make_shared<DimensionElement>(c);
    core->add_element(e);
    return e;
  }
  // Returns the code of a Bluetooth error. 0 stands both for success and for an error of another
  // type, so the tests that expect success ask ok() instead.
  int32_t refusal(const std::shared_ptr<Dimension>& value) {
    VNResult<void> r = core->set_bluetooth_value(value);
    auto error = std::dynamic_pointer_cast<const VNError_BluetoothError>(r.get_error());
    return error ? error->get_code() : 0;
  }

  // A member of the fixture, not of the core, so its count survives a second SetUp and has to be
  // set back by hand.
  CountingObserver observer;
};

// The refusals in their order: each case is built so that every check
// before its own passes.
TEST_F(Values, BluetoothValuesAreRefusedInOrderAndChangeNothing) {
  // set_up prepares a fresh document, value is what is then written, and code is the refusal
  // expected for it.
  struct Case {
    const char* name;
    std::function<void()> set_up;
    std::shared_ptr<Dimension> value;
    int32_t code;
  };
  const auto length = dimension_of(UnitClass::Length, 2500);
  // The unit check is tried from both sides: a length written to an angle element, and an area
  // written to a length element. A missing value gets the same code, not one of its own. The lock
  // comes last, with a value that would fit if the element were not locked.
  Case cases[] = {
      {"no active element", [] {}, length, VNError_BluetoothError::NoActiveElement},
      {"no dimension",
       [this] {
         auto text = std::make_shared<ValuelessElement>();
         core->add_element(text);
         core->activateGElement(text->get_id());
       },
       length, VNError_BluetoothError::ElementHasNoDimension},
      {"attached measure",
       [this] {
         auto r = add_reference();
         auto m = add_measure();
         // Setting the reference id is what turns the editable index negative. The measure is
         // otherwise the same as one that takes a length.
         m->set_reference_id(r->get_id());
         core->activateGElement(m->get_id());
       },
       length, VNError_BluetoothError::DimensionIsReadOnly},
      {"angle element",
       [this] { core->activateGElement(add_measure(UnitClass::Angle)->get_id()); }, length,
       VNError_BluetoothError::WrongDimensionUnit},
      {"area value", [this] { core->activateGElement(add_measure()->get_id()); },
       dimension_of(UnitClass::Area, 4), VNError_BluetoothError::WrongDimensionUnit},
      {"no value", [this] { core->activateGElement(add_measure()->get_id()); }, nullptr,
       VNError_BluetoothError::WrongDimensionUnit},
      {"value-locked measure",
       [this] {
         auto m = add_measure();
         m->set_locks(GElement::kLockValue, true);
         core->activateGElement(m->get_id());
       },
       length, VNError_BluetoothError::ElementIsLocked},
  };
  for (Case& c : cases) {
    SetUp();  // a fresh document for each case
    observer.written = 0;
    c.set_up();
    // Taken after set_up, which itself adds elements and sets locks. What is compared is the
    // refused write alone.
    const nlohmann::json before = core->get_undo_state();
    const int steps_before = steps();
    EXPECT_EQ(refusal(c.value), c.code) << c.name;
    EXPECT_EQ(core->get_undo_state(), before) << c.name;
    EXPECT_EQ(steps(), steps_before) << c.name;
    EXPECT_EQ(observer.written, 0) << c.name;
  }
}

TEST_F(Values, ABluetoothValueShowsInsteadOfFreeTextAsOneUndoStep) {
  auto m = add_measure();
  // This value and the free text are set directly on the objects, not through the core. The undo
  // at the end must still bring both back.
  m->dimension->set_value(value_of(UnitClass::Length, 1200));
  m->labels[0]->set_text_mode(true);
  m->labels[0]->set_text("about a metre");
  core->activateGElement(m->get_id());
  const int steps_before = steps();

  const auto value = dimension_of(UnitClass::Length, 2500);
  EXPECT_TRUE(core->set_bluetooth_value(value).ok());
  EXPECT_EQ(steps(), steps_before + 1);
  EXPECT_FALSE(m->labels[0]->is_text_mode());
  // Comparing shared pointers compares the objects, not their numbers: the element and its label
  // both hold the very Dimension that was passed in.
  EXPECT_EQ(m->get_dimension(0), value);
  EXPECT_EQ(m->labels[0]->get_dimension(0), value);
  EXPECT_EQ(m->value_sets, 1);
  EXPECT_EQ(observer.written, 1);
  EXPECT_TRUE(m->has_changed_since_render());

  core->undo();
  EXPECT_EQ(steps(), steps_before + 1);  // redo still holds the value
  // Undo puts a new object in the element's place, so m would still show 2500. The measure is the
  // only element, which makes back() the right one, and the cast gives null if it came back as
  // another class.
  auto restored = std::dynamic_pointer_cast<DimensionElement>(core->get_elements().back());
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->labels[0]->is_text_mode());
  EXPECT_EQ(restored->labels[0]->get_free_text(), "about a metre");
  EXPECT_DOUBLE_EQ(restored->dimension->get_value().value, 1200);
}

// The step is the whole write: a following edit of another kind makes a
// step of its own, and one undo takes back only the value.
TEST_F(Values, TheBluetoothStepNeverMerges) {
  // Two writes of the same kind to the same element would be the likeliest to merge. One step each
  // makes 2, and one undo goes from 200 back to 100, not to the state before both.
  auto m = add_measure();
  core->activateGElement(m->get_id());
  ASSERT_TRUE(core->set_bluetooth_value(dimension_of(UnitClass::Length, 100)).ok());
  ASSERT_TRUE(core->set_bluetooth_value(dimension_of(UnitClass::Length, 200)).ok());
  EXPECT_EQ(steps(), 2);
  core->undo();
  auto restored = std::dynamic_pointer_cast<DimensionElement>(core->get_elements().back());
  ASSERT_NE(restored, nullptr);
  EXPECT_DOUBLE_EQ(restored->dimension->get_value().value, 100);
}

// 8 has the bit of value 2 clear, while 2 | 8 = 10 has it set. Setting it takes away the
// alternative unit label only; the primary one stays. The loop shows that the active flag changes
// neither answer.
TEST_F(Values, LayerQueriesFollowTheMagnifierBitAndTheDisplayLevels) {
  for (bool active : {false, true}) {
    EXPECT_TRUE(core->shows_primary_unit_label(8, active));
    EXPECT_TRUE(core->shows_alternative_unit_label(8, active));
    EXPECT_TRUE(core->shows_primary_unit_label(2 | 8, active));
    EXPECT_FALSE(core->shows_alternative_unit_label(2 | 8, active));
  }
}

// Two elements with two labels each cover the choices: the source itself, a neighbour on the same
// element, a visible label elsewhere and a hidden one.
TEST_F(Values, LabelStylesReachEveryLabelButTheSource) {
  auto a = add_test();
  auto b = add_test();
  auto source = a->add_label(kLabelTypeAny);
  auto other = a->add_label(kLabelTypeAny);
  auto shown = b->add_label(kLabelTypeAny);
  auto hidden = b->add_label(kLabelTypeAny, true);
  struct Case {
    std::shared_ptr<Label> source;
    bool include_hidden;
    size_t source_copies, other_copies, shown_copies, hidden_copies;
  } cases[] = {
      {source, true, 0, 1, 1, 1},
      {source, false, 0, 1, 1, 0},
      // A label of no element is copied to all of them.
      {std::make_shared<TestLabel>(), true, 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    // The labels live on through all cases, so copies left from the case before would spoil the
    // counts.
    for (const auto& l : {source, other, shown, hidden}) l->copies.clear();
    const size_t redraws = ui.redraws.size();
    core->apply_label_style_to_elements(c.source, c.include_hidden, 1136, {"label:font"});
    EXPECT_EQ(source->copies.size(), c.source_copies);
    EXPECT_EQ(other->copies.size(), c.other_copies);
    EXPECT_EQ(shown->copies.size(), c.shown_copies);
    EXPECT_EQ(hidden->copies.size(), c.hidden_copies);
    // Only these two labels receive a copy in every case. The source and the hidden one may have
    // none, and then copies[0] would not exist.
    for (const auto& l : {other, shown}) {
      ASSERT_FALSE(l->copies.empty());
      EXPECT_EQ(l->copies[0], (std::pair<const GElement*, uint32_t>{c.source.get(), 1136u}));
    }
    // One redraw for the whole call, however many labels were changed: the last case copies to
    // four labels and still adds just one.
    EXPECT_EQ(ui.redraws.size(), redraws + 1);
  }
}

// Elements without labels have no say, so a document holding only such elements answers the same
// as an empty one.
TEST_F(Values, CommonLabelDisplayMode) {
  EXPECT_EQ(core->get_common_label_display_mode(), kLabelDisplayModeNoLabels);
  auto bare = add_test();  // no labels: skipped
  EXPECT_EQ(core->get_common_label_display_mode(), kLabelDisplayModeNoLabels);
  auto a = add_test();
  a->add_label(kLabelTypeAny);
  auto b = add_test();
  b->add_label(kLabelTypeAny);
  core->set_all_label_display_modes(kLabelDisplayModeSolidRectangle);
  EXPECT_EQ(core->get_common_label_display_mode(), kLabelDisplayModeSolidRectangle);
  b->set_label_display_mode(kLabelDisplayModeNone);
  EXPECT_EQ(core->get_common_label_display_mode(), kLabelDisplayModeMixed);
  // The modes are now solid, none, solid. First and last agree again, so a scan that let a later
  // match cancel an earlier difference would wrongly answer solid.
  auto c = add_test();
  c->add_label(kLabelTypeAny);
  c->set_label_display_mode(kLabelDisplayModeSolidRectangle);
  EXPECT_EQ(core->get_common_label_display_mode(), kLabelDisplayModeMixed);  // stays mixed
  (void)bare;
}

// Line width 7 and colour 3 differ from what b starts with, so a copy that did happen, or did not,
// can be seen on b.
TEST_F(Values, StylesOfTheActiveElement) {
  auto a = add_test();
  auto b = add_test();
  a->line_width = 7;
  a->color = ElementColor::from_index(3);
  core->copy_active_style_to_all();  // nothing without an active element
  EXPECT_EQ(b->line_width, 1);
  core->activateGElement(a->get_id());
  core->copy_active_style_to_all();
  EXPECT_EQ(b->line_width, 7);
  EXPECT_NE(b->color, ElementColor::from_index(3));  // the style copy leaves colours alone

  auto copy = core->make_copy_of_active();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->get_line_width(), 7);
  EXPECT_EQ(core->get_elements().size(), 2u);  // not added

  core->set_active_color(ElementColor::from_index(5));
  EXPECT_EQ(a->color, ElementColor::from_index(5));
  // 2.5 and 18 are exact both as float and as double, which is why the comparisons below need no
  // tolerance.
  core->set_all_line_widths(2.5f);
  core->set_all_font_sizes(18.0f);
  for (const auto& e : {a, b}) {
    EXPECT_EQ(e->line_width, 2.5);
    EXPECT_EQ(e->font_base_size, 18.0);
  }
}

// The test keeps its own pointer to the element, so it can still ask it for its core after the
// document has let go of it. Neither an undo step nor a redraw may come from the clearing.
TEST_F(Values, ClearingReleasesEveryElementQuietly) {
  auto a = add_test();
  core->activateGElement(a->get_id());
  const int steps_before = steps();
  const size_t redraws = ui.redraws.size();
  core->clear_elements();
  EXPECT_TRUE(core->get_elements().empty());
  EXPECT_EQ(core->get_active_element(), nullptr);
  EXPECT_EQ(a->get_edit_core(), nullptr);
  EXPECT_EQ(steps(), steps_before);
  EXPECT_EQ(ui.redraws.size(), redraws);
}

TEST_F(Values, SnapDistanceComesFromTheSnappingPreferences) {
  EXPECT_FALSE(is_snap_distance_defined());  // no preferences installed
  // Declared in the middle of the test so that the check above runs before any preferences exist.
  // Installing them is not enough; the distance is defined only once a step is set.
  ScopedTestPreferences prefs;
  EXPECT_FALSE(is_snap_distance_defined());
  prefs.set_step(50);
  EXPECT_TRUE(is_snap_distance_defined());
  EXPECT_DOUBLE_EQ(get_snap_distance().value, 50);
  EXPECT_EQ(get_snap_distance().unit_class, UnitClass::Length);
}

}  // namespace
