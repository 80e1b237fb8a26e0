// The small widgets: eliding against the label's own font metrics, the
// dimension field's colours, the combo box mapping, and the overlay
// message's timers and deferred deletion.

#include <memory>

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "desktop/widgets/ComboBoxEnumMapping.h"
#include "desktop/widgets/ElidedLabel.h"
#include "desktop/widgets/LineEditDimension.h"
#include "desktop/widgets/OverlayMessageWidget.h"
#include "editcore/units/DimensionInputParser.h"
#include "support/TestTime.h"

namespace {

TEST(ElidedLabel, ElidesToItsOwnWidth) {
  const QString text = QStringLiteral("/a/rather/long/path/to/some/folder/with/images/inside.vnm");
  QWidget window;
  ElidedLabel label(&window);
  // The label is created before the show, so it is shown with its parent. Qt holds back the resize
  // events of a hidden widget, and the checks below read the text straight after resize().
  window.show();
  QFont font = label.font();
  font.setPointSize(13);  // its own font, not the application's
  label.setFont(font);
  const int full = QFontMetrics(font).horizontalAdvance(text);
  struct Case {
    int width;
    Qt::TextElideMode mode;
  };
  // The widths are fractions of the measured text width, so the cases hold for whatever font is
  // installed. With a full width of 300 they are 100, 150, 150, 320 and 4: three that cut, one
  // that fits and one with hardly any room.
  const Case cases[] = {{full / 3, Qt::ElideRight}, {full / 2, Qt::ElideLeft}, {full / 2, Qt::ElideMiddle},
                        {full + 20, Qt::ElideRight}, {4, Qt::ElideRight}};
  for (const Case& c : cases) {
    label.setElideMode(c.mode);
    label.resize(c.width, 30);
    // The third case keeps the second's width, so its resize() delivers no event. Only setText()
    // can apply ElideMiddle there, and it must do so although the full text is the same as before.
    label.setText(text);
    const QString expected = QFontMetrics(font).elidedText(text, c.mode, c.width, 0);
    EXPECT_EQ(label.text(), expected) << c.width << " " << int(c.mode);
    EXPECT_EQ(label.is_elided(), expected != text) << c.width;
    EXPECT_EQ(label.property("elided").toBool(), expected != text);
    EXPECT_EQ(label.full_text(), text);
  }
  // Widening shows the whole text again.
  label.setElideMode(Qt::ElideRight);
  label.resize(full / 3, 30);
  label.setText(text);
  EXPECT_TRUE(label.is_elided());
  // No setText() follows, so the label has to elide again from the full text it kept, not from the
  // shortened one it shows.
  label.resize(full + 40, 30);
  EXPECT_EQ(label.text(), text);
  EXPECT_FALSE(label.is_elided());
  // The mode alone changes nothing until the next resize.
  label.resize(full / 3, 30);
  const QString right = label.text();
  label.setElideMode(Qt::ElideLeft);
  EXPECT_EQ(label.text(), right);
  // One pixel wider, because a resize to the same size would send no event and the new mode would
  // stay unapplied.
  label.resize(full / 3 + 1, 30);
  EXPECT_EQ(label.text(), QFontMetrics(font).elidedText(text, Qt::ElideLeft, full / 3 + 1, 0));
  // A layout never widens it for its text.
  EXPECT_EQ(label.sizeHint(), label.minimumSize());
  EXPECT_EQ(label.minimumSizeHint(), label.minimumSize());
}

TEST(LineEditDimension, ColoursByTheReading) {
  DimensionInputParser parser(UnitClass::Length, true, {});
  struct Case {
    const char* typed;
    bool with_validator;
    const char* style;
  };
  // Orange marks the beginnings of a reading: "12 c" can still become "12 cm". Red marks text that
  // no longer reads, and without a validator even "abc" stays black.
  const Case cases[] = {
      {"12 mm", true, "color: black"}, {"12", true, "color: black"},      {"12 c", true, "color: #d25502"},
      {"12,", true, "color: #d25502"}, {"abc", true, "color: red"},       {"12 mm x", true, "color: red"},
      {"abc", false, "color: black"},
  };
  for (const Case& c : cases) {
    LineEditDimension edit;
    if (c.with_validator) edit.set_validator(&parser);
    QTest::keyClicks(&edit, c.typed);
    EXPECT_EQ(edit.styleSheet().toStdString(), c.style) << c.typed;
    // Cleared again: black.
    edit.selectAll();
    // One Backspace removes the whole selected text. The style must be worked out again for the
    // empty field, or the red or orange from the typing would remain.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.styleSheet().toStdString(), "color: black") << c.typed;
  }
}

TEST(ComboBoxEnumMapping, ValuesBesideTheBox) {
  QComboBox box;
  ComboBoxEnumMapping<Unit> units(&box);
  // A plain QComboBox emits this signal when its first item arrives (index -1 to 0), when the
  // current item changes and when it is emptied. The count staying at 0 to the end shows that the
  // mapping keeps its own changes from the owner's slots.
  QSignalSpy changed(&box, QOverload<int>::of(&QComboBox::currentIndexChanged));
  units.add_item(Unit(BaseUnit::Meter, MetricPrefix::Milli), "mm");
  units.add_item(Unit(BaseUnit::Meter, MetricPrefix::Centi), "cm");
  units.add_item(Unit(BaseUnit::Inch, 5), "inch");
  EXPECT_EQ(box.count(), 3);
  EXPECT_EQ(box.currentIndex(), 0);  // the first item, without a signal
  EXPECT_EQ(changed.count(), 0);
  struct Case {
    Unit value;
    int index;  // the current item afterwards
  };
  // The cases run on one box, each starting from the index the last one left: 0, then 1, 2, still
  // 2, and back to 0. Reordering them would change what the unlisted value is expected to keep.
  const Case cases[] = {
      {Unit(BaseUnit::Meter, MetricPrefix::Centi), 1},
      {Unit(BaseUnit::Inch, 0), 2},                     // the prefix counts only for units that take one
      {Unit(BaseUnit::Meter, MetricPrefix::Kilo), 2},   // not listed: the box keeps its item
      {Unit(BaseUnit::Meter, MetricPrefix::Milli), 0},
  };
  for (const Case& c : cases) {
    units.set_current_value(c.value);
    EXPECT_EQ(box.currentIndex(), c.index);
  }
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(units.value_at(1), Unit(BaseUnit::Meter, MetricPrefix::Centi));
  // The values live in the mapping's own entries, in the order of the items, and not in the item
  // data of the box.
  EXPECT_TRUE(box.itemData(1).isNull());
  units.clear();
  EXPECT_EQ(box.count(), 0);
  EXPECT_TRUE(units.entries().empty());
  EXPECT_EQ(changed.count(), 0);
}

TEST(OverlayMessageWidget, FormAndPlace) {
  QWidget canvas;
  canvas.resize(800, 600);
  auto* panel = new OverlayMessageWidget(&canvas);
  panel->set_title("Compute Measure");
  panel->set_text("Click on the reference.");
  EXPECT_EQ(panel->title_label()->text(), "Compute Measure");
  EXPECT_EQ(panel->text_label()->text(), "Click on the reference.");
  EXPECT_EQ(panel->title_label()->styleSheet(), "font-weight:bold");
  EXPECT_TRUE(panel->text_label()->wordWrap());
  EXPECT_FALSE(panel->close_button()->icon().isNull());
  panel->update_position();
  // The panel sits 8 pixels from the right and top edges: a panel 200 wide would be at x = 592
  // here and at x = 292 once the canvas is 500 wide.
  EXPECT_EQ(panel->pos(), QPoint(800 - panel->width() - 8, 8));
  canvas.resize(500, 400);
  panel->update_position();
  EXPECT_EQ(panel->pos(), QPoint(500 - panel->width() - 8, 8));
}

TEST(OverlayMessageWidget, ClosingByButtonAndTimers) {
  enum How { Button, Timer, TimerRestarted };
  for (How how : {Button, Timer, TimerRestarted}) {
    QWidget canvas;
    // The QPointer turns null when the panel deletes itself, so the test can watch for that
    // without touching a dead object. The canvas is the parent and would delete a panel that
    // stayed.
    QPointer<OverlayMessageWidget> panel = new OverlayMessageWidget(&canvas);
    QSignalSpy closed(panel.data(), &OverlayMessageWidget::closed);
    if (how == Button) {
      QTest::mouseClick(panel->close_button(), Qt::LeftButton);
      EXPECT_EQ(closed.count(), 1);
      EXPECT_FALSE(panel.isNull());  // deleted once back in the event loop
    } else if (how == Timer) {
      panel->close_after(30);
      EXPECT_TRUE(panel->close_timer()->isSingleShot());
      EXPECT_EQ(closed.count(), 0);  // only from the event loop, once the time is up
    } else {
      panel->close_after(30);
      // No event loop runs between the two calls, so the first timer must be deleted at once by
      // the second close_after() and not by a deferred deletion.
      QPointer<QTimer> first = panel->close_timer();
      panel->close_after(300);
      EXPECT_TRUE(first.isNull());  // only the second timer is kept
      EXPECT_EQ(panel->close_timer()->interval(), 300);
      EXPECT_EQ(closed.count(), 0);
      EXPECT_FALSE(panel.isNull());
    }
    // Waiting runs the event loop, where the timers fire and the deferred deletion happens. The
    // 3000 ms are only an upper bound, as the wait ends once the panel is gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.isNull(); }, scaled_ms(3000))) << how;
    // The spy keeps its own record of the signals, so its count can still be read after the
    // panel's deletion.
    EXPECT_EQ(closed.count(), 1) << how;
  }
}

}  // namespace
