/*
 * Checks the base interaction and the small types around it: state names, the answers a subclass
 * inherits, touch id sets, packed magnifier directions, the shared tuning constants and the
 * entries that refer to an interaction. The tests call the objects directly, without a working
 * EditCore. Tap is the small subclass they use; it follows the touch of its last press and moves
 * to Attention.
 */
#include "editcore/interaction/Interaction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editcore/interaction/InteractionCategory.h"
#include "editcore/input/InteractionConstants.h"
#include "editcore/interaction/InteractionEntry.h"

namespace {

class Tap : public Interaction {
 public:
  uint32_t get_category() const override { return InteractionCategory::kActivate; }
  TouchIdSet activate() override { return make_touch_id_set(touch_); }
  void touchDown(const Touch& t) override {
    touch_ = t.id;
    state_ = InteractionState::Attention;
  }
  int32_t touch_ = 0;
};

struct NameCase {
  int value;
  const char* name;
};

class StateNames : public testing::TestWithParam<NameCase> {};

TEST_P(StateNames, Name) {
  EXPECT_STREQ(interaction_state_name(static_cast<InteractionState>(GetParam().value)), GetParam().name);
}

// Numbers beyond the four states, up to 255, still have to give a name.
INSTANTIATE_TEST_SUITE_P(Cases, StateNames,
                         testing::Values(NameCase{0, "inactive"}, NameCase{1, "attention"}, NameCase{2, "ready"},
                                         NameCase{3, "active"}, NameCase{4, "invalid"}, NameCase{128, "invalid"},
                                         NameCase{255, "invalid"}));

// Tap overrides none of the functions asked here, so the answers are those of the base.
TEST(Interaction, BaseAnswers) {
  Tap tap;
  const Interaction& base = tap;
  EXPECT_EQ(base.get_debug_name(), "unnamed");
  EXPECT_EQ(base.get_priority_class(), 1000.0);
  EXPECT_EQ(base.get_priority_distance(), 0.5);
  EXPECT_FALSE(base.is_exclusive());
  EXPECT_TRUE(base.can_activate());
  EXPECT_FALSE(base.is_pressed());
  EXPECT_EQ(base.get_magnifier_direction(3), MagnifierDirection());
  EXPECT_EQ(base.get_magnifier_center(3), GPoint(0, 0));
  EXPECT_EQ(base.get_editcore(), nullptr);
  EXPECT_EQ(base.get_state(), InteractionState::Inactive);
}

TEST(Interaction, ResetMakesInactiveAndActivateGivesTheFollowedTouch) {
  Tap tap;
  Touch t;
  t.id = 7;
  tap.touchDown(t);
  EXPECT_EQ(tap.get_state(), InteractionState::Attention);
  EXPECT_EQ(tap.activate(), TouchIdSet{7});
  tap.reset();
  EXPECT_EQ(tap.get_state(), InteractionState::Inactive);
  auto* core = reinterpret_cast<EditCore*>(&tap);  // only stored, never used
  tap.setEditCore(core);
  EXPECT_EQ(tap.get_editcore(), core);
}

TEST(TouchIdSetTest, MakeHoldsExactlyTheId) {
  EXPECT_EQ(make_touch_id_set(7), TouchIdSet{7});
  // -1 is an id like any other here, not a sign for an empty set.
  EXPECT_EQ(make_touch_id_set(-1).size(), 1u);
}

TEST(MagnifierDirectionTest, HalvesPackAndUnpack) {
  struct Case {
    int16_t x, y;
    int32_t value;
  };
  // x fills the low 16 bits and y the high ones. A negative x must not spread its sign into y:
  // (-1, 0) gives 0xFFFF, not -1, while (1, -1) gives 0xFFFF0001.
  for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{-1, 0, 0xFFFF}, Case{0, 1, 0x10000},
                        Case{0, -1, static_cast<int32_t>(0xFFFF0000u)}, Case{-1, -1, -1}, Case{1, -1, static_cast<int32_t>(0xFFFF0001u)}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    const MagnifierDirection d(c.x, c.y);
    EXPECT_EQ(d.get_value(), c.value);
    EXPECT_EQ(d.get_x(), c.x);
    EXPECT_EQ(d.get_y(), c.y);
    EXPECT_EQ(MagnifierDirection::from_value(c.value), d);
  }
}

TEST(InteractionConstantsTest, TuningValues) {
  const InteractionConstants& k = InteractionConstants::get();
  // Both calls have to give the same object, since get() hands out a reference to one shared set.
  EXPECT_EQ(&k, &InteractionConstants::get());
  EXPECT_EQ(k.touch_radius, 2.0);
  EXPECT_EQ(k.label_reach_factor, 1.75);
  EXPECT_EQ(k.pinch_start_ratio, 1.05);
  EXPECT_EQ(k.click_move_tolerance_mm, 4.0);
  EXPECT_EQ(k.hold_time, 0.5);
  EXPECT_EQ(k.release_lookback, 0.2);
  EXPECT_EQ(k.speed_window, 0.25);
}

TEST(InteractionEntryTest, ThreeWaysToReferToAnInteraction) {
  Tap member;
  InteractionEntry plain(&member);
  EXPECT_EQ(plain.get_interaction(), &member);

  auto owned = std::make_shared<Tap>();
  std::weak_ptr<Tap> watch = owned;
  InteractionEntry weak{std::weak_ptr<Interaction>(owned)};
  // This first query locks the weak pointer. It has to come before owned.reset(), or nothing would
  // be left to keep alive.
  EXPECT_EQ(weak.get_interaction(), owned.get());
  owned.reset();
  // Locked once, the entry keeps the interaction alive while the list is used.
  EXPECT_FALSE(watch.expired());
  EXPECT_EQ(weak.get_interaction(), watch.lock().get());

  auto held = std::make_shared<Tap>();
  Tap* raw = held.get();
  InteractionEntry kept{std::shared_ptr<Interaction>(std::move(held))};
  EXPECT_EQ(kept.get_interaction(), raw);

  auto gone = std::make_shared<Tap>();
  InteractionEntry expired{std::weak_ptr<Interaction>(gone)};
  // The owner goes before the entry is first asked. Building an entry from a weak pointer does not
  // hold the interaction, so the query finds it gone and gives null.
  gone.reset();
  EXPECT_EQ(expired.get_interaction(), nullptr);
}

}  // namespace
