// The run every export shares: where its save and directory dialogs start
// and what they remember per kind, the progress window with its count and
// Cancel, and the closing message whose button opens the folder.

#include "desktop/dialogs/ExportRun.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "base/platform/Environment_Qt.h"
#include "desktop/dialogs/ExportProgressDialog.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/support/ModalAnswerer.h"
#include "library/support/SettingsSandbox.h"

namespace export_run_test {

QString q(const Path& p) { return QString::fromStdString(p.to_string()); }

void store_last_folder(const std::string& kind, const QString& folder) {
  QSettings settings;
  settings.setValue(QString::fromStdString("last-folders/" + kind), folder);
}

class ExportRunTest : public testing::Test {
 protected:
  void SetUp() override {
    previous_env_ = Environment::get_instance();
    env_ = std::make_shared<Environment_Qt>();
    env_->set_launcher([this](const std::string& program, const std::vector<std::string>& arguments) {
      launched.push_back(program);
      launched.insert(launched.end(), arguments.begin(), arguments.end());
      return true;
    });
    Environment::set_instance(env_);
    ASSERT_TRUE(QDir().mkpath(q(sandbox.home() / "reports")));
  }
  // A test that set a clock of its own leaves the real one behind, pass or fail.
  void TearDown() override {
    ExportRun::set_clock(nullptr);
    Environment::set_instance(previous_env_);
  }

  ScopedEnglishTexts texts;
  SettingsSandbox sandbox;
  ModalAnswerer answers;
  std::vector<std::string> launched;

 private:
  std::shared_ptr<Environment> previous_env_;
  std::shared_ptr<Environment_Qt> env_;
};

TEST_F(ExportRunTest, TheDialogsStartInTheFolderUsedLastOrAtHome) {
  const QString home = QDir::homePath();
  const QString reports = q(sandbox.home() / "reports");
  const struct {
    const char* label;
    QString stored;  // empty: none
    QString expected;
  } cases[] = {
      {"nothing stored", "", home},
      {"an existing folder", reports, reports},
      {"a vanished folder", q(sandbox.home() / "gone"), home},
      {"a relative path", "reports", home},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    QSettings().remove("last-folders");
    if (!c.stored.isEmpty()) store_last_folder("pdf", c.stored);
    EXPECT_EQ(q(ExportRun::start_folder("pdf")), c.expected);
    SeenFileDialog seen;
    answers.then_cancel_file_dialog(&seen);
    ExportRun run(nullptr, "pdf");
    EXPECT_FALSE(run.ask_file_name("Site.pdf", FileType_PDF, "wrong"));
    EXPECT_EQ(seen.directory, c.expected);
    EXPECT_EQ(seen.name_field, "Site.pdf");
    // A cancelled dialog remembers nothing.
    EXPECT_EQ(q(ExportRun::start_folder("pdf")), c.expected);
  }
}

TEST_F(ExportRunTest, TheChosenFolderIsRememberedForItsKindOnly) {
  const QString reports = q(sandbox.home() / "reports");
  answers.then_save_name(reports + "/Site.pdf");
  ExportRun pdf(nullptr, "pdf");
  const std::optional<SplitPath> chosen = pdf.ask_file_name("Site.pdf", FileType_PDF, "wrong");
  ASSERT_TRUE(chosen);
  EXPECT_EQ(QString::fromStdString(chosen->directory), reports);
  EXPECT_EQ(q(ExportRun::start_folder("pdf")), reports);
  EXPECT_EQ(q(ExportRun::start_folder("zip")), QDir::homePath());

  // The directory dialog of a batch starts and remembers the same way.
  SeenFileDialog seen;
  answers.then_directory(reports, &seen);
  ExportRun images(nullptr, "images");
  const std::optional<Path> directory = images.ask_directory("Export into");
  ASSERT_TRUE(directory);
  EXPECT_EQ(seen.directory, QDir::homePath());
  EXPECT_EQ(q(*directory), reports);
  EXPECT_EQ(q(ExportRun::start_folder("images")), reports);
}

// The window counts the items; Cancel, Escape and the close button only ask,
// the run sees it at its next step, and the window stays until the run closes it.
TEST_F(ExportRunTest, TheProgressWindowCountsAndCancelOnlyAsks) {
  const struct {
    const char* label;
    int how;  // 0 Cancel, 1 Escape, 2 close button
  } cases[] = {{"Cancel", 0}, {"Escape", 1}, {"close", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ExportRun run(nullptr, "zip");
    run.start("Writing the ZIP archive ...", 5);
    ExportProgressDialog* dialog = run.progress_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), dialog);
    EXPECT_EQ(dialog->windowTitle(), "Export");
    EXPECT_EQ(dialog->findChild<QLabel*>("label_text")->text(), "Writing the ZIP archive ...");
    EXPECT_TRUE(run.advance(2, 5));
    EXPECT_EQ(dialog->count_label()->text(), "2 of 5");
    EXPECT_EQ(dialog->progress_bar()->maximum(), 5);
    EXPECT_EQ(dialog->progress_bar()->value(), 2);
    if (c.how == 0) QTest::mouseClick(dialog->cancel_button(), Qt::LeftButton);
    if (c.how == 1) press_key(dialog, Qt::Key_Escape);
    if (c.how == 2) dialog->close();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(run.advance(3, 5));
    EXPECT_TRUE(run.cancelled());
    EXPECT_FALSE(dialog->cancel_button()->isEnabled());
    QPointer<ExportProgressDialog> gone(dialog);
    run.close_progress();
    QCoreApplication::processEvents();
    EXPECT_TRUE(gone.isNull() || !gone->isVisible());
    EXPECT_EQ(run.progress_dialog(), nullptr);
  }
}

// The window shows news and turns the event loop a few times a second, the
// first news and the last item's at once; a Cancel clicked between turns
// still stops the run.
TEST_F(ExportRunTest, TheWindowTurnsAFewTimesASecond) {
  using std::chrono::milliseconds;
  std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
  ExportRun::set_clock([&now] { return now; });
  const struct {
    int at_ms;     // the clock, from the start
    int done;      // advance(done, 10); -1: keep_alive
    bool cancel;   // Cancel clicked before the call
    const char* count;  // the count shown afterwards
    bool turned;   // whether the event loop turned in the call
    bool goes_on;  // the call's answer
  } steps[] = {
      {10, 1, false, "1 of 10", true, true},    {100, 2, false, "1 of 10", false, true},
      {200, -1, false, "1 of 10", false, true}, {260, 3, false, "3 of 10", true, true},
      {300, 4, false, "3 of 10", false, true},  {520, -1, false, "3 of 10", true, true},
      // The last item shows at once, due or not.
      {540, 10, false, "10 of 10", true, true},
      {600, 5, true, "10 of 10", false, false}, {900, 6, false, "10 of 10", false, false},
  };
  ExportRun run(nullptr, "zip");
  const auto start = now;
  run.start("Writing the ZIP archive ...", 10);
  ExportProgressDialog* dialog = run.progress_dialog();
  ASSERT_NE(dialog, nullptr);
  for (const auto& s : steps) {
    SCOPED_TRACE(s.at_ms);
    now = start + milliseconds(s.at_ms);
    if (s.cancel) dialog->cancel_button()->click();
    bool turned = false;
    QMetaObject::invokeMethod(dialog, [&turned] { turned = true; }, Qt::QueuedConnection);
    EXPECT_EQ(s.done < 0 ? run.keep_alive() : run.advance(s.done, 10), s.goes_on);
    EXPECT_EQ(dialog->count_label()->text().toStdString(), s.count);
    EXPECT_EQ(turned, s.turned);
    QCoreApplication::processEvents();  // the queued call of a step without a turn
  }
  EXPECT_TRUE(run.cancelled());
  run.close_progress();
}

TEST_F(ExportRunTest, TheClosingMessageNamesTheFileAndOpensItsFolder) {
  const Path report = sandbox.home() / "reports" / "Site.pdf";
  const struct {
    const char* label;
    bool open;
    std::vector<std::string> launched;
  } cases[] = {
      {"OK", false, {}},
      {"Open folder", true, {"xdg-open", (sandbox.home() / "reports").to_string()}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    launched.clear();
    QString text, open_text;
    answers.then([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->windowTitle(), "Export finished");
      text = box->text();
      auto* open = box->findChild<QPushButton*>("openFolderButton");
      ASSERT_NE(open, nullptr);
      open_text = open->text();
      (c.open ? static_cast<QAbstractButton*>(open) : box->button(QMessageBox::Ok))->click();
    });
    ExportRun run(nullptr, "pdf");
    run.start("Writing the PDF report ...", 1);
    run.finish_with_file(report);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(text.toStdString(), "The export was written to \"" + report.to_string() + "\".");
    EXPECT_EQ(open_text, "Open folder");
    EXPECT_EQ(launched, c.launched);
    EXPECT_EQ(run.progress_dialog(), nullptr);
  }
  // A batch names its count and folder.
  QString text;
  answers.then([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    text = box->text();
    box->button(QMessageBox::Ok)->click();
  });
  ExportRun batch(nullptr, "images");
  batch.finish_with_files(3, sandbox.home() / "reports");
  EXPECT_EQ(text.toStdString(), "3 files were written to \"" + (sandbox.home() / "reports").to_string() + "\".");
}

}  // namespace export_run_test
