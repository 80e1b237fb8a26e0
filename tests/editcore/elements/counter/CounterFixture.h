#pragma once
// What the counter's and the results list's tests share: the element
// fixture's EditCore, a library bundle whose annotation holds a stub
// template, counters put into groups as a paste does, a record of the
// EditCore's three events, and a probe of the last undo step's name.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editcore/document/VNMFile.h"
#include "editcore/elements/ElementFixture.h"
#include "editcore/elements/counter/CounterGroups.h"
#include "editcore/elements/counter/GCounter.h"
#include "editcore/support/FakeAnnotationBundle.h"
#include "editcore/support/StubAreaSumTemplate.h"
#include "editcore/support/StubTagTemplate.h"
#include "editcore/undo/UndoHistory.h"

class CounterFixture : public ElementFixture {
 public:
  void SetUp() override {
    ElementFixture::SetUp();
    changed_sub = core->element_changed_listeners().subscribe([this](std::shared_ptr<GElement> e) {
      changed.push_back(e);
    });
    added_sub = core->element_added_listeners().subscribe([this](std::shared_ptr<GElement> e) { added.push_back(e); });
    removed_sub = core->element_removed_listeners().subscribe([this](std::shared_ptr<GElement> e) {
      removed.push_back(e);
    });
  }

  // The image's template becomes t (null: an annotation without one).
  void use_template(std::shared_ptr<EntityTemplate> t) {
    bundle = std::make_shared<FakeAnnotationBundle>(Path("/nowhere"));
    bundle->annotation = std::make_shared<VNMFile>();
    bundle->annotation->template_ = std::move(t);
    core->set_data_bundle(bundle);
  }
  // A template with the tag values "screw" (Screws) and "nut" (Nuts).
  std::shared_ptr<StubTagTemplate> use_tag_template() {
    auto t = std::make_shared<StubTagTemplate>(
        "parts", std::vector<MetaPropertySpec_Enum::Choice>{{"screw", "Screws"}, {"nut", "Nuts"}});
    use_template(t);
    return t;
  }
  // A counter of tag's group, added and numbered as a paste does, no step recorded.
  std::shared_ptr<GCounter> add_counter(const CounterTag& tag = {}, int32_t start = 1,
                                        const GPoint& p = GPoint(100, 100)) {
    UndoOp quiet = core->get_undo_history().suppress();
    auto c = std::make_shared<GCounter>();
    c->set_start_value(start);
    c->setEditCore(core.get());
    c->change_id(tag);
    c->set_point(0, p);
    core->add_element(c);
    c->on_added();
    return c;
  }
  static CounterTag named(const std::string& name) { return {GCounter::kIdName, name, name}; }
  static CounterTag tagged(const std::string& id) { return {GCounter::kIdTag, id, ""}; }
  static std::vector<int32_t> numbers(const std::vector<std::shared_ptr<GCounter>>& counters) {
    std::vector<int32_t> out;
    for (const auto& c : counters) out.push_back(c->get_number());
    return out;
  }
  // Whether the last recorded step has this name and the key: a probe step of
  // that name and key merges with it, leaving the count as it was (a probe
  // that does not merge stays as a step of its own).
  bool last_step_is(const char* name, const void* key) {
    const int before = steps();
    UndoOp probe = core->get_undo_history().begin_step(true, name, key);
    probe.set_changed(true);
    probe.close();
    return steps() == before;
  }
  size_t changes_of(const std::shared_ptr<GElement>& e) const {
    size_t n = 0;
    for (const auto& c : changed) n += c == e;
    return n;
  }

  std::shared_ptr<FakeAnnotationBundle> bundle;
  std::vector<std::shared_ptr<GElement>> changed, added, removed;
  std::shared_ptr<EventDispatcher<void(std::shared_ptr<GElement>)>::Listener> changed_sub, added_sub, removed_sub;
};
