// The real program under the test run's X display: it starts on a fixture
// library, renders the thumbnail, opens the image in an editor window when
// its tile is double-clicked and quits with the Quit shortcut. Start-up
// failures end in exit status 5 once the splash's OK is pressed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <nlohmann/json.hpp>

#include "base/core/Digest.h"
#include "base/files/Directory.h"
#include "base/files/StagedDirectory.h"
#include "base/files/FileIO.h"
#include "base/files/SysCalls.h"
#include "desktop/startup/ApplicationNames.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/operations/DeleteFolderLogic.h"
#include "library/operations/DuplicateFolderLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"
#include "support/FsScratch.h"
#include "support/QtSpin.h"
#include "library/support/TestImageLibrary.h"
#include "support/TestTime.h"
#include "support/WaitingChild.h"

namespace {

// Records the crash-log reports the program sends; printed when a test fails.
class Collector {
 public:
  Collector() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] {
          const QByteArray data = socket->readAll();
          reports_.push_back(data.toStdString());
          socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
          socket->disconnectFromHost();
        });
      }
    });
  }
  int port() const { return server_.serverPort(); }
  std::string text() const {
    std::string all;
    for (const auto& r : reports_) all += r + "\n";
    return all;
  }

 private:
  QTcpServer server_;
  std::vector<std::string> reports_;
};

// Runs a command to its end (bounded); its standard output, or nothing on failure.
std::optional<QString> run(const QString& program, const QStringList& arguments, int timeout_ms = 30000) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(timeout_ms) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return std::nullopt;
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The picture the fixture photo shows: four large blocks of distinct colours;
// with lines, the blue block (bottom left) crossed by white one-pixel lines
// every kLineStep pixels, as fine as a ruler's ticks.
constexpr int kLineStep = 32;
QImage block_picture(bool lines = false) {
  QImage image(1600, 1200, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.fillRect(0, 0, 800, 600, QColor(220, 40, 40));
  painter.fillRect(800, 0, 800, 600, QColor(40, 180, 60));
  painter.fillRect(0, 600, 800, 600, QColor(40, 60, 220));
  painter.fillRect(800, 600, 800, 600, QColor(240, 220, 40));
  if (lines)
    for (int x = kLineStep - 1; x < 800; x += kLineStep) painter.fillRect(x, 600, 1, 600, Qt::white);
  return image;
}

class ProgramRun : public testing::Test {
 public:
  ProgramRun() {
    for (const char* dir : {"home", "config", "data", "cache", "tmp"}) QDir(root_.path()).mkpath(dir);
    environment_ = QProcessEnvironment::systemEnvironment();
    environment_.insert("HOME", path("home"));
    // The program's own temporary directory goes with the root too.
    environment_.insert("TMPDIR", path("tmp"));
    environment_.insert("XDG_CONFIG_HOME", path("config"));
    environment_.insert("XDG_DATA_HOME", path("data"));
    environment_.insert("XDG_CACHE_HOME", path("cache"));
    environment_.insert("QT_QPA_PLATFORM", "xcb");
    environment_.insert("QT_XCB_GL_INTEGRATION", "xcb_glx");
    environment_.insert("LIBGL_ALWAYS_SOFTWARE", "1");
    environment_.insert("VINDRAL_CRASHLOG_PORT", QString::number(collector_.port()));
    // No version-check address, whatever the build names: no request, no warning.
    environment_.insert("VINDRAL_VERSION_CHECK_URL", "");
    // The program's own leaks are not this test's subject; Qt's and Mesa's would drown them.
    environment_.insert("ASAN_OPTIONS", "detect_leaks=0");
    environment_.remove("APPDIR");
  }
  ~ProgramRun() override {
    // Read before killing: a killed process's channel is closed and its output gone.
    const QByteArray output = process_.readAll();
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(scaled_ms(5000));
    }
    if (HasFailure()) {
      std::cerr << "program output:\n" << output.toStdString() << "\nexit status " << process_.exitStatus()
                << " code " << process_.exitCode() << "\ncrash-log reports:\n" << collector_.text() << std::endl;
    }
  }

  QString path(const QString& relative) const { return root_.filePath(relative); }

  // A library (in directory, below the run's root) with one project folder
  // holding one photo bundle, without a thumbnail; with lines the photo is a
  // PNG whose blue block holds one-pixel lines.
  void make_fixture_library(const QString& directory = "library", bool lines = false) {
    const Path library(path(directory).toStdString());
    QDir().mkpath(path(directory));
    TestImageLibrary::install().set_root(library);
    auto folder = ProjectFolder::create(library / "Project", "Project");
    EXPECT_TRUE(folder.ok()) << (folder.ok() ? "" : folder.get_error()->get_message());
    photo_ = path(lines ? "blocks.png" : "blocks.jpg");
    const QString photo = photo_;
    block_picture(lines).save(photo, lines ? "PNG" : "JPEG", 90);
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = folder.value();
    auto bundle = logic.import_image_file(photo.toStdString(), "Blocks");
    EXPECT_TRUE(bundle.ok()) << (bundle.ok() ? "" : bundle.get_error()->get_message());
    bundle_ = QString::fromStdString(bundle.value()->get_path().to_string());
  }

  // The program's settings store, where it keeps its file.
  QString settings_file() const {
    return path("config") + "/" + kOrganizationName + "/Vindral.conf";
  }
  void seed_settings(const QString& library_root, const QString& folder) {
    QSettings settings(settings_file(), QSettings::IniFormat);
    settings.beginGroup("image-library");
    settings.setValue("data-root-directory", library_root);
    settings.setValue("current-image-library-folder", folder);
    settings.endGroup();
    // A stored length format and an existing library: no setup wizard.
    settings.setValue("default-dimension-format/length-template", "length-decimal-metric");
    settings.sync();
  }

  void start() {
    process_.setProcessEnvironment(environment_);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(QString::fromUtf8(std::getenv("VINDRAL_PROGRAM")), QStringList());
    ASSERT_TRUE(process_.waitForStarted(scaled_ms(10000)));
  }
  // The X window id of the first window with that name, within the time
  // limit. xdotool's search fails outright when a window it walks goes away
  // under it, as the program's windows do while it starts: it is asked
  // again while the program runs and time is left.
  std::optional<QString> wait_for_window(const QString& name, int seconds) {
    QElapsedTimer timer;
    timer.start();
    const qint64 limit = scaled_ms(seconds * 1000);
    for (;;) {
      const qint64 left = limit - timer.elapsed();
      if (left <= 0) return std::nullopt;
      auto found = run("timeout", {QString::number((left + 999) / 1000), "xdotool", "search", "--sync", "--onlyvisible",
                                   "--name", "^" + name + "$"},
                       static_cast<int>(left) + 5000);
      if (found && !found->isEmpty()) return found->split('\n').first();
      if (process_.state() == QProcess::NotRunning) return std::nullopt;
      usleep(100 * 1000);  // not asking again at once when xdotool fails at once
    }
  }
  QString screenshot(const QString& name) {
    const QString file = path(name);
    EXPECT_TRUE(run("import", {"-window", "root", file}));
    return file;
  }
  // Centre and size of the fixture picture on a screenshot, at least min_width wide.
  std::optional<std::vector<int>> find_picture(const QString& shot, const QString& picture, int min_width) {
    auto found = run("/usr/bin/python3", {QString::fromUtf8(std::getenv("VINDRAL_FIND_PICTURE")), shot, picture,
                                          QString::number(min_width)});
    if (!found) return std::nullopt;
    std::vector<int> values;
    for (const QString& v : found->split(' ')) values.push_back(v.toInt());
    if (values.size() != 4) return std::nullopt;
    return values;
  }
  int wait_for_exit(int ms) {
    if (!process_.waitForFinished(ms)) return -1;
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -2;
  }

  // Double-clicks the tile that shows the fixture's thumbnail and waits for
  // the editor to show the photo: its centre and size on the screen.
  std::optional<std::vector<int>> open_the_photo() {
    const QString thumbnail = bundle_ + "/cache/thumb-640x512.jpg";
    if (!spin_until([&] { return QFile::exists(thumbnail); }, 60000)) {
      ADD_FAILURE() << "no thumbnail";
      return std::nullopt;
    }
    spin_until([] { return false; }, 1500);  // the tile picks it up
    std::optional<std::vector<int>> tile;
    for (int attempt = 0; attempt < 10 && !tile; ++attempt) {
      tile = find_picture(screenshot("library.png"), thumbnail, 0);
      if (!tile) spin_until([] { return false; }, 1000);
    }
    if (!tile) {
      ADD_FAILURE() << "no tile shows the thumbnail";
      return std::nullopt;
    }
    EXPECT_TRUE(run("xdotool", {"mousemove", QString::number((*tile)[0]), QString::number((*tile)[1]), "click",
                                "--repeat", "2", "--delay", "80", "1"}));
    // The editor's canvas shows the photo much larger than its tile (the
    // default window leaves the editor about three tiles' width).
    std::optional<std::vector<int>> canvas;
    // An editor on a loaded machine may take a while to show its first frame.
    for (int attempt = 0; attempt < 60 && !canvas; ++attempt) {
      spin_until([] { return false; }, 1000);
      canvas = find_picture(screenshot("editor.png"), photo_, 5 * (*tile)[2] / 2);
    }
    if (!canvas) ADD_FAILURE() << "the editor does not show the photo";
    return canvas;
  }
  // The number of visible X windows of the program.
  int visible_windows() {
    auto found = run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(process_.processId()), "--name",
                                 "."});
    return found && !found->isEmpty() ? found->split('\n').size() : 0;
  }

  QTemporaryDir root_;
  Collector collector_;
  QProcessEnvironment environment_;
  QProcess process_;
  QString bundle_;
  QString photo_;
};

TEST_F(ProgramRun, OpensAPhotoFromTheLibraryAndQuits) {
  make_fixture_library();
  // The remembered folder is kept relative to the library root.
  seed_settings(path("library"), "Project");
  start();
  // Nobody presses the splash's OK: it closes by itself only when no step
  // warned, the version check without an address included.
  const auto window = wait_for_window("Vindral", 60);
  ASSERT_TRUE(window) << "no main window";
  EXPECT_FALSE(wait_for_window("Dialog", 1)) << "the splash is still open";
  // The launcher gave the program malloc's huge pages, where the kernel has them.
  QFile mode("/sys/kernel/mm/transparent_hugepage/enabled");
  if (mode.open(QIODevice::ReadOnly) && !mode.readAll().contains("[never]")) {
    QFile environ_file(QString("/proc/%1/environ").arg(process_.processId()));
    ASSERT_TRUE(environ_file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(environ_file.readAll().split('\0').contains("GLIBC_TUNABLES=glibc.malloc.hugetlb=1"));
  }

  ASSERT_TRUE(open_the_photo());

  // Real key input goes to the window that has the focus: the editor's, after the double-click.
  ASSERT_TRUE(run("xdotool", {"key", "ctrl+q"}));
  // A loaded machine takes its time to save the layout and stop the services.
  EXPECT_EQ(wait_for_exit(90000), 0);
  QSettings settings(settings_file(), QSettings::IniFormat);
  EXPECT_TRUE(settings.childGroups().contains("mainwindow"));
}

// A launcher whose program is neither beside it nor in the installation's
// libexec says where it looked and fails as a shell does.
TEST(ProgramLauncher, WithoutItsProgramItSaysSoAndEndsWith127) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString launcher = dir.filePath("vindral");
  ASSERT_TRUE(QFile::copy(QString::fromUtf8(std::getenv("VINDRAL_PROGRAM")), launcher));
  QProcess process;
  process.start(launcher, QStringList());
  ASSERT_TRUE(process.waitForFinished(scaled_ms(30000)));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 127);
  const QByteArray stderr_text = process.readAllStandardError();
  EXPECT_TRUE(stderr_text.contains(
      ("vindral: cannot start " + dir.filePath("vindral-program") + ": No such file or directory").toUtf8()));
  EXPECT_TRUE(stderr_text.contains(
      ("vindral: cannot start " + dir.filePath("../libexec/vindral/vindral-program") + ": No such file or directory")
          .toUtf8()));
}

// Zoomed out, the editor still shows every one-pixel line of the photo (as
// grey), not only those its pixel grid happens to hit.
TEST_F(ProgramRun, AZoomedOutPhotoKeepsItsFineLines) {
  make_fixture_library("library", true);
  seed_settings(path("library"), "Project");
  start();
  ASSERT_TRUE(wait_for_window("Vindral", 60)) << "no main window";
  const auto canvas = open_the_photo();
  ASSERT_TRUE(canvas);
  const int cx = (*canvas)[0], cy = (*canvas)[1], width = (*canvas)[2], height = (*canvas)[3];
  ASSERT_LT(width, 1600) << "the photo is not shown smaller than its pixels";
  const QString shot = screenshot("zoomed-out.png");
  // The middle of the blue block (bottom left), which holds the lines; the
  // window may show only part of the photo.
  auto counted = run("/usr/bin/python3", {QString::fromUtf8(std::getenv("VINDRAL_COUNT_LINES")), shot,
                                          QString::number(cx - width / 4), QString::number(cy + height / 4)});
  ASSERT_TRUE(counted);
  const QStringList values = counted->split(' ');
  ASSERT_EQ(values.size(), 2) << counted->toStdString();
  EXPECT_GE(values[0].toInt(), 8) << "lines shown";
  // Every line shows: no gap between two shown lines is much wider than the others.
  EXPECT_LT(values[1].toDouble(), 1.4) << "widest gap over the usual one, " << values[0].toInt() << " lines shown";
  ASSERT_TRUE(run("xdotool", {"key", "ctrl+q"}));
  EXPECT_EQ(wait_for_exit(90000), 0);
}

// The sync bookkeeping at start-up: a state file that no run touched for
// more than a year is deleted; a recent image-upload state, the local tree
// timestamp, the unfinished uploads and files of other names stay as they are.
TEST_F(ProgramRun, StartUpDropsExpiredSyncStatesAndKeepsTheRest) {
  make_fixture_library();
  seed_settings(path("library"), "Project");
  const QString cloud = path("data") + "/" + kOrganizationName + "/Vindral/cloud-server";
  ASSERT_TRUE(QDir().mkpath(cloud));
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  const QString bundle_below = QDir(path("library")).relativeFilePath(bundle_);
  auto state_text = [&](int64_t last_sync) {
    nlohmann::json entries = nlohmann::json::array();
    for (const QString& p : {QString("Project"), bundle_below})
      entries.push_back({{"last-sync", last_sync}, {"local-path", p.toStdString()}, {"mod-time", last_sync - 100},
                         {"path", p.toStdString()}, {"remote-path", ("remote/" + p).toStdString()}});
    return " " + nlohmann::json{{"entries", entries}, {"last-sync-was-complete", true}, {"last-use", last_sync},
                                {"version", 1}}.dump();
  };
  auto write = [&](const QString& name, const std::string& text) {
    QFile file(cloud + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
  };
  const QString expired = "sync-0123456789abcdef0123456789abcdef.state";
  const QString recent = "sync-anno-fedcba9876543210fedcba9876543210.state";
  const QString timestamp = "sync-" + QString::fromStdString(md5_hex(path("library").toStdString())) + ".time";
  const QString incomplete = "sync-00112233445566778899aabbccddeeff.incompleteFiles";
  const int64_t two_years_ago = now - 2 * 31536000;
  write(expired, state_text(two_years_ago));
  write(recent, state_text(now - 3600));
  write(timestamp, "12345");
  write(incomplete, R"( {"entries":[{"path":"incomplete.upload-a"}],"version":1})");
  write("Sync-x.state", state_text(two_years_ago));
  for (const QString& old : {expired, QString("Sync-x.state")}) {
    struct timespec times[2] = {{two_years_ago, 0}, {two_years_ago, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (cloud + "/" + old).toUtf8().constData(), times, 0), 0);
  }
  const std::string recent_before = state_text(now - 3600);

  start();
  const auto window = wait_for_window("Vindral", 60);
  ASSERT_TRUE(window) << "no main window";
  EXPECT_FALSE(QFile::exists(cloud + "/" + expired));
  for (const QString& kept : {recent, timestamp, incomplete, QString("Sync-x.state")})
    EXPECT_TRUE(QFile::exists(cloud + "/" + kept)) << kept.toStdString();
  QFile recent_file(cloud + "/" + recent);
  ASSERT_TRUE(recent_file.open(QIODevice::ReadOnly));
  EXPECT_EQ(recent_file.readAll().toStdString(), recent_before);

  run("xdotool", {"windowfocus", "--sync", *window});
  ASSERT_TRUE(run("xdotool", {"key", "ctrl+q"}));
  EXPECT_EQ(wait_for_exit(90000), 0);
}

// The interface language comes from LANGUAGE, and the catalogues are found
// beside the program without any variable: the German File menu ("&Datei")
// opens with Alt+D, which no English menu takes.
struct LanguageCase {
  const char* name;
  const char* language;  // LANGUAGE; null: unset
  bool alt_d_opens_a_menu;
};

class ProgramLanguage : public ProgramRun, public testing::WithParamInterface<LanguageCase> {};

TEST_P(ProgramLanguage, MenusSpeakTheUsersLanguage) {
  make_fixture_library();
  seed_settings(path("library"), "Project");
  environment_.insert("LANG", "C.UTF-8");
  environment_.remove("LC_ALL");
  environment_.remove("LC_MESSAGES");
  if (GetParam().language)
    environment_.insert("LANGUAGE", GetParam().language);
  else
    environment_.remove("LANGUAGE");
  start();
  const auto window = wait_for_window("Vindral", 60);
  ASSERT_TRUE(window) << "no main window";
  // There is no window manager to hand the focus over: the key goes where the focus is.
  run("xdotool", {"windowfocus", "--sync", *window});
  spin_until([] { return false; }, 2000);
  const int before = visible_windows();
  ASSERT_GT(before, 0);
  ASSERT_TRUE(run("xdotool", {"key", "alt+d"}));
  spin_until([&] { return visible_windows() > before; }, 5000);
  screenshot(QString("menu-%1.png").arg(GetParam().name));
  EXPECT_EQ(visible_windows() > before, GetParam().alt_d_opens_a_menu);
  run("xdotool", {"key", "Escape"});
  ASSERT_TRUE(run("xdotool", {"key", "ctrl+q"}));
  EXPECT_EQ(wait_for_exit(90000), 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, ProgramLanguage,
                         testing::Values(LanguageCase{"German", "de", true}, LanguageCase{"English", nullptr, false}),
                         [](const testing::TestParamInfo<LanguageCase>& i) { return std::string(i.param.name); });

// A library folder missing at the start (its drive not connected) is not
// made anew: the setup wizard asks with that folder chosen, and once the
// drive is there Finish opens it and the program lists it.
TEST_F(ProgramRun, AMissingLibraryIsNotRecreatedAndIsReadWhenItAppears) {
  const QString library = path("drive/library");
  seed_settings(library, "Project");
  start();
  const auto wizard = wait_for_window("Vindral Setup", 60);
  ASSERT_TRUE(wizard) << "no setup wizard";
  spin_until([] { return false; }, 3000);
  screenshot("missing-library.png");
  EXPECT_FALSE(QFileInfo::exists(library)) << "the missing library was created";
  // The library arrives whole, as when its drive is connected.
  make_fixture_library("staging");
  ASSERT_TRUE(QDir().mkpath(path("drive")));
  ASSERT_TRUE(QDir().rename(path("staging"), library));
  bundle_.replace(path("staging"), library);
  // Next, then Finish, with the folder the wizard chose.
  run("xdotool", {"windowfocus", "--sync", *wizard});
  ASSERT_TRUE(run("xdotool", {"key", "Return"}));
  spin_until([] { return false; }, 1000);
  ASSERT_TRUE(run("xdotool", {"key", "Return"}));
  ASSERT_TRUE(wait_for_window("Vindral", 60)) << "no main window";
  const QString thumbnail = bundle_ + "/cache/thumb-640x512.jpg";
  EXPECT_TRUE(spin_until([&] { return QFile::exists(thumbnail); }, 60000))
      << "the library that appeared was not listed";
  if (const auto window = wait_for_window("Vindral", 5)) run("xdotool", {"windowfocus", "--sync", *window});
  ASSERT_TRUE(run("xdotool", {"key", "ctrl+q"}));
  EXPECT_EQ(wait_for_exit(90000), 0);
}

// The X server goes away under the running program after it rendered a
// thumbnail: Qt ends the process from its connection handler, and the
// rendering pipeline's worker is stopped and joined on that path too, so
// that the program ends through Qt's own exit status, without a crash.
TEST_F(ProgramRun, TheXServerGoingAwayEndsTheProgramWithoutACrash) {
  // A display of this test's own, which it can take away.
  QTemporaryDir x_dir;
  ASSERT_TRUE(x_dir.isValid());
  const QString display_file = x_dir.filePath("display");
  QProcess x_server;
  x_server.start("sh", {"-c", "exec Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>\"$0\"", display_file});
  ASSERT_TRUE(x_server.waitForStarted(scaled_ms(10000)));
  QString display;
  ASSERT_TRUE(spin_until(
      [&] {
        QFile f(display_file);
        if (!f.open(QIODevice::ReadOnly)) return false;
        display = QString::fromUtf8(f.readAll()).trimmed();
        return !display.isEmpty();
      },
      20000))
      << "the private X server did not start";
  environment_.insert("DISPLAY", ":" + display);
  environment_.remove("XAUTHORITY");

  make_fixture_library();
  seed_settings(path("library"), "Project");
  start();
  const QString thumbnail = bundle_ + "/cache/thumb-640x512.jpg";
  ASSERT_TRUE(spin_until([&] { return QFile::exists(thumbnail); }, 90000)) << "no thumbnail";
  spin_until([] { return false; }, 1000);

  x_server.kill();
  ASSERT_TRUE(x_server.waitForFinished(scaled_ms(10000)));
  ASSERT_TRUE(process_.waitForFinished(scaled_ms(60000))) << "the program did not end";
  const std::string output = process_.readAll().toStdString();
  EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit) << output;
  EXPECT_EQ(output.find("AddressSanitizer"), std::string::npos) << output;
  EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
  EXPECT_NE(output.find("X11 connection broke"), std::string::npos) << output;
}

struct FailureCase {
  const char* name;
  std::function<void(ProgramRun&)> prepare;
};

class StartupFailure : public ProgramRun, public testing::WithParamInterface<FailureCase> {};

TEST_P(StartupFailure, EndsWithStatusFiveAfterTheSplashsOk) {
  GetParam().prepare(*this);
  start();
  const auto splash = wait_for_window("Dialog", 60);
  ASSERT_TRUE(splash) << "no splash";
  // OK shows centred below the rows once every step has reported, which takes
  // as long as the machine needs; until then a click there lands on a row and
  // does nothing. So click where OK is (the window grows as rows come) until
  // the program ends, within a time limit.
  int status = -1;
  for (int attempt = 0; attempt < 60 && status == -1; ++attempt) {
    auto geometry = run("xdotool", {"getwindowgeometry", "--shell", *splash});
    if (!geometry) break;  // the splash is gone
    int x = 0, y = 0, width = 0, height = 0;
    for (const QString& line : geometry->split('\n')) {
      const auto kv = line.split('=');
      if (kv.size() != 2) continue;
      if (kv[0] == "X") x = kv[1].toInt();
      if (kv[0] == "Y") y = kv[1].toInt();
      if (kv[0] == "WIDTH") width = kv[1].toInt();
      if (kv[0] == "HEIGHT") height = kv[1].toInt();
    }
    ASSERT_GT(width, 0);
    run("xdotool", {"mousemove", QString::number(x + width / 2), QString::number(y + height - 24), "click", "1"});
    status = wait_for_exit(1000);
  }
  if (status == -1) status = wait_for_exit(30000);
  EXPECT_EQ(status, 5);
  EXPECT_FALSE(wait_for_window("Vindral", 1));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupFailure,
    testing::Values(FailureCase{"LogsDirectoryIsAFile",
                                [](ProgramRun& run) {
                                  QDir().mkpath(run.path("data") + "/" + kOrganizationName + "/Vindral");
                                  QFile file(run.path("data") + "/" + kOrganizationName + "/Vindral/logs");
                                  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                                }},
                    FailureCase{"ForeignConfigurationFile",
                                [](ProgramRun& run) {
                                  const QString settings = run.path("config") + "/" + kOrganizationName +
                                                           "/Vindral/settings";
                                  QDir().mkpath(settings);
                                  QFile file(settings + "/preferences.cfg");
                                  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                                  file.write("not a configuration file\n");
                                }},
                    FailureCase{"LibraryRootBelowAFile",
                                [](ProgramRun& run) {
                                  QFile file(run.path("plain-file"));
                                  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                                  run.seed_settings(run.path("plain-file") + "/library", QString());
                                }}),
    [](const testing::TestParamInfo<FailureCase>& i) { return std::string(i.param.name); });

// The temporaries of writers that no longer run at or below directory (not
// those inside another one; links not followed).
std::vector<Path> dead_temporaries_in_library(const Path& directory) {
  std::vector<Path> found;
  for (const std::string& name : fs_names(directory)) {
    const Path entry = directory / name;
    if (is_dead_temporary_path(entry)) {
      found.push_back(entry);
    } else if (name[0] != '.' && !is_symbolic_link(entry) && is_directory(entry)) {
      for (const Path& below : dead_temporaries_in_library(entry)) found.push_back(below);
    }
  }
  return found;
}

// Runs operation in a child process whose system calls arm has set up to
// kill it part way (raise(SIGKILL)); whether it died of that.
bool killed_part_way(const std::function<void(SysCalls&)>& arm, const std::function<void()>& operation) {
  const pid_t child = fork();
  if (child == 0) {
    SysCalls sys = SysCalls::real();
    arm(sys);
    SysCalls::Scoped scoped(sys);
    operation();
    _exit(3);  // the kill point was never reached
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Library operations killed part way leave their temporaries: a folder copy
// about to be published, an import copying its photo, a removal half done
// and a save before its rename, each in a folder of its own (each operation
// sweeps its own folder first). The next start of the program removes every
// one of them anywhere in the library with all they hold, keeps a live
// writer's, and leaves what a link in a dead tree points to untouched.
TEST_F(ProgramRun, TheNextStartRemovesWhatKilledOperationsLeft) {
  make_fixture_library();
  seed_settings(path("library"), "Project");
  const Path library(path("library").toStdString());
  std::map<std::string, std::shared_ptr<ProjectFolder>> folders;
  for (const char* name : {"Copies", "Imports", "Removals", "Saves", "Others"}) {
    auto made = ProjectFolder::create(library / "Project" / name, name);
    ASSERT_TRUE(made.ok()) << name;
    folders[name] = made.value();
  }
  auto site = ProjectFolder::create(folders["Copies"]->get_path() / "Site", "Site");
  ASSERT_TRUE(site.ok());
  auto import_into = [this](const std::shared_ptr<ProjectFolder>& folder, const std::string& title) {
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = folder;
    auto made = logic.import_image_file(photo_.toStdString(), title);
    EXPECT_TRUE(made.ok()) << title;
    return made.ok() ? made.value() : nullptr;
  };
  ASSERT_TRUE(import_into(site.value(), "Wall"));
  auto gone = import_into(folders["Removals"], "Gone");
  auto saved = import_into(folders["Saves"], "Saved");
  ASSERT_TRUE(gone && saved);

  EXPECT_TRUE(killed_part_way(
      [](SysCalls& sys) { sys.rename_noreplace = [](const char*, const char*) { return raise(SIGKILL); }; },
      [&] {
        DuplicateFolderLogic copy;
        (void)copy.add_entity(site.value());
        copy.duplicate_all(nullptr, true);
      }))
      << "folder copy";
  EXPECT_TRUE(killed_part_way(
      [](SysCalls& sys) { sys.copy_file_range = [](int, int, size_t) -> ssize_t { return raise(SIGKILL); }; },
      [&] { import_into(folders["Imports"], "Half"); }))
      << "import";
  EXPECT_TRUE(killed_part_way(
      [](SysCalls& sys) {
        auto real_unlink = sys.unlink;
        sys.unlink = [real_unlink, count = 0](const char* file) mutable {
          if (++count == 2) raise(SIGKILL);
          return real_unlink(file);
        };
      },
      [&] { (void)DeleteFolderLogic::delete_final_dataEntity(gone); }))
      << "removal";
  EXPECT_TRUE(killed_part_way(
      [](SysCalls& sys) { sys.rename = [](const char*, const char*) { return raise(SIGKILL); }; },
      [&] { (void)saved->write_vnm_file(); }))
      << "save";

  // Beside them a dead writer's tree with links out of the library, a dead
  // temporary that is a link itself in a bundle's folder (the program's own)
  // and one in a project folder (it may be another program's), and a live
  // writer's tree.
  FsScratchDir outside;
  fs_mkdir(outside / "photos");
  fs_write_text(outside / "photos/keep.jpg", "outside");
  const Path others = folders["Others"]->get_path();
  std::vector<Path> dead = dead_temporaries_in_library(library);
  ASSERT_EQ(dead.size(), 4u) << "each killed operation leaves one temporary";
  const std::string dead_writer = dead.front().get_last_part().substr(dead.front().get_last_part().rfind(".tmp-"));
  const Path linked = others / (".Linked" + dead_writer);
  fs_mkdir(linked);
  // Marked as the writers mark their trees.
  fs_write_text(linked / (StagedDirectory::kMarkStem + dead_writer), "");
  ASSERT_EQ(symlink((outside / "photos").to_string().c_str(), (linked / "photos").to_string().c_str()), 0);
  ASSERT_EQ(symlink((outside / "photos/keep.jpg").to_string().c_str(), (linked / "keep.jpg").to_string().c_str()), 0);
  const Path bundle_pointer = saved->get_path() / (".Pointer" + dead_writer);
  const Path folder_pointer = others / (".Pointer" + dead_writer);
  ASSERT_EQ(symlink((outside / "photos").to_string().c_str(), bundle_pointer.to_string().c_str()), 0);
  ASSERT_EQ(symlink((outside / "photos").to_string().c_str(), folder_pointer.to_string().c_str()), 0);
  WaitingChild live;
  ASSERT_GT(live.pid(), 0);
  const Path busy = others / (".Busy.tmp-" + std::to_string(live.pid()) + "-1");
  fs_mkdir(busy);
  fs_write_text(busy / "image.jpg", "photo");
  ASSERT_EQ(dead_temporaries_in_library(library).size(), 7u);

  start();
  const auto window = wait_for_window("Vindral", 60);
  ASSERT_TRUE(window) << "no main window";
  EXPECT_FALSE(wait_for_window("Dialog", 1)) << "the splash is still open";
  // What the splash had no time for goes on behind the main window.
  const std::vector<Path> kept_temporary{folder_pointer};
  EXPECT_TRUE(poll_until([&] { return dead_temporaries_in_library(library) == kept_temporary; },
                         std::chrono::milliseconds(30000)));
  EXPECT_EQ(dead_temporaries_in_library(library), kept_temporary);
  EXPECT_FALSE(is_symbolic_link(bundle_pointer));
  EXPECT_EQ(fs_read_text(busy / "image.jpg"), "photo");
  EXPECT_EQ(fs_read_text(outside / "photos/keep.jpg"), "outside");
  for (const char* kept : {"Project/Copies/Site", "Project/Saves/Saved", "Project/Imports", "Project/Removals"})
    EXPECT_TRUE(is_directory(library / kept)) << kept;
  EXPECT_TRUE(DataBundle::open(saved->get_path().to_string()).ok());
  run("xdotool", {"windowfocus", "--sync", *window});
  ASSERT_TRUE(run("xdotool", {"key", "ctrl+q"}));
  EXPECT_EQ(wait_for_exit(90000), 0);
}

}  // namespace
