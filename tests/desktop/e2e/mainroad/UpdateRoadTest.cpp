// The road of a new release, through the real program in this process: the
// version check asks the fake version service (its CA trusted here), the
// notice comes after the splash and before the main window, "ignore this
// update" and "Continue" store the choice, and the next start shows no notice
// but Help › About shows the running version and the releases found. And the
// roads of a service that answers badly: the splash warns, says why, and the
// program starts without a notice.

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "base/core/AppConfig.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/startup/RunApplication.h"
#include "desktop/startup/SplashDialog.h"
#include "desktop/support/FakeVersionService.h"
#include "desktop/update/UpdateInfo.h"
#include "desktop/update/VNError_OnlineVersionCheck_HeadersTooLarge.h"
#include "desktop/update/VNError_OnlineVersionCheck_HttpStatus.h"
#include "ProgramHome.h"

namespace update_road_test {

const std::string kDocument =
    R"({"releases": [)"
    R"({"os": "Linux", "latest-version-code": 1000040, "latest-version-name": "1.0.4", "release-channel": "stable",)"
    R"( "download-page-url": "https://example.test/stable"},)"
    R"({"os": "Linux", "latest-version-code": 1000051, "latest-version-name": "1.0.5-beta1", "release-channel": "beta",)"
    R"( "download-page-url": "https://example.test/beta"}],)"
    R"( "release-notes": [{"version": 1000051, "items": ["Faster start"]}]})";

// What one run of the program showed, in the order it came.
struct ProgramRun {
  std::vector<std::string> seen;  // "splash", "notice", "main", "about", "licences"
  bool main_existed_with_notice = false;
  QString notice_version, about_version, about_stable, about_beta;
  bool ignore = false;   // tick "ignore this update" before Continue
  bool open_about = false;
  // Of a splash that waits for its OK (a step did not succeed): the version
  // check's row, its status and its error, before OK is pressed.
  QString check_status;
  VNErrorPtr check_error;
};

// The splash's row of the version check.
constexpr int kCheckStep = 2;

ProgramRun* g_run = nullptr;

void keep_screenshot(QWidget* w, const char* name) {
  const QString file = QDir::current().absoluteFilePath(QString("updateroad-") + name + ".png");
  w->grab().save(file);
  std::cout << "screenshot: " << file.toStdString() << std::endl;
}

template <typename T>
T* child(QWidget* w, const char* name) {
  return w->findChild<T*>(QString::fromLatin1(name));
}

void seen(const char* what) {
  if (g_run->seen.empty() || g_run->seen.back() != what) g_run->seen.push_back(what);
}

// Looks at the visible windows as a user would, from the program's own event loops.
void watch() {
  if (!g_run) return;
  auto* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, [] {
    if (!g_run) return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible()) continue;
      if (w->objectName() == "SplashDialog") {
        seen("splash");
        auto* splash = static_cast<SplashDialog*>(w);
        if (!splash->button_box()->isHidden() && splash->property("answered").isNull()) {
          splash->setProperty("answered", true);
          if (QTableWidgetItem* status = splash->table()->item(kCheckStep, 1)) g_run->check_status = status->text();
          if (auto step = splash->find_step(kCheckStep)) g_run->check_error = step->error;
          splash->button_box()->button(QDialogButtonBox::Ok)->click();
        }
      }
      if (w->objectName() == "UpdateNotificationDialog" && w->property("answered").isNull()) {
        w->setProperty("answered", true);
        seen("notice");
        g_run->main_existed_with_notice = MainWindow::get_instance() != nullptr;
        g_run->notice_version = child<QLabel>(w, "label_newVersion")->text();
        keep_screenshot(w, "notice");
        if (g_run->ignore) QTest::mouseClick(child<QCheckBox>(w, "checkBox_ignoreUpdate"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(w, "pushButton_skip"), Qt::LeftButton);
      }
      if (w->objectName() == "AboutDialog" && w->property("answered").isNull()) {
        w->setProperty("answered", true);
        seen("about");
        g_run->about_version = child<QLabel>(w, "labelVersion")->text();
        g_run->about_stable = child<QLabel>(w, "label_stableVersion")->text();
        g_run->about_beta = child<QLabel>(w, "label_betaVersion")->text();
        keep_screenshot(w, "about");
        // "Show licenses" opens a second modal dialog, answered from its own loop.
        QTimer::singleShot(500, [] {
          QWidget* licences = QApplication::activeModalWidget();
          if (!licences || licences->objectName() != "Dialog_ShowLicenses") return;
          seen("licences");
          keep_screenshot(licences, "licences");
          QTest::mouseClick(child<QDialogButtonBox>(licences, "buttonBox")->button(QDialogButtonBox::Close),
                            Qt::LeftButton);
        });
        QTest::mouseClick(child<QPushButton>(w, "button_showLicenses"), Qt::LeftButton);
        QTest::mouseClick(child<QDialogButtonBox>(w, "buttonBox")->button(QDialogButtonBox::Close), Qt::LeftButton);
      }
    }
  });
  timer->start(50);
}

class UpdateRoad : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    settings_file_ = use_program_home(root_.path());
    ASSERT_TRUE(TestCertificates::instance().ok());
    TestCertificates::instance().trust_ca();
    qAddPreRoutine(watch);
  }
  void TearDown() override {
    g_run = nullptr;
    qunsetenv("VINDRAL_VERSION_CHECK_URL");
    // The releases found outlive the run in this process: a later road's
    // start must not show their notice.
    set_current_update_info(nullptr);
  }

  std::string settings_text() const {
    std::ifstream in(settings_file_.toStdString());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // One start of the program; the main window is closed once it shows
  // (after Help › About when the run asks for it).
  int start(ProgramRun& run) {
    g_run = &run;
    set_main_window_script([&run] {
      seen("main");
      MainWindow* main = MainWindow::get_instance();
      if (run.open_about) {
        // Posted: the about dialog's own loop runs while the watcher answers it.
        QTimer::singleShot(200, main, [main] { main->action_about->trigger(); });
      }
      QTimer::singleShot(run.open_about ? 3000 : 500, main, [main] { main->close(); });
    });
    std::string name = "vindral";
    char* argv[] = {name.data(), nullptr};
    int argc = 1;
    const int status = run_application(argc, argv);
    set_main_window_script(nullptr);
    g_run = nullptr;
    return status;
  }

  QTemporaryDir root_;
  QString settings_file_;
};

TEST_F(UpdateRoad, NoticeBeforeTheMainWindowIgnoredAtTheNextStart) {
  FakeVersionService service("document", kDocument);
  ASSERT_TRUE(service.started());
  qputenv("VINDRAL_VERSION_CHECK_URL", service.url().toString().toUtf8());

  ProgramRun first;
  first.ignore = true;
  EXPECT_EQ(start(first), 0);
  EXPECT_EQ(first.seen, (std::vector<std::string>{"splash", "notice", "main"}));
  EXPECT_FALSE(first.main_existed_with_notice);
  EXPECT_EQ(first.notice_version, "v1.0.5-beta1");
  const std::string text = settings_text();
  EXPECT_NE(text.find("[upgrade]\nautoskip-channel=beta\nautoskip-version=1000051\n"), std::string::npos) << text;

  ProgramRun second;
  second.open_about = true;
  EXPECT_EQ(start(second), 0);
  EXPECT_EQ(second.seen, (std::vector<std::string>{"splash", "main", "about", "licences"}));
  EXPECT_EQ(second.about_version, QString::fromStdString(get_version_string()));
  EXPECT_TRUE(second.about_stable.contains("v1.0.4 is available.")) << second.about_stable.toStdString();
  EXPECT_TRUE(second.about_beta.contains("v1.0.5-beta1 is available.")) << second.about_beta.toStdString();
}

// What the splash said of a check that failed.
std::string kind_of(const VNErrorPtr& error) {
  if (!error) return "none";
  if (auto status = std::dynamic_pointer_cast<const VNError_OnlineVersionCheck_HttpStatus>(error))
    return "status " + std::to_string(status->get_status()) + " to " + status->get_location();
  if (std::dynamic_pointer_cast<const VNError_OnlineVersionCheck_HeadersTooLarge>(error)) return "headers too large";
  return "other: " + error->get_message();
}

struct BadAnswer {
  const char* name;
  const char* mode;  // of the fake version service
  std::string kind;  // kind_of the check's error
};

class UpdateRoadBadAnswer : public UpdateRoad, public testing::WithParamInterface<BadAnswer> {};

// The version document comes with each of these answers, and is never taken.
TEST_P(UpdateRoadBadAnswer, TheSplashWarnsAndTheProgramStartsWithoutANotice) {
  const BadAnswer& c = GetParam();
  FakeVersionService service(c.mode, kDocument);
  ASSERT_TRUE(service.started());
  qputenv("VINDRAL_VERSION_CHECK_URL", service.url().toString().toUtf8());

  ProgramRun run;
  EXPECT_EQ(start(run), 0);
  EXPECT_EQ(run.seen, (std::vector<std::string>{"splash", "main"}));
  EXPECT_EQ(run.check_status, "Warning");
  EXPECT_EQ(kind_of(run.check_error), c.kind);
  EXPECT_FALSE(current_update_info());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, UpdateRoadBadAnswer,
    testing::Values(
        BadAnswer{"RedirectElsewhere", "status-302", "status 302 to https://other.invalid/version/vindral.json"},
        // Lines that a parse quadratic in their number would take seconds over.
        BadAnswer{"ManyHeaderLines", "headers-40000", "headers too large"},
        BadAnswer{"EndlessHeaderLines", "header-flood", "headers too large"},
        // The check's own failure, in the catalogue's text that the start-up installed.
        BadAnswer{"NoHttpReply", "no-http",
                  "other: The version service's reply is no valid HTTP reply: the reply does not begin with an HTTP/1 "
                  "status line"}),
    [](const testing::TestParamInfo<BadAnswer>& i) { return std::string(i.param.name); });

}  // namespace update_road_test
