#include "library/templates/EntityTemplateSelection.h"

#include "base/i18n/TranslationPool.h"
#include "editcore/document/EntityTemplate.h"
#include "library/storage/DataEntity.h"
#include "library/storage/EntitySorting.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/SafeMergeSort.h"
#include "library/storage/StringSortingPredicate.h"
#include "library/templates/TemplatePropagation.h"
#include "library/templates/TemplateStore.h"

std::vector<EntityTemplateSelection::Entry> EntityTemplateSelection::build_entries(
    const std::vector<std::shared_ptr<EntityTemplate>>& own) {
  std::vector<std::shared_ptr<EntityTemplate>> store = TemplateStore::get()->get_templates();
  std::vector<Entry> out;
  const std::string local = " " + translate("templ:uiitem:duplicate:local");
  for (const auto& c : own) {
    if (!c) continue;
    std::size_t found = store.size();
    for (std::size_t i = 0; i < store.size(); ++i)
      if (store[i] && store[i]->get_id() == c->get_id()) {
        found = i;
        break;
      }
    if (found == store.size()) {
      out.push_back({c, c->get_name() + local, false});
      continue;
    }
    const std::shared_ptr<EntityTemplate> s = store[found];
    if (s->equals(*c)) {
      out.push_back({c, c->get_name(), true});
    } else {
      out.push_back({c, c->get_name() + local, false});
      out.push_back({s, s->get_name() + " " + translate("templ:uiitem:duplicate:global"), true});
    }
    store[found] = store.back();
    store.pop_back();
  }
  for (const auto& s : store)
    if (s) out.push_back({s, s->get_name(), true});
  // The safe sort ends for any comparator; it keeps equal names in their order.
  StringSortingPredicate* comparator = get_string_comparator();
  safe_merge_sort(out, [comparator](const Entry& a, const Entry& b) {
    return comparator ? comparator->less(a.name, b.name) : a.name < b.name;
  });
  return out;
}

void EntityTemplateSelection::init(const std::shared_ptr<DataEntity>& target) {
  entity = target;
  const std::vector<std::shared_ptr<EntityTemplate>> own =
      entity ? entity->get_templates() : std::vector<std::shared_ptr<EntityTemplate>>();
  entries = build_entries(own);
  items.assign(1, Item{"---", ItemKind::NoTemplate});
  for (const Entry& e : entries) items.push_back(Item{e.name, ItemKind::Template});
  selected_index = 0;
  can_copy = false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    for (const auto& c : own) {
      if (entries[i].entity_template != c) continue;
      selected_index = static_cast<int32_t>(i) + 1;
      if (!entries[i].from_store) can_copy = true;
    }
  }
}

void EntityTemplateSelection::set_selected_index(int32_t index) {
  selected_index = index;
  can_copy = index > 0 && static_cast<std::size_t>(index) <= entries.size() &&
             !entries[static_cast<std::size_t>(index) - 1].from_store;
}

VNResult<void> EntityTemplateSelection::copy_local_template_to_store() {
  if (selected_index < 1 || static_cast<std::size_t>(selected_index) > entries.size()) return VNResult<void>();
  TemplateStore* store = TemplateStore::get();
  store->add_template(entries[static_cast<std::size_t>(selected_index) - 1].entity_template);
  // The dialog shows a failed write: the copy is in the store until the program ends.
  VNResult<void> saved = store->save();
  init(entity);
  return saved;
}

bool EntityTemplateSelection::apply_to_entity(const std::vector<std::weak_ptr<VNLock>>& held) {
  propagation_result = VNResult<void>();
  if (!entity) return false;
  if (selected_index < 1 || static_cast<std::size_t>(selected_index) > entries.size()) {
    const bool had = entity->has_template();
    entity->remove_all_templates();
    return had;
  }
  const Entry& e = entries[static_cast<std::size_t>(selected_index) - 1];
  entity->remove_all_templates();
  const bool set = entity->set_template(e.entity_template);
  if (e.from_store && !entity->is_data_bundle()) {
    if (auto folder = std::dynamic_pointer_cast<ProjectFolder>(entity))
      propagation_result = propagate_template_to_folder_content(folder, e.entity_template, held);
  }
  return set;
}
