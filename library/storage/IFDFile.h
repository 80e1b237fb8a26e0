#pragma once
// The folder description of a project folder in memory: identity, title,
// times, notes, key-value data, numbering, icon colour, template and access
// list. Callers read and change the members directly. The document read from
// the file is kept, so that members written by newer versions survive a save:
// the writer sets the members it knows over it and removes those it leaves out.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "base/core/DateTime.h"
#include "base/core/VNResult.h"
#include "library/storage/AccessRights.h"

class EntityTemplate;
class JsonParser;

class IFDFile {
 public:
  // The defaults: version 1, empty id, folder name "no-name", no creation
  // time, content numbering from 1 by 1, empty access list.
  IFDFile();
  ~IFDFile();
  IFDFile(const IFDFile&);
  IFDFile& operator=(const IFDFile&);

  // The description as a JSON object; stamps the last modification with the
  // current time first.
  nlohmann::json to_json();
  // to_json as compact UTF-8 text (invalid UTF-8 in a member is replaced by U+FFFD).
  std::string to_json_text();
  // Fills the description from the object the parser stands on; problems go to the parser.
  void from_json(JsonParser& parser);
  // Parses text into description; VNError_ProjectFolder_IFDParseError with
  // the parser's error as cause. What was read before a problem stays.
  static VNResult<void> parse(IFDFile& description, const std::string& text);

  const std::string& get_user_notes() const { return user_notes_; }
  void set_user_notes(const std::string& notes) { user_notes_ = notes; }
  bool has_user_notes() const { return !user_notes_.empty(); }

  // Stores the time and marks it present.
  void set_creation_time(const DateTime& time);
  // false when a colour is present and equals argb; else stores it (true).
  bool set_icon_color(uint32_t argb);
  // Whether a colour was present; afterwards none is.
  bool clear_icon_color();

  // A clone of tmpl becomes the template (true); an empty pointer removes it
  // and answers whether there was one.
  bool set_template(const std::shared_ptr<const EntityTemplate>& tmpl);
  void remove_template();
  // Removes the template whatever its id.
  void remove_template_by_id(const std::string& id);

  // The stored value of key, or def.
  std::string get_key_value(const std::string& key, const std::string& def) const;
  void set_key_value(const std::string& key, const std::string& value);
  void remove_key_value(const std::string& key);

  int32_t version = 1;
  std::string id;
  std::string folder_name = "no-name";  // the title shown for the folder
  bool has_creation_time = false;
  DateTime creation_time;                // local time
  int64_t last_modification = 0;         // seconds since the Unix epoch
  int64_t deletion_time = 0;             // seconds since the Unix epoch; 0 = not deleted
  uint32_t icon_color = 0;               // ARGB
  bool has_icon_color = false;
  std::shared_ptr<EntityTemplate> entity_template;  // empty = none
  bool has_number = false;
  int32_t number = 0;
  int32_t content_start = 1;
  int32_t content_increment = 1;
  bool content_numbering_enabled = false;
  bool content_numbering_for_folders = false;
  std::map<std::string, std::string> key_values;
  AccessRights access_rights;

 private:
  std::string user_notes_;
  // The object last read (members this version does not know included).
  nlohmann::json document_;
};

// The number of colours offered for folder icons (10).
int folder_icon_color_count();
// The palette colour (ARGB) at index 0 to 9.
uint32_t folder_icon_color(int index);
// The colour of folders without one of their own (0xffffcc66).
uint32_t default_folder_icon_color();
