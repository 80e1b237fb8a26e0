#include "editcore/document/GElementsJson.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <string>

#include <nlohmann/json.hpp>

#include "base/core/VNError_ParseError.h"
#include "base/json/JsonErrors.h"
#include "base/json/JsonParser.h"
#include "editcore/element/ElementClassTable.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/document/VNError_DataBundle_CircularDependencyOfGElements.h"
#include "editcore/document/VNMFile.h"
#include "editcore/element/GElement.h"

using nlohmann::json;

namespace {

constexpr uint32_t kAllParts = 0xFFFFFFFFu;

json write_elements(const std::vector<std::shared_ptr<GElement>>& elements,
                    const std::vector<UnreadableElement>& unreadable, FileVersionInfo& version, uint32_t flags) {
  json array = json::array();
  size_t next = 0;
  for (size_t i = 0; i <= elements.size(); ++i) {
    // The last round places what stood behind every element still listed.
    while (next < unreadable.size() && (i == elements.size() || unreadable[next].position <= static_cast<int64_t>(i)))
      array.push_back(unreadable[next++].object);
    if (i < elements.size() && elements[i]) array.push_back(elements[i]->writeJson(version, flags));
  }
  return array;
}

}  // namespace

json gelements_to_json(const std::vector<std::shared_ptr<GElement>>& elements, FileVersionInfo& version,
                       uint32_t flags) {
  return write_elements(elements, {}, version, flags);
}

json gelements_to_json(const std::vector<std::shared_ptr<GElement>>& elements,
                       const std::vector<UnreadableElement>& unreadable, FileVersionInfo& version) {
  return write_elements(elements, unreadable, version, kAllParts);
}

namespace {

// One entry of "elements" on its way through the passes.
struct Entry {
  std::shared_ptr<GElement> element;  // created, and kept once read
  int32_t id = 0;                     // as read_id gives it
  std::optional<int32_t> stored_id;   // the id pass's "id"
  std::string class_name;
  size_t unresolved = 0;  // references not yet read
  bool failed = false;
  bool read = false;
  std::vector<VNErrorPtr> problems;  // recorded while the reader stood on the entry
};

VNErrorPtr problem_error(const JsonParser::Problem& p) {
  if (p.kind == JsonParser::kind_detail) return p.detail;
  return std::make_shared<VNError_JsonParseError_Detail>(p.path + ": " + JsonParser::kind_words(p.kind));
}

// Runs step with the parser standing on entry i. The problems recorded
// meanwhile belong to the entry and make it unreadable, as does a step that
// gives false; attributed counts the problems taken so.
template <typename Step>
bool on_entry(JsonParser& parser, int i, Entry& entry, size_t& attributed, Step&& step) {
  const size_t before = parser.get_problems().size();
  bool ok = false;
  if (JsonParserScopePtr scope = parser.enter_element(i)) ok = step();
  const std::vector<JsonParser::Problem>& problems = parser.get_problems();
  for (size_t p = before; p < problems.size(); ++p) entry.problems.push_back(problem_error(problems[p]));
  attributed += problems.size() - before;
  if (!ok || problems.size() != before) entry.failed = true;
  return !entry.failed;
}

std::string entry_name(int i, const std::string& class_name) {
  return "element " + std::to_string(i) + " of class " + (class_name.empty() ? std::string("?") : class_name);
}

// The passes over the entries: ids, creation with the references, then the
// reads, each entry as soon as one element of every id it refers to has
// been read. Entries are tracked by their place in the array, so that two
// elements with one id are both read; an entry that failed is not tried
// again (its problems are recorded once).
void read_entries(JsonParser& parser, CoreVersion version, std::vector<Entry>& entries, size_t& attributed) {
  const int count = static_cast<int>(entries.size());
  JsonParserScopePtr array = parser.enter_array_optional("elements");
  if (!array) return;
  for (int i = 0; i < count; ++i) {
    on_entry(parser, i, entries[i], attributed, [&] {
      int32_t id = 0;
      if (parser.read_int(id, "id", true)) entries[i].stored_id = id;
      return true;
    });
  }

  std::unordered_map<int32_t, std::vector<int>> waiting_for;
  std::deque<int> ready;
  for (int i = 0; i < count; ++i) {
    Entry& entry = entries[i];
    if (entry.failed) continue;
    on_entry(parser, i, entry, attributed, [&] {
      if (!parser.read_required_string(entry.class_name, "class")) return false;
      entry.element = ElementClassTable::create(entry.class_name);
      if (!entry.element) {
        parser.add_error_detail(std::make_shared<VNError_ParseError>("unknown element class: " + entry.class_name));
        return false;
      }
      entry.id = entry.element->read_id(parser);
      std::vector<int32_t> dependencies = entry.element->read_reference_ids(parser, version);
      std::sort(dependencies.begin(), dependencies.end());
      dependencies.erase(std::unique(dependencies.begin(), dependencies.end()), dependencies.end());
      for (int32_t dependency : dependencies) waiting_for[dependency].push_back(i);
      entry.unresolved = dependencies.size();
      return true;
    });
    if (!entry.failed && entry.unresolved == 0) ready.push_back(i);
  }

  std::unordered_set<int32_t> read_ids;
  while (!ready.empty()) {
    const int i = ready.front();
    ready.pop_front();
    Entry& entry = entries[i];
    if (!on_entry(parser, i, entry, attributed, [&] { return entry.element->readJson(parser, version, kAllParts); }))
      continue;
    entry.read = true;
    if (!read_ids.insert(entry.id).second) continue;
    const auto waiters = waiting_for.find(entry.id);
    if (waiters == waiting_for.end()) continue;
    for (int w : waiters->second)
      if (!entries[w].failed && --entries[w].unresolved == 0) ready.push_back(w);
  }
}

ElementListResult read_elements(JsonParser& parser, CoreVersion version) {
  ElementListResult result;
  int count = 0;
  const json* array = nullptr;
  if (JsonParserScopePtr elements = parser.enter_array_optional("elements")) {
    count = parser.current_index();
    array = &parser.current_node();
  }
  std::vector<Entry> entries(static_cast<size_t>(count));
  size_t attributed = 0;
  read_entries(parser, version, entries, attributed);
  // A problem outside every entry is one of the list itself.
  if (parser.get_problems().size() != attributed) {
    result.error = parser.get_error();
    return result;
  }

  for (int i = 0; i < count; ++i) {
    Entry& entry = entries[i];
    if (entry.read) {
      result.elements.push_back(std::move(entry.element));
      continue;
    }
    // Still waiting, it refers to itself, to an id nobody has or to an
    // element that failed, directly or through others.
    if (!entry.failed)
      entry.problems.push_back(std::make_shared<VNError_DataBundle_CircularDependencyOfGElements>());
    UnreadableElement kept;
    kept.index = i;
    kept.position = static_cast<int32_t>(result.elements.size());
    const json& object = (*array)[static_cast<size_t>(i)];
    const auto class_member = object.is_object() ? object.find("class") : object.end();
    if (class_member != object.end() && class_member->is_string()) kept.class_name = class_member->get<std::string>();
    kept.id = entry.stored_id;
    kept.object = object;
    auto error = std::make_shared<VNError_ParseError>(entry_name(i, kept.class_name) + " could not be read");
    error->causes = std::move(entry.problems);
    kept.error = error;
    result.unreadable.push_back(std::move(kept));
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
