#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editcore/element/BareElement.h"
#include "editcore/support/TestElement.h"
#include "editcore/support/TestElementHost.h"

namespace gelement_undo_test {

MetaProperty int_property(const char* id, int32_t v) {
  MetaProperty p;
  p.set_id(id);
  p.set_integer(v);
  return p;
}

// A setter as a test table sees it: what to do first, then the call.
struct SetterCase {
  const char* name;
  const char* label;  // the undo label the setter uses
  std::function<void(TestElement&)> prepare;
  std::function<void(TestElement&)> call;
  bool changes;
};

class GElementUndo : public ::testing::Test {
 protected:
  void SetUp() override {
    host.add(a);
    host.add(b);
  }
  TestElement& current(size_t i) { return static_cast<TestElement&>(*host.elements()[i]); }

  TestElementHost host;
  std::shared_ptr<TestElement> a = std::make_shared<TestElement>();
  std::shared_ptr<TestElement> b = std::make_shared<TestElement>();
};

std::vector<SetterCase> setter_cases() {
  return {
      {"lock", "element:locks", [](TestElement&) {}, [](TestElement& e) { e.set_locks(1, true); }, true},
      {"lock_again", "element:locks", [](TestElement& e) { e.set_locks(1, true); },
       [](TestElement& e) { e.set_locks(1, true); }, false},
      {"lock_unsupported_only", "element:locks", [](TestElement&) {},
       [](TestElement& e) { e.set_locks(0x4, true); }, false},
      {"unlock", "element:locks", [](TestElement& e) { e.set_locks(3, true); },
       [](TestElement& e) { e.unlock(2); }, true},
      {"unlock_unlocked", "element:locks", [](TestElement&) {}, [](TestElement& e) { e.unlock(3); }, false},
      {"hide", "elem:hidden", [](TestElement&) {}, [](TestElement& e) { e.set_hidden(true); }, true},
      {"hide_hidden", "elem:hidden", [](TestElement& e) { e.set_hidden(true); },
       [](TestElement& e) { e.set_hidden(true); }, false},
      {"show", "elem:hidden", [](TestElement& e) { e.set_hidden(true); },
       [](TestElement& e) { e.set_hidden(false); }, true},
      {"new_property", "element:set-property", [](TestElement&) {},
       [](TestElement& e) { e.set_property(int_property("p", 1)); }, true},
      {"changed_property", "element:set-property", [](TestElement& e) { e.set_property(int_property("p", 1)); },
       [](TestElement& e) { e.set_property(int_property("p", 2)); }, true},
      {"equal_property", "element:set-property", [](TestElement& e) { e.set_property(int_property("p", 1)); },
       [](TestElement& e) { e.set_property(int_property("p", 1)); }, false},
      {"remove_property", "element:remove-property", [](TestElement& e) { e.set_property(int_property("p", 1)); },
       [](TestElement& e) { e.remove_property("p"); }, true},
      {"remove_missing_property", "element:remove-property", [](TestElement&) {},
       [](TestElement& e) { e.remove_property("p"); }, false},
  };
}

TEST_F(GElementUndo, SettersRecordOneStepExactlyWhenTheyChangeSomething) {
  for (const SetterCase& c : setter_cases()) {
    TestElementHost h;
    auto e = std::make_shared<TestElement>();
    c.prepare(*e);  // outside the document: no steps
    h.add(e);
    const nlohmann::json before = h.state();
    c.call(*e);
    EXPECT_EQ(h.steps(), c.changes ? 1 : 0) << c.name;
    EXPECT_EQ(h.state() != before, c.changes) << c.name;
    if (c.changes) {
      ASSERT_TRUE(h.undo()) << c.name;
      EXPECT_EQ(h.state(), before) << c.name;
    }
  }
}

TEST_F(GElementUndo, SettersUseTheirLabelAndTheElementAsMergeKey) {
  // A step opened by hand with the same label and key merges with the
  // setter's step: the label texts and the key are the setter's.
  for (const SetterCase& c : setter_cases()) {
    if (!c.changes) continue;
    TestElementHost h;
    auto e = std::make_shared<TestElement>();
    c.prepare(*e);
    h.add(e);
    {
      UndoOp own = h.get_undo_history().begin_step(true, c.label, e.get());
      own.set_changed(true);
    }
    ASSERT_EQ(h.steps(), 1) << c.name;
    c.call(*e);
    EXPECT_EQ(h.steps(), 1) << c.name;
    // A step with another key does not merge.
    {
      UndoOp other = h.get_undo_history().begin_step(true, c.label, &h);
      other.set_changed(true);
    }
    EXPECT_EQ(h.steps(), 2) << c.name;
  }
}

TEST_F(GElementUndo, RepeatedCallsMergeOnOneElementOnly) {
  a->set_locks(1, true);
  a->set_locks(2, true);  // same label, same element: merged
  EXPECT_EQ(host.steps(), 1);
  b->set_locks(1, true);  // another element
  EXPECT_EQ(host.steps(), 2);
  b->set_hidden(true);    // another label
  EXPECT_EQ(host.steps(), 3);
  b->set_hidden(false);
  EXPECT_EQ(host.steps(), 3);
  b->set_property(int_property("x", 1));
  b->set_property(int_property("x", 2));
  EXPECT_EQ(host.steps(), 4);
  b->remove_property("x");
  EXPECT_EQ(host.steps(), 5);
  // Undo gives back the state before the merged step.
  ASSERT_TRUE(host.undo());
  EXPECT_TRUE(current(1).has_property("x"));
  ASSERT_TRUE(host.undo());
  EXPECT_FALSE(current(1).has_property("x"));
}

TEST_F(GElementUndo, UnlockMergesWithLocking) {
  a->set_locks(3, true);
  a->unlock(1);
  EXPECT_EQ(host.steps(), 1);
  EXPECT_EQ(current(0).get_lock_bits(), 2);
}

TEST_F(GElementUndo, LocksAreLimitedToTheLockableBits) {
  auto e = std::make_shared<BareElement>();
  e->lockable = GElement::kLockGeometry;
  host.add(e);
  e->set_locks(3, true);
  EXPECT_EQ(e->get_lock_bits(), GElement::kLockGeometry);
  EXPECT_FALSE(e->can_lock(2));
  EXPECT_TRUE(e->can_lock(1));
  EXPECT_TRUE(e->can_lock(0));
  EXPECT_FALSE(e->can_lock(3));
  e->lockable = 0;
  EXPECT_FALSE(e->can_lock(0));
  // Notifying only redraws; no new snapshot is needed.
  EXPECT_EQ(host.redraw_requests, std::vector<int>{1});
  EXPECT_EQ(e->get_change_counter(), 2);
}

TEST(GElementLocks, IsLocked) {
  struct {
    uint8_t bits, mask;
    bool locked;
  } cases[] = {{0, 0, false}, {1, 0, true}, {2, 0, true}, {3, 0, true}, {1, 1, true}, {1, 2, false},
               {2, 3, true},  {0, 3, false}};
  for (const auto& c : cases) {
    BareElement e;
    e.set_locks(c.bits, true);
    EXPECT_EQ(e.is_locked(c.mask), c.locked) << int(c.bits) << " " << int(c.mask);
  }
}

TEST_F(GElementUndo, HiddenWithTheCurrentValueRequestsNothing) {
  a->set_hidden(false);
  EXPECT_EQ(host.steps(), 0);
  EXPECT_TRUE(host.redraw_requests.empty());
  a->set_hidden(true);
  EXPECT_EQ(host.redraw_requests, std::vector<int>{1});
  EXPECT_EQ(a->get_change_counter(), 2);
}

TEST_F(GElementUndo, SetPropertyAppendsAndTellsListeners) {
  std::vector<MetaProperty> told;
  auto handle = a->property_listeners().subscribe([&](const MetaProperty& p) { told.push_back(p); });
  a->set_property(int_property("x", 1));
  a->set_property(int_property("y", 1));
  a->set_property(int_property("x", 2));
  ASSERT_EQ(a->get_properties().size(), 2u);
  EXPECT_EQ(a->get_properties()[0].get_id(), "y");
  EXPECT_EQ(a->get_properties()[1], int_property("x", 2));
  EXPECT_EQ(told.size(), 3u);
  EXPECT_EQ(a->get_change_counter(), 5);
  a->set_property(int_property("x", 2));  // equal: nothing at all
  EXPECT_EQ(told.size(), 3u);
  EXPECT_EQ(a->get_change_counter(), 5);
  a->remove_property("y");  // neither told nor rendered
  EXPECT_EQ(told.size(), 3u);
  EXPECT_EQ(a->get_change_counter(), 5);
  EXPECT_FALSE(a->has_property("y"));
  EXPECT_EQ(a->get_property("y").get_type(), MetaPropertyType::None);
  EXPECT_EQ(a->get_property("y").get_id(), "");
}

TEST_F(GElementUndo, HideValueLabelsHidesEachValueLabel) {
  auto value = a->add_label(0x3);
  auto text = a->add_label(0x3);
  text->set_text_mode(true);
  auto other_value = a->add_label(0x21);
  auto already = a->add_label(0x3, true);
  a->setEditCore(&host);
  const int counter = a->get_change_counter();
  const int steps = host.steps();
  a->hide_value_labels();
  EXPECT_TRUE(value->is_hidden());
  EXPECT_FALSE(text->is_hidden());
  EXPECT_TRUE(other_value->is_hidden());
  EXPECT_TRUE(already->is_hidden());
  EXPECT_EQ(a->layouts, 1);
  EXPECT_EQ(a->get_change_counter(), counter + 1);
  // One step per label: each label is its own merge key.
  EXPECT_EQ(host.steps(), steps + 2);
  ASSERT_TRUE(host.undo());
  EXPECT_FALSE(current(0).labels[2]->is_hidden());
  EXPECT_TRUE(current(0).labels[0]->is_hidden());
}

TEST(GElementUndoOutsideADocument, SettersChangePlainly) {
  TestElement e;
  e.set_locks(3, true);
  e.set_hidden(true);
  e.set_property(int_property("x", 1));
  e.remove_property("x");
  EXPECT_EQ(e.get_lock_bits(), 3);
  EXPECT_TRUE(e.is_hidden());
  EXPECT_FALSE(e.has_property("x"));
  const UndoOp op = e.begin_undo_step("anything", 1);
  EXPECT_FALSE(op.is_active());
  EXPECT_EQ(op.get_changed(), UndoOp::kChangedUnset);
}


// An element whose setters go through the base's undoable setter, with a
// mutex that records whether a step was open when it was taken and a log of
// the follow-ups with the state they found.
class SpiedSetterElement : public TestElement {
 public:
  struct SpyMutex {
    void lock() {
      held = true;
      depth_at_lock.push_back(owner->step_depth());
    }
    void unlock() { held = false; }
    SpiedSetterElement* owner = nullptr;
    bool held = false;
    std::vector<uint32_t> depth_at_lock;
  };
  struct FollowUp {
    std::string what;
    bool mutex_held;
    uint32_t depth;  // the open steps at the time
  };

  SpiedSetterElement() { mutex.owner = this; }
  void set_width(double value, UndoStepName step = "spy:width") {
    set_undoable(step, mutex, width, value, kFollowLabelLayout | kFollowListeners | kFollowNotify | kFollowRedraw);
  }
  // A change that gives no verdict.
  void touch() {
    set_undoable("spy:touch", mutex, kFollowRedraw, [&] { ++touches; });
  }
  void update_label_layout() override { log("layout"); }
  void needs_redraw() override {
    log("redraw");
    TestElement::needs_redraw();
  }
  uint32_t step_depth() {
    ElementHost* h = get_edit_core();
    return h ? h->get_undo_history().get_depth() : 0;
  }

  SpyMutex mutex;
  double width = 1;
  int touches = 0;
  std::vector<FollowUp> follow_ups;

  void log(const char* what) { follow_ups.push_back({what, mutex.held, step_depth()}); }
};

TEST(GElementUndoableSetter, OpensTheStepFirstComparesAndFollowsUpAfterTheLock) {
  const double nan = std::nan("");
  struct {
    const char* name;
    double initial;
    std::function<void(SpiedSetterElement&)> call;
    int steps;
    std::vector<std::string> follow_ups;
  } cases[] = {
      {"changed", 1, [](SpiedSetterElement& e) { e.set_width(2); }, 1, {"layout", "listeners", "redraw"}},
      {"equal", 1, [](SpiedSetterElement& e) { e.set_width(1); }, 0, {}},
      {"minus zero equals zero", 0, [](SpiedSetterElement& e) { e.set_width(-0.0); }, 0, {}},
      {"NaN never equals", nan, [nan](SpiedSetterElement& e) { e.set_width(nan); }, 1,
       {"layout", "listeners", "redraw"}},
      {"merges with its own previous step", 1,
       [](SpiedSetterElement& e) {
         e.set_width(2);
         e.set_width(3);
       },
       1, {"layout", "listeners", "redraw", "layout", "listeners", "redraw"}},
      {"a step that does not merge", 1,
       [](SpiedSetterElement& e) {
         e.set_width(2, {"spy:width", 0});
         e.set_width(3, {"spy:width", 0});
       },
       2, {"layout", "listeners", "redraw", "layout", "listeners", "redraw"}},
      {"no verdict still follows up", 1, [](SpiedSetterElement& e) { e.touch(); }, -1, {"redraw"}},
  };
  for (const auto& c : cases) {
    TestElementHost h;
    auto e = std::make_shared<SpiedSetterElement>();
    e->width = c.initial;
    h.add(e);
    auto handle = e->change_listeners().subscribe([&] { e->log("listeners"); });
    const size_t redraws_before = h.redraw_requests.size();
    c.call(*e);
    if (c.steps >= 0) {
      EXPECT_EQ(h.steps(), c.steps) << c.name;
    }
    // Every lock found its step open already.
    EXPECT_FALSE(e->mutex.depth_at_lock.empty()) << c.name;
    for (uint32_t depth : e->mutex.depth_at_lock) EXPECT_EQ(depth, 1u) << c.name;
    // The follow-ups ran in their order after the lock was released, inside the step.
    std::vector<std::string> ran;
    for (const auto& f : e->follow_ups) {
      EXPECT_FALSE(f.mutex_held) << c.name << " " << f.what;
      EXPECT_EQ(f.depth, 1u) << c.name << " " << f.what;
      ran.push_back(f.what);
    }
    EXPECT_EQ(ran, c.follow_ups) << c.name;
    // A changed width tells the document; an equal one tells it nothing.
    EXPECT_EQ(h.redraw_requests.size() > redraws_before, c.steps > 0) << c.name;
    EXPECT_EQ(h.get_undo_history().get_depth(), 0u) << c.name;
  }
}

}  // namespace gelement_undo_test
