/*
 * Checks the text built from a template, up to three fixed texts and two dimensions, and the
 * notifications that keep it current. A formatter subscribes to its dimensions; a change in one
 * marks the cached text dirty and is passed on to the formatter's own listeners with the
 * dimension's index, and the next format() builds the text again. Subscriptions last as long as
 * the handle returned by subscribe is held, so the tests keep it in a local variable.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "editcore/units/Dimension.h"
#include "editcore/units/TextFormatter.h"

namespace text_formatter_test {

const Unit kCm(BaseUnit::Meter, MetricPrefix::Centi);

// The undefined flag has to be cleared along with setting the number, since a dimension without a
// defined value is shown as "?".
DimensionValue length_mm(double mm) {
  DimensionValue v;
  v.unit_class = UnitClass::Length;
  v.value = mm;
  v.undefined = false;
  return v;
}

// The value is given in millimetres, and the default format shows centimetres with two decimals,
// so 125 appears as "12.50 cm".
std::shared_ptr<Dimension> dimension_of(double mm, DimensionFormat f = DimensionFormat()) {
  auto d = std::make_shared<Dimension>(UnitClass::Length, f);
  d->set_value(length_mm(mm));
  return d;
}

// An empty pointer leaves that dimension slot unset, which is a different case from a dimension
// whose value is undefined.
struct TemplateCase {
  const char* label;
  const char* tmpl;
  std::vector<std::string> fixed;  // prefix, postfix, free text
  std::shared_ptr<Dimension> first;
  std::shared_ptr<Dimension> second;
  const char* expected;
};

// Has to stay in the namespace of TemplateCase, where GoogleTest looks it up to name a failing
// case.
void PrintTo(const TemplateCase& c, std::ostream* os) { *os << c.label; }

class TextFormatterTemplates : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(TextFormatterTemplates, Builds) {
  const TemplateCase& c = GetParam();
  TextFormatter f;
  f.set_template(c.tmpl);
  // The position in the list is the index of the fixed text, so a case that needs only a postfix
  // puts an empty prefix first.
  for (std::size_t i = 0; i < c.fixed.size(); ++i) f.set_fixed_text(static_cast<int>(i), c.fixed[i]);
  if (c.first) f.setDimension(0, c.first);
  if (c.second) f.setDimension(1, c.second);
  EXPECT_EQ(f.format(), c.expected);
}

DimensionFormat with_undefined_text(const char* text) {
  DimensionFormat f;
  f.UndefinedValueText = text;
  return f;
}

DimensionFormat with_comma() {
  DimensionFormat f;
  f.DecimalSeparatorCharacter = ",";
  return f;
}

// No value is set, so the dimension stays undefined and shows the text for that from its format,
// "?" by default.
std::shared_ptr<Dimension> undefined_dimension(DimensionFormat f = DimensionFormat()) {
  return std::make_shared<Dimension>(UnitClass::Length, f);
}

// Stores a text as the user typed it instead of a number. With the decimal style even "12x" is
// shown unchanged with its unit; with an undefined style the text is ignored and "?" appears.
std::shared_ptr<Dimension> typed_dimension(DisplayedValueStyle style, const char* text) {
  auto d = std::make_shared<Dimension>(UnitClass::Length, DimensionFormat());
  DisplayedValue v;
  v.unit_class = UnitClass::Length;
  v.string_format = style;
  v.text = text;
  v.unit = kCm;
  d->set_displayed_value(v);
  return d;
}

// Takes inches and converts them to the millimetres the value is held in: 63 x 25.4 = 1600.2,
// shown as 5' 3".
std::shared_ptr<Dimension> imperial_dimension(double inches) {
  DimensionFormat f;
  f.LengthTemplate = DimensionTemplate::LengthImperialInterleaved;
  return dimension_of(inches * 25.4, f);
}

// %D gives a value with its unit, %d the number alone, %s a fixed text. An unset or undefined
// dimension shows "?", but an index out of range gives nothing, as does a placeholder cut off at
// the end. Blanks left at either end by empty texts are removed, while those inside stay. The
// prefix "a " before a template blank gives one blank, not two.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFormatterTemplates,
    ::testing::Values(
        TemplateCase{"no Dimension", "%s0 %D0 %s1", {}, nullptr, nullptr, "?"},
        TemplateCase{"one value", "%s0 %D0 %s1", {}, dimension_of(125), nullptr, "12.50 cm"},
        TemplateCase{"prefix", "%s0 %D0 %s1", {"\u2300"}, dimension_of(125), nullptr, "\u2300 12.50 cm"},
        TemplateCase{"postfix", "%s0 %D0 %s1", {"", "max"}, dimension_of(125), nullptr, "12.50 cm max"},
        TemplateCase{"prefix ending with a blank", "%s0 %D0 %s1", {"a "}, dimension_of(125), nullptr,
                     "a 12.50 cm"},
        TemplateCase{"second value missing", "%s0 %D0 / %D1 %s1", {}, dimension_of(125), nullptr, "12.50 cm / ?"},
        TemplateCase{"two values", "%s0 %D0 / %D1 %s1", {}, dimension_of(125), dimension_of(30), "12.50 cm / 3.00 cm"},
        TemplateCase{"two numbers", "%s0 %d0 / %d1 %s1", {}, dimension_of(125), dimension_of(30), "12.50 / 3.00"},
        TemplateCase{"number with the separator", "%s0 %d0 %s1", {}, dimension_of(125, with_comma()), nullptr,
                     "12,50"},
        TemplateCase{"value with the separator", "%D0", {}, dimension_of(125, with_comma()), nullptr, "12,50 cm"},
        TemplateCase{"imperial value", "%D0", {}, imperial_dimension(63), nullptr, "5' 3\""},
        TemplateCase{"undefined value", "%s0 %D0 %s1", {}, undefined_dimension(), nullptr, "?"},
        TemplateCase{"undefined value with its own text", "%s0 %d0 %s1", {}, undefined_dimension(with_undefined_text("---")),
                     nullptr, "---"},
        TemplateCase{"typed text without format", "%D0", {}, typed_dimension(DisplayedValueStyle::Undefined, "12"),
                     nullptr, "?"},
        TemplateCase{"typed text shown as typed", "%D0", {},
                     typed_dimension(DisplayedValueStyle::Decimal, "12x"), nullptr, "12x cm"},
        TemplateCase{"free text", "%s2", {"a", "b", "free"}, nullptr, nullptr, "free"},
        TemplateCase{"percent sign", "100%%", {}, nullptr, nullptr, "100%"},
        TemplateCase{"unknown placeholder", "a%xb", {}, nullptr, nullptr, "ab"},
        TemplateCase{"percent at the end", "abc%", {}, nullptr, nullptr, "abc"},
        TemplateCase{"two leading blanks", "  %s1", {}, nullptr, nullptr, ""},
        TemplateCase{"inner blanks kept", "a  b   ", {}, nullptr, nullptr, "a  b"},
        TemplateCase{"fixed index out of range", "%s9x", {"p"}, nullptr, nullptr, "x"},
        TemplateCase{"dimension index out of range", "<%D2|%d7>", {}, dimension_of(125), nullptr, "<|>"},
        TemplateCase{"cut off after %s", "ab%s", {"p"}, nullptr, nullptr, "ab"},
        TemplateCase{"cut off after %D", "ab%D", {}, dimension_of(125), nullptr, "ab"},
        TemplateCase{"cut off after %d", "%d", {}, dimension_of(125), nullptr, ""},
        TemplateCase{"empty template", "", {"p"}, dimension_of(125), nullptr, ""}));

// format() clears the dirty flag, and only a real change sets it again. The dimension is first
// overwritten by assignment, which notifies nobody, so the old text must survive until another
// change forces a rebuild.
TEST(TextFormatter, CachesUntilSomethingChanges) {
  auto d = dimension_of(125);
  TextFormatter f;
  f.set_template("%s0 %D0");
  f.setDimension(0, d);
  EXPECT_TRUE(f.is_dirty());
  EXPECT_EQ(f.format(), "12.50 cm");
  EXPECT_FALSE(f.is_dirty());
  // Changed without a notification: the cached text stays.
  *d = *dimension_of(300);
  EXPECT_EQ(f.format(), "12.50 cm");
  f.set_fixed_text(0, "");
  EXPECT_FALSE(f.is_dirty()) << "an equal text changes nothing";
  f.set_fixed_text(0, "L");
  EXPECT_TRUE(f.is_dirty());
  // The rebuild reads the dimension afresh, so the silent change to 300 shows up here together
  // with the new prefix.
  EXPECT_EQ(f.format(), "L 30.00 cm");
  // The formatter still hears this, so the assignment above left the dimension's listeners in
  // place.
  d->set_value(length_mm(10));
  EXPECT_TRUE(f.is_dirty());
  EXPECT_EQ(f.format(), "L 1.00 cm");
  f.set_template("%D0!");
  EXPECT_EQ(f.format(), "1.00 cm!");
}

// Setting a dimension notifies listeners too, hence the two zeros before any value has changed.
// After the replacement a change in the old dimension must neither mark the text dirty nor reach
// the listeners.
TEST(TextFormatter, ReplacedDimensionNoLongerCounts) {
  auto a = dimension_of(10);
  auto b = dimension_of(20);
  TextFormatter f;
  f.set_template("%D0");
  std::vector<int> heard;
  auto label = f.listeners().subscribe([&](int index) { heard.push_back(index); });
  f.setDimension(0, a);
  f.setDimension(0, b);
  EXPECT_EQ(heard, (std::vector<int>{0, 0}));
  EXPECT_EQ(f.format(), "2.00 cm");
  a->set_value(length_mm(50));
  EXPECT_FALSE(f.is_dirty());
  EXPECT_EQ(heard.size(), 2u);
  b->set_value(length_mm(70));
  EXPECT_TRUE(f.is_dirty());
  EXPECT_EQ(heard, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(f.format(), "7.00 cm");
  // Replacing the dimension only lets the old entry expire. The list drops it the next time it
  // notifies, so the size is checked after a->set_value.
  EXPECT_EQ(a->listeners().size(), 0u) << "a's expired entry was removed by its notification";
}

// Setting the unit class that the dimension already has still counts as a change and is reported,
// which accounts for the last 0.
TEST(TextFormatter, ListenersHearTheIndexOfTheChangedDimension) {
  auto a = dimension_of(10);
  auto b = dimension_of(20);
  TextFormatter f;
  std::vector<int> heard;
  auto label = f.listeners().subscribe([&](int index) { heard.push_back(index); });
  f.setDimension(0, a);
  f.setDimension(1, b);
  b->set_value(length_mm(1));
  a->set_unit_class(UnitClass::Length);
  EXPECT_EQ(heard, (std::vector<int>{0, 1, 1, 0}));
}

TEST(TextFormatter, EmptyDimensionOrIndexOutOfRangeIsIgnored) {
  TextFormatter f;
  int heard = 0;
  auto label = f.listeners().subscribe([&](int) { ++heard; });
  f.set_template("%D0");
  // Clears the dirty flag, so that the check below can tell whether one of the ignored calls set
  // it.
  f.format();
  f.setDimension(0, nullptr);
  f.setDimension(2, dimension_of(1));
  f.setDimension(-1, dimension_of(1));
  f.set_fixed_text(3, "x");
  f.set_fixed_text(-1, "x");
  EXPECT_EQ(heard, 0);
  EXPECT_FALSE(f.is_dirty());
  EXPECT_EQ(f.format(), "?");
}

// The dimension outlives the formatter here. Its next change must skip the expired entry and
// remove it, or it would call into a destroyed object.
TEST(TextFormatter, DestroyedFormatterIsNoLongerCalled) {
  auto d = dimension_of(10);
  {
    TextFormatter f;
    f.setDimension(0, d);
    EXPECT_EQ(d->listeners().size(), 1u);
  }
  d->set_value(length_mm(2));
  EXPECT_EQ(d->listeners().size(), 0u);
}

// The listener cases of the listener lists, run through a Dimension and its formatter.
TEST(TextFormatterListeners, ThrowingLabelListenerReachesTheDimensionsCaller) {
  auto d = dimension_of(10);
  TextFormatter f;
  f.set_template("%D0");
  f.setDimension(0, d);
  // Listeners run in the order they subscribed, so the throw keeps the counter at 0. The exception
  // passes through the formatter's list and then the dimension's list to the caller of set_value.
  bool fail = true;
  int later = 0;
  auto thrower = f.listeners().subscribe([&](int) {
    if (fail) throw std::runtime_error("label failed");
  });
  auto counter = f.listeners().subscribe([&](int) { ++later; });
  EXPECT_THROW(d->set_value(length_mm(30)), std::runtime_error);
  EXPECT_EQ(later, 0);
  // Both depth counters must return to 0 while the exception unwinds, or the lists would go on as
  // if a notification were still running.
  EXPECT_EQ(f.listeners().get_emit_depth(), 0);
  EXPECT_EQ(d->listeners().get_emit_depth(), 0);
  EXPECT_EQ(f.format(), "3.00 cm") << "the formatter was marked dirty before the throw";
  fail = false;
  d->set_value(length_mm(40));
  EXPECT_EQ(later, 1);
  EXPECT_EQ(f.format(), "4.00 cm");
}

TEST(TextFormatterListeners, LabelListenersSubscribeAndUnsubscribeWhileCalled) {
  auto d = dimension_of(10);
  TextFormatter f;
  f.setDimension(0, d);
  std::vector<std::string> calls;
  // Declared before the listeners because the lambda captures them by reference and resets two of
  // them while it runs.
  std::shared_ptr<TextFormatter::Listeners::Listener> self, later, added;
  // The lambda still uses its captures after self.reset(), so the list has to keep the running
  // listener alive until the call returns. The later one expires before its turn and is not
  // called, and the one added during the notification waits for the next.
  self = f.listeners().subscribe([&](int) {
    calls.push_back("self");
    self.reset();
    later.reset();
    added = f.listeners().subscribe([&](int) { calls.push_back("added"); });
  });
  later = f.listeners().subscribe([&](int) { calls.push_back("later"); });
  d->set_value(length_mm(1));
  EXPECT_EQ(calls, (std::vector<std::string>{"self"}));
  // Of the three listeners only the added one is left once the notification has ended.
  EXPECT_EQ(f.listeners().size(), 1u);
  d->set_value(length_mm(2));
  EXPECT_EQ(calls, (std::vector<std::string>{"self", "added"}));
}

TEST(TextFormatterListeners, LabelListenerMayChangeTheDimensionAgain) {
  auto d = dimension_of(10);
  TextFormatter f;
  f.set_template("%D0");
  f.setDimension(0, d);
  std::vector<std::string> texts;
  // The text is stored before the size is tested, so only the first call changes the dimension
  // again and the nesting stops after one level. The inner notification marks the text dirty again
  // although format() has just cleared the flag, which is why the second text is "2.00 cm".
  auto label = f.listeners().subscribe([&](int) {
    texts.push_back(f.format());
    if (texts.size() == 1) d->set_value(length_mm(20));  // nested notification of the same Dimension
  });
  d->set_value(length_mm(5));
  EXPECT_EQ(texts, (std::vector<std::string>{"0.50 cm", "2.00 cm"}));
  EXPECT_EQ(f.format(), "2.00 cm");
}

}  // namespace text_formatter_test
