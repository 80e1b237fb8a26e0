#include "library/prefs/JsonPrefs_ReferenceObjectSizes.h"

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "library/prefs/PreferencesSection.h"

namespace {
const char* const kSizes = "reference-object-sizes";
}  // namespace

VNErrorPtr JsonPrefs_ReferenceObjectSizes::load() {
  const nlohmann::json section = read_preferences_section();
  JsonParser parser(section, "[config]");
  JsonParserScopePtr editor = parser.enter_optional("editor");
  if (!editor || !parser.has_member(kSizes)) return parser.get_error();
  const nlohmann::json& value = parser.current_node()[kSizes];
  // A list of another type is no list: the entries stay.
  if (!value.is_object()) {
    record_wrong_type(parser, kSizes);
    return parser.get_error();
  }
  JsonParser list(value, "[root]");
  // A list of another version stays as it was; only the problems are returned.
  (void)read_json(list);
  return list.get_error();
}

VNResult<void> JsonPrefs_ReferenceObjectSizes::save() const {
  return store_preferences_values({{"/editor/reference-object-sizes", write_json()}});
}
