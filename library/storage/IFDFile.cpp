#include "library/storage/IFDFile.h"

#include "base/core/StringUtils.h"
#include "base/core/VNError_ParseError.h"
#include "base/json/JsonParser.h"
#include "editcore/document/EntityTemplate.h"
#include "editcore/document/TimestampObject.h"
#include "library/storage/ProjectFolderErrors.h"

using nlohmann::json;

namespace {

constexpr uint32_t kPalette[] = {0xffdc4437, 0xffaa47bc, 0xff4286f5, 0xff109d58, 0xff707070,
                                 0xffffcc66, 0xfff48fb1, 0xff80deea, 0xff8bc24a, 0xffd0d0d0};
constexpr int kDefaultColorIndex = 5;

// Number of template records in "items": null holds none, an array or an
// object its elements, any other value is one.
std::size_t item_count(const json& items) {
  if (items.is_null()) return 0;
  if (items.is_array() || items.is_object()) return items.size();
  return 1;
}

const json& single_item(const json& items) {
  if (items.is_array()) return items.front();
  if (items.is_object()) return items.begin().value();
  return items;
}

void set_or_erase(json& object, const char* name, bool keep, json value) {
  if (keep) object[name] = std::move(value);
  else object.erase(name);
}

}  // namespace

IFDFile::IFDFile() = default;
IFDFile::~IFDFile() = default;
IFDFile::IFDFile(const IFDFile&) = default;
IFDFile& IFDFile::operator=(const IFDFile&) = default;

json IFDFile::to_json() {
  json out = document_.is_object() ? document_ : json::object();
  out["version"] = static_cast<int64_t>(version);
  out["id"] = id;
  set_or_erase(out, "folder-name", !folder_name.empty(), folder_name);
  set_or_erase(out, "creation-timestamp", has_creation_time,
               has_creation_time ? TimestampObject::to_json(creation_time) : json());
  // The sync tells versions apart by this stamp alone, in whole seconds.
  const int64_t now = now_seconds();
  last_modification = last_modification >= now ? last_modification + 1 : now;
  out["last-modification"] = static_cast<uint64_t>(last_modification < 0 ? 0 : last_modification);
  // Unsigned on disk: a negative time read from a hand-made file is not written back.
  set_or_erase(out, "deletion-timestamp", deletion_time > 0, static_cast<uint64_t>(deletion_time > 0 ? deletion_time : 0));
  set_or_erase(out, "user-notes", !user_notes_.empty(), user_notes_);

  if (!key_values.empty()) {
    json items = json::array();
    for (const auto& kv : key_values) items.push_back(json{{"key", kv.first}, {"value", kv.second}});
    out["key-value-data"] = std::move(items);
  } else {
    out.erase("key-value-data");
  }

  json numbering = json::object();
  if (has_number) {
    numbering["number"] = static_cast<int64_t>(number);
    numbering["has-number"] = true;
  }
  if (content_start != 1) numbering["content-start"] = static_cast<int64_t>(content_start);
  if (content_increment != 1) numbering["content-increment"] = static_cast<int64_t>(content_increment);
  if (content_numbering_enabled) numbering["content-numbering-enabled"] = true;
  if (content_numbering_for_folders) numbering["content-numbering-for-folders"] = true;
  const bool numbered = !numbering.empty();
  set_or_erase(out, "numbering", numbered, std::move(numbering));

  set_or_erase(out, "icon-appearance", has_icon_color,
               json{{"color", static_cast<uint64_t>(icon_color)}});
  set_or_erase(out, "templates", entity_template != nullptr,
               entity_template ? json{{"items", json::array({entity_template->to_json()})}} : json());

  const bool only_default = access_rights.entries.size() == 1 &&
                            access_rights.entries.front() == AccessRights::default_entry();
  if (!only_default) {
    json users = json::array();
    for (const AccessRights::Entry& e : access_rights.entries)
      users.push_back(json{{"id", e.user}, {"may-read", e.may_read}, {"may-write", e.may_write}});
    out["access-rights"] = json{{"users", std::move(users)}};
  } else {
    out.erase("access-rights");
  }
  return out;
}

std::string IFDFile::to_json_text() { return to_json().dump(-1, ' ', false, json::error_handler_t::replace); }

void IFDFile::from_json(JsonParser& parser) {
  // Any other top value would be replaced by a default description at the
  // next save, so it counts as a parse failure.
  if (!parser.current_node().is_object()) {
    parser.add_error_detail(std::make_shared<VNError_ParseError>("folder description is not a JSON object"));
    return;
  }
  document_ = parser.current_node();

  // 1.
  parser.read_int(version, "version", false, 1);
  parser.read_string(folder_name, "folder-name", "");
  parser.read_string(id, "id", false, folder_name);

  // 2.
  has_creation_time = false;
  if (JsonParserScopePtr stamp = parser.enter_optional("creation-timestamp")) {
    TimestampObject::from_json(parser, creation_time);
    has_creation_time = true;
  }

  // 3.
  parser.read_int64(last_modification, "last-modification", false, int64_t{0});
  parser.read_int64(deletion_time, "deletion-timestamp", false, int64_t{0});
  parser.read_string(user_notes_, "user-notes", "");

  // 4.
  key_values.clear();
  if (JsonParserScopePtr items = parser.enter_array_optional("key-value-data")) {
    const int count = parser.current_index();
    for (int i = 0; i < count; ++i) {
      JsonParserScopePtr element = parser.enter_element(i);
      if (!element) continue;
      std::string key, value;
      const bool has_key = parser.read_required_string(key, "key");
      const bool has_value = parser.read_required_string(value, "value");
      if (has_key && has_value) key_values[key] = value;
    }
  }

  // 5.
  if (JsonParserScopePtr numbering = parser.enter_optional("numbering")) {
    parser.read_bool(has_number, "has-number", false, false);
    parser.read_int(number, "number", false, 0);
    parser.read_int(content_start, "content-start", false, 1);
    parser.read_int(content_increment, "content-increment", false, 1);
    parser.read_bool(content_numbering_enabled, "content-numbering-enabled", false, false);
    parser.read_bool(content_numbering_for_folders, "content-numbering-for-folders", false, false);
  }

  // 6.
  has_icon_color = false;
  if (JsonParserScopePtr icon = parser.enter_optional("icon-appearance")) {
    has_icon_color = true;
    parser.read_uint32(icon_color, "color", false, default_folder_icon_color());
  }

  // 7.
  if (parser.has_member("templates") && !parser.is_array("templates")) {
    const json& templates = parser.current_node()["templates"];
    if (templates.is_object() && templates.contains("items")) {
      const json& items = templates["items"];
      if (item_count(items) != 1) {
        parser.add_error_detail(std::make_shared<VNError_ProjectFolder_IFDParseError>());
        return;
      }
      VNResult<std::shared_ptr<EntityTemplate>> read = EntityTemplate::from_json(single_item(items));
      if (!read.ok() || !read.value()) {
        parser.add_error_detail(std::make_shared<VNError_ProjectFolder_IFDParseError>());
        return;
      }
      entity_template = read.value();
    }
  }

  // 8.
  if (parser.has_member("access-rights")) {
    if (JsonParserScopePtr rights = parser.enter("access-rights")) {
      if (JsonParserScopePtr users = parser.enter_array_optional("users")) {
        const int count = parser.current_index();
        for (int i = 0; i < count; ++i) {
          JsonParserScopePtr element = parser.enter_element(i);
          if (!element) continue;
          AccessRights::Entry entry;
          parser.read_required_string(entry.user, "id");
          parser.read_bool(entry.may_read, "may-read", false, false);
          parser.read_bool(entry.may_write, "may-write", false, false);
          access_rights.entries.push_back(entry);
        }
      }
    }
  } else {
    access_rights.entries.push_back(AccessRights::default_entry());
  }
}

VNResult<void> IFDFile::parse(IFDFile& description, const std::string& text) {
  JsonParser parser(text);
  if (parser.depth() > 0) description.from_json(parser);
  if (VNErrorPtr error = parser.get_error())
    return error_with_cause(std::make_shared<VNError_ProjectFolder_IFDParseError>(), error);
  return {};
}

void IFDFile::set_creation_time(const DateTime& time) {
  creation_time = time;
  has_creation_time = true;
}

bool IFDFile::set_icon_color(uint32_t argb) {
  if (has_icon_color && icon_color == argb) return false;
  icon_color = argb;
  has_icon_color = true;
  return true;
}

bool IFDFile::clear_icon_color() {
  const bool had = has_icon_color;
  has_icon_color = false;
  return had;
}

bool IFDFile::set_template(const std::shared_ptr<const EntityTemplate>& tmpl) {
  if (tmpl) {
    entity_template = tmpl->clone();
    return true;
  }
  const bool had = entity_template != nullptr;
  entity_template.reset();
  return had;
}

void IFDFile::remove_template() { entity_template.reset(); }

void IFDFile::remove_template_by_id(const std::string& /*id*/) { entity_template.reset(); }

std::string IFDFile::get_key_value(const std::string& key, const std::string& def) const {
  auto it = key_values.find(key);
  return it == key_values.end() ? def : it->second;
}

void IFDFile::set_key_value(const std::string& key, const std::string& value) { key_values[key] = value; }

void IFDFile::remove_key_value(const std::string& key) { key_values.erase(key); }

int folder_icon_color_count() { return static_cast<int>(sizeof kPalette / sizeof kPalette[0]); }

uint32_t folder_icon_color(int index) { return kPalette[index]; }

uint32_t default_folder_icon_color() { return kPalette[kDefaultColorIndex]; }
