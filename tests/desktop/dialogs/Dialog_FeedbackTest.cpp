/*
 * Drives the feedback dialog inside a sandboxed home folder with a fixed clock, so log names,
 * archive names and paths can be compared exactly. The fixture swaps the process-wide directories,
 * environment, logging and configuration for its own, and puts back the saved ones afterwards.
 * Each test opens the logger before it builds a dialog, because the dialog takes its log folder
 * from the logging in force. Results are observed from outside: archives are listed by Python,
 * opened folders are recorded by a fake xdg-open on PATH, mail links are caught as URLs, and
 * message boxes are answered by a helper armed beforehand.
 */
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "base/core/AppConfig.h"
#include "base/files/VNError_CannotCreateTemporaryDirectory.h"
#include "base/logging/Logging_RotatingFiles.h"
#include "base/platform/AppDirectories_Qt.h"
#include "base/platform/Environment_Qt.h"
#include "desktop/dialogs/Dialog_Feedback.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/UrlCatcher.h"
#include "library/support/SettingsSandbox.h"
#include "support/TestTime.h"

namespace {

// The logger's clock stands still at this second, so the end of every archive name is known in
// advance. With the shortest span the name runs from 2000000000 - 115200 = 1999884800 to
// 2000000000.
constexpr int64_t kNow = 2000000000;

// The temporary folders the dialog asks for, scripted per test: a fresh
// one each time, an error, or one fixed folder.
class ScriptedDirectories : public AppDirectories_Qt {
 public:
  // The error wins over the fixed folder, and the fixed folder over a fresh one. With neither set
  // the real implementation runs, so ordinary tests still get a folder on disk.
  VNResult<std::string> create_unique_temporary_directory() override {
    if (fail) return VNErrorPtr(std::make_shared<VNError_CannotCreateTemporaryDirectory>());
    if (!fixed.empty()) return fixed;
    return AppDirectories_Qt::create_unique_temporary_directory();
  }
  bool fail = false;
  std::string fixed;
};

class FeedbackDialog : public ::testing::Test {
 protected:
  // The old values are saved before they are replaced, since TearDown has nothing else to restore
  // from. The mkpath calls come first because the logger and the fake opener write into these
  // folders.
  void SetUp() override {
    home = QString::fromStdString(sandbox.home().to_string());
    ASSERT_TRUE(QDir().mkpath(home + "/logs"));
    ASSERT_TRUE(QDir().mkpath(home + "/bin"));
    ASSERT_TRUE(directories.create_directories(0xffff) == nullptr);
    old_directories = AppDirectories::get_instance();
    AppDirectories::set_instance(&directories);
    // Kept for two uses: TearDown restores it, and zip_entries needs it to find python3 after
    // install_opener has narrowed PATH.
    old_path = qgetenv("PATH");
    environment = std::make_shared<Environment_Qt>();
    // The handler captures this fixture, so the environment instance must be withdrawn in TearDown
    // before the members go away.
    environment->set_error_handler([this](const VNErrorPtr& e) { opener_errors.push_back(e); });
    Environment::set_instance(environment);
    old_logging = get_logging();
    old_config = app_config;
    config.feedback_address = "help@example.test";
    app_config = &config;
  }
  // Runs before the fixture's members are destroyed, so no global is left pointing at config,
  // logger or directories once they are gone.
  void TearDown() override {
    app_config = old_config;
    set_logging(old_logging);
    Environment::set_instance(nullptr);
    AppDirectories::set_instance(old_directories);
    qputenv("PATH", old_path);
  }

  // The stream is a temporary that closes at the end of the statement, so the line is on disk
  // before the dialog can pack the file.
  void write_log(int64_t second) {
    std::ofstream(home.toStdString() + "/logs/log." + std::to_string(second)) << "line\n";
  }
  // The clock is set before open, so nothing the logger does while opening sees the real time. A
  // failed assertion here returns from this helper only, not from the calling test, and the logger
  // is then not installed.
  void open_logger() {
    logger.set_clock([] { return kNow; });
    ASSERT_FALSE(logger.open(home.toStdString() + "/logs").get_error());
    set_logging(&logger);
  }
  // An opener on PATH that appends its arguments to a file, or none at all.
  void install_opener(bool present) {
    // PATH becomes this one folder rather than gaining it, so an xdg-open installed on the machine
    // cannot be found in place of the script. The script still runs, as it names /bin/sh in full
    // and echo is built into the shell.
    qputenv("PATH", (home + "/bin").toUtf8());
    if (!present) return;
    QFile script(home + "/bin/xdg-open");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Appending keeps one line per launch, so two launches leave two lines to compare.
    script.write(("#!/bin/sh\necho \"$@\" >> '" + home + "/opened'\n").toUtf8());
    script.close();
    // A newly written file has no execute permission, and without it the script could not be
    // started by name.
    chmod(script.fileName().toUtf8().constData(), 0755);
  }
  // The opener's recorded lines once count have come (a few seconds at most).
  QStringList opened(int count) {
    // The opener is a separate process, so its output may arrive after the click has returned. The
    // file is reopened every 50 ms until enough lines are there. On timeout whatever was read last
    // is returned, and the caller's comparison reports the difference.
    QElapsedTimer timer;
    timer.start();
    QStringList lines;
    while (timer.elapsed() < scaled_ms(10000)) {
      QFile file(home + "/opened");
      if (file.open(QIODevice::ReadOnly)) lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
      if (lines.size() >= count) break;
      QTest::qWait(50);
    }
    return lines;
  }
  // The entries of a zip file, read with Python's zipfile.
  std::vector<std::string> zip_entries(const QString& zip) {
    // Passing the path as an argument of its own avoids shell quoting. The names come back sorted,
    // so callers must sort what they expect as well.
    QProcess python;
    python.setProgram("python3");
    python.setArguments({"-c", "import sys, zipfile; print('\\n'.join(zipfile.ZipFile(sys.argv[1]).namelist()))", zip});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Only the child's environment is changed; the test process keeps the PATH that install_opener
    // may have set.
    env.insert("PATH", QString::fromUtf8(old_path));
    python.setProcessEnvironment(env);
    python.start();
    EXPECT_TRUE(python.waitForFinished(scaled_ms(20000)));
    std::vector<std::string> out;
    for (const QString& line : QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
      out.push_back(line.toStdString());
    std::sort(out.begin(), out.end());
    return out;
  }

  ScopedEnglishTexts texts;
  SettingsSandbox sandbox;
  AppConfig config;
  AppConfig* old_config = nullptr;
  ScriptedDirectories directories;
  AppDirectories* old_directories = nullptr;
  std::shared_ptr<Environment_Qt> environment;
  std::vector<VNErrorPtr> opener_errors;
  Logging_RotatingFiles logger;
  Logging* old_logging = nullptr;
  QByteArray old_path;
  QString home;
};

TEST_F(FeedbackDialog, OpensWithTheAddressTheLogFolderAndNoArchive) {
  open_logger();
  Dialog_Feedback dialog(nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Send feedback");
  EXPECT_EQ(dialog.lineEdit_emailAddress->text(), "help@example.test");
  EXPECT_TRUE(dialog.lineEdit_emailAddress->isReadOnly());
  EXPECT_EQ(dialog.pushButton_feedbackMail->text(), "Open mail program");
  EXPECT_EQ(dialog.lineEdit_logDirectory->text(), home + "/logs");
  QStringList ranges;
  // The order matters as well as the texts, since the archive test chooses a span by index.
  for (int i = 0; i < dialog.comboBox_logArchive_range->count(); ++i)
    ranges << dialog.comboBox_logArchive_range->itemText(i);
  EXPECT_EQ(ranges, (QStringList{"One day", "Two days", "Three days"}));
  EXPECT_FALSE(dialog.lineEdit_logArchive->isEnabled());
  EXPECT_FALSE(dialog.pushButton_logArchive_open->isEnabled());
  EXPECT_TRUE(dialog.archive_path().empty());
}

// Each span reaches back its days plus eight hours; the files are picked by
// the second in their names.
TEST_F(FeedbackDialog, ArchiveHoldsTheLogsOfTheChosenSpan) {
  // The spans in seconds are 86400 + 28800 = 115200, 172800 + 28800 = 201600 and 259200 + 28800 =
  // 288000. The second log lies ten seconds inside the shortest span, and the last three lie ten
  // seconds beyond one limit each.
  const int64_t seconds[] = {kNow - 100, kNow - 115200 + 10, kNow - 115200 - 10, kNow - 201600 - 10,
                             kNow - 288000 - 10};
  for (int64_t s : seconds) write_log(s);
  open_logger();
  auto entry = [](int64_t from, int64_t s) {
    return "logs-" + std::to_string(from) + "-" + std::to_string(kNow) + "/log." + std::to_string(s);
  };
  struct Case {
    int index;
    int64_t span;
    std::vector<int> files;  // indices into seconds
  };
  // A longer span adds exactly one log: index 0 takes the first two, index 1 also the one at kNow
  // - 115210, index 2 also the one at kNow - 201610. The log at kNow - 288010 is in none of them.
  const Case cases[] = {{0, 115200, {0, 1}}, {1, 201600, {0, 1, 2}}, {2, 288000, {0, 1, 2, 3}}};
  QStringList folders;
  for (const Case& c : cases) {
    Dialog_Feedback dialog(nullptr);
    dialog.comboBox_logArchive_range->setCurrentIndex(c.index);
    QTest::mouseClick(dialog.pushButton_logArchive_create, Qt::LeftButton);
    const int64_t from = kNow - c.span;
    const QString archive = QString::fromStdString(dialog.archive_path());
    EXPECT_TRUE(archive.endsWith("/logs-" + QString::number(from) + "-" + QString::number(kNow) + ".zip"))
        << archive.toStdString();
    EXPECT_EQ(dialog.lineEdit_logArchive->text(), archive);
    EXPECT_TRUE(dialog.lineEdit_logArchive->isEnabled());
    EXPECT_TRUE(dialog.pushButton_logArchive_open->isEnabled());
    // Besides the logs an archive lists its own folder entry and a device.txt.
    std::vector<std::string> expected = {"logs-" + std::to_string(from) + "-" + std::to_string(kNow) + "/",
                                         "logs-" + std::to_string(from) + "-" + std::to_string(kNow) + "/device.txt"};
    for (int f : c.files) expected.push_back(entry(from, seconds[f]));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(zip_entries(archive), expected) << c.index;
    folders << QFileInfo(archive).path();
  }
  // Removing duplicates leaves three paths only if each archive was put in a folder of its own.
  folders.removeDuplicates();
  EXPECT_EQ(folders.size(), 3);
}

TEST_F(FeedbackDialog, CreatingTwiceGivesTwoFoldersAndOpenShowsTheSecond) {
  open_logger();
  install_opener(true);
  Dialog_Feedback dialog(nullptr);
  QTest::mouseClick(dialog.pushButton_logArchive_create, Qt::LeftButton);
  const std::string first = dialog.archive_path();
  QTest::mouseClick(dialog.pushButton_logArchive_create, Qt::LeftButton);
  const std::string second = dialog.archive_path();
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  // Both archives cover the same span and the clock stands still, so their file names are equal
  // and only the folders can differ.
  EXPECT_NE(QFileInfo(QString::fromStdString(first)).path(), QFileInfo(QString::fromStdString(second)).path());
  EXPECT_TRUE(QFile::exists(QString::fromStdString(first)));
  EXPECT_EQ(dialog.lineEdit_logArchive->text().toStdString(), second);

  // The opener is given the folder that holds the archive, not the zip itself.
  QTest::mouseClick(dialog.pushButton_logArchive_open, Qt::LeftButton);
  QTest::mouseClick(dialog.pushButton_openLogDirectory, Qt::LeftButton);
  const QStringList lines = opened(2);
  EXPECT_EQ(lines, (QStringList{QFileInfo(QString::fromStdString(second)).path(), home + "/logs"}));
  EXPECT_TRUE(opener_errors.empty());
}

TEST_F(FeedbackDialog, AnOpenerThatCannotStartIsReported) {
  open_logger();
  install_opener(false);
  Dialog_Feedback dialog(nullptr);
  QTest::mouseClick(dialog.pushButton_openLogDirectory, Qt::LeftButton);
  // The bin folder on PATH is empty here, so the start fails and the environment's handler
  // receives exactly one error.
  EXPECT_EQ(opener_errors.size(), 1u);
}

// A folder that cannot be made, and an archive that cannot be written: the
// error is shown and the last archive stays.
TEST_F(FeedbackDialog, ArchiveErrorsAreShownAndKeepTheLastArchive) {
  open_logger();
  Dialog_Feedback dialog(nullptr);
  QTest::mouseClick(dialog.pushButton_logArchive_create, Qt::LeftButton);
  const std::string last = dialog.archive_path();
  ASSERT_FALSE(last.empty());

  // The archive's name is taken by a folder, so the zip cannot be written.
  const QString fixed = home + "/fixed";
  // The range box is left untouched, so this name must use the span selected at the start, 115200.
  // With another span the folder would not be in the way and the zip could be written.
  ASSERT_TRUE(QDir().mkpath(fixed + "/logs-" + QString::number(kNow - 115200) + "-" + QString::number(kNow) + ".zip"));
  struct Case {
    const char* what;
    bool fail_folder;
  };
  for (const Case& c : {Case{"no temporary folder", true}, Case{"zip not written", false}}) {
    directories.fail = c.fail_folder;
    directories.fixed = c.fail_folder ? std::string() : fixed.toStdString();
    // The answerer has to be armed before the click, because a modal box keeps the click from
    // returning until somebody closes it.
    ModalAnswerer answerer;
    QString shown;
    answerer.then([&shown](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_TRUE(box);
      shown = box->text();
      box->accept();
    });
    QTest::mouseClick(dialog.pushButton_logArchive_create, Qt::LeftButton);
    EXPECT_EQ(answerer.answered(), 1) << c.what;
    EXPECT_FALSE(shown.isEmpty()) << c.what;
    // Path and text field are both checked, so a failed attempt may neither clear them nor point
    // them at an archive that does not exist.
    EXPECT_EQ(dialog.archive_path(), last) << c.what;
    EXPECT_EQ(dialog.lineEdit_logArchive->text().toStdString(), last) << c.what;
  }
}

TEST_F(FeedbackDialog, MailLinkOrTheWarning) {
  open_logger();
  Dialog_Feedback dialog(nullptr);
  {
    UrlCatcher catcher;
    QTest::mouseClick(dialog.pushButton_feedbackMail, Qt::LeftButton);
    ASSERT_EQ(catcher.urls.size(), 1);
    // Fully encoded, the spaces of the subject become %20 while the parentheses stay as they are.
    EXPECT_EQ(catcher.urls[0].toString(QUrl::FullyEncoded),
              "mailto:help@example.test?subject=Vindral%20Question%20(PC)");
  }
  // The catcher's scope has ended, so the next click goes to the system's opener, and an empty
  // PATH folder makes that fail and brings up the warning.
  install_opener(false);
  ModalAnswerer answerer;
  QString shown;
  answerer.then([&shown](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    shown = box->text();
    box->accept();
  });
  QTest::mouseClick(dialog.pushButton_feedbackMail, Qt::LeftButton);
  EXPECT_EQ(answerer.answered(), 1);
  EXPECT_EQ(shown, "Could not open e-mail software. Please open it manually and use the email address shown here.");
  EXPECT_EQ(dialog.lineEdit_emailAddress->text(), "help@example.test");
}

// An installation without an address offers no mail button and says why.
TEST_F(FeedbackDialog, NoAddressNoMailButton) {
  // Cleared before the dialog is built, as the field and the button are checked straight after
  // construction.
  config.feedback_address.clear();
  open_logger();
  Dialog_Feedback dialog(nullptr);
  EXPECT_EQ(dialog.lineEdit_emailAddress->text(), "");
  EXPECT_EQ(dialog.lineEdit_emailAddress->placeholderText(), "This installation names no support address.");
  EXPECT_FALSE(dialog.pushButton_feedbackMail->isEnabled());
  UrlCatcher catcher;
  // A disabled button ignores clicks, so the method is called directly to show that it opens no
  // link by itself either.
  dialog.open_mail_program();
  EXPECT_TRUE(catcher.urls.isEmpty());
}

// A logs folder that is missing still opens the dialog and gives an archive
// of nothing but its folder.
TEST_F(FeedbackDialog, MissingLogsFolder) {
  // The result of opening is deliberately dropped: the dialog is tested with whatever state the
  // logger is left in.
  logger.set_clock([] { return kNow; });
  (void)logger.open(home.toStdString() + "/no-logs").get_error();
  set_logging(&logger);
  Dialog_Feedback dialog(nullptr);
  EXPECT_EQ(dialog.lineEdit_logDirectory->text(), home + "/no-logs");
  ModalAnswerer answerer;
  // No message is expected. If one comes it is recorded as a failure and still accepted, so that
  // the click returns instead of hanging.
  answerer.then([](QWidget* w) {
    ADD_FAILURE() << "unexpected message: " << qobject_cast<QMessageBox*>(w)->text().toStdString();
    qobject_cast<QMessageBox*>(w)->accept();
  });
  QTest::mouseClick(dialog.pushButton_logArchive_create, Qt::LeftButton);
  ASSERT_FALSE(dialog.archive_path().empty());
  // Unlike the archives with logs, this one lists no device.txt, only the folder entry for the
  // default span.
  const std::string folder = "logs-" + std::to_string(kNow - 115200) + "-" + std::to_string(kNow) + "/";
  EXPECT_EQ(zip_entries(QString::fromStdString(dialog.archive_path())), std::vector<std::string>{folder});
}

TEST_F(FeedbackDialog, CloseEscapeAndTheWindowButtonDismiss) {
  open_logger();
  struct Case {
    const char* what;
    int how;  // 0 Close, 1 Escape, 2 the window's close
  };
  for (const Case& c : {Case{"Close", 0}, Case{"Escape", 1}, Case{"window", 2}}) {
    Dialog_Feedback dialog(nullptr);
    ModalAnswerer answerer;
    // exec() blocks until the dialog ends, so the closing action has to come from the answerer
    // while the modal loop runs.
    answerer.then([&c](QWidget* w) {
      auto* d = qobject_cast<Dialog_Feedback*>(w);
      ASSERT_TRUE(d);
      if (c.how == 0) QTest::mouseClick(d->buttonBox->button(QDialogButtonBox::Close), Qt::LeftButton);
      if (c.how == 1) press_key(d, Qt::Key_Escape);
      if (c.how == 2) d->close();
    });
    // All three ways must give Rejected, and the count of one proves that the dialog was really
    // shown and handled.
    EXPECT_EQ(dialog.exec(), QDialog::Rejected) << c.what;
    EXPECT_EQ(answerer.answered(), 1) << c.what;
  }
}

}  // namespace
