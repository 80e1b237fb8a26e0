// The live camera's road through the real program in this process: the
// synthetic system camera chosen on the preferences' camera page at
// 1280 x 720, its live picture opened with the library dock's live-video
// button, a still captured into the library with Ctrl+S and another with the
// image-editing tool bar's "Capture image", every entry of the menu bar and
// the editing tool bars walked on the live picture as the main road walks
// them on a photo, Ctrl+Q. The stills and the settings file are then read
// without the program's code.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include <nlohmann/json.hpp>

#include "base/files/StoredTextCodec.h"
#include "desktop/editor/EditorWidget.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/prefs/PrefTopicsTreeModel.h"
#include "desktop/prefs/PreferencesPage_Camera.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "desktop/startup/ApplicationNames.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "media/support/SyntheticQtCameras.h"
#include "support/SourceTree.h"
#include "EntryWalk.h"
#include "ProgramHome.h"
#include "RoadSteps.h"

namespace camera_road_test {

using nlohmann::json;
using road_steps::activate;
using road_steps::children_of_type;
using road_steps::visible_top_level;
using road_steps::wait_for;
using road_steps::when_shown;

constexpr int32_t kCameraSection = 11;
const char* const kDevice = "road-camera";
const char* const kDescription = "Road test camera";

// What a command writes to its standard output, and whether it succeeded.
bool command_output(const std::string& command, std::string& out) {
  out.clear();
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  return pclose(pipe) == 0;
}

std::string quoted(const QString& path) { return "'" + path.toStdString() + "'"; }

class CameraRoad : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    use_program_home(root_.path());
    ConfigFileRegistry::get_instance().reset();
    // The plugin's blocks, with a light grey that no frame of the canvas's
    // own grey background comes near.
    QImage picture(400, 300, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 200, 150, QColor(200, 200, 200));
    painter.fillRect(200, 0, 200, 150, QColor(255, 0, 0));
    painter.fillRect(0, 150, 200, 150, QColor(0, 0, 255));
    painter.fillRect(200, 150, 200, 150, QColor(0, 255, 0));
    painter.end();
    ASSERT_TRUE(picture.save(path("blocks.png")));
  }
  void TearDown() override {
    ConfigFileRegistry::get_instance().reset();
    qunsetenv("VINDRAL_SYNTHETIC_CAMERA_SCRIPT");
  }

  QString path(const QString& relative) const { return root_.filePath(relative); }

  // The bundle folders in the library's root, by name.
  QStringList bundle_folders() const {
    QStringList out;
    const QStringList dirs = QDir(path("library")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& d : dirs)
      if (QFile::exists(path("library") + "/" + d + "/annotation.vnm")) out << path("library") + "/" + d;
    return out;
  }
  // The first bundle folder; empty while there is none.
  QString bundle_folder() const {
    const QStringList all = bundle_folders();
    return all.isEmpty() ? QString() : all.front();
  }
  // The bundle folder that is not first; empty while there is none.
  QString other_bundle_folder(const QString& first) const {
    for (const QString& folder : bundle_folders())
      if (folder != first) return folder;
    return QString();
  }

  // A window's picture, kept in the build tree.
  static QString keep_screenshot(QWidget* w, const char* name) {
    const QString file = QDir::current().absoluteFilePath(QString("cameraroad-") + name + ".png");
    if (w) w->grab().save(file);
    std::cout << "screenshot: " << file.toStdString() << std::endl;
    return file;
  }

  void fail(const std::string& why) {
    ADD_FAILURE() << why;
    keep_screenshot(MainWindow::get_instance(), "failure");
    QApplication::exit(3);
  }

  // Whether the picture of the four blocks shows upright on the screenshot.
  bool shows_blocks(const QString& screenshot) const {
    std::string out;
    return command_output("/usr/bin/python3 " + vindral_source_dir() + "/tests/desktop/e2e/find_picture.py " +
                              quoted(screenshot) + " " + quoted(path("blocks.png")) + " 200 2>&1",
                          out);
  }

  // The preferences dialog from File › Preferences, the camera chosen on its
  // page at 1280 x 720, OK; problem_ says what went wrong.
  void choose_camera_in_preferences(MainWindow* main) {
    bool done = false;
    when_shown([] { return visible_top_level<QtDialogPreferences>(); },
               [this, &done](QWidget* w) {
                 auto* dialog = static_cast<QtDialogPreferences*>(w);
                 QTreeView* tree = dialog->tree_view();
                 const QModelIndex row = dialog->topics_model()->index_of_id(kCameraSection);
                 if (!row.isValid()) {
                   problem_ = "the section tree has no camera row";
                   return dialog->reject();
                 }
                 tree->scrollTo(row);
                 QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(row).center());
                 PreferencesPage_Camera* page = nullptr;
                 if (!wait_for([&] { return (page = dynamic_cast<PreferencesPage_Camera*>(dialog->page_on_display())); },
                               10000)) {
                   problem_ = "a click on the camera row showed no camera page";
                   return dialog->reject();
                 }
                 QComboBox* cameras = page->get_form().comboBox_camera;
                 int item = -1;
                 if (!wait_for([&] { return (item = cameras->findText(kDescription, Qt::MatchContains)) >= 0; }, 20000)) {
                   problem_ = "the camera list has no \"" + std::string(kDescription) + "\"";
                   return dialog->reject();
                 }
                 cameras->setCurrentIndex(item);
                 QComboBox* sizes = page->get_form().comboBox_resolution;
                 int size = -1;
                 if (!wait_for([&] { return sizes->isVisible() && (size = sizes->findText("1280x720")) >= 0; }, 20000)) {
                   problem_ = "the resolution list has no 1280x720";
                   return dialog->reject();
                 }
                 sizes->setCurrentIndex(size);
                 QTest::qWait(200);
                 keep_screenshot(dialog, "camera-page");
                 dialog->button_box()->button(QDialogButtonBox::Ok)->click();
                 done = true;
               });
    QAction* preferences = nullptr;
    for (QAction* menu : main->menuBar()->actions())
      if (menu->menu())
        for (QAction* a : menu->menu()->actions())
          if (QString(a->text()).remove(QChar('&')).startsWith("Preferences")) preferences = a;
    if (!preferences) {
      problem_ = "no Preferences entry";
      return;
    }
    preferences->trigger();
    if (!wait_for([&] { return done && !visible_top_level<QtDialogPreferences>(); }, 60000) && problem_.empty())
      problem_ = "the preferences dialog did not close";
  }

  // The entries that act on a live picture: the menu bar's and those of the
  // editing tool bars.
  static std::vector<entry_walk::Entry> live_entries(MainWindow* main) {
    std::vector<entry_walk::Entry> out = entry_walk::menu_bar_entries(main);
    for (const char* bar : {"Editing-Toolbar", "ImageEditing-Toolbar", "Context-Toolbar"})
      for (entry_walk::Entry& e : entry_walk::tool_bar_entries(main, bar)) out.push_back(e);
    return out;
  }

  // Every entry walked on the live picture, running and then paused; after
  // each, the live window is made active again, nothing in it selected and
  // its picture running.
  void walk_live_picture(MainWindow* main) {
    EditorController& controller = main->controller();
    EditorWindow* editor = nullptr;
    EditorWidget* canvas = nullptr;
    auto live_back = [&](bool running) {
      if (!road_steps::wait_for_editor(main, editor, canvas, 5000)) return;
      main->mdi_area()->setActiveSubWindow(main->mdi_area()->subWindowList().value(0));
      if (const std::string why = road_steps::wait_ready_for_keys(canvas); !why.empty())
        ADD_FAILURE() << "before Escape, keys do not reach the canvas: " << why;
      QTest::keyClick(canvas, Qt::Key_Escape);
      QAction* change = running ? controller.action_play_video : controller.action_pause_video;
      if (change->isEnabled()) change->trigger();
    };
    live_back(true);
    // Frames keep coming, but what the walk reads must stand still between
    // entries, or no entry could be seen doing nothing.
    const entry_walk::ProgramState program(main, root_.path());
    std::string last = program.read();
    if (!wait_for([&] {
          QTest::qWait(200);
          const std::string now = program.read();
          return std::exchange(last, now) == now;
        }, 20000))
      return fail("what the program shows changes by itself on the live picture");
    auto skip = [main](const entry_walk::Entry& e) { return entry_walk::skip_ending(main, e); };
    auto entries = [main] { return live_entries(main); };
    walked_ += entry_walk::walk(main, root_.path(), entries, "a live-camera image", skip, [&] { live_back(true); });
    // Paused, "Play" is the entry that acts.
    live_back(false);
    if (!controller.action_play_video->isEnabled()) return fail("\"Pause\" did not pause the live picture");
    auto play_only = [&](const entry_walk::Entry& e) { return e.action != controller.action_play_video; };
    walked_ += entry_walk::walk(main, root_.path(), entries, "the live picture paused", play_only,
                                [&] { live_back(false); });
    live_back(true);
  }

  // The user's steps, on the program's event loop.
  void script() {
    MainWindow* main = MainWindow::get_instance();
    if (!main) return fail("no main window");
    if (!activate(main)) return fail("the main window never became active");
    auto* live = main->findChild<QPushButton*>("button_newVideo");
    if (!live) return fail("no live-video button");
    if (live->isEnabled()) return fail("the live-video button is enabled without a camera");

    choose_camera_in_preferences(main);
    if (!problem_.empty()) return fail(problem_);
    if (!wait_for([&] { return live->isEnabled(); }, 10000))
      return fail("the live-video button stays disabled after the camera was chosen");
    // The page opened the camera to list its settings; closing the dialog lets it go.
    released_after_dialog_ = wait_for([] { return !SyntheticQtCameras::log("release").isEmpty(); }, 10000);

    QTest::mouseClick(live, Qt::LeftButton);
    EditorWidget* canvas = nullptr;
    EditorWindow* editor = nullptr;
    if (!road_steps::wait_for_editor(main, editor, canvas, 60000)) return fail("no editor window on the live picture");
    QString shot;
    const bool upright = wait_for([&] {
      shot = keep_screenshot(canvas, "live");
      return shows_blocks(shot);
    }, 30000);
    if (!upright) return fail("the live window never showed the four blocks upright: " + shot.toStdString());
    keep_screenshot(main, "live-main");

    // Ctrl+S: the question, answered with "Capture image".
    bool captured = false;
    when_shown([] { return visible_top_level<QMessageBox>(); },
               [&captured](QWidget* w) {
                 for (QAbstractButton* b : static_cast<QMessageBox*>(w)->buttons())
                   if (b->text() == "Capture image") {
                     captured = true;
                     b->click();
                   }
               });
    if (const std::string why = road_steps::wait_ready_for_keys(canvas); !why.empty())
      return fail("before Ctrl+S, keys do not reach the canvas: " + why);
    QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier);
    if (!wait_for([&] { return captured && !bundle_folder().isEmpty(); }, 30000))
      return fail(captured ? "no bundle in the library after the capture" : "Ctrl+S asked nothing about the capture");
    if (!wait_for([&] { return QFile::exists(bundle_folder() + "/image.jpg"); }, 20000))
      return fail("the captured bundle has no image.jpg");
    first_still_ = bundle_folder();

    // The image-editing tool bar's "Capture image": a second still, no question.
    auto* bar = main->findChild<QToolBar*>("ImageEditing-Toolbar");
    QAction* capture = nullptr;
    for (QAction* a : bar ? bar->actions() : QList<QAction*>())
      if (a->text() == "Capture image") capture = a;
    QWidget* button = capture && bar ? bar->widgetForAction(capture) : nullptr;
    if (!button || !button->isVisible() || !button->isEnabled())
      return fail("the tool bar shows no enabled \"Capture image\" button on the live picture");
    keep_screenshot(main, "capture-button");
    QTest::mouseClick(button, Qt::LeftButton);
    if (!wait_for([&] { return QFile::exists(other_bundle_folder(first_still_) + "/image.jpg"); }, 30000))
      return fail("the capture button made no second bundle with an image.jpg");
    second_still_ = other_bundle_folder(first_still_);
    if (visible_top_level<QMessageBox>()) return fail("the capture button asked a question");
    stills_before_walk_ = bundle_folders().size();

    walk_live_picture(main);
    if (!road_steps::wait_for_editor(main, editor, canvas, 5000)) return fail("the live window went away in the walk");
    bundles_before_quit_ = bundle_folders().size();

    // Ctrl+Q: whatever the program asks about the live window is answered
    // without saving again.
    auto* answering = new QTimer(main);
    QObject::connect(answering, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      questions_.push_back(box->text().toStdString());
      QAbstractButton* answer = nullptr;
      for (QAbstractButton* b : box->buttons()) {
        const QMessageBox::ButtonRole role = box->buttonRole(b);
        if (role == QMessageBox::DestructiveRole || role == QMessageBox::NoRole) answer = b;
        if (!answer && (role == QMessageBox::AcceptRole || role == QMessageBox::YesRole)) answer = b;
      }
      if (answer) answer->click();
    });
    answering->start(50);
    if (const std::string why = road_steps::wait_ready_for_keys(main); !why.empty())
      return fail("before Ctrl+Q, keys do not reach the main window: " + why);
    QTest::keyClick(main, Qt::Key_Q, Qt::ControlModifier);
    finished_ = true;
  }

  QTemporaryDir root_;
  std::string problem_;
  bool finished_ = false;
  bool released_after_dialog_ = false;
  std::vector<std::string> questions_;
  QString first_still_;   // the bundle Ctrl+S made
  QString second_still_;  // the bundle the capture button made
  int stills_before_walk_ = 0;   // the bundles before the walk over the entries
  int bundles_before_quit_ = 0;  // the bundles after it, before Ctrl+Q
  int walked_ = 0;               // the entries the walk triggered
};

TEST_F(CameraRoad, ChooseTheCameraOpenItsLivePictureCaptureAStillAndQuit) {
  json device = SyntheticQtCameras::device(kDevice, kDescription, 640, 480, "yuyv", 30);
  device["settings"].push_back({{"width", 1280}, {"height", 720}, {"format", "yuyv"}, {"min-rate", 5}, {"max-rate", 30}});
  device["settings"][0]["min-rate"] = 5;
  // The plugin reads its script from the file its variable names (its log
  // lives in the program's application object, made by the run).
  QFile scripted(path("camera-script.json"));
  ASSERT_TRUE(scripted.open(QIODevice::WriteOnly));
  scripted.write(json({{"devices", json::array({device})}}).dump().c_str());
  scripted.close();
  qputenv("VINDRAL_SYNTHETIC_CAMERA_SCRIPT", path("camera-script.json").toLocal8Bit());

  const int status = road_steps::run_program_with([this] { script(); });
  EXPECT_TRUE(finished_);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(released_after_dialog_) << "the camera the page opened was not released when the dialog closed";
  for (const std::string& q : questions_) std::cout << "asked at the end: " << q << std::endl;
  std::cout << "entries walked on the live picture: " << walked_ << std::endl;

  ASSERT_FALSE(first_still_.isEmpty()) << "no bundle in the library";
  ASSERT_FALSE(second_still_.isEmpty()) << "the capture button made no bundle";
  // Ctrl+S and the button made one bundle each; the walk's captures made
  // more, and quitting none.
  EXPECT_EQ(stills_before_walk_, 2);
  EXPECT_GT(bundles_before_quit_, stills_before_walk_) << "the walk's \"Capture image\" made no bundle";
  EXPECT_EQ(bundle_folders().size(), bundles_before_quit_);
  // The walk reached the live picture's entries (a failed start walks none).
  EXPECT_GT(walked_, 30);
  const std::string script =
      "import sys\n"
      "from PIL import Image\n"
      "im = Image.open(sys.argv[1]).convert('RGB')\n"
      "w, h = im.size\n"
      "def at(fx, fy): return im.getpixel((int(w * fx), int(h * fy)))\n"
      "print(w, h, *at(0.75, 0.25), *at(0.25, 0.75), *at(0.75, 0.75), *at(0.25, 0.25))\n";
  QFile py(path("still.py"));
  ASSERT_TRUE(py.open(QIODevice::WriteOnly));
  py.write(script.c_str());
  py.close();
  // Each still, read with PIL: 1280 x 720 with the blocks in their places.
  for (const QString& folder : {first_still_, second_still_}) {
    SCOPED_TRACE(folder.toStdString());
    std::string out;
    ASSERT_TRUE(
        command_output("/usr/bin/python3 " + quoted(path("still.py")) + " " + quoted(folder + "/image.jpg"), out))
        << out;
    int w = 0, h = 0, c[12] = {};
    ASSERT_EQ(std::sscanf(out.c_str(), "%d %d %d %d %d %d %d %d %d %d %d %d %d %d", &w, &h, &c[0], &c[1], &c[2],
                          &c[3], &c[4], &c[5], &c[6], &c[7], &c[8], &c[9], &c[10], &c[11]),
              14)
        << out;
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    auto near = [](const int* got, int r, int g, int b) {
      return std::abs(got[0] - r) < 40 && std::abs(got[1] - g) < 40 && std::abs(got[2] - b) < 40;
    };
    EXPECT_TRUE(near(&c[0], 255, 0, 0)) << "top right: " << out;
    EXPECT_TRUE(near(&c[3], 0, 0, 255)) << "bottom left: " << out;
    EXPECT_TRUE(near(&c[6], 0, 255, 0)) << "bottom right: " << out;
    EXPECT_TRUE(std::abs(c[9] - c[10]) < 30 && std::abs(c[10] - c[11]) < 30) << "top left is not grey: " << out;
  }

  // The choice in "preferences.cfg", read with the stored-text codec and nlohmann only.
  QFile cfg(path(QString("config/") + kOrganizationName + "/Vindral/settings/preferences.cfg"));
  ASSERT_TRUE(cfg.open(QIODevice::ReadOnly)) << cfg.fileName().toStdString();
  const QByteArray bytes = cfg.readAll();
  auto text = StoredTextCodec::decode(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  ASSERT_TRUE(text.ok());
  const json file = json::parse(text.value());
  const json selected = file.at("preferences").at("camera").at("selected-camera");
  EXPECT_EQ(selected.value("backend", ""), "qt-linux") << selected.dump(1);
  EXPECT_EQ(selected.value("id", ""), std::string(SyntheticQtCameras::kPrefix) + kDevice) << selected.dump(1);
  EXPECT_EQ(selected.value("name", ""), kDescription) << selected.dump(1);
  EXPECT_EQ(selected.value("width", 0), 1280);
  EXPECT_EQ(selected.value("height", 0), 720);
  EXPECT_EQ(selected.value("framerate", 0.0), 30.0) << selected.dump(1);
}

}  // namespace camera_road_test
