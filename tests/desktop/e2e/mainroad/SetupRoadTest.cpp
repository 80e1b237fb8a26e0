// A first start through the real program in this process: with nothing
// stored the setup wizard comes after the splash; its defaults write the
// units, create the library folder and open the main window; the next start
// shows no wizard; "mm" picked in the wizard labels the first start's
// lengths; German picked there takes Qt's buttons along and reaches the
// main window's docks, tool bars and menus and the next start's splash; a
// start cancelled in the wizard ends with status 5.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QMouseEvent>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWizard>

#include "base/i18n/LanguageSpec.h"
#include "base/i18n/TranslationPool.h"
#include "desktop/editor/EditorWidget.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/editor/ImageEditingContext.h"
#include "desktop/library/FileBrowserModel.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/library/ImageLibrary_Qt.h"
#include "desktop/library/QListViewWithShortcuts.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/startup/RunApplication.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/DimensionFormat.h"
#include "editcore/units/Unit.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "ProgramHome.h"
#include "RoadSteps.h"
#include "support/SourceTree.h"

namespace setup_road_test {

// What one run showed, in order, and how the wizard is answered.
struct SetupRun {
  std::vector<std::string> seen;  // "splash", "wizard", "main"
  bool cancel = false;
  QString length_unit;             // the entry picked on the first page; none: as offered
  QString language;                // the language picked first, by its list text; none: as offered
  QString next_text, cancel_text;  // the buttons' texts after the language was picked
  QString english_next_text;       // the next button's text after English was picked back
  bool list_fits = false;          // the opened language list as wide as its widest entry
  bool keep_language = false;      // the language picked stays; else English is picked back
  QString splash_first_row;        // the splash's first row, once it showed
  std::function<void()> in_main;   // run in the main window instead of closing it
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
      if (w->objectName() == "SplashDialog") {
        seen("splash");
        auto* rows = w->findChild<QTableWidget*>("table_progress");
        if (rows && rows->rowCount() > 0 && rows->item(0, 0)) g_setup_run->splash_first_row = rows->item(0, 0)->text();
      }
      auto* wizard = qobject_cast<QWizard*>(w);
      if (!wizard || w->objectName() != "SetupWizard" || !w->property("answered").isNull()) continue;
      w->setProperty("answered", true);
      seen("wizard");
      if (g_setup_run->cancel) {
        QTest::mouseClick(wizard->button(QWizard::CancelButton), Qt::LeftButton);
        continue;
      }
      if (!g_setup_run->language.isEmpty())
        if (auto* languages = wizard->findChild<QComboBox*>("comboBox_language")) {
          languages->showPopup();
          // The list's width is read once the popup shows it.
          road_steps::wait_for([&] { return languages->view()->isVisible(); }, 5000);
          g_setup_run->list_fits = languages->view()->width() >= languages->view()->sizeHintForColumn(0);
          languages->hidePopup();
          const int index = languages->findText(g_setup_run->language, Qt::MatchContains);
          if (index < 0) ADD_FAILURE() << "no language entry to pick";
          languages->setCurrentIndex(index);
          g_setup_run->next_text = wizard->button(QWizard::NextButton)->text();
          g_setup_run->cancel_text = wizard->button(QWizard::CancelButton)->text();
          // English again: the language outlives this start in the process,
          // and the roads after this one read English texts.
          if (!g_setup_run->keep_language) {
            languages->setCurrentIndex(languages->findText("English", Qt::MatchContains));
            g_setup_run->english_next_text = wizard->button(QWizard::NextButton)->text();
          }
        }
      if (!g_setup_run->length_unit.isEmpty())
        if (auto* units = wizard->findChild<QComboBox*>("comboBox_lengthUnit")) {
          units->setCurrentIndex(units->findText(g_setup_run->length_unit));
          if (units->currentText() != g_setup_run->length_unit) ADD_FAILURE() << "no length unit entry to pick";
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
    set_main_window_script([&run] {
      seen("main");
      if (run.in_main) return run.in_main();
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

// The units picked in the wizard hold in the first run already: a length
// drawn with F1 on a new canvas takes millimetres.
TEST_F(SetupRoad, TheWizardsUnitsHoldFromTheFirstStart) {
  SetupRun first;
  first.length_unit = "mm";
  std::string label;
  std::string problem = "the main window's script did not run";
  first.in_main = [&] {
    MainWindow* main = MainWindow::get_instance();
    auto done = [main, &problem](const std::string& why) {
      problem = why;
      road_steps::close_soon(main);
    };
    if (!road_steps::activate(main)) return done("the main window never became active");
    FileBrowserWidget* dock = main->library_browser();
    QTest::mouseClick(dock->button_newCanvas, Qt::LeftButton);
    if (!road_steps::wait_for([&] { return dock->image_model()->rowCount() == 1; }, 30000))
      return done("the new canvas has no tile");
    const QRect tile = dock->listView_images->visualRect(dock->image_model()->index(0, 0));
    QTest::mousePress(dock->listView_images->viewport(), Qt::LeftButton, Qt::NoModifier, tile.center());
    QTest::mouseDClick(dock->listView_images->viewport(), Qt::LeftButton, Qt::NoModifier, tile.center());
    EditorWindow* editor = nullptr;
    EditorWidget* canvas = nullptr;
    if (!road_steps::wait_for_editor(main, editor, canvas, 60000)) return done("the canvas did not open");
    std::shared_ptr<EditCore> core = editor->get_editcore();
    if (!road_steps::wait_for_canvas_shown(canvas)) return done("the canvas did not show the photo");
    if (!road_steps::press_tool_key(canvas, Qt::Key_F1)) return done("F1 armed no tool");
    const int w = canvas->width(), h = canvas->height();
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(w / 4, h / 2));
    for (int i = 1; i <= 12; ++i) {
      const QPoint p(w / 4 + w / 2 * i / 12, h / 2);
      QMouseEvent move(QEvent::MouseMove, p, canvas->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(canvas, &move);
      QTest::qWait(15);
    }
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(w * 3 / 4, h / 2));
    std::shared_ptr<GMeasure> measure;
    if (!road_steps::wait_for([&] {
          for (const auto& e : core->get_elements())
            if (auto m = std::dynamic_pointer_cast<GMeasure>(e)) measure = m;
          return measure && measure->get_label(0);
        }, 10000))
      return done("F1 and a drag drew no length (" + std::to_string(core->get_elements().size()) + " elements)");
    // Without a reference the canvas shows no value yet: the label's own
    // format is what it will show.
    auto value = std::dynamic_pointer_cast<Label_Dimension>(measure->get_label(0));
    if (!value || !value->get_dimension(0)) return done("the length has no value label");
    const DimensionFormat& format = value->get_dimension(0)->format();
    label = format.LengthTemplate == DimensionTemplate::LengthDecimalMetric
                ? format.MetricLengthUnit.get_name(UnitNameStyle_Symbol)
                : "template " + dimension_template_name(format.LengthTemplate);
    // Saved, so that closing asks nothing.
    if (const std::string why = road_steps::wait_ready_for_keys(canvas); !why.empty())
      return done("before Ctrl+S, keys do not reach the canvas: " + why);
    QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier);
    road_steps::wait_for([&] { return !editor->get_context()->is_modified(); }, 10000);
    done("");
  };
  EXPECT_EQ(start(first), 0);
  EXPECT_EQ(first.seen, (std::vector<std::string>{"splash", "wizard", "main"}));
  EXPECT_EQ(problem, "");
  EXPECT_EQ(label, "mm");
  EXPECT_NE(settings_text().find("num-metric-length-decimals=0"), std::string::npos) << settings_text();
}

// German picked in the wizard: Qt's own buttons speak it too (Qt's catalogue
// of the system), and English again after it; the opened list shows every
// language name whole.
TEST_F(SetupRoad, TheWizardTakesQtsButtonsIntoTheLanguagePicked) {
  // The program finds its catalogues beside itself; this one is elsewhere.
  TranslationPool* pool = TranslationPool::get_instance();
  if (!pool) pool = TranslationPool::create_instance();
  pool->add_directory(vindral_binary_dir() + "/desktop/po");
  SetupRun first;
  first.language = "German";
  EXPECT_EQ(start(first), 0);
  EXPECT_EQ(first.seen, (std::vector<std::string>{"splash", "wizard", "main"}));
  EXPECT_EQ(first.next_text.toStdString(), "&Weiter >");
  EXPECT_EQ(first.cancel_text.toStdString(), "Abbrechen");
  EXPECT_EQ(first.english_next_text.toStdString(), "&Next >");
  EXPECT_TRUE(first.list_fits);
}

// The texts of the main window's docks, tool bars, menus and labels.
struct MainWindowTexts {
  QStringList docks, bars, menus, labels;
};

// Notes the main window's texts into texts, then closes it.
std::function<void()> note_main_window(MainWindowTexts& texts) {
  return [&texts] {
    MainWindow* main = MainWindow::get_instance();
    for (const QDockWidget* dock : main->findChildren<QDockWidget*>()) texts.docks << dock->windowTitle();
    for (const QToolBar* bar : main->findChildren<QToolBar*>()) texts.bars << bar->windowTitle();
    for (const QAction* menu : main->menuBar()->actions()) texts.menus << menu->text();
    for (const QLabel* label : main->findChildren<QLabel*>()) texts.labels << label->text();
    QTimer::singleShot(500, main, [main] { main->close(); });
  };
}

// German picked in the wizard: the main window of that start and the next
// start, its splash's first row included, speak it.
TEST_F(SetupRoad, GermanPickedInTheWizardReachesTheMainWindowAndTheNextSplash) {
  TranslationPool* pool = TranslationPool::get_instance();
  if (!pool) pool = TranslationPool::create_instance();
  pool->add_directory(vindral_binary_dir() + "/desktop/po");
  const QLocale before;
  MainWindowTexts picked, next;
  SetupRun first;
  first.language = "German";
  first.keep_language = true;
  first.in_main = note_main_window(picked);
  EXPECT_EQ(start(first), 0);
  SetupRun second;
  second.in_main = note_main_window(next);
  EXPECT_EQ(start(second), 0);
  // English again: the roads after this one read English texts and numbers.
  AppPreferences_Qt::get_instance().set_ui_language(LanguageSpec("en", "", ""));
  QLocale::setDefault(before);
  EXPECT_EQ(second.seen, (std::vector<std::string>{"splash", "main"}));
  EXPECT_EQ(second.splash_first_row, QString::fromUtf8("Sprache der Oberfläche wird eingestellt…"));
  for (const MainWindowTexts* texts : {&picked, &next}) {
    SCOPED_TRACE(texts == &picked ? "the start that picked it" : "the next start");
    for (const char* title : {"Stil", "Beschriftungsstil", "Bildbibliothek"})
      EXPECT_TRUE(texts->docks.contains(QString::fromUtf8(title)))
          << title << ": " << texts->docks.join(", ").toStdString();
    for (const char* title : {"Grundlegende Bearbeitung", "Bildbearbeitung", "Zeichenwerkzeuge"})
      EXPECT_TRUE(texts->bars.contains(QString::fromUtf8(title)))
          << title << ": " << texts->bars.join(", ").toStdString();
    EXPECT_EQ(texts->menus, QStringList({"&Datei", "&Bearbeiten", "&Ansicht", "B&ild", "&Fenster", "&Hilfe"}));
    EXPECT_TRUE(texts->labels.contains(QString::fromUtf8("Schriftgröße:"))) << texts->labels.join(", ").toStdString();
  }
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
