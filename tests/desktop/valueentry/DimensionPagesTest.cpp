// The value entry dialog's two pages over a real editing core: prefix and
// suffix on the value page, and on the unit page the rows shown per class
// and template and what each box pushes to the dimension.

#include <memory>
#include <string>

#include <QComboBox>
#include <QFormLayout>
#include <QSignalSpy>
#include <QtTest/QTest>

#include "desktop/valueentry/DimensionFormatWidget.h"
#include "desktop/valueentry/DimensionValueWidget.h"
#include "desktop/valueentry/ValueEntryFixture.h"
#include "desktop/valueentry/ValueEntryWidget.h"
#include "editcore/units/DimensionFormatTexts.h"

namespace {

using DimensionPages = ValueEntryCore;

// Types through real key events, because the label has to follow each edit at once and not wait
// for the page to be applied.
TEST_F(DimensionPages, PrefixAndSuffixFollowTheTyping) {
  DimensionValueWidget page;
  page.set_dimension(core, measure->get_id(), 0, 0, kMeasureFlags);
  page.show();
  QTest::keyClicks(page.prefix_edit(), "ab");
  EXPECT_EQ(label_of(measure)->get_prefix_text(), "ab");
  QTest::keyClick(page.prefix_edit(), Qt::Key_Backspace);
  EXPECT_EQ(label_of(measure)->get_prefix_text(), "a");
  QTest::keyClicks(page.suffix_edit(), "x");
  EXPECT_EQ(label_of(measure)->get_postfix_text(), "x");
  QTest::keyClick(page.suffix_edit(), Qt::Key_Backspace);
  EXPECT_EQ(label_of(measure)->get_postfix_text(), "");
  // The label's text puts the prefix before the value.
  QTest::keyClicks(page.value_entry()->line_edit(), "12 mm");
  const std::string shown = label_of(measure)->get_text();
  // rfind with position 0 can match only at the start, so this checks that the text begins with
  // the prefix.
  EXPECT_EQ(shown.rfind("a", 0), 0u) << shown;
  EXPECT_NE(shown.find("12"), std::string::npos) << shown;

  // A value the row refuses keeps the page open; the prefix typed stays.
  auto flat = std::make_shared<GFlatRef>();
  // The page finds its element by id in the core, so the element must be added before the page is
  // bound to it.
  core->add_element(flat);
  DimensionValueWidget reference_page;
  reference_page.set_dimension(core, flat->get_id(), 0, 0, kReferenceFlags);
  QTest::keyClicks(reference_page.prefix_edit(), "L=");
  QTest::keyClicks(reference_page.value_entry()->line_edit(), "abc");
  // False tells the dialog to stay open, as "abc" is no value. The prefix reached the label while
  // it was typed, so the refusal does not undo it.
  EXPECT_FALSE(reference_page.apply_on_done());
  EXPECT_EQ(label_of(flat)->get_prefix_text(), "L=");
  // A valid value applies both fields once more, even untouched ones.
  label_of(flat)->set_postfix_text("changed elsewhere");
  // The refused "abc" is still in the field, and typing would append to it.
  reference_page.value_entry()->line_edit()->clear();
  QTest::keyClicks(reference_page.value_entry()->line_edit(), "3 m");
  EXPECT_TRUE(reference_page.apply_on_done());
  // The suffix field of the page is empty, and applying writes it over the text set directly on
  // the label.
  EXPECT_EQ(label_of(flat)->get_postfix_text(), "");
  EXPECT_EQ(label_of(flat)->get_prefix_text(), "L=");
}

// A length whose format has a template.
std::shared_ptr<Dimension> length_in(DimensionTemplate t, const Unit& unit = Unit()) {
  DimensionFormat f;
  f.set_template(UnitClass::Length, t);
  // A unit with an undefined base unit, the default here, means that the caller gave none, and the
  // format keeps the unit it has.
  if (unit.base_unit != BaseUnit::Undefined) f.set_unit(unit);
  return std::make_shared<Dimension>(UnitClass::Length, f);
}

// One flag for each row of the unit page. The cases and rows_of fill it by position, so a new or
// moved field must be changed there, in the comparison and in the output operator too.
struct Rows {
  bool template_, imperial, unit, show_units, ambiguous, decimals, fraction, reduce;
  bool operator==(const Rows& o) const {
    return template_ == o.template_ && imperial == o.imperial && unit == o.unit && show_units == o.show_units &&
           ambiguous == o.ambiguous && decimals == o.decimals && fraction == o.fraction && reduce == o.reduce;
  }
};
// Lets GoogleTest print a mismatch as eight digits in field order; the metric case reads 10110100.
std::ostream& operator<<(std::ostream& out, const Rows& r) {
  return out << r.template_ << r.imperial << r.unit << r.show_units << r.ambiguous << r.decimals << r.fraction
             << r.reduce;
}

// Asks the page whether a row is present and does not test visibility, since the pages in these
// tests are not shown.
Rows rows_of(const DimensionFormatWidget& page) {
  auto present = [&](const char* name) { return page.row_present(page.findChild<QComboBox*>(name)); };
  return {present("comboBox_template"),    present("comboBox_imperialFormat"), present("comboBox_unit"),
          present("comboBox_showUnits"),   present("comboBox_ambiguousNumbers"),
          present("comboBox_decimalDigits"), present("comboBox_smallestFraction"),
          present("comboBox_reduceFractions")};
}

// Keeps the order of the box, so comparing the lists checks the order of the entries as well.
QStringList items_of(const QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

TEST_F(DimensionPages, RowsPerClassAndTemplate) {
  struct Case {
    const char* what;
    std::shared_ptr<Dimension> dimension;
    bool show_unit;
    Rows rows;
    // Compared only if the unit row is present. For volume the row is there but its list is
    // expected to be empty.
    QStringList units;
  };
  // The two metric cases differ only in the hidden unit, which brings up the row for ambiguous
  // numbers. Feet and inches hide the unit too but do not get that row. The fractional templates
  // swap the unit and decimal rows for the imperial format, fraction and reduce rows, and an angle
  // has no template row.
  const Case cases[] = {
      {"metric", length_in(DimensionTemplate::LengthDecimalMetric), true,
       {true, false, true, true, false, true, false, false}, {"mm", "cm", "m", "km", "µm", "nm"}},
      {"metric without unit", length_in(DimensionTemplate::LengthDecimalMetric), false,
       {true, false, true, true, true, true, false, false}, {"mm", "cm", "m", "km", "µm", "nm"}},
      {"decimal imperial", length_in(DimensionTemplate::LengthDecimalImperial), true,
       {true, false, true, true, false, true, false, false}, {"inch", "foot", "yard", "mile", "mil"}},
      {"fractional inches", length_in(DimensionTemplate::LengthImperialFractionalInches), true,
       {true, true, false, false, false, false, true, true}, {}},
      {"feet and inches", length_in(DimensionTemplate::LengthImperialInterleaved), false,
       {true, true, false, false, false, false, true, true}, {}},
      {"angle", std::make_shared<Dimension>(UnitClass::Angle, DimensionFormat()), true,
       {false, false, true, true, false, true, false, false}, {"degrees", "radians", "slope %"}},
      {"volume", std::make_shared<Dimension>(UnitClass::Volume, DimensionFormat()), true,
       {true, false, true, true, false, true, false, false}, {}},
  };
  for (const Case& c : cases) {
    auto m = add_measure();
    // The dimension and the show-unit flag are set before the page is bound, so the page reads
    // them when it first fills its rows. Index 1 is the one later passed to the page as its fourth
    // argument.
    label_of(m)->set_dimension(1, c.dimension);
    label_of(m)->set_show_unit(c.show_unit);
    DimensionFormatWidget page;
    page.set_dimension(core, m->get_id(), 0, 1, kMeasureFlags);
    EXPECT_EQ(rows_of(page), c.rows) << c.what;
    if (c.rows.unit) {
      EXPECT_EQ(items_of(page.findChild<QComboBox*>("comboBox_unit")), c.units) << c.what;
    }
    if (c.rows.decimals) {
      EXPECT_EQ(items_of(page.findChild<QComboBox*>("comboBox_decimalDigits")), QStringList({"0", "1", "2", "3"}))
          << c.what;
    }
  }
}

// The picks build on each other: each starts from the format and rows the earlier ones left, so
// their order matters.
TEST_F(DimensionPages, EachBoxPushesToTheDimension) {
  label_of(measure)->set_dimension(1, length_in(DimensionTemplate::LengthDecimalMetric));
  // This pointer is the dimension that the page edits, so the checks below can read each change
  // directly from it.
  const std::shared_ptr<Dimension> d = label_of(measure)->get_dimension(1);
  DimensionValue v;
  v.unit_class = UnitClass::Length;
  // This is 76.2. Later checks expect the same number after the unit and the template have
  // changed, since a format change must not rescale the stored value.
  v.value = 25.4 * 3;
  v.undefined = false;
  d->set_value(v);
  DimensionFormatWidget page;
  page.set_dimension(core, measure->get_id(), 0, 1, kMeasureFlags);
  QSignalSpy changed(&page, &DimensionFormatWidget::dimensionChanged);
  auto box = [&](const char* name) { return page.findChild<QComboBox*>(name); };
  // Selects an entry by its text and expects exactly one signal, even if the choice rebuilds the
  // rows. QComboBox reports a change only when the index differs, so the text picked must not be
  // the current one. Since the lambda returns void, ASSERT can be used, but it leaves just the
  // lambda and the test goes on.
  auto pick = [&](const char* name, const QString& text) {
    const int before = changed.count();
    QComboBox* b = box(name);
    ASSERT_TRUE(b) << name;
    ASSERT_GE(b->findText(text), 0) << name << " " << text.toStdString();
    b->setCurrentIndex(b->findText(text));
    EXPECT_EQ(changed.count(), before + 1) << name;
  };

  pick("comboBox_unit", "µm");
  EXPECT_EQ(d->format().get_unit(UnitClass::Length), Unit(BaseUnit::Meter, MetricPrefix::Micro));
  EXPECT_NEAR(d->value().value, 25.4 * 3, 1e-9);
  pick("comboBox_decimalDigits", "3");
  EXPECT_EQ(d->format().get_decimals(UnitClass::Length), 3);
  // The preview on the page must agree with the text the dimension produces from its own format,
  // here with micrometres and three decimals.
  EXPECT_EQ(page.value_field()->text(), QString::fromStdString(d->get_displayed_value().to_string(d->format())));
  pick("comboBox_showUnits", "Show only the value, omit the unit");
  EXPECT_FALSE(label_of(measure)->is_show_unit());
  // Hiding the unit brings in the row for ambiguous numbers at once, and showing it again below
  // removes the row.
  EXPECT_TRUE(rows_of(page).ambiguous);
  pick("comboBox_ambiguousNumbers", "Add dot if necessary");
  EXPECT_TRUE(d->format().AddDisambiguationDotIfNeeded);
  pick("comboBox_showUnits", "Yes, show value and unit");
  EXPECT_FALSE(rows_of(page).ambiguous);

  // To inches with fractions: the value is kept, the rows change at once.
  pick("comboBox_template",
       QString::fromStdString(dimension_template_display_name(DimensionTemplate::LengthImperialFractionalInches)));
  EXPECT_EQ(d->format().get_template(UnitClass::Length), DimensionTemplate::LengthImperialFractionalInches);
  EXPECT_NEAR(d->value().value, 25.4 * 3, 1e-9);
  EXPECT_TRUE(rows_of(page).fraction);
  EXPECT_FALSE(rows_of(page).decimals);
  // The fraction box stores a denominator: no fractions is 1, and down to 1/64 is 64.
  pick("comboBox_smallestFraction", "No fractions");
  EXPECT_EQ(d->format().MinImperialFraction, 1);
  pick("comboBox_smallestFraction", "Fractions down to 1/64");
  EXPECT_EQ(d->format().MinImperialFraction, 64);
  pick("comboBox_reduceFractions", "Keep (4/8 stays 4/8)");
  EXPECT_FALSE(d->format().ReduceImperialFractions);
  pick("comboBox_imperialFormat", "Show as ft/in");
  EXPECT_TRUE(d->format().ImperialInterleavedUsesTextUnits);

  // Refreshes emit nothing.
  const int before = changed.count();
  // Refilling the boxes changes their indexes in code. If that emitted the signal, a refresh would
  // look like an edit by the user.
  page.update_from_dimension();
  page.set_dimension(core, measure->get_id(), 0, 1, kMeasureFlags);
  EXPECT_EQ(changed.count(), before);
}

// Values that are in no list select nothing; the format keeps them.
TEST_F(DimensionPages, ValuesOutsideTheLists) {
  DimensionFormat f;
  // The box offers 0 to 3 decimals, so 5 has no entry.
  f.set_decimals(UnitClass::Length, 5);
  f.MinImperialFraction = 3;
  auto d = std::make_shared<Dimension>(UnitClass::Length, f);
  label_of(measure)->set_dimension(1, d);
  DimensionFormatWidget page;
  page.set_dimension(core, measure->get_id(), 0, 1, kMeasureFlags);
  // The box reads "0" while format() still returns 5, so filling the boxes must not write their
  // state back to the format.
  EXPECT_EQ(page.findChild<QComboBox*>("comboBox_decimalDigits")->currentText(), "0");
  EXPECT_EQ(page.format().get_decimals(UnitClass::Length), 5);
  EXPECT_EQ(page.format().MinImperialFraction, 3);
}

// Binding to an id without an element in the core must leave both pages usable: the unit page is
// disabled and can still be refreshed, typing into the value page has nothing to change, and
// apply_on_done() returns true so that the dialog can close.
TEST_F(DimensionPages, BoundToNothing) {
  DimensionFormatWidget page;
  page.set_dimension(core, 99999, 0, 0, kMeasureFlags);
  EXPECT_FALSE(page.isEnabled());
  page.update_from_dimension();
  DimensionValueWidget value_page;
  value_page.set_dimension(core, 99999, 0, 0, kMeasureFlags);
  QTest::keyClicks(value_page.prefix_edit(), "x");
  EXPECT_TRUE(value_page.apply_on_done());
}

}  // namespace
