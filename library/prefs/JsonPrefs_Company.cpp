/*
 * Moves the company's users and access settings between memory and the members below "/company".
 * load() collects the users, active user, top-level users and adapt mode in locals that start with
 * defaults and assigns them at the end, so a section without the group resets them. The logo is
 * the exception, as it changes only when stored. Built-in users come from the code and are never
 * written.
 */
#include "library/prefs/JsonPrefs_Company.h"

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/enums/EnumNames_Library.h"
#include "base/json/JsonParser.h"
#include "library/prefs/PreferencesSection.h"

namespace {

const char* const kUsers = "users";
const char* const kActiveUser = "active-user";
const char* const kLogo = "logo";
const char* const kTopLevelUsers = "top-level-directory-users";
const char* const kAdaptMode = "adapt-access-when-moving-in-folder";

// Appends the user of the current element of parser; a user that is no
// object or has no id is skipped and recorded.
void read_user(JsonParser& parser, std::vector<CompanyUser>& users) {
  const nlohmann::json& element = parser.current_node();
  if (!element.is_object()) {
    crash_log_message("warn JsonPrefs_Company", "a stored user is no object: " + parser.node_path());
    parser.add_error(JsonParser::kind_wrong_type);
    return;
  }
  CompanyUser user;
  const bool has_id = parser.read_required_string(user.id, "id");
  if (!has_id || user.id.empty()) {
    crash_log_message("warn JsonPrefs_Company", "a stored user has no id: " + parser.node_path());
    // A missing or mistyped id was recorded by the read; an empty or null one is recorded here.
    if (has_id) parser.add_error(JsonParser::kind_wrong_type, "id");
    return;
  }
  // A missing name is recorded as a problem but does not drop the user; only the id is
  // indispensable. The two rights below fall back to false, so a right is granted only when it is
  // stored.
  parser.read_required_string(user.full_name, "full-name");
  parser.read_bool(user.access_all_images, "access-all-images", false, false);
  parser.read_bool(user.may_modify_user_list, "may-modify-userlist", false, false);
  for (const CompanyUser& builtin : users) {
    if (!builtin.builtin || builtin.id != user.id) continue;
    // Kept as a further record, which lookups never reach: the built-in one comes first.
    crash_log_message("warn JsonPrefs_Company", "a stored user has the built-in id " + user.id);
  }
  users.push_back(std::move(user));
}

// The ids of the array member name; texts only, the others recorded and skipped.
std::vector<std::string> read_ids(JsonParser& parser, const char* name) {
  std::vector<std::string> ids;
  JsonParserScopePtr list = parser.enter_array(name);
  // A value that is no array counts as "anybody", but an empty array gives an empty list. In
  // ["u1", 7] the number is recorded under its index "1" and the result is just "u1".
  if (!list) return {"anybody"};
  for (int i = 0; i < parser.current_index(); ++i) {
    const nlohmann::json& id = parser.current_node()[static_cast<size_t>(i)];
    if (id.is_string()) {
      ids.push_back(id.get<std::string>());
    } else {
      record_wrong_type(parser, std::to_string(i).c_str());
    }
  }
  return ids;
}

}  // namespace

VNErrorPtr JsonPrefs_Company::load() {
  const nlohmann::json section = read_preferences_section();
  JsonParser parser(section, "[config]");
  // The built-in users must be in the list before any stored one is appended: lookups take the
  // first match, and read_user() compares each new id with them.
  std::vector<CompanyUser> users = builtin_users();
  std::string active_user = "nobody";
  std::vector<std::string> top_level_users = {"anybody"};
  AdaptAccessMode mode = AdaptAccessMode::Ask;
  if (JsonParserScopePtr company = parser.enter_optional("company")) {
    // The test for presence keeps an absent list apart from one of the wrong type: absence is
    // normal, and enter_array() is called only when there is something to enter.
    if (parser.has_member(kUsers)) {
      if (JsonParserScopePtr list = parser.enter_array(kUsers)) {
        for (int i = 0; i < parser.current_index(); ++i) {
          JsonParserScopePtr element = parser.enter_element(i);
          read_user(parser, users);
        }
      }
    }
    parser.read_string(active_user, kActiveUser, "nobody");
    if (parser.has_member(kTopLevelUsers)) top_level_users = read_ids(parser, kTopLevelUsers);
    parser.read_enum(mode, kAdaptMode, false, std::optional(AdaptAccessMode::Ask), enum_names::access_adaptation());
    if (parser.has_member(kLogo)) {
      // Reading starts from a copy of the current logo, and the copy is set even when problems
      // were found; these are added to the returned error.
      CompanyLogoSettings logo = get_logo();
      if (VNErrorPtr problems = logo.readJson(parser.current_node()[kLogo])) parser.add_error_detail(problems);
      set_logo(logo);
    }
  }
  assign_users(std::move(users), std::move(active_user));
  top_level_directory_users = std::move(top_level_users);
  adapt_access_when_moving_in_folder = mode;
  return parser.get_error();
}

VNResult<void> JsonPrefs_Company::save() const {
  nlohmann::json users = nlohmann::json::array();
  for (const CompanyUser& user : get_users()) {
    // load() puts the built-in users in by itself. Written out, they would come back as second
    // records with the same ids, and each load would log a warning.
    if (user.builtin) continue;
    nlohmann::json object = {{"id", user.id}, {"full-name", user.full_name}};
    // The rights are written only when true, because an absent one reads as false.
    if (user.access_all_images) object["access-all-images"] = true;
    if (user.may_modify_user_list) object["may-modify-userlist"] = true;
    users.push_back(std::move(object));
  }
  // Each member is stored under its own path instead of "/company" as one object, so other members
  // of the group survive.
  return store_preferences_values({
      {"/company/users", users},
      {"/company/active-user", get_active_user()},
      {"/company/logo", get_logo().writeJson()},
      {"/company/top-level-directory-users", top_level_directory_users},
      {"/company/adapt-access-when-moving-in-folder",
       enum_to_string(enum_names::access_adaptation(), static_cast<int32_t>(adapt_access_when_moving_in_folder))},
  });
}
