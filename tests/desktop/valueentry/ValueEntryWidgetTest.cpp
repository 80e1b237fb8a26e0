// The value entry row over a real editing core: the unit lists, typed and
// pasted texts with their colour, entry and applied value, the commit
// outcomes with their questions, and the attach button.

#include <cmath>
#include <limits>
#include <string>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QtTest/QTest>

#include "desktop/support/MessageBoxAnswer.h"
#include "support/CrashLogRecorder.h"
#include "desktop/valueentry/UnitSelectionEntry.h"
#include "desktop/valueentry/ValueEntryWidget.h"
#include "desktop/valueentry/ValueEntryFixture.h"

namespace {

class ValueEntryRow : public ValueEntryCore {
 protected:
  // A new free measure whose label holds an empty length as dimension 1, so
  // that nothing shown so far picks a unit.
  std::shared_ptr<GMeasure> fresh_measure() {
    auto m = add_measure();
    label_of(m)->set_dimension(1, std::make_shared<Dimension>(UnitClass::Length, DimensionFormat()));
    return m;
  }
  static std::shared_ptr<Dimension> fresh_of(const std::shared_ptr<GMeasure>& m) {
    return label_of(m)->get_dimension(1);
  }
};

std::vector<std::string> texts_of(const std::vector<UnitSelectionEntry>& list) {
  std::vector<std::string> out;
  for (const UnitSelectionEntry& e : list) out.push_back(e.kind == UnitSelectionEntryKind_Separator ? "-" : e.text);
  return out;
}

TEST_F(ValueEntryRow, UnitListsPerClass) {
  struct Case {
    UnitClass unit_class;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {UnitClass::Length,
       {"mm", "cm", "m", "km", "µm", "nm", "-", "inch", "foot", "yard", "mile", "mil", "-", "imperial", "text"}},
      {UnitClass::Area,
       {"mm²", "cm²", "m²", "are", "hectare", "km²", "µm²", "nm²", "-", "sq inch", "sq foot", "sq yard", "sq mile",
        "acre", "square mil", "circular mil", "-", "text"}},
      {UnitClass::Angle, {"degrees", "radians", "slope %", "-", "text"}},
      {UnitClass::Volume, {"text"}},
      {UnitClass::Undefined, {"text"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(texts_of(UnitSelectionEntry::list_for(c.unit_class)), c.texts) << int(c.unit_class);
  // The µm entry is the metre with prefix -6.
  const auto length = UnitSelectionEntry::list_for(UnitClass::Length);
  EXPECT_EQ(length[4].unit, Unit(BaseUnit::Meter, MetricPrefix::Micro));

  // The box holds the same items, index for index.
  ValueEntryWidget row;
  row.set_dimension(core, measure->get_id(), 0, 0, kMeasureFlags);
  ASSERT_EQ(row.unit_box()->count(), static_cast<int>(length.size()));
  for (int i = 0; i < row.unit_box()->count(); ++i)
    if (length[i].kind != UnitSelectionEntryKind_Separator) {
      EXPECT_EQ(row.unit_box()->itemText(i).toStdString(), length[i].text);
    }
}

// Each text typed key by key (or pasted) into a fresh free measure.
TEST_F(ValueEntryRow, TypedTexts) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::string huge = "1" + std::string(400, '0') + " mm";
  struct Case {
    QString typed;
    const char* picked;  // the box entry picked before typing, or null
    uint32_t flags;
    bool paste;
    bool red;
    const char* entry;    // the box's shown entry afterwards
    bool text_mode;
    double applied;       // NaN: the dimension stays undefined
  };
  const Case cases[] = {
      {"12", "cm", kMeasureFlags, false, false, "cm", false, value_of("12 cm")},
      {"12 mm", nullptr, kMeasureFlags, false, false, "mm", false, value_of("12 mm")},
      {"12 mm", "cm", kMeasureFlags, true, false, "mm", false, value_of("12 mm")},
      {"5' 3\"", nullptr, kMeasureFlags, false, false, "imperial", false, value_of("63 in")},
      {"abc", nullptr, kMeasureFlags, false, true, "text", true, nan},
      {"12 c", "mm", kMeasureFlags, false, false, "mm", true, value_of("12 mm")},  // "12" was applied, "cm" may follow
      // No unit typed or picked: a new measure shows its format's unit.
      {"12", nullptr, kMeasureFlags, false, false, "cm", false, value_of("12 cm")},
      {"0", "mm", kMeasureFlags, false, false, "mm", false, 0},
      {"\x01" "12", nullptr, kMeasureFlags, true, true, "text", true, nan},
      {QString::fromUtf8("12 \xc2"), "mm", kMeasureFlags, true, true, "text", true, nan},  // half a "µ"
      {QString::fromUtf8("12 mm\xc2\xb2"), nullptr, kMeasureFlags, true, true, "text", true, nan},
      {QString::fromStdString(huge), nullptr, kMeasureFlags, true, true, "text", true, nan},
      {"12 parsec", nullptr, kMeasureFlags, true, true, "text", true, nan},
      {"-5 mm", nullptr, kMeasureFlags, false, true, "text", true, nan},
      {"-5 mm", nullptr, kSignedFlags, false, false, "mm", false, value_of("5 mm") * -1},
      {"-", "mm", kSignedFlags, false, false, "mm", true, nan},
      {"12 cm", nullptr, kMeasureFlags, false, false, "cm", false, value_of("12 cm")},
      {"-", "mm", kMeasureFlags, false, true, "text", true, nan},
  };
  for (const Case& c : cases) {
    const std::string what = c.typed.toStdString() + (c.paste ? " (pasted)" : "");
    auto m = fresh_measure();
    ValueEntryWidget row;
    row.set_dimension(core, m->get_id(), 0, 1, c.flags);
    row.show();
    if (c.picked) row.unit_box()->setCurrentText(c.picked);
    if (c.paste) {
      QApplication::clipboard()->setText(c.typed);
      QTest::keyClick(row.line_edit(), Qt::Key_V, Qt::ControlModifier);
    } else {
      QTest::keyClicks(row.line_edit(), c.typed);
    }
    EXPECT_EQ(row.line_edit()->text(), c.typed) << what;
    EXPECT_EQ(text_colour(row.line_edit()), c.red ? QColor(Qt::red) : QColor(Qt::black)) << what;
    EXPECT_EQ(row.unit_box()->currentText().toStdString(), c.entry) << what;
    EXPECT_EQ(label_of(m)->is_text_mode(), c.text_mode) << what;
    if (c.text_mode) {
      EXPECT_EQ(label_of(m)->get_free_text(), c.typed.isEmpty() ? "?" : c.typed.toStdString()) << what;
    }
    const DimensionValue v = fresh_of(m)->value();
    if (std::isnan(c.applied)) {
      EXPECT_TRUE(v.undefined) << what;
    } else {
      EXPECT_FALSE(v.undefined) << what;
      EXPECT_NEAR(v.value, c.applied, 1e-6 * std::max(1.0, std::fabs(c.applied))) << what;
    }
  }
}

// A reference's own length takes values only, and never 0 in any form.
TEST_F(ValueEntryRow, ReferenceLengthRefusesZeroAndText) {
  struct Case {
    QString typed;
    bool red;
    bool commits;
    bool defined;  // a complete reading on the way was applied
  };
  const Case cases[] = {
      {"0", true, false, false},       {"0.0", true, false, false},  {"0 mm", true, false, false},
      {"0' 0\"", true, false, false},  {"0,00 cm", true, false, false}, {"abc", true, false, false},
      {"12 c", false, false, true},    {"", false, false, false},     {"250 mm", false, true, true},
      {"0.5 mm", false, true, true},
  };
  for (const Case& c : cases) {
    auto flat = std::make_shared<GFlatRef>();
    core->add_element(flat);
    ValueEntryWidget row;
    row.set_dimension(core, flat->get_id(), 0, 0, kReferenceFlags);
    QTest::keyClicks(row.line_edit(), c.typed);
    const std::string what = c.typed.toStdString();
    EXPECT_EQ(text_colour(row.line_edit()), c.red ? QColor(Qt::red) : QColor(Qt::black)) << what;
    EXPECT_FALSE(label_of(flat)->is_text_mode()) << what;
    EXPECT_EQ(row.commit(), c.commits) << what;
    EXPECT_FALSE(label_of(flat)->is_text_mode()) << what;
    EXPECT_EQ(dimension_of(flat)->value().undefined, !c.defined) << what;
    if (c.defined) {
      EXPECT_GT(dimension_of(flat)->value().value, 0) << what;
    }
  }
}

TEST_F(ValueEntryRow, CommitOutcomes) {
  enum Answer { None, Yes, No };
  struct Case {
    QString typed;
    const char* picked;
    Answer answer;      // the question or warning that comes up, answered so
    bool warning;       // the box is the unit warning (else the question)
    bool commits;
    bool text_mode;
    bool defined;
  };
  const Case cases[] = {
      {"abc", nullptr, None, false, true, true, false},
      {"12 c", "mm", Yes, false, true, true, true},   // "12" was applied on the way
      {"12 c", "mm", No, false, false, true, true},
      {"", nullptr, None, false, true, false, false},
      {"12", nullptr, None, false, true, false, true},  // a new measure's format gives the unit
      {"12 mm", nullptr, None, false, true, false, true},
  };
  for (const Case& c : cases) {
    const std::string what = c.typed.toStdString() + " " + std::to_string(c.answer);
    auto m = fresh_measure();
    ValueEntryWidget row;
    row.set_dimension(core, m->get_id(), 0, 1, kMeasureFlags);
    if (c.picked) row.unit_box()->setCurrentText(c.picked);
    QTest::keyClicks(row.line_edit(), c.typed);
    std::unique_ptr<MessageBoxAnswer> answer;
    if (c.answer != None) answer = std::make_unique<MessageBoxAnswer>(c.answer == Yes ? QMessageBox::Yes : QMessageBox::No);
    if (c.warning) answer = std::make_unique<MessageBoxAnswer>(QMessageBox::Ok);
    EXPECT_EQ(row.commit(), c.commits) << what;
    if (answer) {
      ASSERT_EQ(answer->boxes.size(), 1u) << what;
      EXPECT_EQ(answer->boxes[0].text.toStdString(),
                c.warning ? "Invalid value. Please check whether your unit selection is valid."
                          : "Invalid value, treat this as a text annotation?")
          << what;
    }
    EXPECT_EQ(label_of(m)->is_text_mode(), c.text_mode) << what;
    EXPECT_EQ(!fresh_of(m)->value().undefined, c.defined) << what;
    if (c.commits && c.text_mode) {
      EXPECT_EQ(label_of(m)->get_free_text(), c.typed.toStdString()) << what;
    }
  }
}

// Picking another unit keeps the typed number: 12 cm becomes 12 mm.
TEST_F(ValueEntryRow, PickingAUnitKeepsTheNumber) {
  ValueEntryWidget row;
  row.set_dimension(core, measure->get_id(), 0, 0, kMeasureFlags);
  QTest::keyClicks(row.line_edit(), "12 cm");
  EXPECT_NEAR(dimension_of(measure)->value().value, value_of("12 cm"), 1e-9);
  row.unit_box()->setCurrentText("mm");
  EXPECT_NEAR(dimension_of(measure)->value().value, value_of("12 mm"), 1e-9);
  EXPECT_TRUE(row.line_edit()->text().startsWith("12")) << row.line_edit()->text().toStdString();
  EXPECT_TRUE(row.line_edit()->text().endsWith("mm")) << row.line_edit()->text().toStdString();
}

TEST_F(ValueEntryRow, StoredValues) {
  // An angle in gradians: the box shows the text entry, the current entry stays degrees.
  auto angle = std::make_shared<Dimension>(UnitClass::Angle, DimensionFormat());
  DisplayedValue grad;
  grad.unit_class = UnitClass::Angle;
  ASSERT_EQ(grad.set_decimal_text("50", Unit(BaseUnit::Gradians)), 0);
  angle->set_displayed_value(grad);
  label_of(measure)->set_dimension(1, angle);
  ValueEntryWidget row;
  row.set_dimension(core, measure->get_id(), 0, 1, kMeasureFlags);
  EXPECT_EQ(row.unit_box()->currentText(), "text");
  ASSERT_GE(row.current_entry(), 0);
  EXPECT_EQ(row.entries()[row.current_entry()].unit, Unit(BaseUnit::Degrees));
  EXPECT_FALSE(row.line_edit()->text().isEmpty());

  // A stored length shows in its own unit.
  DisplayedValue cm;
  cm.unit_class = UnitClass::Length;
  ASSERT_EQ(cm.set_decimal_text("4.5", Unit(BaseUnit::Meter, MetricPrefix::Centi)), 0);
  dimension_of(point)->set_displayed_value(cm);
  ValueEntryWidget second;
  second.set_dimension(core, point->get_id(), 0, 0, kMeasureFlags);
  EXPECT_EQ(second.unit_box()->currentText(), "cm");
  EXPECT_TRUE(second.line_edit()->text().startsWith("4.5")) << second.line_edit()->text().toStdString();
}

TEST_F(ValueEntryRow, AttachStates) {
  struct Case {
    int references;       // flat references in the image
    bool start_attached;  // the element is attached when the row opens
    bool click;           // the attach button is clicked
    bool button_enabled;
    bool fields_enabled;  // afterwards
    bool attached_after;
  };
  const Case cases[] = {
      {0, false, false, false, true, false},
      {1, false, true, true, false, true},
      {2, false, true, true, false, false},  // more than one: nothing attached
      {1, true, false, true, false, true},
      {1, true, true, true, true, false},    // unchecking detaches
  };
  for (const Case& c : cases) {
    auto own = std::make_shared<EditCoreContext>(EditCoreContext::Mode_DxfExport);
    auto k = own->get_editcore();
    std::shared_ptr<GFlatRef> first;
    for (int i = 0; i < c.references; ++i) {
      auto r = std::make_shared<GFlatRef>();
      k->add_element(r);
      r->set_point(0, GPoint(10, 10 + 40 * i));
      r->set_point(1, GPoint(200, 10 + 40 * i));
      if (!first) first = r;
    }
    auto m = std::make_shared<GMeasure>();
    k->add_element(m);
    m->set_point(0, GPoint(10, 300));
    m->set_point(1, GPoint(100, 300));
    if (c.start_attached) m->set_reference_id(first->get_id());
    ValueEntryWidget row;
    row.set_dimension(k, m->get_id(), 0, 0, kMeasureFlags);
    row.show();
    const std::string what = std::to_string(c.references) + " " + std::to_string(c.start_attached);
    CrashLogRecorder log;
    EXPECT_EQ(row.attach_button()->isEnabled(), c.button_enabled) << what;
    EXPECT_EQ(row.is_attached(), c.start_attached) << what;
    EXPECT_EQ(row.attach_button()->isChecked(), c.start_attached) << what;
    if (c.click) QTest::mouseClick(row.attach_button(), Qt::LeftButton);
    EXPECT_EQ(row.line_edit()->isEnabled(), c.fields_enabled) << what;
    EXPECT_EQ(row.unit_box()->isEnabled(), c.fields_enabled) << what;
    EXPECT_EQ(m->get_reference_id() != 0, c.attached_after) << what;
    // Attaching among several references is worth a soft warning.
    bool warned = false;
    for (const auto& r : log.reports())
      warned = warned || (r.tag == "warn ValueEntryWidget" &&
                          r.payload.rfind("onAttachButtonClicked more than one reference", 0) == 0);
    EXPECT_EQ(warned, c.click && !c.start_attached && c.references != 1) << what;
    // Set up attached, a commit applies nothing.
    const std::string before = dimension_of(m)->to_json_string();
    if (c.start_attached) {
      EXPECT_TRUE(row.commit());
      EXPECT_EQ(dimension_of(m)->to_json_string(), before) << what;
    }
  }
}

// A reference's own length is entered, never computed: nothing to attach to.
TEST_F(ValueEntryRow, AReferenceHasNothingToAttachTo) {
  ValueEntryWidget row;
  row.set_dimension(core, reference->get_id(), 0, 0, kReferenceFlags);
  EXPECT_FALSE(row.attach_button()->isEnabled());
  EXPECT_TRUE(row.line_edit()->isEnabled());
  ValueEntryWidget measure_row;
  measure_row.set_dimension(core, measure->get_id(), 0, 0, kMeasureFlags);
  EXPECT_TRUE(measure_row.attach_button()->isEnabled());
}

// Names that bind nothing leave an empty, disabled row that never crashes.
TEST_F(ValueEntryRow, BindingToNothing) {
  struct Case {
    int32_t id;
    int dimension;
  };
  const Case cases[] = {{99999, 0}, {measure->get_id(), 2}, {measure->get_id(), -1}};
  for (const Case& c : cases) {
    ValueEntryWidget row;
    row.set_dimension(core, c.id, 0, c.dimension, kMeasureFlags);
    EXPECT_FALSE(row.isEnabled());
    EXPECT_EQ(row.unit_box()->count(), 0);
    row.refresh();
    EXPECT_TRUE(row.commit());
  }
  ValueEntryWidget unbound;
  unbound.refresh();
  EXPECT_TRUE(unbound.commit());
}

}  // namespace
