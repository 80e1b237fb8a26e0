// Random sequences of group operations, undos and redos against a model of
// the group sizes: after every step each group's numbers run from its start
// value upwards without gaps, every member carries the group's start value,
// and the group holds as many counters as the model says.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "editcore/elements/counter/CounterFixture.h"

namespace CounterModelTest_ns {

using Sizes = std::map<std::string, int>;

// Applies seeded random operations to the fixture's EditCore and mirrors each one in a plain map
// from group name to size. After an operation the map is stored under the undo history's current
// index, so an undo or redo looks its expectation up by index instead of working it out backwards.
// check() then compares the counters found in the core with the map.
class CounterModel : public CounterFixture {
 public:
  std::vector<std::shared_ptr<GCounter>> counters() const {
    std::vector<std::shared_ptr<GCounter>> out;
    for (const auto& e : core->get_elements())
      if (auto c = std::dynamic_pointer_cast<GCounter>(e)) out.push_back(c);
    return out;
  }
  // The group name of a counter: its id name, or "" for the generic group.
  static std::string group_of(GCounter& c) { return c.get_counter_tag().id_name; }
  // The empty name needs the default tag; named("") would build an id-name tag with an empty name
  // instead.
  static CounterTag tag_of(const std::string& g) { return g.empty() ? CounterTag{} : named(g); }

  void check(const Sizes& model) {
    std::map<std::string, std::vector<std::shared_ptr<GCounter>>> groups;
    for (const auto& c : counters()) groups[group_of(*c)].push_back(c);
    for (const auto& [g, n] : model) {
      // Emptied groups stay in the map with size 0, and no counter may still carry their name.
      if (n == 0) {
        EXPECT_EQ(groups.count(g), 0u) << g;
      }
    }
    for (const auto& [g, members] : groups) {
      const auto it = model.find(g);
      // A failed ASSERT leaves only check(), which is why the test polls HasFailure() after
      // calling it.
      ASSERT_NE(it, model.end()) << g;
      EXPECT_EQ(int(members.size()), it->second) << g;
      const int32_t start = members.front()->get_start_value();
      std::vector<int32_t> n;
      for (const auto& m : members) {
        EXPECT_EQ(m->get_start_value(), start) << g;
        n.push_back(m->get_number());
      }
      // Element order need not be number order, so the numbers are sorted first. A start of -3
      // with three members must give -3, -2, -1.
      std::sort(n.begin(), n.end());
      for (size_t i = 0; i < n.size(); ++i) EXPECT_EQ(n[i], start + int32_t(i)) << g;
      EXPECT_EQ(members.front()->count_in_group(), int32_t(members.size())) << g;
    }
  }
};

TEST_F(CounterModel, RandomSequencesKeepTheGroupsNumbered) {
  const std::vector<std::string> names{"", "a", "b", "c"};
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    core->clear_elements();
    core->get_undo_history().init([this] { return core->get_undo_state(); },
                                  [this](const nlohmann::json& s) { core->restore_state(s); }, [](bool, bool) {},
                                  [](bool) {});
    std::mt19937 random(seed);
    // n must be at least 1, since n - 1 wraps at 0; an empty counter list goes to the first branch
    // and never reaches pick().
    const auto pick = [&random](size_t n) { return size_t(std::uniform_int_distribution<size_t>(0, n - 1)(random)); };
    Sizes model;
    std::map<int32_t, Sizes> at_index;
    // Plain assignment replaces the entry of an undone branch when a new step reuses its index.
    const auto remember = [&] { at_index[core->get_undo_history().get_current_index()] = model; };
    for (int round = 0; round < 70; ++round) {
      const auto all = counters();
      const size_t op = pick(8);
      if (op == 0 || all.empty()) {
        const std::string g = names[pick(names.size())];
        UndoOp step = core->get_undo_history().begin_step(false, "new-counter", nullptr);
        auto c = std::make_shared<GCounter>();
        c->setEditCore(core.get());
        c->change_id(tag_of(g));
        core->add_element(c);
        c->on_added();
        step.set_changed(true);
        step.close();
        ++model[g];
        remember();
      } else if (op == 1) {
        auto c = all[pick(all.size())];
        --model[group_of(*c)];
        UndoOp step = core->get_undo_history().begin_step(false, "delete-element", nullptr);
        core->remove_element(c);
        step.set_changed(true);
        step.close();
        remember();
      } else if (op == 2) {
        auto c = all[pick(all.size())];
        // Read before change_id(), after which the counter would report its new group. If both
        // names are equal, the two updates below cancel out.
        const std::string from = group_of(*c);
        const std::string to = names[pick(names.size())];
        c->change_id(tag_of(to));
        --model[from];
        ++model[to];
        remember();
      } else if (op == 3) {
        auto c = all[pick(all.size())];
        // Gives starts from -3 to 5, so zero and negative values occur too; group sizes stay as
        // they are.
        c->set_start_value(int32_t(pick(9)) - 3);
        remember();
      } else if (op == 4) {
        auto c = all[pick(all.size())];
        const std::string from = group_of(*c);
        // Skips index 0, the generic group, as a target name.
        const std::string to = names[1 + pick(names.size() - 1)];
        rename_counter_group(*core, c, {}, CounterTag{}, to, true);
        // Renaming a (2) to an existing b (3) gives b 5 and a 0. With equal names the second
        // assignment would wipe the group.
        if (to != from) {
          model[to] += model[from];
          model[from] = 0;
        }
        remember();
      } else if (op == 5 || op == 6) {
        if (core->get_undo_history().can_undo()) core->get_undo_history().undo();
        // Back at the beginning there is no entry, and operator[] yields an empty map, which fits
        // the cleared core.
        model = at_index[core->get_undo_history().get_current_index()];
      } else {
        if (core->get_undo_history().can_redo()) core->get_undo_history().redo();
        model = at_index[core->get_undo_history().get_current_index()];
      }
      check(model);
      // Stops the whole test, as later rounds would only repeat the first mismatch.
      if (HasFailure()) {
        ADD_FAILURE() << "after round " << round << ", operation " << op;
        return;
      }
    }
  }
}

}  // namespace CounterModelTest_ns
