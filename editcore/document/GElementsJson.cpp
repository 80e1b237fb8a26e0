#include "editcore/document/GElementsJson.h"

#include <set>

#include <nlohmann/json.hpp>

#include "base/core/VNError_ParseError.h"
#include "base/json/JsonParser.h"
#include "editcore/element/ElementClassTable.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/document/VNError_DataBundle_CircularDependencyOfGElements.h"
#include "editcore/document/VNMFile.h"
#include "editcore/element/GElement.h"

using nlohmann::json;

namespace {
constexpr uint32_t kAllParts = 0xFFFFFFFFu;
}

json gelements_to_json(const std::vector<std::shared_ptr<GElement>>& elements, FileVersionInfo& version) {
  json array = json::array();
  for (const std::shared_ptr<GElement>& element : elements) {
    if (element) array.push_back(element->writeJson(version, kAllParts));
  }
  return array;
}

namespace {

ElementListResult read_elements(JsonParser& parser, CoreVersion version) {
  ElementListResult result;

  // Id pass: records every element without an id.
  int count = 0;
  if (JsonParserScopePtr elements = parser.enter_array_optional("elements")) {
    count = parser.current_index();
    for (int i = 0; i < count; ++i) {
      if (JsonParserScopePtr element = parser.enter_element(i)) {
        int32_t id = 0;
        parser.read_int(id, "id", true);
      }
    }
  }

  // Creation passes. Entries are tracked by their place in the array, so
  // that two elements with one id are both read; an entry that failed is not
  // tried again (its problem is recorded once).
  std::vector<std::shared_ptr<GElement>> read(count);
  std::vector<bool> given_up(count, false);
  std::set<int32_t> read_ids;
  for (;;) {
    JsonParserScopePtr elements = parser.enter_array_optional("elements");
    if (!elements) break;
    bool pending = false;
    bool progress = false;
    for (int i = 0; i < count; ++i) {
      if (read[i] || given_up[i]) continue;
      JsonParserScopePtr entry = parser.enter_element(i);
      if (!entry) {
        given_up[i] = true;
        continue;
      }
      std::string class_name;
      if (!parser.read_required_string(class_name, "class")) {
        given_up[i] = true;
        continue;
      }
      std::shared_ptr<GElement> element = ElementClassTable::create(class_name);
      if (!element) {
        // Left out, the element would be lost at the next save.
        parser.add_error_detail(std::make_shared<VNError_ParseError>("unknown element class: " + class_name));
        given_up[i] = true;
        continue;
      }
      const int32_t id = element->read_id(parser);
      bool waiting = false;
      for (int32_t dependency : element->read_reference_ids(parser, version)) {
        if (!read_ids.count(dependency)) waiting = true;
      }
      if (waiting) {
        pending = true;
        continue;
      }
      if (element->readJson(parser, version, kAllParts)) {
        read[i] = element;
        read_ids.insert(id);
        progress = true;
      } else {
        given_up[i] = true;
      }
    }
    if (progress && pending) continue;
    if (!progress && pending) result.error = std::make_shared<VNError_DataBundle_CircularDependencyOfGElements>();
    break;
  }

  if (!result.error) result.error = parser.get_error();
  if (!result.error) {
    for (std::shared_ptr<GElement>& element : read) {
      if (element) result.elements.push_back(std::move(element));
    }
  }
  return result;
}

}  // namespace

ElementListResult gelements_from_json(const VNMFile& annotation, CoreVersion version) {
  const std::string text = annotation.document().dump(-1, ' ', false, json::error_handler_t::replace);
  JsonParser parser(text);
  return read_elements(parser, version);
}

ElementListResult gelements_from_json(const nlohmann::json& document, CoreVersion version) {
  // An undo snapshot was made by this program; it is read as it stands,
  // its coordinates included, so that undo gives back what was recorded.
  JsonParser parser(document, "[root]");
  parser.set_exact_coordinates(true);
  return read_elements(parser, version);
}
