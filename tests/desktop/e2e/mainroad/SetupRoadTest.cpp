// A first start through the real program in this process: with nothing
// stored the setup wizard comes after the splash; its defaults write the
// units, create the library folder and open the main window; the next start
// shows no wizard; a start cancelled in the wizard ends with status 5.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWizard>

#include "desktop/library/ImageLibrary_Qt.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/startup/RunApplication.h"
#include "ProgramHome.h"

namespace setup_road_test {

// What one run showed, in order, and how the wizard is answered.
struct SetupRun {
  std::vector<std::string> seen;  // "splash", "wizard", "main"
  bool cancel = false;
};

SetupRun* g_setup_run = nullptr;

void seen(const char* what) {
  if (g_setup_run->seen.empty() || g_setup_run->seen.back() != what) g_setup_run->seen.push_back(what);
}

void watch_setup() {
  if (!g_setup_run) return;
  auto* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, [] {
    if (!g_setup_run) return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible()) continue;
      if (w->objectName() == "SplashDialog") seen("splash");
      auto* wizard = qobject_cast<QWizard*>(w);
      if (!wizard || w->objectName() != "SetupWizard" || !w->property("answered").isNull()) continue;
      w->setProperty("answered", true);
      seen("wizard");
      if (g_setup_run->cancel) {
        QTest::mouseClick(wizard->button(QWizard::CancelButton), Qt::LeftButton);
        continue;
      }
      QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
      QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
    }
  });
  timer->start(50);
}

class SetupRoad : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    settings_file_ = use_program_home(root_.path(), false);
    const std::string home = root_.filePath("home").toStdString();
    set_user_home_lookup([home] { return home; });
    qAddPreRoutine(watch_setup);
  }
  void TearDown() override {
    g_setup_run = nullptr;
    set_user_home_lookup(nullptr);
  }

  std::string settings_text() const {
    std::ifstream in(settings_file_.toStdString());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  int start(SetupRun& run) {
    g_setup_run = &run;
    set_main_window_script([] {
      seen("main");
      MainWindow* main = MainWindow::get_instance();
      QTimer::singleShot(500, main, [main] { main->close(); });
    });
    std::string name = "vindral";
    char* argv[] = {name.data(), nullptr};
    int argc = 1;
    const int status = run_application(argc, argv);
    set_main_window_script(nullptr);
    g_setup_run = nullptr;
    return status;
  }

  QTemporaryDir root_;
  QString settings_file_;
};

TEST_F(SetupRoad, FirstStartAsksOnceAndTheDefaultsOpenTheLibrary) {
  SetupRun first;
  EXPECT_EQ(start(first), 0);
  EXPECT_EQ(first.seen, (std::vector<std::string>{"splash", "wizard", "main"}));
  const QString library = root_.filePath("home/Vindral");
  EXPECT_TRUE(QDir(library).exists());
  const std::string text = settings_text();
  // The units shown first come from the country's defaults, which an earlier
  // start in this process may have set; some length format is written.
  EXPECT_NE(text.find("[default-dimension-format]"), std::string::npos) << text;
  EXPECT_NE(text.find("length-template="), std::string::npos) << text;
  EXPECT_NE(text.find("data-root-directory=" + library.toStdString()), std::string::npos) << text;

  SetupRun second;
  EXPECT_EQ(start(second), 0);
  EXPECT_EQ(second.seen, (std::vector<std::string>{"splash", "main"}));
}

TEST_F(SetupRoad, CancelledWizardEndsTheStart) {
  SetupRun run;
  run.cancel = true;
  EXPECT_EQ(start(run), 5);
  EXPECT_EQ(run.seen, (std::vector<std::string>{"splash", "wizard"}));
  EXPECT_FALSE(QDir(root_.filePath("home/Vindral")).exists());
  // No units from the wizard (a country's defaults may have come before it).
  const std::string text = settings_text();
  EXPECT_EQ(text.find("num-metric-length-decimals"), std::string::npos) << text;
  EXPECT_EQ(text.find("data-root-directory=/"), std::string::npos) << text;
}

}  // namespace setup_road_test
