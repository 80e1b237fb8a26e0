#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTableWidget>
#include <QTimer>

#include "base/core/AppConfig.h"
#include "base/core/CoreConfig.h"
#include "base/core/VNError_InternalError.h"
#include "base/i18n/BuiltinCoreTexts.h"
#include "base/i18n/BuiltinDesktopTexts.h"
#include "desktop/startup/SplashDialog.h"
#include "support/QtSpin.h"
#include "support/TestTranslations.h"

namespace {

void press_escape(QWidget* widget) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
}

QString cell(const QTableWidget* table, int row, int column) {
  const QTableWidgetItem* item = table->item(row, column);
  return item ? item->text() : QString();
}

class Splash : public testing::Test {
 protected:
  Splash() { register_core_texts(pool.pool()); }

  // A dialog whose clock the test sets; it deletes itself when closed.
  SplashDialog* make(int rows) {
    auto* dialog = new SplashDialog(nullptr, [this] { return now.load(); },
                                    [this](QWidget*, const VNErrorPtr& e) { shown.push_back(e); });
    for (int i = 0; i < rows; ++i) dialog->add_step(i, QString("step %1").arg(i));
    tracked = dialog;
    return dialog;
  }
  // Lets the posted row updates run.
  void settle() { spin_until([] { return false; }, 50); }

  ScopedTranslationPool pool;
  std::atomic<int64_t> now{1000};
  std::vector<VNErrorPtr> shown;
  QPointer<SplashDialog> tracked;
};

TEST_F(Splash, RowsStartWaitingAndShowTheirState) {
  SplashDialog* dialog = make(4);
  QTableWidget* table = dialog->table();
  ASSERT_EQ(table->rowCount(), 4);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(cell(table, r, 1), "Waiting");
  EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(table->selectionMode(), QAbstractItemView::NoSelection);
  EXPECT_TRUE(dialog->button_box()->isHidden());

  // An error in the second of four steps, reported from the start-up worker.
  std::thread worker([&] {
    dialog->step_started(0);
    dialog->step_finished(0, nullptr, SplashDialog::NoErrorType);
    dialog->step_started(1);
    dialog->step_finished(1, std::make_shared<VNError_InternalError>("no library"), SplashDialog::Error);
    dialog->processing_finished(SplashDialog::Failed);
  });
  worker.join();
  settle();
  EXPECT_EQ(cell(table, 0, 1), "Ok");
  EXPECT_EQ(cell(table, 1, 1), "Error");
  EXPECT_EQ(cell(table, 2, 1), "Waiting");
  EXPECT_EQ(cell(table, 3, 1), "Waiting");
  EXPECT_EQ(dialog->find_step(1)->state, 2);
  EXPECT_EQ(dialog->find_step(2)->state, 0);
  ASSERT_EQ(table->columnCount(), 3);
  auto* details = qobject_cast<QPushButton*>(table->cellWidget(1, 2));
  ASSERT_NE(details, nullptr);
  EXPECT_EQ(details->text(), "Details…");
  EXPECT_EQ(table->cellWidget(0, 2), nullptr);
  details->click();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->get_message(), "Internal error: no library.");

  // It waits for the user's OK.
  EXPECT_FALSE(dialog->button_box()->isHidden());
  now += 10;
  settle();
  ASSERT_TRUE(tracked);
  dialog->button_box()->button(QDialogButtonBox::Ok)->click();
  dialog->close();
  EXPECT_TRUE(spin_until([&] { return tracked.isNull(); }, 5000));
}

TEST_F(Splash, WarningShowsDetailsAndOk) {
  SplashDialog* dialog = make(2);
  dialog->step_finished(0, std::make_shared<VNError_InternalError>("old catalogue"), SplashDialog::Warning);
  dialog->step_finished(1, nullptr, SplashDialog::NoErrorType);
  dialog->processing_finished(SplashDialog::Warnings);
  settle();
  EXPECT_EQ(cell(dialog->table(), 0, 1), "Warning");
  EXPECT_NE(dialog->table()->cellWidget(0, 2), nullptr);
  EXPECT_FALSE(dialog->button_box()->isHidden());
  EXPECT_TRUE(tracked);
  dialog->close();
}

TEST_F(Splash, SucceededStepsCloseTheDialogByItself) {
  SplashDialog* dialog = make(4);
  dialog->show();
  for (int i = 0; i < 4; ++i) dialog->step_finished(i, nullptr, SplashDialog::NoErrorType);
  now += 3;  // the steps took longer than the minimum time on screen
  dialog->processing_finished(SplashDialog::AllSucceeded);
  EXPECT_TRUE(spin_until([&] { return tracked.isNull(); }, 5000));
}

TEST_F(Splash, EscapeWaitsForTheSteps) {
  SplashDialog* dialog = make(1);
  dialog->show();
  press_escape(dialog);  // the worker still reports to the dialog
  settle();
  ASSERT_TRUE(tracked);
  EXPECT_TRUE(dialog->isVisible());
  dialog->step_finished(0, std::make_shared<VNError_InternalError>("x"), SplashDialog::Error);
  dialog->processing_finished(SplashDialog::Failed);
  ASSERT_TRUE(spin_until([&] { return !dialog->button_box()->isHidden(); }, 5000));
  press_escape(dialog);
  EXPECT_TRUE(spin_until([&] { return tracked.isNull() || !tracked->isVisible(); }, 5000));
  if (tracked) tracked->close();
}

TEST_F(Splash, UnknownStepChangesNothing) {
  SplashDialog* dialog = make(1);
  dialog->step_started(7);
  dialog->step_finished(7, std::make_shared<VNError_InternalError>("x"), SplashDialog::Error);
  settle();
  EXPECT_FALSE(dialog->find_step(7));
  EXPECT_EQ(cell(dialog->table(), 0, 1), "Waiting");
  EXPECT_EQ(dialog->table()->columnCount(), 2);
  dialog->close();
}

TEST_F(Splash, DetailsShowsTheProgramsErrorDialog) {
  register_desktop_texts(pool.pool());
  auto* dialog = new SplashDialog(nullptr, [this] { return now.load(); });
  tracked = dialog;
  dialog->add_step(0, "step 0");
  auto error = std::make_shared<VNError_InternalError>("no library");
  error->set_cause(std::make_shared<VNError_InternalError>("no disk"));
  dialog->step_finished(0, error, SplashDialog::Error);
  dialog->processing_finished(SplashDialog::Failed);
  settle();
  auto* details = qobject_cast<QPushButton*>(dialog->table()->cellWidget(0, 2));
  ASSERT_NE(details, nullptr);
  QString title, text, informative, detailed;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      title = box->windowTitle();
      text = box->text();
      informative = box->informativeText();
      detailed = box->detailedText();
      box->close();
    }
  });
  answer.start(10);
  details->click();  // returns when the box has closed
  answer.stop();
  EXPECT_EQ(title, "Error");
  EXPECT_EQ(text, "Internal error: no library.");
  EXPECT_EQ(informative, "Internal error: no disk.");
  EXPECT_EQ(detailed, "Internal error: no disk.\n");
  dialog->close();
}

TEST_F(Splash, TableShowsAtMostFiveRows) {
  SplashDialog* five = make(5);
  const int height_of_five = five->table()->maximumHeight();
  SplashDialog* seven = make(7);
  EXPECT_EQ(seven->table()->maximumHeight(), height_of_five);
  EXPECT_EQ(seven->table()->minimumHeight(), height_of_five);
  SplashDialog* two = make(2);
  EXPECT_LT(two->table()->maximumHeight(), height_of_five);
  five->close();
  seven->close();
  two->close();
}

TEST(SplashCloseDelay, CountsWholeSecondsOnScreen) {
  const struct {
    int64_t created, now;
    int expected;
  } cases[] = {{100, 100, 2500}, {100, 101, 1500}, {100, 102, 500}, {100, 103, 0}, {100, 200, 0},
               {100, 99, 2500}};  // a clock turned back never holds the dialog longer
  for (const auto& c : cases) EXPECT_EQ(SplashDialog::close_delay_ms(c.created, c.now), c.expected) << c.now;
}

TEST(SplashBanner, ShowsTheTitleBannerAtItsSize) {
  CoreConfig core;
  AppConfig app;
  init_application_config(core, app);
  app_config = &app;
  auto* dialog = new SplashDialog();
  const QPixmap banner = dialog->title_label()->pixmap(Qt::ReturnByValue);
  ASSERT_FALSE(banner.isNull());
  EXPECT_EQ(banner.size(), QSize(512, 250));
  dialog->close();
  app.title_banner = "/nonexistent/banner.jpg";
  auto* without = new SplashDialog();
  EXPECT_TRUE(without->title_label()->pixmap(Qt::ReturnByValue).isNull());
  without->close();
  app_config = nullptr;
}

}  // namespace
