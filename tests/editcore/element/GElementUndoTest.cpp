#include <gtest/gtest.h>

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

}  // namespace gelement_undo_test
