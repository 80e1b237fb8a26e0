/*
 * Keeps the ordered size list, edits it by index and converts it to and from versioned JSON.
 * Reading also restarts the id counter that ReferenceObjectSize shares between its entries, and
 * moves it along with the ids it meets.
 */
#include "editcore/prefs/CorePrefs_ReferenceObjectSizes.h"

#include <algorithm>
#include <limits>
#include <memory>

#include <nlohmann/json.hpp>

#include "base/core/VNError_ParseError.h"
#include "base/json/JsonParser.h"

CorePrefs_ReferenceObjectSizes::CorePrefs_ReferenceObjectSizes() { reset_to_defaults(); }

void CorePrefs_ReferenceObjectSizes::remove_item(std::size_t index) {
  if (index >= items.size()) return;
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
}

void CorePrefs_ReferenceObjectSizes::move_item(std::size_t from, std::size_t to) {
  if (from >= items.size() || to >= items.size()) return;
  // At most one of the loops runs, and neither when from equals to. Neighbour swaps carry the
  // entry along: moving 0 to 2 in a, b, c gives b, a, c and then b, c, a.
  for (std::size_t i = from; i < to; ++i) std::swap(items[i], items[i + 1]);
  for (std::size_t i = from; i > to; --i) std::swap(items[i], items[i - 1]);
}

void CorePrefs_ReferenceObjectSizes::reset_to_defaults() {
  items.clear();
  for (int32_t id : {3, 4, 5, 10, 11, 30}) items.emplace_back(id);
}

nlohmann::json CorePrefs_ReferenceObjectSizes::write_json() const {
  nlohmann::json sizes = nlohmann::json::array();
  for (const ReferenceObjectSize& item : items) sizes.push_back(item.write_json());
  return {{"version", 1}, {"object-sizes", std::move(sizes)}};
}

VNResult<void> CorePrefs_ReferenceObjectSizes::read_json(JsonParser& parser) {
  int32_t version = 1;
  parser.read(version, "version", true, std::optional<int32_t>());
  if (version != 1) return VNErrorPtr(std::make_shared<VNError_ParseError>("ref-object-size version != 1"));
  items.clear();
  // The counter does not drop below this start while reading: ids 4 and 1004 leave it at 1000 and
  // then at 1005.
  ReferenceObjectSize::set_next_user_object_id(kFirstUserObjectSizeId);
  JsonParserScopePtr sizes = parser.enter_array("object-sizes");
  // No array still counts as success, with the list now empty.
  if (!sizes) return {};
  const int count = parser.current_index();
  for (int i = 0; i < count; ++i) {
    JsonParserScopePtr element = parser.enter_element(i);
    if (!element) continue;
    ReferenceObjectSize item(0);
    item.width = DisplayedValue();
    item.height = DisplayedValue();
    item.read_json(parser);
    items.push_back(item);
    // Past the largest id read; an id at the top of the range leaves the counter there.
    if (item.id < std::numeric_limits<int32_t>::max())
      ReferenceObjectSize::set_next_user_object_id(
          std::max(ReferenceObjectSize::get_next_user_object_id(), item.id + 1));
  }
  return {};
}
