// The drawing tools tool bar: its buttons, groups and separators from the
// tool list, their texts, keys and keep-selected menus, the enabled states
// by editor and starter, and the pointer after every change of the active
// editor window. Editor windows here have no GL (offscreen platform); the
// tools are armed in their editing cores all the same.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "base/core/CoreConfig.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/style/DialogNewCounter.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/ShellFixture.h"
#include "desktop/toolbars/ToolBarTools.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/Tool.h"
#include "editcore/editor/ToolInteractionMakers.h"
#include "editcore/elements/counter/Interaction_NewCounter.h"
#include "editcore/element/ToolStarterMakers.h"
#include "editcore/support/ScriptedInteraction.h"
#include "support/QtSpin.h"
#include "support/TestTime.h"

namespace {

// The tool bar's items in order: "|" for a separator, else the kind of the
// button ("P" for the pointer).
QStringList layout_of(ToolBarTools& bar) {
  QStringList out;
  for (QAction* a : bar.actions()) {
    if (a->isSeparator()) {
      out << "|";
      continue;
    }
    QWidget* w = bar.widgetForAction(a);
    if (w == bar.pointer_button()) {
      out << "P";
      continue;
    }
    for (const ToolBarTools::Entry& e : bar.entries())
      if (e.button == w) out << QString::number(e.tool->type());
  }
  return out;
}

QStringList split(const char* text) { return QString::fromLatin1(text).split(' ', Qt::SkipEmptyParts); }

class ToolBarToolsTest : public testing::Test, public ShellFixture {
 protected:
  // The measurement point's maker, real or a test's, is gone after each test;
  // no test here needs the real one.
  ~ToolBarToolsTest() override { ToolStarterMakers::set_maker(ToolType_MeasurementPoint, nullptr); }

  std::unique_ptr<ToolBarTools> bar_of(std::vector<int32_t> tools) {
    config.tools = std::move(tools);
    return std::make_unique<ToolBarTools>(&config, &parent);
  }
  EditorWindow* open(MainWindow& w, const std::string& title) {
    auto* window = new EditorWindow(&w.controller(), make_context(title));
    w.open_editor_window(window);
    return window;
  }
  void activate(MainWindow& w, EditorWindow* e) {
    w.mdi_area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(e->parentWidget()));
  }
  // A kind without a starter, whether or not the measurement point's
  // element has registered its maker.
  void without_point_starter() { ToolStarterMakers::set_maker(ToolType_MeasurementPoint, nullptr); }

  CoreConfig config;
  QWidget parent;

};

TEST_F(ToolBarToolsTest, TheDefaultListInItsGroupsWithTextsIconsAndKeys) {
  auto bar = bar_of(CoreConfig().tools);
  EXPECT_EQ(layout_of(*bar), split("P | 8 15 12 | 1 2 5 6 3 4 14 11 | 21 22 16 9 17 7"));
  struct Row {
    int kind;
    const char* tooltip;
    bool keep_menu;
  };
  const Row rows[] = {
      {8, "Reference scale", false},
      {15, "Perspective reference", false},
      {12, "Perspective length", false},
      {1, "Dimension (F1)", true},
      {2, "Angle (F2)", true},
      {5, "Dimension string (F3)", false},
      {6, "Cumulative dimension string (F4)", false},
      {3, "Area (F5)", true},
      {4, "Circle (F6)", true},
      {14, "Rectangle (F7)", true},
      {11, "Measurement point (F8)", true},
      {21, "Counter", false},
      {22, "Results list", false},
      {16, "Text note, audio note, detail image (F9)", true},
      {9, "Freehand drawing (F10)", false},
      {17, "Line (unmeasured) (F11)", true},
      {7, "Ellipse (unmeasured) (F12)", true},
  };
  ASSERT_EQ(bar->entries().size(), std::size(rows));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    QToolButton* b = bar->button_of_kind(r.kind);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->toolTip(), r.tooltip);
    EXPECT_EQ(b->statusTip(), r.tooltip);
    EXPECT_TRUE(b->isCheckable());
    EXPECT_EQ(b->group(), bar->button_group());
    EXPECT_FALSE(b->icon().pixmap(24, 24).isNull());
    const QString tip = b->toolTip();
    const int open = tip.lastIndexOf(" (F");
    EXPECT_EQ(b->shortcut(), open < 0 ? QKeySequence() : QKeySequence(tip.mid(open + 2, tip.size() - open - 3)));
    ASSERT_EQ(b->menu() != nullptr, r.keep_menu);
    if (r.keep_menu) {
      EXPECT_EQ(b->popupMode(), QToolButton::DelayedPopup);
      ASSERT_EQ(b->menu()->actions().size(), 1);
      EXPECT_EQ(b->menu()->actions().front()->text(), "Keep selected");
    }
  }
  QToolButton* pointer = bar->pointer_button();
  EXPECT_EQ(pointer->toolTip(), "Select and edit");
  EXPECT_TRUE(pointer->isCheckable());
  EXPECT_TRUE(pointer->shortcut().isEmpty());
  EXPECT_FALSE(pointer->icon().pixmap(24, 24).isNull());
  EXPECT_TRUE(bar->button_group()->exclusive());
  EXPECT_EQ(bar->button_group()->parent(), &parent);
  EXPECT_EQ(bar->parent(), nullptr);
}

TEST_F(ToolBarToolsTest, OddToolListsGetButtonsOnlyForKnownKindsOnceEach) {
  struct Row {
    std::vector<int32_t> tools;
    const char* layout;
  };
  const Row rows[] = {
      {{}, "P |"},
      {{0, 0}, "P |"},
      {{-1, -8, 0, 13, 10, 23, 99}, "P |"},
      // The rounded-polyline tools never show; separators follow what is shown.
      {{18, 19, 20}, "P |"},
      {{8, 19, 1, 20, 18, 2, 21}, "P | 8 | 1 2 | 21"},
      {{1, 8, 1, 8, 1}, "P | 1 | 8"},
      // A list that starts with the measuring group has no separator inside it.
      {{1, 2, 3}, "P | 1 2 3"},
      {{17, 1, 16, 7}, "P | 17 | 1 | 16 7"},
      {{-5, 1, 99, 2}, "P | 1 2"},
  };
  for (const Row& r : rows) {
    auto bar = bar_of(r.tools);
    EXPECT_EQ(layout_of(*bar), split(r.layout)) << layout_of(*bar).join(' ').toStdString();
    EXPECT_TRUE(bar->pointer_button()->isChecked());
    for (const ToolBarTools::Entry& e : bar->entries()) EXPECT_FALSE(e.button->isEnabled());
  }
}

TEST_F(ToolBarToolsTest, WithoutAConfigurationTheProcessWideListOrTheDefaultOneIsRead) {
  CoreConfig own;
  own.tools = {ToolType_Line, ToolType_Measure};
  CoreConfig* before = get_server_config();
  set_server_config(&own);
  EXPECT_EQ(layout_of(*std::make_unique<ToolBarTools>(nullptr, &parent)), split("P | 17 | 1"));
  set_server_config(nullptr);
  EXPECT_EQ(layout_of(*std::make_unique<ToolBarTools>(nullptr, &parent)).size(), 21);
  set_server_config(before);
}

TEST_F(ToolBarToolsTest, ButtonsAreEnabledWhileAnEditorIsActiveAndTheirKindHasAStarter) {
  without_point_starter();
  MainWindow w;
  ToolBarTools* bar = w.tools_toolbar();
  auto enabled = [bar] {
    QStringList out;
    for (const ToolBarTools::Entry& e : bar->entries())
      if (e.button->isEnabled()) out << QString::number(e.tool->type());
    return out;
  };
  EXPECT_FALSE(bar->pointer_button()->isEnabled());
  EXPECT_TRUE(enabled().isEmpty());
  EditorWindow* e = open(w, "a");
  activate(w, e);
  EXPECT_TRUE(bar->pointer_button()->isEnabled());
  // The rectangle reference (15), the perspective line (12), the angle (2),
  // both dimension strings (5, 6, through the one starter of 5), the area
  // (3), the circle (4), the measured rectangle (14), the free-hand drawing
  // (9), the text box (16), the counter (21, through its dialog), the
  // results list (22) and the ellipse (7) have their tools.
  EXPECT_EQ(enabled(), split("8 15 12 1 2 5 6 3 4 14 21 22 16 9 17 7"));
  // A kind whose starter is installed later follows at the next editor change.
  ToolStarterMakers::set_maker(ToolType_MeasurementPoint, [](const ToolStarterMakers::Arguments&) {
    return std::static_pointer_cast<Interaction>(std::make_shared<ScriptedInteraction>("point"));
  });
  bar->set_editor(e);
  EXPECT_EQ(enabled(), split("8 15 12 1 2 5 6 3 4 14 11 21 22 16 9 17 7"));
}

TEST_F(ToolBarToolsTest, TheCounterAsksForItsGroupAndStaysArmedOnlyWhenAccepted) {
  MainWindow w;
  w.show();
  EditorWindow* e = open(w, "a");
  activate(w, e);
  ToolBarTools* bar = w.tools_toolbar();
  const std::shared_ptr<EditCore> core = e->get_editcore();
  QToolButton* counter = bar->button_of_kind(ToolType_Counter);
  ASSERT_TRUE(counter->isEnabled());
  struct Case {
    const char* name;
    bool accept;
  };
  for (const Case& c : {Case{"cancelled", false}, Case{"accepted", true}}) {
    SCOPED_TRACE(c.name);
    QTest::mouseClick(bar->pointer_button(), Qt::LeftButton);
    ModalAnswerer answers;
    QString title;
    QWidget* parent = nullptr;
    answers.then([&](QWidget* dialog) {
      title = dialog->windowTitle();
      parent = dialog->parentWidget();
      auto* d = qobject_cast<DialogNewCounter*>(dialog);
      ASSERT_TRUE(d);
      if (!c.accept) return d->reject();
      QTest::keyClicks(d->findChild<QLineEdit*>("lineEdit_new_name"), "Bolts");
      QTest::mouseClick(d->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QTest::mouseClick(counter, Qt::LeftButton);
    EXPECT_EQ(answers.answered(), 1);
    EXPECT_EQ(title, "Specify counter");
    EXPECT_EQ(parent, bar);
    const auto armed = std::dynamic_pointer_cast<Interaction_NewCounter>(core->get_tool_interaction());
    EXPECT_EQ(armed != nullptr, c.accept);
    EXPECT_EQ(core->get_keep_tool_armed(), c.accept);
    EXPECT_EQ(counter->isChecked(), c.accept);
    EXPECT_EQ(bar->pointer_button()->isChecked(), !c.accept);
  }
}

TEST_F(ToolBarToolsTest, AClickArmsOnceAndTheFinishedElementBringsThePointerBack) {
  MainWindow w;
  w.show();
  EditorWindow* e = open(w, "a");
  activate(w, e);
  ToolBarTools* bar = w.tools_toolbar();
  const std::shared_ptr<EditCore> core = e->get_editcore();
  QToolButton* measure = bar->button_of_kind(ToolType_Measure);
  QTest::mouseClick(measure, Qt::LeftButton);
  EXPECT_TRUE(measure->isChecked());
  ASSERT_TRUE(core->get_tool_interaction());
  EXPECT_FALSE(core->get_keep_tool_armed());
  // The core reports a finished element of a tool not kept.
  core->new_element_finished(0);
  EXPECT_TRUE(bar->pointer_button()->isChecked());
  EXPECT_FALSE(core->get_tool_interaction());
}

TEST_F(ToolBarToolsTest, KeepSelectedKeepsTheToolArmedUntilThePointerIsClicked) {
  MainWindow w;
  w.show();
  EditorWindow* e = open(w, "a");
  activate(w, e);
  ToolBarTools* bar = w.tools_toolbar();
  const std::shared_ptr<EditCore> core = e->get_editcore();
  QToolButton* line = bar->button_of_kind(ToolType_Line);
  line->menu()->actions().front()->trigger();
  EXPECT_TRUE(line->isChecked());
  const std::shared_ptr<Interaction> armed = core->get_tool_interaction();
  ASSERT_TRUE(armed);
  EXPECT_TRUE(core->get_keep_tool_armed());
  for (int i = 0; i < 3; ++i) core->new_element_finished(0);
  EXPECT_TRUE(line->isChecked());
  EXPECT_EQ(core->get_tool_interaction(), armed);
  QTest::mouseClick(bar->pointer_button(), Qt::LeftButton);
  EXPECT_TRUE(bar->pointer_button()->isChecked());
  EXPECT_FALSE(line->isChecked());
  EXPECT_FALSE(core->get_keep_tool_armed());
}

TEST_F(ToolBarToolsTest, FunctionKeysStartTheirToolsOnlyWhileAnEditorIsActive) {
  MainWindow w;
  w.resize(1200, 1000);
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w, scaled_ms(20000)));
  ToolBarTools* bar = w.tools_toolbar();
  // No editor: the keys reach disabled buttons, which ignore them (a key
  // that clicks a button holds it down at once).
  for (Qt::Key key : {Qt::Key_F1, Qt::Key_F11}) {
    QTest::keyClick(&w, key);
    for (const ToolBarTools::Entry& e : bar->entries()) EXPECT_FALSE(e.button->isDown()) << key;
  }
  EXPECT_TRUE(bar->pointer_button()->isChecked());

  EditorWindow* e = open(w, "a");
  activate(w, e);
  const std::shared_ptr<EditCore> core = e->get_editcore();
  QTest::keyClick(&w, Qt::Key_F1);
  EXPECT_TRUE(bar->button_of_kind(ToolType_Measure)->isDown());
  // A button's key clicks it after a short animation.
  ASSERT_TRUE(spin_until([&] { return core->get_tool_interaction() != nullptr; }));
  EXPECT_TRUE(bar->button_of_kind(ToolType_Measure)->isChecked());
  EXPECT_FALSE(core->get_keep_tool_armed());
  // A key of a kind without a starter does nothing.
  without_point_starter();
  bar->set_editor(e);
  const std::shared_ptr<Interaction> armed = core->get_tool_interaction();
  QTest::keyClick(&w, Qt::Key_F8);
  EXPECT_FALSE(bar->button_of_kind(ToolType_MeasurementPoint)->isDown());
  EXPECT_EQ(core->get_tool_interaction(), armed);
  EXPECT_TRUE(bar->button_of_kind(ToolType_Measure)->isChecked());
}

// A main window too low for the tool bar hides its last buttons in the
// extension menu; their keys still start their tools, and the shown
// buttons' keys are not doubled into neither firing.
TEST_F(ToolBarToolsTest, FunctionKeysReachButtonsHiddenByAShortToolBar) {
  MainWindow w;
  w.resize(1200, 320);
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w, scaled_ms(20000)));
  EditorWindow* e = open(w, "a");
  activate(w, e);
  ToolBarTools* bar = w.tools_toolbar();
  const std::shared_ptr<EditCore> core = e->get_editcore();
  QToolButton* shown = bar->button_of_kind(ToolType_Measure);
  QToolButton* hidden = bar->button_of_kind(ToolType_Line);
  ASSERT_TRUE(shown->isVisible());
  ASSERT_FALSE(hidden->isVisible()) << "the tool bar is not short enough";
  struct Row {
    Qt::Key key;
    QToolButton* button;
  };
  for (const Row& r : {Row{Qt::Key_F11, hidden}, Row{Qt::Key_F1, shown}}) {
    SCOPED_TRACE(r.key);
    QTest::mouseClick(bar->pointer_button(), Qt::LeftButton);
    ASSERT_FALSE(core->get_tool_interaction());
    QTest::keyClick(&w, r.key);
    ASSERT_TRUE(spin_until([&] { return core->get_tool_interaction() != nullptr; }, 5000));
    EXPECT_TRUE(r.button->isChecked());
  }
}

TEST_F(ToolBarToolsTest, EveryChangeOfTheActiveEditorEndsWithThePointer) {
  MainWindow w;
  w.show();
  EditorWindow* a = open(w, "a");
  EditorWindow* b = open(w, "b");
  ToolBarTools* bar = w.tools_toolbar();
  activate(w, a);
  // A kept tool in a, then b becomes active: a's tool ends, the pointer shows.
  bar->button_of_kind(ToolType_Measure)->menu()->actions().front()->trigger();
  ASSERT_TRUE(a->get_editcore()->get_keep_tool_armed());
  activate(w, b);
  EXPECT_TRUE(bar->pointer_button()->isChecked());
  EXPECT_EQ(bar->get_editcore(), b->get_editcore());
  EXPECT_FALSE(a->get_editcore()->get_tool_interaction());
  EXPECT_FALSE(a->get_editcore()->get_keep_tool_armed());
  EXPECT_TRUE(bar->button_of_kind(ToolType_FlatRef)->isEnabled());

  // b closed while its tool is armed: a takes over with the pointer.
  QTest::mouseClick(bar->button_of_kind(ToolType_FlatRef), Qt::LeftButton);
  ASSERT_TRUE(b->get_editcore()->get_tool_interaction());
  const std::weak_ptr<EditCore> b_core = b->get_editcore();
  EXPECT_TRUE(b->parentWidget()->close());
  QApplication::processEvents();
  EXPECT_TRUE(bar->pointer_button()->isChecked());
  EXPECT_EQ(bar->get_editcore(), a->get_editcore());

  // The last one closed with a tool armed: nothing held, all disabled.
  QTest::mouseClick(bar->button_of_kind(ToolType_Line), Qt::LeftButton);
  ASSERT_TRUE(a->get_editcore()->get_tool_interaction());
  EXPECT_TRUE(a->parentWidget()->close());
  QApplication::processEvents();
  EXPECT_TRUE(bar->pointer_button()->isChecked());
  EXPECT_FALSE(bar->pointer_button()->isEnabled());
  EXPECT_FALSE(bar->get_editcore());
  EXPECT_FALSE(bar->is_editor_active());
  for (const ToolBarTools::Entry& e : bar->entries()) EXPECT_FALSE(e.button->isEnabled());
  // Calls without an editor reach nothing.
  bar->start_tool(bar->entries().front().tool, true);
  bar->uncheck_all_tool_buttons();
  EXPECT_TRUE(bar->pointer_button()->isChecked());
}

TEST_F(ToolBarToolsTest, AStarterThatArmsNothingLeavesThePointerChecked) {
  MainWindow w;
  EditorWindow* e = open(w, "a");
  activate(w, e);
  ToolBarTools* bar = w.tools_toolbar();
  ToolStarterMakers::set_maker(ToolType_MeasurementPoint, [](const ToolStarterMakers::Arguments&) {
    return std::shared_ptr<Interaction>();
  });
  bar->set_editor(e);
  QToolButton* point = bar->button_of_kind(ToolType_MeasurementPoint);
  ASSERT_TRUE(point->isEnabled());
  point->click();
  EXPECT_FALSE(e->get_editcore()->get_tool_interaction());
  EXPECT_TRUE(bar->pointer_button()->isChecked());
  EXPECT_FALSE(point->isChecked());
}

}  // namespace
