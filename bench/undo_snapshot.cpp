// Every closing undo step snapshots the whole document, and every undo
// restores one. Measured on a document of 500 elements whose JSON is about
// as large as a length measure's (points, colour, line settings and a
// dimension label): EditCore::get_undo_state and one EditCore::undo (the
// redo that steps forward again is not timed). The floor is a deep copy of
// the same finished snapshot value, timed in the same loop. "ratio" is
// snapshot (or undo) time over floor time; the aim is at most 3 for the
// snapshot and 8 for the undo.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/document/ElementClassTable.h"
#include "editcore/document/FileVersionInfo.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/LabelType.h"

namespace {

using Clock = std::chrono::steady_clock;

// A stand-in for a measure until the measure exists: two points, a colour,
// line settings and one dimension label, all written and read.
class BenchElement : public GElement {
 public:
  BenchElement() : label_(std::make_shared<Label_Dimension>(label_types().length)) {
    const auto d = label_->get_dimension(0);
    d->set_format(DimensionFormat(d->format()));
  }
  int get_category() const override { return 1; }
  void collect_interactions(std::vector<InteractionEntry>&) override {}
  void draw(EditCoreGraphics&, uint64_t) override {}
  std::shared_ptr<GElement> new_instance() const override { return std::make_shared<BenchElement>(); }
  void setEditCore(ElementHost* host) override {
    GElement::setEditCore(host);
    label_->setEditCore(host);
  }
  ElementColor get_color() const override { return color_; }
  void set_color(const ElementColor& c) override {
    UndoOp step = begin_undo_step("bench:color", 1);
    step.set_changed(c != color_);
    color_ = c;
  }
  nlohmann::json writeJson(FileVersionInfo& version, uint32_t flags) const override {
    nlohmann::json j = GElement::writeJson(version, flags);
    j["class"] = "bench-element";
    j["p0"] = GPoint::writeJson(p0_);
    j["p1"] = GPoint::writeJson(p1_);
    j["color"] = color_.writeJson();
    j["line-width"] = line_width_;
    j["line-width-magnification"] = 1.0;
    j["outline-width"] = 0.5;
    j["line-cap-start"] = {{"type", "arrow"}, {"length", 3.0}, {"width", 3.0}, {"magnification", 1.0}};
    j["line-cap-end"] = {{"type", "arrow"}, {"length", 3.0}, {"width", 3.0}, {"magnification", 1.0}};
    j["label"] = label_->writeJson(version, flags);
    return j;
  }
  bool readJson(JsonParser& parser, CoreVersion version, uint32_t flags) override {
    GElement::readJson(parser, version, flags);
    parser.read_point(p0_, "p0", true);
    parser.read_point(p1_, "p1", true);
    if (auto c = parser.enter_optional("color")) color_.readJson(parser, version);
    parser.read(line_width_, "line-width", line_width_);
    if (auto l = parser.enter_optional("label")) label_->readJson(parser, version, flags);
    return true;
  }
  void place(int i) {
    p0_ = GPoint(i * 1.25, i * 0.5);
    p1_ = GPoint(i * 1.25 + 100.5, i * 0.5 - 40.25);
  }

 private:
  GPoint p0_, p1_;
  ElementColor color_ = ElementColor::from_index(2);
  double line_width_ = 4.0;
  std::shared_ptr<Label_Dimension> label_;
};

std::shared_ptr<EditCore> make_document() {
  ElementClassTable::register_class("bench-element", [] { return std::make_shared<BenchElement>(); });
  auto core = std::make_shared<EditCore>();
  UndoOp quiet = core->get_undo_history().suppress();
  for (int i = 0; i < 500; ++i) {
    auto e = std::make_shared<BenchElement>();
    e->place(i);
    core->add_element(e);
  }
  return core;
}

void report(benchmark::State& state, Clock::duration floor, Clock::duration measured, double limit) {
  const double n = static_cast<double>(state.iterations());
  state.counters["floor_us"] = std::chrono::duration<double, std::micro>(floor).count() / n;
  state.counters["measured_us"] = std::chrono::duration<double, std::micro>(measured).count() / n;
  state.counters["ratio"] = static_cast<double>(measured.count()) / static_cast<double>(floor.count());
  state.counters["ratio_limit"] = limit;
}

void BM_Snapshot(benchmark::State& state) {
  auto core = make_document();
  const nlohmann::json finished = core->get_undo_state();
  state.counters["snapshot_bytes"] = static_cast<double>(finished.dump().size());
  Clock::duration floor{}, measured{};
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    nlohmann::json copy = finished;
    benchmark::DoNotOptimize(copy);
    const Clock::time_point t1 = Clock::now();
    nlohmann::json snapshot = core->get_undo_state();
    benchmark::DoNotOptimize(snapshot);
    const Clock::time_point t2 = Clock::now();
    floor += t1 - t0;
    measured += t2 - t1;
  }
  report(state, floor, measured, 3);
}

void BM_Undo(benchmark::State& state) {
  auto core = make_document();
  core->get_elements()[0]->set_color(ElementColor::from_index(5));
  const nlohmann::json finished = core->get_undo_state();
  Clock::duration floor{}, measured{};
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    nlohmann::json copy = finished;
    benchmark::DoNotOptimize(copy);
    const Clock::time_point t1 = Clock::now();
    core->undo();
    const Clock::time_point t2 = Clock::now();
    core->redo();
    floor += t1 - t0;
    measured += t2 - t1;
  }
  if (core->get_elements().size() != 500) state.SkipWithError("undo lost elements");
  report(state, floor, measured, 8);
}

BENCHMARK(BM_Snapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Undo)->Unit(benchmark::kMillisecond);

}  // namespace
