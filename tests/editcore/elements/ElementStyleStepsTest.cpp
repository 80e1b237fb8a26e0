// The style block names each class's undo steps from its prefix; the saved
// histories and the merging of steps depend on these exact names.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "editcore/elements/angle/GAngle.h"
#include "editcore/elements/area/GArea.h"
#include "editcore/elements/circle/GCircle.h"
#include "editcore/elements/counter/GCounter.h"
#include "editcore/elements/dimstring/GDimString.h"
#include "editcore/elements/ellipse/GEllipse.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/elements/measurementpoint/GMeasurementPoint.h"
#include "editcore/elements/perspline/GPerspectiveLine.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/elements/rectangle/GRectangle.h"
#include "editcore/elements/rectref/GRectRef.h"
#include "editcore/elements/resultslist/GResultsList.h"
#include "editcore/elements/textbox/GText.h"

namespace {

// Opens the style steps of a class to the test.
template <typename Element>
struct StyleStepsOf : Element {
  using Element::style_steps;
};

// One class's step names, used both for what style_steps gives and for what a table row expects.
// The members are std::string, so EXPECT_EQ compares texts, and the values stay usable after the
// element they were read from is gone.
struct Names {
  std::string color, line_width, line_width_magnification;
};

// Reads the names from a default-constructed element, with no EditCore or document around it. It
// takes no arguments, so names_of<GAngle> can stand directly in a table column of type
// std::function<Names()>.
template <typename Element>
Names names_of() {
  StyleStepsOf<Element> e;
  // s may refer to data inside e, so e has to live until the return statement has copied the texts
  // into the strings.
  const auto& s = e.style_steps();
  return {s.color.step, s.line_width.step, s.line_width_magnification.step};
}

// The same reading for the two font steps, as a pair in the order size, magnification. Both values
// are strings, so swapping them would still compile and only show up as failing rows.
template <typename Element>
std::pair<std::string, std::string> font_names_of() {
  StyleStepsOf<Element> e;
  const auto& s = e.style_steps();
  return {s.font_size.step, s.font_magnification.step};
}

}  // namespace

// The expected names are written out because no pattern yields them: angle and area end in
// "set-color" where circle ends in "color", and GMeasure uses the prefix "gmeasure" and carries
// "set-" on its magnification step instead. Changing a literal here to match changed code means
// the names in saved histories no longer match.
TEST(ElementStyleStepsTest, EveryClassNamesItsStepsAsBefore) {
  struct {
    // Only labels a failure through SCOPED_TRACE. It is not the step prefix: the row "text"
    // expects "gtext:color".
    const char* element;
    std::function<Names()> names;
    Names expected;
  } cases[] = {
      {"angle", names_of<GAngle>, {"angle:set-color", "angle:line-width", "angle:line-width-magnification"}},
      {"area", names_of<GArea>, {"area:set-color", "area:line-width", "area:line-width-magnification"}},
      {"circle", names_of<GCircle>, {"circle:color", "circle:line-width", "circle:line-width-magnification"}},
      {"counter", names_of<GCounter>, {"counter:color", "counter:line-width", "counter:line-width-magnification"}},
      {"dimstring", names_of<GDimString>,
       {"dimstring:color", "dimstring:line-width", "dimstring:line-width-magnification"}},
      {"ellipse", names_of<GEllipse>, {"ellipse:color", "ellipse:line-width", "ellipse:line-width-magnification"}},
      {"measure", names_of<GMeasure>,
       {"gmeasure:color", "gmeasure:line-width", "gmeasure:set-line-width-magnification"}},
      {"measurement point", names_of<GMeasurementPoint>,
       {"measurement-point:color", "measurement-point:line-width", "measurement-point:line-width-magnification"}},
      {"perspective line", names_of<GPerspectiveLine>,
       {"perspline:color", "perspline:line-width", "perspline:line-width-magnification"}},
      {"rounded polyline", names_of<GRoundedPolyline>,
       {"rounded-polyline:color", "rounded-polyline:line-width", "rounded-polyline:line-width-magnification"}},
      {"rectangle", names_of<GRectangle>,
       {"rectangle:color", "rectangle:line-width", "rectangle:line-width-magnification"}},
      {"rectangle reference", names_of<GRectRef>,
       {"rectref:color", "rectref:line-width", "rectref:line-width-magnification"}},
      {"results list", names_of<GResultsList>,
       {"results-list:color", "results-list:line-width", "results-list:line-width-magnification"}},
      {"text", names_of<GText>, {"gtext:color", "gtext:line-width", "gtext:line-width-magnification"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    // One call per row, so the three checks look at the names of one element. They are EXPECT
    // checks, so a wrong color name does not hide a wrong line width name.
    const Names n = c.names();
    EXPECT_EQ(n.color, c.expected.color);
    EXPECT_EQ(n.line_width, c.expected.line_width);
    EXPECT_EQ(n.line_width_magnification, c.expected.line_width_magnification);
  }
}

// The history keeps the name's pointer: one text, one pointer, for good.
TEST(ElementStyleStepsTest, OneNameIsOnePointer) {
  const char* a = GElement_Styled::style_step_name("probe", "color");
  // The prefix is put together at run time, so its characters lie at another address than the
  // literal above. Equal pointers can then only come from a lookup by text, not from the compiler
  // merging equal literals.
  const char* b = GElement_Styled::style_step_name(std::string("pro") + "be", "color");
  // On two const char* EXPECT_EQ compares the addresses, which is the point here; EXPECT_STREQ
  // below compares the characters.
  EXPECT_EQ(a, b);
  EXPECT_STREQ(a, "probe:color");
  // An address comparison again: another step under the same prefix must get its own pointer, so
  // the prefix alone cannot be the key.
  EXPECT_NE(a, GElement_Styled::style_step_name("probe", "line-width"));
}

// The font steps of the classes whose font setters the block carries.
TEST(ElementStyleStepsTest, FontStepsKeepTheirNames) {
  // The magnification step has two spellings: "font-size-magnification" for the rounded polyline
  // and the rectangle, "font-magnification" for the circle, the perspective line and the rectangle
  // reference. Making them uniform would break the names already saved.
  struct {
    const char* element;
    std::function<std::pair<std::string, std::string>()> names;
    const char* font_size;
    const char* font_magnification;
  } cases[] = {
      {"circle", font_names_of<GCircle>, "circle:font-size", "circle:font-magnification"},
      {"perspective line", font_names_of<GPerspectiveLine>, "perspline:font-size", "perspline:font-magnification"},
      {"rounded polyline", font_names_of<GRoundedPolyline>, "rounded-polyline:font-size",
       "rounded-polyline:font-size-magnification"},
      {"rectangle", font_names_of<GRectangle>, "rectangle:font-size", "rectangle:font-size-magnification"},
      {"rectangle reference", font_names_of<GRectRef>, "rectref:font-size", "rectref:font-magnification"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    const auto n = c.names();
    EXPECT_EQ(n.first, c.font_size);
    EXPECT_EQ(n.second, c.font_magnification);
  }
}

// The font getters answer from the label that speaks for the element, or
// from the element's own font: fresh, and after the element's own setters
// gave it the base size 17 and the magnification 2 (base size, magnification, size).
TEST(ElementStyleStepsTest, FontGettersAnswerForTheLabelThatSpeaks) {
  // In the rows below size is base times magnification, for example 17 x 2 = 34 after the setters
  // and 24 x 1 = 24 before them.
  struct Font {
    double base, magnification, size;
  };
  struct {
    const char* element;
    std::function<std::shared_ptr<GElement>()> make;
    // The fresh values differ by class: counter and results list start at base 1, text at 0,
    // ellipse at 0, the others at 24. Text takes the new font all the same, while the ellipse
    // still answers 0, 1, 0 after both setters.
    Font fresh, set;
  } cases[] = {
      {"angle", [] { return std::make_shared<GAngle>(); }, {24, 1, 24}, {17, 2, 34}},
      {"area", [] { return std::make_shared<GArea>(); }, {24, 1, 24}, {17, 2, 34}},
      {"circle", [] { return std::make_shared<GCircle>(); }, {24, 1, 24}, {17, 2, 34}},
      {"counter", [] { return std::make_shared<GCounter>(); }, {1, 1, 1}, {17, 2, 34}},
      {"dimstring", [] { return std::make_shared<GDimString>(); }, {24, 1, 24}, {17, 2, 34}},
      {"ellipse", [] { return std::make_shared<GEllipse>(); }, {0, 1, 0}, {0, 1, 0}},
      {"measure", [] { return std::make_shared<GMeasure>(); }, {24, 1, 24}, {17, 2, 34}},
      {"measurement point", [] { return std::make_shared<GMeasurementPoint>(); }, {24, 1, 24}, {17, 2, 34}},
      {"perspective line", [] { return std::make_shared<GPerspectiveLine>(); }, {24, 1, 24}, {17, 2, 34}},
      {"rounded polyline", [] { return std::make_shared<GRoundedPolyline>(); }, {24, 1, 24}, {17, 2, 34}},
      {"rectangle", [] { return std::make_shared<GRectangle>(); }, {24, 1, 24}, {17, 2, 34}},
      {"rectangle reference", [] { return std::make_shared<GRectRef>(); }, {24, 1, 24}, {17, 2, 34}},
      {"results list", [] { return std::make_shared<GResultsList>(); }, {1, 1, 1}, {17, 2, 34}},
      {"text", [] { return std::make_shared<GText>(); }, {0, 1, 0}, {17, 2, 34}},
  };
  // Returns a copy of the three values, so the fresh reading stays as it was when the setters run
  // on the same element afterwards.
  const auto font_of = [](const GElement& e) {
    return Font{e.get_font_base_size(), e.get_font_magnification(), e.get_font_size()};
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    // A new element for each row, held as a GElement, so nothing set for one class carries over to
    // the next and the setters are called through the common base.
    const std::shared_ptr<GElement> e = c.make();
    const Font fresh = font_of(*e);
    EXPECT_EQ(fresh.base, c.fresh.base);
    EXPECT_EQ(fresh.magnification, c.fresh.magnification);
    EXPECT_EQ(fresh.size, c.fresh.size);
    // Both setters run before the second reading, because the expected size needs both: the base
    // alone would give 17 x 1 = 17, the magnification alone 24 x 2 = 48 for an angle.
    e->set_font_base_size(17);
    e->set_font_magnification(2);
    const Font set = font_of(*e);
    EXPECT_EQ(set.base, c.set.base);
    EXPECT_EQ(set.magnification, c.set.magnification);
    EXPECT_EQ(set.size, c.set.size);
  }
}

// The outline width follows the line style by each class's own rule: the
// magnification enters or not, single precision or not. Line width 2 with
// the magnification 1.5, then with the magnification back at 1.
TEST(ElementStyleStepsTest, EveryClassDerivesItsOutlineWidthByItsRule) {
  // The widths are compared with EXPECT_EQ, so the last digit counts: in double precision 3 x 0.3
  // is 0.8999999999999999 and not the double nearest to 0.9.
  constexpr double kMagnified = 0.8999999999999999;  // 2 x 1.5 x 0.3
  constexpr double kPlain = 0.6;                     // 2 x 0.3
  // The float nearest to 0.6, widened to double. It differs from kPlain in the eighth decimal,
  // which is how a row tells a class that computes in single precision from one that does not.
  constexpr double kSingle = 0.6000000238418579;     // 0.6 in single precision
  constexpr double kMagnifiedSingle = 0.8999999761581421;
  struct {
    const char* element;
    std::function<std::shared_ptr<GElement>()> make;
    // The two columns together identify the rule. Equal values mean the magnification is left out,
    // as for counter, measurement point and results list with kSingle twice. Text applies it, but
    // in single precision: kMagnifiedSingle, then kSingle. The other rows apply it in double
    // precision.
    double magnified, plain;
  } cases[] = {
      {"angle", [] { return std::make_shared<GAngle>(); }, kMagnified, kPlain},
      {"area", [] { return std::make_shared<GArea>(); }, kMagnified, kPlain},
      {"circle", [] { return std::make_shared<GCircle>(); }, kMagnified, kPlain},
      {"counter", [] { return std::make_shared<GCounter>(); }, kSingle, kSingle},
      {"dimstring", [] { return std::make_shared<GDimString>(); }, kMagnified, kPlain},
      {"ellipse", [] { return std::make_shared<GEllipse>(); }, kMagnified, kPlain},
      {"measure", [] { return std::make_shared<GMeasure>(); }, kMagnified, kPlain},
      {"measurement point", [] { return std::make_shared<GMeasurementPoint>(); }, kSingle, kSingle},
      {"perspective line", [] { return std::make_shared<GPerspectiveLine>(); }, kMagnified, kPlain},
      {"rounded polyline", [] { return std::make_shared<GRoundedPolyline>(); }, kMagnified, kPlain},
      {"rectangle", [] { return std::make_shared<GRectangle>(); }, kMagnified, kPlain},
      {"rectangle reference", [] { return std::make_shared<GRectRef>(); }, kMagnified, kPlain},
      {"results list", [] { return std::make_shared<GResultsList>(); }, kSingle, kSingle},
      {"text", [] { return std::make_shared<GText>(); }, kMagnifiedSingle, kSingle},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    const std::shared_ptr<GElement> e = c.make();
    // The magnification is set first and the width second, then the magnification alone changes
    // below. The outline width therefore has to follow a change made through either setter.
    e->set_line_width_magnification(1.5);
    e->set_line_width(2);
    EXPECT_EQ(e->get_outline_width(), c.magnified);
    e->set_line_width_magnification(1);
    EXPECT_EQ(e->get_outline_width(), c.plain);
    // Derived, never set.
    e->set_outline_width(0.25);
    // The value 0.25 must leave no trace: the getter still answers with the width from line width
    // 2 and magnification 1, such as 0.6 for an angle.
    EXPECT_EQ(e->get_outline_width(), c.plain);
  }
}
