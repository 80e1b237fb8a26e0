#include "editcore/document/GElementsJson.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <string>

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

  // One ordering pass: each entry is created and its id and the ids it
  // refers to are read once; an entry is read as soon as one element of
  // every id it refers to has been read. Entries are tracked by their place
  // in the array, so that two elements with one id are both read; an entry
  // that failed is not tried again (its problem is recorded once).
  std::vector<std::shared_ptr<GElement>> created(count);
  std::vector<int32_t> ids(count, 0);
  std::vector<std::string> class_names(count);
  std::vector<size_t> unresolved(count, 0);
  std::unordered_map<int32_t, std::vector<int>> waiting_for;
  std::unordered_set<int32_t> read_ids;
  std::deque<int> ready;
  if (JsonParserScopePtr elements = parser.enter_array_optional("elements")) {
    for (int i = 0; i < count; ++i) {
      JsonParserScopePtr entry = parser.enter_element(i);
      if (!entry) continue;
      std::string class_name;
      if (!parser.read_required_string(class_name, "class")) continue;
      std::shared_ptr<GElement> element = ElementClassTable::create(class_name);
      if (!element) {
        // Left out, the element would be lost at the next save.
        parser.add_error_detail(std::make_shared<VNError_ParseError>("unknown element class: " + class_name));
        continue;
      }
      ids[i] = element->read_id(parser);
      class_names[i] = class_name;
      std::vector<int32_t> dependencies = element->read_reference_ids(parser, version);
      std::sort(dependencies.begin(), dependencies.end());
      dependencies.erase(std::unique(dependencies.begin(), dependencies.end()), dependencies.end());
      for (int32_t dependency : dependencies) waiting_for[dependency].push_back(i);
      unresolved[i] = dependencies.size();
      created[i] = std::move(element);
      if (unresolved[i] == 0) ready.push_back(i);
    }
  }

  std::vector<std::shared_ptr<GElement>> read(count);
  size_t pending = 0;
  for (int i = 0; i < count; ++i)
    if (created[i]) ++pending;
  if (JsonParserScopePtr elements = parser.enter_array_optional("elements")) {
    while (!ready.empty()) {
      const int i = ready.front();
      ready.pop_front();
      --pending;
      JsonParserScopePtr entry = parser.enter_element(i);
      if (!entry) continue;
      const size_t problems_before = parser.get_problems().size();
      if (!created[i]->readJson(parser, version, kAllParts)) {
        // A reader that fails without a word would drop the element unseen.
        if (parser.get_problems().size() == problems_before)
          parser.add_error_detail(std::make_shared<VNError_ParseError>(
              "element " + std::to_string(i) + " of class " + class_names[i] + " could not be read"));
        continue;
      }
      read[i] = std::move(created[i]);
      if (!read_ids.insert(ids[i]).second) continue;
      const auto waiters = waiting_for.find(ids[i]);
      if (waiters == waiting_for.end()) continue;
      for (int w : waiters->second)
        if (--unresolved[w] == 0) ready.push_back(w);
    }
  }
  // Whatever still waits refers to itself, to an id nobody has or to an
  // element that failed, directly or through others.
  if (pending > 0) result.error = std::make_shared<VNError_DataBundle_CircularDependencyOfGElements>();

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
  // Read where it stands: a copy of a large document as text would cost
  // its size twice over.
  JsonParser parser(annotation.document(), "[root]");
  return read_elements(parser, version);
}

ElementListResult gelements_from_json(const nlohmann::json& document, CoreVersion version) {
  // An undo snapshot was made by this program; it is read as it stands,
  // its coordinates included, so that undo gives back what was recorded.
  JsonParser parser(document, "[root]");
  parser.set_exact_coordinates(true);
  return read_elements(parser, version);
}
