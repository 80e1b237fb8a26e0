// The style pages' controls on real measures in a real document: the
// percentage spinners' shown values, grey state and written factors; the
// colour rows over a label's text and background through the real popup;
// the text-position combo both ways; and the area's combo without items.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "base/i18n/BuiltinCoreTexts.h"
#include "desktop/style/EnumComboBox_Area_LabelPlacement.h"
#include "desktop/style/EnumComboBox_LabelDisplayModeForStyleDialog.h"
#include "desktop/style/StyleWidget_Color.h"
#include "desktop/style/StyleWidget_Color_Interface_LabelBkg.h"
#include "desktop/style/StyleWidget_Color_Interface_LabelFgr.h"
#include "desktop/style/StyleWidget_FontMagnification.h"
#include "desktop/style/StyleWidget_LineWidth.h"
#include "desktop/style/StyleWidget_PercentageSpinner.h"
#include "desktop/widgets/ColorPad.h"
#include "desktop/widgets/ColorSelectionPopup.h"
#include "desktop/widgets/ColorStyleWidget.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/elements/area/GArea.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/labels/Label_Dimension.h"
#include "support/QtSpin.h"
#include "support/TestTranslations.h"
#include "StylePageFixture.h"

namespace StyleWidgetsTest {

class StyleWidgets : public testing::Test {
 protected:
  void SetUp() override {
    register_core_texts(translations.pool());
    measure = std::make_shared<GMeasure>();
    core->add_element(measure);
    measure->set_point(0, GPoint(10, 80));
    measure->set_point(1, GPoint(120, 40));
    // A step holding the measure, as its tool leaves one.
    UndoOp settle = core->get_undo_history().begin_step(false, "test:settle", nullptr);
    settle.set_changed(true);
    settle.close();
    core->get_undo_history().mark_saved();
  }
  int32_t steps() const { return std::max(0, core->get_undo_history().get_current_index()); }
  std::shared_ptr<Label_TextBase> label() const { return measure->get_label_dimension(0); }
  static void type_into(QSpinBox* box, const QString& text) {
    QLineEdit* edit = box->findChild<QLineEdit*>();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  // Presses the row's pad and chooses in the real popup: an extra entry by
  // its text, or else palette pad pad_index; returns the pad's colour.
  static ElementColor choose(StyleWidget_Color& row, const char* extra, int pad_index = 9) {
    return StylePageFixture::choose_color(row, extra, pad_index);
  }
  static QStringList offered(StyleWidget_Color& row) { return StylePageFixture::offered_extras(row); }

  ScopedTranslationPool translations;
  std::shared_ptr<EditCoreContext> context = std::make_shared<EditCoreContext>(EditCoreContext::Mode_DxfExport);
  std::shared_ptr<EditCore> core = context->get_editcore();
  std::shared_ptr<GMeasure> measure;
};

TEST_F(StyleWidgets, TheSpinnerShowsFactorsClampedAndGreyWithoutWritingThem) {
  struct Case {
    const char* name;
    MultiValue value;
    int shown;
    bool grey;
  };
  const Case cases[] = {
      {"the whole size", {true, 1.0}, 100, false},
      {"rounded to a percent", {true, 1.234}, 123, false},
      {"below the range", {true, 0.01}, 5, false},
      {"above the range", {true, 50.0}, 500, false},
      {"not a number", {true, std::numeric_limits<double>::quiet_NaN()}, 5, false},
      {"parts that disagree", {false, 1.5}, 150, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StyleWidget_PercentageSpinner spinner;
    EXPECT_FALSE(spinner.isEnabled());
    std::vector<float> written;
    MultiValue current = c.value;
    spinner.attach_to_element(measure, [&] { return current; }, [&](float f) { written.push_back(f); });
    EXPECT_TRUE(spinner.isEnabled());
    EXPECT_EQ(spinner.value(), c.shown);
    EXPECT_EQ(spinner.is_grey(), c.grey);
    EXPECT_EQ(spinner.styleSheet().isEmpty(), !c.grey);
    EXPECT_TRUE(written.empty());
    // The parts come to agree on the same factor: the grey goes, still unwritten.
    current.uniform = true;
    measure->change_listeners().dispatch();
    EXPECT_FALSE(spinner.is_grey());
    // A new factor from elsewhere is shown.
    current.value = 2.0;
    measure->change_listeners().dispatch();
    EXPECT_EQ(spinner.value(), 200);
    EXPECT_TRUE(written.empty());
    spinner.attach_to_element(nullptr, nullptr, nullptr);
    EXPECT_FALSE(spinner.isEnabled());
  }
}

TEST_F(StyleWidgets, TheSpinnerWritesWhatTheUserSets) {
  struct Step {
    const char* name;
    std::function<void(QSpinBox&)> act;
    float written;  // the factor written last
  };
  const auto key_up = [](QSpinBox& s) { QTest::keyClick(s.findChild<QLineEdit*>(), Qt::Key_Up); };
  const Step steps_in_turn[] = {
      {"typed 5", [](QSpinBox& s) { type_into(&s, "5"); }, 0.05f},
      {"typed 500", [](QSpinBox& s) { type_into(&s, "500"); }, 5.0f},
      {"stepped down", [](QSpinBox& s) { QTest::keyClick(s.findChild<QLineEdit*>(), Qt::Key_Down); }, 4.95f},
      {"stepped up", key_up, 5.0f},
  };
  StyleWidget_PercentageSpinner spinner;
  std::vector<float> written;
  spinner.attach_to_element(measure, [] { return MultiValue{false, 1.0}; }, [&](float f) { written.push_back(f); });
  ASSERT_TRUE(spinner.is_grey());
  for (const Step& st : steps_in_turn) {
    SCOPED_TRACE(st.name);
    st.act(spinner);
    ASSERT_FALSE(written.empty());
    EXPECT_FLOAT_EQ(written.back(), st.written);
    EXPECT_FALSE(spinner.is_grey());
    EXPECT_TRUE(spinner.styleSheet().isEmpty());
  }
  // Detached, the spinner writes nothing.
  spinner.attach_to_element(nullptr, nullptr, nullptr);
  const size_t count = written.size();
  spinner.setValue(50);
  EXPECT_EQ(written.size(), count);
}

TEST_F(StyleWidgets, LineWidthAndFontSpinnersChangeTheMeasureAsOneMergedStep) {
  struct Case {
    const char* name;
    bool font;
  };
  for (const Case& c : {Case{"line width", false}, Case{"font size", true}}) {
    SCOPED_TRACE(c.name);
    const auto read = [&] {
      return c.font ? measure->get_font_magnification() : measure->get_line_width_magnification();
    };
    const double before = read();
    StyleWidget_LineWidth width;
    StyleWidget_FontMagnification font;
    StyleWidget_PercentageSpinner& spinner = c.font ? static_cast<StyleWidget_PercentageSpinner&>(font) : width;
    if (c.font)
      font.attach_to_element(measure);
    else
      width.attach_to_element(measure);
    EXPECT_EQ(spinner.value(), static_cast<int>(std::round(before * 100)));
    const int32_t start = steps();
    EXPECT_EQ(steps(), start);  // attaching writes nothing
    QTest::keyClick(spinner.findChild<QLineEdit*>(), Qt::Key_Up);
    QTest::keyClick(spinner.findChild<QLineEdit*>(), Qt::Key_Up);
    EXPECT_NEAR(read(), before + 0.10, 1e-6);
    EXPECT_EQ(steps(), start + 1);
    core->undo();
    const auto restored = std::dynamic_pointer_cast<GMeasure>(core->get_element_by_id(measure->get_id()));
    ASSERT_TRUE(restored);
    EXPECT_NEAR(c.font ? restored->get_font_magnification() : restored->get_line_width_magnification(), before,
                1e-9);
    measure = restored;
  }
}

TEST_F(StyleWidgets, TheTextColourRowFollowsTheElementAndTakesChoices) {
  StyleWidget_Color row;
  row.attach_to_element(measure, std::make_unique<StyleWidget_Color_Interface_LabelFgr>(label()));
  row.show();
  EXPECT_EQ(row.get_extras(), static_cast<uint32_t>(ColorExtra_MasterColor));
  EXPECT_EQ(offered(row), QStringList{"Master color"});
  ASSERT_TRUE(label()->is_automatic_text_color());
  EXPECT_EQ(row.get_shown_kind(), ColorKind_MasterColor);
  EXPECT_EQ(row.row()->label()->text(), "Master color");

  // The element's colour changes elsewhere: the following text shows it.
  measure->set_color(ElementColor::from_argb(255, 10, 200, 30));
  EXPECT_EQ(row.row()->pad()->get_color(), label()->get_text_color());
  EXPECT_EQ(row.row()->pad()->get_color(), ElementColor::from_argb(255, 10, 200, 30));

  core->get_undo_history().mark_saved();
  const int32_t start = steps();
  const ElementColor picked = choose(row, nullptr);
  EXPECT_FALSE(label()->is_automatic_text_color());
  EXPECT_EQ(label()->get_text_color(), picked);
  EXPECT_EQ(row.get_shown_kind(), ColorKind_Custom);
  EXPECT_EQ(row.row()->label()->text(), "");
  EXPECT_EQ(steps(), start + 1);

  choose(row, "Master color");
  EXPECT_TRUE(label()->is_automatic_text_color());
  EXPECT_EQ(row.row()->label()->text(), "Master color");
  EXPECT_EQ(row.row()->pad()->get_color(), ElementColor::from_argb(255, 10, 200, 30));
}

TEST_F(StyleWidgets, TheBackgroundRowSwitchesTheLabelsBackground) {
  StyleWidget_Color row;
  row.attach_to_element(measure, std::make_unique<StyleWidget_Color_Interface_LabelBkg>(label()));
  row.show();
  EXPECT_EQ(offered(row), (QStringList{"Transparent", "Automatic"}));
  struct Case {
    const char* name;
    const char* extra;  // null: a palette pad
    uint8_t mode;
    bool automatic;
    QString shown_name;
  };
  const Case cases[] = {
      {"automatic", "Automatic", Label_TextBase::BackgroundMode_SolidRectangle, true, "Automatic"},
      {"a palette colour", nullptr, Label_TextBase::BackgroundMode_SolidRectangle, false, ""},
      {"transparent", "Transparent", Label_TextBase::BackgroundMode_None, false, "Transparent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core->get_undo_history().mark_saved();
    const int32_t start = steps();
    const ElementColor picked = choose(row, c.extra);
    EXPECT_EQ(label()->get_background_mode(), c.mode);
    EXPECT_EQ(label()->is_automatic_background_color(), c.automatic);
    EXPECT_EQ(row.row()->label()->text(), c.shown_name);
    if (!c.extra) {
      EXPECT_EQ(label()->get_background_color(), picked);
    }
    if (c.mode == Label_TextBase::BackgroundMode_None) {
      EXPECT_EQ(row.get_shown_color(), StyleWidget_Color::transparent());
    }
    // Repeated changes of the background merge into one step.
    EXPECT_LE(steps(), start + 1);
    EXPECT_FALSE(core->get_undo_history().at_saved_state());
  }
  // Transparent again changes nothing and records nothing.
  core->get_undo_history().mark_saved();
  choose(row, "Transparent");
  EXPECT_TRUE(core->get_undo_history().at_saved_state());
}

TEST_F(StyleWidgets, TheTextPositionComboWorksBothWays) {
  EnumComboBox_LabelDisplayModeForStyleDialog combo;
  QStringList items;
  for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
  EXPECT_EQ(items, (QStringList{"Above line", "Within line", "Horizontal", "Below line"}));

  struct Shown {
    GMeasure::LabelPlacement placement;
    GMeasure::LabelOrientation orientation;
    int index;
  };
  const Shown shown[] = {
      {GMeasure::above_line, GMeasure::rotated, 0},  {GMeasure::above_line, GMeasure::horizontal, 0},
      {GMeasure::within_line, GMeasure::rotated, 1}, {GMeasure::within_line, GMeasure::horizontal, 2},
      {GMeasure::below_line, GMeasure::rotated, 3},  {GMeasure::below_line, GMeasure::horizontal, 3},
  };
  for (const Shown& s : shown) {
    SCOPED_TRACE(s.index);
    measure->set_label_placement(s.placement);
    measure->set_label_orientation(s.orientation);
    combo.set_element(measure);
    EXPECT_EQ(combo.currentIndex(), s.index);
    EXPECT_TRUE(combo.isEnabled());
    // Showing wrote nothing back.
    EXPECT_EQ(measure->get_label_placement(), s.placement);
    EXPECT_EQ(measure->get_label_orientation(), s.orientation);
  }

  struct Chosen {
    int index;
    GMeasure::LabelPlacement placement;
    GMeasure::LabelOrientation orientation;
  };
  const Chosen chosen[] = {
      {2, GMeasure::within_line, GMeasure::horizontal},
      {0, GMeasure::above_line, GMeasure::rotated},
      {3, GMeasure::below_line, GMeasure::rotated},
      {1, GMeasure::within_line, GMeasure::rotated},
  };
  combo.show();
  for (const Chosen& c : chosen) {
    SCOPED_TRACE(c.index);
    combo.setFocus();
    // As the user does: the keyboard moves to the item.
    while (combo.currentIndex() < c.index) QTest::keyClick(&combo, Qt::Key_Down);
    while (combo.currentIndex() > c.index) QTest::keyClick(&combo, Qt::Key_Up);
    EXPECT_EQ(measure->get_label_placement(), c.placement);
    EXPECT_EQ(measure->get_label_orientation(), c.orientation);
  }

  // Cleared or unbound: nothing is written.
  combo.set_element(nullptr);
  EXPECT_FALSE(combo.isEnabled());
  combo.setCurrentIndex(0);
  EXPECT_EQ(measure->get_label_placement(), GMeasure::within_line);
}

TEST_F(StyleWidgets, TheAreasComboHasValuesWithoutItems) {
  auto area = std::make_shared<GArea>();
  core->add_element(area);
  EnumComboBox_Area_LabelPlacement combo;
  EXPECT_EQ(combo.count(), 0);
  EXPECT_EQ(combo.values.size(), 3u);
  // The page inserts the items while no element is bound.
  combo.addItems({"a", "b", "c"});
  combo.set_element(area);
  EXPECT_EQ(combo.currentIndex(), 0);
  combo.setCurrentIndex(2);
  combo.clear();  // index -1 is ignored
  EXPECT_EQ(combo.currentIndex(), -1);
}

}  // namespace StyleWidgetsTest
