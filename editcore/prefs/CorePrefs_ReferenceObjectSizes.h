#pragma once
// The reference-object-sizes preference group: the ordered list of standard
// object sizes that the rectangle reference offers. Ids may repeat. Used on
// the GUI thread.

#include <cstddef>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/core/VNResult.h"
#include "editcore/prefs/ReferenceObjectSize.h"

class JsonParser;

class CorePrefs_ReferenceObjectSizes {
 public:
  // The six built-in entries.
  CorePrefs_ReferenceObjectSizes();
  virtual ~CorePrefs_ReferenceObjectSizes() = default;

  // The entry at index, which must be valid.
  ReferenceObjectSize& get_item(std::size_t index) { return items.at(index); }
  // Appends a copy, whatever its id.
  void add_item(const ReferenceObjectSize& item) { items.push_back(item); }
  // Removes the entry at a valid index; the others keep their order.
  void remove_item(std::size_t index);
  // Moves the entry at from to the position to (both valid), shifting those between.
  void move_item(std::size_t from, std::size_t to);
  // The six built-in entries: A3, A4, A5, letter, legal, credit card.
  void reset_to_defaults();

  // {"version": 1, "object-sizes": [...]}.
  nlohmann::json write_json() const;
  // Reads the list from the object the parser stands on (a missing version
  // counts as 1) and sets the next user id past the largest id read.
  // VNError_ParseError "ref-object-size version != 1" for another version,
  // which leaves the list and the counter as they were. Problems of the
  // entries are recorded in the parser and do not stop the reading.
  VNResult<void> read_json(JsonParser& parser);

  std::vector<ReferenceObjectSize> items;
};
