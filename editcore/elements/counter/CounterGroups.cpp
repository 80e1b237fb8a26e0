/*
 * Finds counter groups by scanning the document's elements, and moves counters from one group to
 * another. A group exists only as equal identities on its counters, so nothing is cached and each
 * call reflects the present element list. The tag list offers the identities to choose from; the
 * rename turns a pick or typed text into one identity and hands it to GCounter::change_id(), which
 * renumbers.
 */
#include "editcore/elements/counter/CounterGroups.h"

#include <algorithm>
#include <set>

#include "base/i18n/TranslationPool.h"
#include "editcore/document/AnnotationBundle.h"
#include "editcore/document/EntityTemplate.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/MetaPropertySpec_Enum.h"
#include "editcore/elements/counter/GCounter.h"

namespace {

// The counters of core in element order, over a copy of the list.
std::vector<std::shared_ptr<GCounter>> counters_of(EditCore& core) {
  std::vector<std::shared_ptr<GCounter>> out;
  // The copy keeps the iteration valid, and its elements alive, while callers change counters and
  // listeners run.
  const std::vector<std::shared_ptr<GElement>> elements = core.get_elements();
  for (const auto& e : elements)
    if (auto c = std::dynamic_pointer_cast<GCounter>(e)) out.push_back(std::move(c));
  return out;
}

}  // namespace

std::vector<std::shared_ptr<GCounter>> collect_counters_with_identity(EditCore& core, const CounterTag& tag) {
  std::vector<std::shared_ptr<GCounter>> out;
  // Only identities are read here: nothing runs that could change the list.
  for (const auto& e : core.get_elements()) {
    const auto* c = dynamic_cast<const GCounter*>(e.get());
    if (c && c->has_identity(tag)) out.push_back(std::static_pointer_cast<GCounter>(e));
  }
  return out;
}

std::vector<CounterTag> collect_counter_tags(EditCore& core, std::vector<std::string>* names,
                                             std::vector<int32_t>* counts) {
  std::vector<CounterTag> result;
  if (const std::shared_ptr<AnnotationBundle> bundle = core.get_data_bundle()) {
    // Property specs are asked for with an element at hand; this temporary counter serves as one
    // and never joins the document.
    const auto probe = std::make_shared<GCounter>();
    for (const auto& tmpl : bundle->get_templates()) {
      if (!tmpl) continue;
      const std::shared_ptr<MetaPropertySpec> spec = tmpl->get_property_spec(tmpl->get_tag_label_type(), probe);
      if (!spec) continue;
      // A property of another kind names no values.
      if (const auto choices = std::dynamic_pointer_cast<MetaPropertySpec_Enum>(spec)) {
        for (const auto& [id, display] : choices->get_choices()) {
          if (id.empty()) continue;
          const std::string text = display.empty() ? translate("editor:results-list:generic-counter") : display;
          if (names) names->push_back(text);
          result.push_back({GCounter::kIdTag, id, text});
        }
      }
      // The first template with a spec for its tag property ends the search, even if that spec is
      // no enum. Null templates and templates without a spec are passed over.
      break;
    }
  }
  std::set<std::string> listed;
  const std::vector<std::shared_ptr<GCounter>> counters = counters_of(core);
  for (const auto& c : counters) {
    const CounterTag t = c->get_counter_tag();
    // A failed insert means the name is already listed: names A, B, A yield A, B. Generic and tag
    // counters add nothing here.
    if (t.id_type != GCounter::kIdName || !listed.insert(t.id_name).second) continue;
    result.push_back({GCounter::kIdName, t.id_name, t.id_name});
    if (names) names->push_back(t.id_name);
  }
  if (counts) {
    // Entries line up with the returned list by index. Pass names and counts in empty: names is
    // appended to, and resize keeps old count values.
    counts->resize(result.size(), 0);
    for (const auto& c : counters) {
      const CounterTag t = c->get_counter_tag();
      // count_in_group() is at least 1, so 0 marks a group not yet filled and its first member
      // supplies the count. Groups without counters stay at 0.
      for (size_t i = 0; i < result.size(); ++i)
        if ((*counts)[i] == 0 && result[i].same_identity(t)) (*counts)[i] = c->count_in_group();
    }
  }
  return result;
}

void rename_counter_group(EditCore& core, const std::shared_ptr<GCounter>& counter,
                          const std::vector<CounterTag>& choices, const CounterTag& chosen,
                          const std::string& typed_name, bool rename_all) {
  if (!counter) return;
  // One step for the whole rename: each member's own step nests inside it.
  UndoOp step = core.get_undo_history().begin_step(true, "gcounter-change-id", counter.get());
  step.set_changed(false);
  // Copied before any move, because the loop below changes counter's own identity while it still
  // looks for the old one.
  const CounterTag old = counter->get_counter_tag();
  // A chosen template tag wins, then a template tag whose text equals typed_name, and only then a
  // named group. Typing "Door" where a tag shows "Door" therefore joins that tag instead of
  // creating a second group with the same text.
  CounterTag target{GCounter::kIdName, typed_name, ""};
  if (chosen.id_type == GCounter::kIdTag) {
    target = {GCounter::kIdTag, chosen.id_name, chosen.tag};
  } else {
    const auto it = std::find_if(choices.begin(), choices.end(), [&](const CounterTag& c) {
      return c.id_type == GCounter::kIdTag && c.tag == typed_name;
    });
    if (it != choices.end()) target = {GCounter::kIdTag, it->id_name, it->tag};
  }
  if (!rename_all) {
    counter->change_id(target);
  } else {
    for (const auto& c : counters_of(core))
      if (c->has_identity(old)) c->change_id(target);
  }
  step.close();
}
