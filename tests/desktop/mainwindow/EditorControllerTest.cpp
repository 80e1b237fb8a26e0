#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "base/core/EventConsumer.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/support/ShellFixture.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement.h"
#include "editcore/support/TestElement.h"

namespace {

class Controller : public testing::Test, public ShellFixture {
 protected:
  EditorWindow* open(MainWindow& w, const std::string& title) {
    auto* window = new EditorWindow(&w.controller(), make_context(title));
    w.open_editor_window(window);
    return window;
  }
  void activate(MainWindow& w, EditorWindow* e) {
    w.mdi_area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(e->parentWidget()));
  }
};

struct StateRow {
  const char* name;
  bool element;        // an element is active
  bool locked;         // its geometry is locked
  bool top;            // it is the topmost element
  bool del, lock, unlock, copy, front, back;
};

TEST_F(Controller, ActionsFollowTheActiveElement) {
  MainWindow w;
  EditorWindow* e = open(w, "a");
  activate(w, e);
  const std::shared_ptr<EditCore> core = e->get_editcore();
  auto second = std::make_shared<TestElement>();
  second->points = {GPoint(1, 1), GPoint(5, 5)};
  core->add_element(second);
  EditorController& c = w.controller();
  const StateRow rows[] = {
      {"no element", false, false, false, false, false, false, false, false, false},
      {"top element", true, false, true, true, true, false, true, false, true},
      {"bottom element", true, false, false, true, true, false, true, true, false},
      {"locked element", true, true, true, false, false, true, true, false, true},
  };
  for (const StateRow& r : rows) {
    SCOPED_TRACE(r.name);
    core->deactivateAllGElements(true);
    for (const auto& el : core->get_elements()) el->set_locks(3, false);
    if (r.element) {
      auto el = r.top ? core->get_elements().back() : core->get_elements().front();
      if (r.locked) el->set_locks(3, true);
      core->activateGElement(el->get_id());
    }
    c.update_actions(core.get());
    EXPECT_EQ(c.action_delete_element->isEnabled(), r.del);
    EXPECT_EQ(c.action_lock_element->isEnabled(), r.lock);
    EXPECT_EQ(c.action_unlock_element->isEnabled(), r.unlock);
    EXPECT_EQ(c.action_copy->isEnabled(), r.copy);
    EXPECT_EQ(c.action_cut->isEnabled(), r.copy);
    EXPECT_EQ(c.action_element_to_front->isEnabled(), r.front);
    EXPECT_EQ(c.action_element_to_back->isEnabled(), r.back);
    EXPECT_TRUE(c.action_rotate_left->isEnabled());
    EXPECT_FALSE(c.action_flip_horizontally->isVisible());
  }
  c.update_actions(nullptr);
  EXPECT_FALSE(c.action_rotate_left->isEnabled());
}

TEST_F(Controller, LockingAndUndoGoThroughTheActions) {
  MainWindow w;
  EditorWindow* e = open(w, "a");
  activate(w, e);
  const std::shared_ptr<EditCore> core = e->get_editcore();
  EditorController& c = w.controller();
  auto element = core->get_elements().front();
  core->activateGElement(element->get_id());
  EXPECT_FALSE(c.action_undo->isEnabled());
  c.action_lock_element->trigger();
  EXPECT_TRUE(element->is_locked(1));
  EXPECT_TRUE(element->is_locked(2));
  EXPECT_TRUE(c.action_unlock_element->isEnabled());
  element->set_color(ElementColor::from_index(2));
  EXPECT_TRUE(c.action_undo->isEnabled());
  EXPECT_TRUE(e->windowTitle().endsWith(" *"));
  EXPECT_TRUE(w.file_actions().file_io.action_save->isEnabled());
  c.action_undo->trigger();
  EXPECT_TRUE(c.action_redo->isEnabled());
}

TEST_F(Controller, SwitchingWindowsEndsInteractionsAndTellsTheSubscribersOnce) {
  MainWindow w;
  EditorWindow* a = open(w, "a");
  EditorWindow* b = open(w, "b");
  std::vector<EditCore*> told;
  EventConsumer consumer;
  w.controller().editcore_changed.subscribe(consumer, [&](EditCore* core) { told.push_back(core); });
  activate(w, a);
  activate(w, a);  // already active: nothing
  activate(w, b);
  EXPECT_EQ(told, (std::vector<EditCore*>{a->get_editcore().get(), b->get_editcore().get()}));
  EXPECT_TRUE(a->parentWidget()->close());
  EXPECT_TRUE(b->parentWidget()->close());
  QApplication::processEvents();
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.back(), nullptr);
  EXPECT_EQ(w.controller().get_active_editcore(), nullptr);
}

}  // namespace
