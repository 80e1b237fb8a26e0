// The choices dialog: which radio button starts on, and what OK, Cancel and
// Escape emit after the user clicked around.

#include <optional>
#include <string>
#include <vector>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "desktop/dialogs/ChoicesDialog.h"

namespace ChoicesDialogTest {

// The caption given to the constructor serves as both the window title and the heading inside the
// dialog.
TEST(ChoicesDialog, Form) {
  ChoicesDialog dialog(nullptr, "Apply to", {"This label", "All labels"}, 0);
  EXPECT_EQ(dialog.windowTitle(), "Apply to");
  auto* title = dialog.findChild<QLabel*>("titleLabel");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text(), "Apply to");
  EXPECT_EQ(title->font().pointSize(), 14);
  ASSERT_EQ(dialog.radio_buttons().size(), 2u);
  EXPECT_EQ(dialog.radio_buttons()[1]->text(), "All labels");
  EXPECT_EQ(dialog.button_box()->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
}

// Nothing is emitted while the user clicks around; the choice is reported once, on OK. With OK and
// no button on, the dialog is still accepted but emits nothing.
TEST(ChoicesDialog, WhatIsEmitted) {
  enum Close { Ok, Cancel, Escape };
  struct Case {
    const char* what;
    std::vector<std::string> options;
    // An index outside the options, such as -1 or 3 for three options, leaves every button off.
    int preselected;
    std::vector<int> clicks;  // radio buttons clicked, in order
    Close close;
    std::vector<int> on;     // the buttons on before closing
    // Without a value, the signal must not be emitted and confirmed_index() must stay at -1.
    std::optional<int> emitted;
    QDialog::DialogCode result;
  };
  const std::vector<std::string> three = {"a", "b", "c"};
  // In "switched twice" the dialog starts on 0, goes to 2 and back to 0, and OK emits a single 0.
  // In "Cancel" button 2 is on when the dialog closes, yet nothing is emitted.
  const Case cases[] = {
      {"preselected, OK", three, 1, {}, Ok, {1}, 1, QDialog::Accepted},
      {"switched to another", three, 1, {2}, Ok, {2}, 2, QDialog::Accepted},
      {"switched twice", three, 0, {2, 0}, Ok, {0}, 0, QDialog::Accepted},
      {"none preselected (-1), OK", three, -1, {}, Ok, {}, std::nullopt, QDialog::Accepted},
      {"preselected beyond the end", three, 3, {}, Ok, {}, std::nullopt, QDialog::Accepted},
      {"none preselected, one clicked", three, -1, {1}, Ok, {1}, 1, QDialog::Accepted},
      {"Cancel", three, 1, {2}, Cancel, {2}, std::nullopt, QDialog::Rejected},
      {"Escape", three, 1, {}, Escape, {1}, std::nullopt, QDialog::Rejected},
      {"no options", {}, 0, {}, Ok, {}, std::nullopt, QDialog::Accepted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChoicesDialog dialog(nullptr, "Title", c.options, c.preselected);
    // Attached before the first click, so an emission that came too early would be counted as
    // well.
    QSignalSpy spy(&dialog, &ChoicesDialog::option_selected);
    dialog.show();
    // On the indicator: a button is hit on its indicator and text only.
    for (int i : c.clicks) {
      QRadioButton* button = dialog.radio_buttons()[static_cast<size_t>(i)];
      QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
    }
    // Collects all buttons that are on, which also shows that a click switched the former one off.
    std::vector<int> on;
    for (size_t i = 0; i < dialog.radio_buttons().size(); ++i)
      if (dialog.radio_buttons()[i]->isChecked()) on.push_back(static_cast<int>(i));
    EXPECT_EQ(on, c.on);
    switch (c.close) {
      case Ok: dialog.button_box()->button(QDialogButtonBox::Ok)->click(); break;
      case Cancel: dialog.button_box()->button(QDialogButtonBox::Cancel)->click(); break;
      // Escape goes to the dialog itself, which treats it as a rejection like Cancel.
      case Escape: QTest::keyClick(&dialog, Qt::Key_Escape); break;
    }
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), c.result);
    if (c.emitted) {
      // ASSERT, because the next line reads the first emission.
      ASSERT_EQ(spy.count(), 1);
      EXPECT_EQ(spy.at(0).at(0).toInt(), *c.emitted);
      EXPECT_EQ(dialog.confirmed_index(), *c.emitted);
    } else {
      EXPECT_EQ(spy.count(), 0);
      EXPECT_EQ(dialog.confirmed_index(), -1);
    }
  }
}

}  // namespace ChoicesDialogTest
