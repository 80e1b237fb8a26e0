// The zoom control as the user works it: clicks on plus and minus, holds
// that repeat small steps on the control's own timer, the three menu
// entries, and levels the owner shows beyond the limits or not finite.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "desktop/widgets/ZoomWidget.h"
#include "support/QtSpin.h"

namespace ZoomWidgetTest {

struct Zoom {
  Zoom() {
    widget.show();
    // The lambdas write into this object, so a Zoom must not be moved or copied once built.
    QObject::connect(&widget, &ZoomWidget::zoom_level_changed, [this](double z) { levels.push_back(z); });
    QObject::connect(&widget, &ZoomWidget::request_center_position, [this] { ++centre_requests; });
  }
  // Finds the button by its object name. A renamed button gives null, which the callers below use
  // unchecked.
  QToolButton* button(const char* name) { return widget.findChild<QToolButton*>(name); }
  QString text() { return button("toolButton")->text(); }
  void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
  // Chooses the menu entry at index (Reset, Fit, Fill).
  void choose(int index) { button("toolButton")->menu()->actions().at(index)->trigger(); }

  ZoomWidget widget;
  std::vector<double> levels;
  int centre_requests = 0;
};

TEST(ZoomWidget, ClicksStepByTheClickFactorWithinTheLimits) {
  struct Case {
    const char* name;
    double start;  // shown by the owner first
    const char* button;
    std::vector<double> emitted;
    const char* text;
  };
  // A click multiplies or divides by 1.25 and then limits the result. From 9.0 plus gives 11.25,
  // limited to 9.99. From 0.1 minus gives 0.08, limited to 0.1 again, and as the level has not
  // changed nothing is emitted.
  const Case cases[] = {
      {"plus at 100 %", 1.0, "toolButton_plus", {1.25}, "125 %"},
      {"minus at 125 %", 1.25, "toolButton_minus", {1.0}, "100 %"},
      {"plus near the upper limit is limited", 9.0, "toolButton_plus", {9.99}, "999 %"},
      {"plus at the upper limit: nothing", 9.99, "toolButton_plus", {}, "999 %"},
      {"minus at the lower limit: nothing", 0.1, "toolButton_minus", {}, "10 %"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Zoom z;
    // The false keeps the signal back; with true the level would be emitted and counted among the
    // results of the click.
    z.widget.set_zoom_level(false, c.start);
    ASSERT_TRUE(z.levels.empty());  // the owner's level is not reported back
    z.click(c.button);
    ASSERT_EQ(z.levels.size(), c.emitted.size());
    for (size_t i = 0; i < c.emitted.size(); ++i) EXPECT_DOUBLE_EQ(z.levels[i], c.emitted[i]);
    EXPECT_EQ(z.text(), c.text);
  }
}

TEST(ZoomWidget, AHeldButtonRepeatsSmallStepsAndAddsNoClickStep) {
  struct Case {
    const char* name;
    const char* button;
    double factor;  // per repetition
  };
  const Case cases[] = {
      {"minus", "toolButton_minus", 1.0 / ZoomWidget::kHoldFactor},
      {"plus", "toolButton_plus", ZoomWidget::kHoldFactor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Zoom z;
    QTest::mousePress(z.button(c.button), Qt::LeftButton);
    // How many repetitions arrive depends on the machine's speed, so at least three are awaited
    // and the loop below checks however many there are.
    ASSERT_TRUE(spin_until([&] { return z.levels.size() >= 3; }));
    QTest::mouseRelease(z.button(c.button), Qt::LeftButton);
    // Read after the release: the wait then shows that the timer has stopped, while a click step
    // made by the release itself would show below as a level off the hold factor.
    const size_t held = z.levels.size();
    QTest::qWait(3 * ZoomWidget::kRepeatIntervalMs);
    EXPECT_EQ(z.levels.size(), held);  // stopped on release, no click step
    double expected = 1.0;
    for (double level : z.levels) {
      expected *= c.factor;
      // The product is built up step by step as the widget does it, so a small tolerance covers
      // the rounding.
      EXPECT_NEAR(level, expected, 1e-12);
    }
    EXPECT_EQ(z.text(), ZoomWidget::level_text(z.levels.back()));
  }
  // The first repetition from 100 % shows 98 %.
  EXPECT_EQ(ZoomWidget::level_text(1.0 / ZoomWidget::kHoldFactor), "98 %");
}

TEST(ZoomWidget, MenuEntriesChooseTheirLevelsAndAlwaysAskForTheCentre) {
  struct Case {
    const char* name;
    double start;
    double fit, fill;
    int entry;
    std::vector<double> emitted;
  };
  // The entries are Reset (0), Fit (1) and Fill (2). A chosen fit level passes through the same
  // limits as a click, so 0.01 becomes 0.1.
  const Case cases[] = {
      {"Reset at 100 %: no level, still the centre", 1.0, 0.6, 1.6, 0, {}},
      {"Reset from 200 %", 2.0, 0.6, 1.6, 0, {1.0}},
      {"Fit", 1.0, 0.6, 1.6, 1, {0.6}},
      {"Fill", 1.0, 0.6, 1.6, 2, {1.6}},
      {"Fit beyond the limits is limited", 1.0, 0.01, 1.6, 1, {0.1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Zoom z;
    // The owner supplies both levels as plain fields, and the entries use whatever they hold when
    // triggered.
    z.widget.fit_zoom = c.fit;
    z.widget.fill_zoom = c.fill;
    z.widget.set_zoom_level(false, c.start);
    z.choose(c.entry);
    ASSERT_EQ(z.levels.size(), c.emitted.size());
    for (size_t i = 0; i < c.emitted.size(); ++i) EXPECT_DOUBLE_EQ(z.levels[i], c.emitted[i]);
    // Exactly one request, also where Reset finds the level already at 1.0 and emits nothing.
    EXPECT_EQ(z.centre_requests, 1);
  }
}

TEST(ZoomWidget, OwnerLevelsAreLimitedRoundedAndNeverNotFinite) {
  struct Case {
    const char* name;
    double min, max;  // limits set before the level
    std::vector<double> shown;  // set_zoom_level(true, ...) in turn
    std::vector<double> emitted;
    const char* text;
  };
  // Changes are judged on the level itself, not on its text: 1.001 is emitted though it still
  // reads 100 %. The value 1.125 is exact in binary, so 112.5 is a true half and becomes 113.
  // Levels that are not finite leave the initial 1.0 in place.
  const Case cases[] = {
      {"above the maximum", 0.1, 9.99, {50.0}, {9.99}, "999 %"},
      {"below the minimum", 0.5, 9.99, {0.01}, {0.5}, "50 %"},
      {"a change below the rounding is emitted, the text stays", 0.1, 9.99, {1.001}, {1.001}, "100 %"},
      {"halves round away from zero", 0.1, 9.99, {1.125}, {1.125}, "113 %"},
      {"NaN and infinities are ignored", 0.1, 9.99, {std::nan(""), INFINITY, -INFINITY}, {}, "100 %"},
      {"the same level twice is emitted once", 0.1, 9.99, {2.0, 2.0}, {2.0}, "200 %"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Zoom z;
    // The limits come first because set_zoom_level() applies them as the level is set.
    z.widget.min_zoom = c.min;
    z.widget.max_zoom = c.max;
    for (double level : c.shown) z.widget.set_zoom_level(true, level);
    ASSERT_EQ(z.levels.size(), c.emitted.size());
    for (size_t i = 0; i < c.emitted.size(); ++i) EXPECT_DOUBLE_EQ(z.levels[i], c.emitted[i]);
    EXPECT_EQ(z.text(), c.text);
    EXPECT_TRUE(std::isfinite(z.widget.get_zoom_level()));
  }
}

TEST(ZoomWidget, LimitsSetAfterTheLevelApplyToTheNextStep) {
  Zoom z;
  z.widget.set_zoom_level(false, 5.0);
  // Writing the field does not touch the level: the next step still starts from 5.0, and only its
  // result is limited.
  z.widget.max_zoom = 2.0;
  EXPECT_EQ(z.text(), "500 %");  // shown as it was until the next level
  z.click("toolButton_minus");
  ASSERT_EQ(z.levels.size(), 1u);
  EXPECT_DOUBLE_EQ(z.levels[0], 2.0);  // 5 / 1.25 = 4, limited
}

}  // namespace ZoomWidgetTest
