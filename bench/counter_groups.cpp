// Counting images hold hundreds of counters, and the user waits for a frame
// after each removal or restyle. Measured on an EditCore of 1000 counters in
// four groups of 250 (two template-tag groups, two named groups), without
// render workers:
// - removing the lowest-numbered counter of a group (the gap closing, the
//   events and the undo step) and a group-wide colour change, each beside
//   the floor of one snapshot of the same document (EditCore::get_undo_state);
// - rename_counter_group of a whole group, beside the floor of that snapshot
//   plus three walks of the element list per moved counter, each asking
//   every counter for its tag.
// "ratio" is measured time over floor time; the aim is at most 1.5 for each.
// The first two also report "step_us": one undo step of the same document
// that changes a single element (a lock flag), so the share of the step's
// own snapshot, kept in the history while the oldest one is dropped, shows.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editcore/document/AnnotationBundle.h"
#include "editcore/document/EntityTemplate.h"
#include "editcore/document/VNMFile.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/MetaPropertySpec_Enum.h"
#include "editcore/elements/counter/CounterGroups.h"
#include "editcore/elements/counter/GCounter.h"
#include "editcore/undo/UndoHistory.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kGroupSize = 250;

// A template whose tag property names the values "screw" and "nut".
class PartsTemplate : public EntityTemplate {
 public:
  PartsTemplate() : spec_(std::make_shared<MetaPropertySpec_Enum>(
                        "parts:tag", std::vector<MetaPropertySpec_Enum::Choice>{{"screw", "Screws"}, {"nut", "Nuts"}})) {
    set_id("parts");
  }
  std::string get_class() const override { return "parts"; }
  std::string get_class_display_name() const override { return get_class(); }
  std::vector<std::shared_ptr<TableSpec>> get_table_specs() override { return {}; }
  std::vector<std::shared_ptr<const TableSpec>> get_table_specs_const() const override { return {}; }
  std::shared_ptr<EntityTemplate> clone() const override { return std::make_shared<PartsTemplate>(*this); }
  nlohmann::json to_json() const override { return {{"class", "parts"}}; }
  std::string get_tag_label_type() const override { return "parts:tag"; }
  std::shared_ptr<MetaPropertySpec> get_property_spec(const std::string& key,
                                                      const std::shared_ptr<GElement>&) const override {
    return key == "parts:tag" ? spec_ : nullptr;
  }

 private:
  std::shared_ptr<MetaPropertySpec_Enum> spec_;
};

// An annotation in memory that holds the template.
class PartsBundle : public AnnotationBundle {
 public:
  PartsBundle() : annotation_(std::make_shared<VNMFile>()) { annotation_->template_ = std::make_shared<PartsTemplate>(); }
  Path get_path() override { return Path("/nowhere"); }
  std::string get_title() override { return "bench"; }
  std::shared_ptr<VNMFile> get_vnm_file() override { return annotation_; }
  VNErrorPtr read_vnm_file() override { return nullptr; }
  VNErrorPtr write_vnm_file() override { return nullptr; }
  std::vector<std::string> list_files(int32_t) override { return {}; }
  std::vector<std::string> list_files_at_load() override { return {}; }
  VNResult<std::vector<std::string>> list_files_on_disk() override { return std::vector<std::string>(); }
  BoundingBox get_content_area() override { return BoundingBox(0, 0, 1000, 1000); }
  void discard_cached_renders() override {}
  std::string make_detail_image_filename(const std::string&) override { return {}; }
  std::string make_audio_note_filename() override { return {}; }

 private:
  std::shared_ptr<VNMFile> annotation_;
};

const CounterTag kGroups[4] = {{GCounter::kIdTag, "screw", ""},
                               {GCounter::kIdTag, "nut", ""},
                               {GCounter::kIdName, "A", "A"},
                               {GCounter::kIdName, "B", "B"}};

std::shared_ptr<GCounter> add_counter(EditCore& core, const CounterTag& tag, int i) {
  auto c = std::make_shared<GCounter>();
  c->setEditCore(&core);
  c->change_id(tag);
  c->set_point(0, GPoint(i * 0.75, i * 0.5));
  core.add_element(c);
  c->on_added();
  return c;
}

std::shared_ptr<EditCore> make_document() {
  auto core = std::make_shared<EditCore>();
  core->set_data_bundle(std::make_shared<PartsBundle>());
  UndoOp quiet = core->get_undo_history().suppress();
  for (int i = 0; i < 4 * kGroupSize; ++i) add_counter(*core, kGroups[i % 4], i);
  return core;
}

std::shared_ptr<GCounter> lowest_of(EditCore& core, const CounterTag& tag) {
  std::shared_ptr<GCounter> best;
  for (const auto& c : collect_counters_with_identity(core, tag))
    if (!best || c->get_number() < best->get_number()) best = c;
  return best;
}

void report(benchmark::State& state, Clock::duration floor, Clock::duration measured,
            Clock::duration step = Clock::duration::zero()) {
  const double n = static_cast<double>(state.iterations());
  if (step.count() > 0) {
    state.counters["step_us"] = std::chrono::duration<double, std::micro>(step).count() / n;
    state.counters["ratio_to_step"] = static_cast<double>(measured.count()) / static_cast<double>(step.count());
  }
  state.counters["floor_us"] = std::chrono::duration<double, std::micro>(floor).count() / n;
  state.counters["measured_us"] = std::chrono::duration<double, std::micro>(measured).count() / n;
  state.counters["ratio"] = static_cast<double>(measured.count()) / static_cast<double>(floor.count());
  state.counters["ratio_limit"] = 1.5;
}

// One undo step that changes a single element: a lock flag of element,
// set and cleared in turn.
Clock::duration one_element_step_time(const std::shared_ptr<GElement>& element) {
  const bool locked = element->is_locked(GElement::kLockGeometry);
  const Clock::time_point t0 = Clock::now();
  element->set_locks(GElement::kLockGeometry, !locked);
  return Clock::now() - t0;
}

Clock::duration snapshot_time(EditCore& core) {
  const Clock::time_point t0 = Clock::now();
  nlohmann::json snapshot = core.get_undo_state();
  benchmark::DoNotOptimize(snapshot);
  return Clock::now() - t0;
}

void BM_RemoveLowestOfAGroup(benchmark::State& state) {
  auto core = make_document();
  Clock::duration floor{}, measured{}, step_time{};
  int i = 0;
  for (auto _ : state) {
    floor += snapshot_time(*core);
    step_time += one_element_step_time(core->get_elements().back());
    auto lowest = lowest_of(*core, kGroups[2]);
    const Clock::time_point t0 = Clock::now();
    {
      UndoOp step = core->get_undo_history().begin_step(false, "delete-element", nullptr);
      core->remove_element(lowest);
      step.set_changed(true);
    }
    measured += Clock::now() - t0;
    // The group gets its counter back, unmeasured, so every round removes from 250.
    state.PauseTiming();
    {
      UndoOp quiet = core->get_undo_history().suppress();
      add_counter(*core, kGroups[2], ++i);
    }
    state.ResumeTiming();
  }
  report(state, floor, measured, step_time);
}

void BM_GroupWideColour(benchmark::State& state) {
  auto core = make_document();
  auto member = lowest_of(*core, kGroups[0]);
  Clock::duration floor{}, measured{}, step_time{};
  int i = 0;
  for (auto _ : state) {
    floor += snapshot_time(*core);
    step_time += one_element_step_time(core->get_elements().back());
    const Clock::time_point t0 = Clock::now();
    member->set_color(ElementColor::from_index(1 + (++i % 2)));
    measured += Clock::now() - t0;
  }
  report(state, floor, measured, step_time);
}

void BM_RenameAWholeGroup(benchmark::State& state) {
  auto core = make_document();
  Clock::duration floor{}, measured{};
  bool there = false;
  for (auto _ : state) {
    // The floor: one snapshot and three walks per moved counter, each asking every counter for its tag.
    Clock::duration walks = snapshot_time(*core);
    const Clock::time_point w0 = Clock::now();
    for (int k = 0; k < 3 * kGroupSize; ++k)
      for (const auto& e : core->get_elements())
        if (auto c = std::dynamic_pointer_cast<GCounter>(e)) benchmark::DoNotOptimize(c->get_counter_tag());
    walks += Clock::now() - w0;
    floor += walks;
    const CounterTag& from = there ? CounterTag{GCounter::kIdName, "C", "C"} : kGroups[3];
    auto member = lowest_of(*core, from);
    const Clock::time_point t0 = Clock::now();
    rename_counter_group(*core, member, {}, CounterTag{}, there ? "B" : "C", true);
    measured += Clock::now() - t0;
    there = !there;
  }
  report(state, floor, measured);
}

}  // namespace

BENCHMARK(BM_RemoveLowestOfAGroup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupWideColour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenameAWholeGroup)->Unit(benchmark::kMillisecond);
