/*
 * Keeps a list of elements and an undo history whose snapshots are the JSON of that list. Undo
 * runs restore(), which swaps each element for a new one read from the snapshot. The tag and label
 * questions are answered from fields that the test sets.
 */
#include "editcore/support/TestElementHost.h"

#include "base/json/JsonParser.h"
#include "editcore/fileformat/FileVersionInfo.h"

TestElementHost::TestElementHost() {
  history_.init([this] { return state(); }, [this](const nlohmann::json& s) { restore(s); },
                [](bool, bool) {}, [](bool) {});
}

TestElementHost::~TestElementHost() {
  // Elements are shared and may outlive the host, so none may keep a pointer to it.
  for (const auto& e : elements_) e->setEditCore(nullptr);
}

void TestElementHost::add(const std::shared_ptr<GElement>& element) {
  // Picks the lowest unused id: with 1, 2 and 4 taken the element gets 3. An id other than 0 is
  // kept without a check for duplicates.
  if (element->get_id() == 0) {
    int32_t id = 1;
    while (get_element_by_id(id)) ++id;
    element->set_id(id);
  }
  elements_.push_back(element);
  element->setEditCore(this);
}

nlohmann::json TestElementHost::state() const {
  FileVersionInfo info;
  nlohmann::json list = nlohmann::json::array();
  for (const auto& e : elements_) list.push_back(e->writeJson(info, ~0u));
  return {{"elements", list}};
}

bool TestElementHost::undo() {
  if (!history_.can_undo()) return false;
  history_.undo();
  return true;
}

void TestElementHost::restore(const nlohmann::json& s) {
  const nlohmann::json& list = s.at("elements");
  JsonParser parser(s, "[root]");
  auto scope = parser.enter_array("elements");
  // Elements and entries pair up by position, and those beyond the shorter list are left alone.
  for (size_t i = 0; i < elements_.size() && i < list.size(); ++i) {
    auto fresh = elements_[i]->new_instance();
    auto entry = parser.enter_element(static_cast<int>(i));
    fresh->readJson(parser, 11, ~0u);
    // A pointer a test took before the undo still refers to this old, now detached object; the
    // current one comes from elements() or get_element_by_id.
    elements_[i]->setEditCore(nullptr);
    elements_[i] = fresh;
    fresh->setEditCore(this);
  }
}

std::shared_ptr<GElement> TestElementHost::get_element_by_id(int32_t id) {
  for (const auto& e : elements_)
    if (e->get_id() == id) return e;
  return nullptr;
}

bool TestElementHost::templates_apply_to(const GElement&) { return has_entity && applies_templates; }

std::shared_ptr<MetaPropertySpec> TestElementHost::get_tag_property_spec(const std::weak_ptr<GElement>& element) {
  spec_requests.push_back(element);
  return first_template ? first_template->spec : nullptr;
}

std::string TestElementHost::get_tag_label_type() {
  return has_entity && first_template ? first_template->tag_label_type : std::string();
}

bool TestElementHost::shows_primary_unit_label(uint64_t draw_flags, bool active) {
  // Without bit 2 in draw_flags both unit labels show. With it the mode decides: 1 shows the
  // primary alone, 2 shows both, and other values show neither.
  if (!(draw_flags & 2)) return true;
  const int mode = active ? active_display_mode : inactive_display_mode;
  return mode == 1 || mode == 2;
}

bool TestElementHost::shows_alternative_unit_label(uint64_t draw_flags, bool active) {
  if (!(draw_flags & 2)) return true;
  return (active ? active_display_mode : inactive_display_mode) == 2;
}
