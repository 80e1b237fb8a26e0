// GResultsList: which lines the list shows, in which order, and the
// listeners that rebuild it.

#include <algorithm>
#include <set>

#include "base/i18n/TranslationPool.h"
#include "editcore/document/AnnotationBundle.h"
#include "editcore/document/EntityTemplate.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/MetaPropertySpec_Enum.h"
#include "editcore/elements/counter/GCounter.h"
#include "editcore/elements/resultslist/GResultsList.h"
#include "editcore/labels/Label.h"

namespace {

// The tag value an element carries under key; "" without one.
std::string tag_value_of(const GElement& e, const std::string& key) { return e.get_property(key).get_text_or(""); }

// A name byte for ordering: ASCII capitals folded to small letters, bytes
// from 0x80 up below every ASCII byte (as a signed byte reads them).
int row_order_key(unsigned char b) {
  // Maps 0x80..0xFF to -128..-1, so a name starting with the byte 0xC3 (-61) sorts before one
  // starting with "a" (97).
  if (b >= 0x80) return int(b) - 256;
  if (b >= 'A' && b <= 'Z') return b - 'A' + 'a';
  return b;
}

}  // namespace

std::shared_ptr<EventDispatcher<void(const MetaProperty&)>::Listener> GResultsList::make_property_listener() {
  // The lambda holds a bare this, so the listener must not outlive the list. The rows own it, and
  // a property change rebuilds them through update_label_layout.
  return std::make_shared<EventDispatcher<void(const MetaProperty&)>::Listener>(
      [this](const MetaProperty&) { update_label_layout(); });
}

std::shared_ptr<EventDispatcher<void()>::Listener> GResultsList::make_change_listener() {
  return std::make_shared<EventDispatcher<void()>::Listener>([this] {
    // A changed element affects nothing but its symbol here, so a redraw is enough and the rows
    // are not rebuilt.
    if (get_show_symbols()) needs_redraw();
  });
}

// Compares without regard to ASCII case, and a name that is the start of another comes first: "Ab"
// before "abc". "Tree" and "tree" are equivalent, which is why the caller sorts stably.
bool GResultsList::row_name_less(const Row& a, const Row& b) {
  const size_t n = std::min(a.name.size(), b.name.size());
  for (size_t i = 0; i < n; ++i) {
    const int ka = row_order_key(static_cast<unsigned char>(a.name[i]));
    const int kb = row_order_key(static_cast<unsigned char>(b.name[i]));
    if (ka != kb) return ka < kb;
  }
  return a.name.size() < b.name.size();
}

std::string GResultsList::row_text(const Row& row) { return row.name + ": " + row.value; }

std::vector<GResultsList::Row> GResultsList::get_rows() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return rows_;
}

// Rebuilds the rows from two sources, the choices of the template's tag property and then the
// counters identified by name, and sorts them together. Without an EditCore the old rows stay.
void GResultsList::fill_shown_values() {
  EditCore* core = editcore();
  if (!core) return;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The rows own their listeners, so clearing them also lets go of the subscriptions of the
  // previous rebuild.
  rows_.clear();
  if (const std::shared_ptr<AnnotationBundle> bundle = core->get_data_bundle()) {
    const std::shared_ptr<GElement> self = weak_from_this().lock();
    for (const auto& tmpl : bundle->get_templates()) {
      if (!tmpl) continue;
      // Has to be set before the rows are added: the helpers below read the key from this field,
      // not from an argument.
      tag_property_key_ = tmpl->get_tag_label_type();
      const std::shared_ptr<MetaPropertySpec> spec = tmpl->get_property_spec(tag_property_key_, self);
      if (!spec) continue;
      if (const auto choices = std::dynamic_pointer_cast<MetaPropertySpec_Enum>(spec)) {
        for (const auto& [id, display] : choices->get_choices())
          if (!id.empty() || !display.empty()) add_line_for_tag_value_if_nonambiguous_type(id, display);
      }
      // The first template that has a specification for its tag property decides, even when that
      // specification is no list of choices.
      break;
    }
  }
  const std::vector<std::shared_ptr<GElement>> elements = core->get_elements();
  std::set<std::string> listed;
  for (const auto& e : elements) {
    const auto counter = std::dynamic_pointer_cast<GCounter>(e);
    if (!counter) continue;
    const CounterTag t = counter->get_counter_tag();
    if (t.id_type != GCounter::kIdName || listed.count(t.id_name)) continue;
    Row row;
    row.name = t.id_name.empty() ? translate("editor:results-list:generic-counter") : t.id_name;
    row.symbol_element = e;
    row.change_subscription = make_change_listener();
    e->change_listeners().add_listener(row.change_subscription);
    int64_t m = 0;
    for (const auto& other : elements) {
      const auto c = std::dynamic_pointer_cast<GCounter>(other);
      if (!c) continue;
      const CounterTag ct = c->get_counter_tag();
      if (ct.id_type != GCounter::kIdName || ct.id_name != t.id_name) continue;
      // Counts from the counter's start value: start 10 and number 12 give 3. The highest result
      // among counters of the same name wins, and m begins at 0, so the row never shows a negative
      // number. Widening to 64 bits first keeps the subtraction from overflowing.
      m = std::max<int64_t>(m, int64_t(c->get_number()) - c->get_start_value() + 1);
      // Every counter of this name is listened to, since a change in one of them can alter the
      // maximum; the change listener above sits on the first, whose symbol the row shows.
      row.property_subscriptions.push_back(make_property_listener());
      c->property_listeners().add_listener(row.property_subscriptions.back());
    }
    row.value = std::to_string(m);
    rows_.push_back(std::move(row));
    // Stores the raw name, not the translated one, so counters with an empty name share a single
    // generic row.
    listed.insert(t.id_name);
  }
  // Equivalent names keep their order from one rebuild to the next.
  std::stable_sort(rows_.begin(), rows_.end(), row_name_less);
}

// Sorts the elements carrying this tag value into classes: 1 a counter identified by tag, 2 an
// element with exactly one length label, 3 one with exactly one area label. A row is added when
// the matches are all counters; one counter and one length under the same tag give none.
void GResultsList::add_line_for_tag_value_if_nonambiguous_type(const std::string& id, const std::string& display_name) {
  EditCore* core = editcore();
  if (!core) return;
  Row row;
  row.name = display_name;
  int kind = 0;
  bool unambiguous = true;
  const std::vector<std::shared_ptr<GElement>> elements = core->get_elements();
  for (const auto& e : elements) {
    if (tag_value_of(*e, tag_property_key_) != id) continue;
    int cls = 0;
    if (const auto counter = std::dynamic_pointer_cast<GCounter>(e)) {
      if (counter->get_counter_tag().id_type != GCounter::kIdTag) continue;
      cls = 1;
    } else {
      // An element without a tag also yields "", so an empty id would match every untagged
      // element; only counters are let through for it.
      if (id.empty()) continue;
      if (e->get_labels(label_types().length, false).size() == 1) cls = 2;
      else if (e->get_labels(label_types().area, false).size() == 1) cls = 3;
      else continue;
    }
    auto property_listener = make_property_listener();
    auto change_listener = make_change_listener();
    e->property_listeners().add_listener(property_listener);
    e->change_listeners().add_listener(change_listener);
    if (kind == 0) {
      row.symbol_element = e;
      kind = cls;
      row.property_subscriptions.push_back(std::move(property_listener));
      row.change_subscription = std::move(change_listener);
    } else if (cls == kind) {
      row.property_subscriptions.push_back(std::move(property_listener));
      row.change_subscription = std::move(change_listener);
    } else {
      unambiguous = false;
    }
  }
  // Kind 0 means that nothing matched, 2 and 3 that the tag belongs to lengths or areas. The row
  // is local and is dropped here together with its listeners.
  if (kind != 1 || !unambiguous) return;
  row.value = std::to_string(count_for_tag_value(id));
  if (id.empty()) row.name = translate("editor:results-list:generic-counter");
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  rows_.push_back(std::move(row));
}

int GResultsList::count_for_tag_value(const std::string& id) {
  EditCore* core = editcore();
  if (!core) return 0;
  const std::vector<std::shared_ptr<GElement>> elements = core->get_elements();
  for (const auto& e : elements) {
    if (tag_value_of(*e, tag_property_key_) != id) continue;
    // The first counter found answers for its whole group, so the search can stop.
    if (const auto counter = std::dynamic_pointer_cast<GCounter>(e)) return counter->count_in_group();
  }
  return 0;
}
