/*
 * Keeps the company's users and logo behind one mutex, and turns lists of path rules into yes or
 * no answers about library entries. permissions_from_json fills the lists and permissions_to_json
 * writes them back, both walking kActionKeys, so a key changed there changes in both directions.
 * The may_ methods pass one list each to check_permission, which searches it from the end. Rule
 * code takes no lock, so a list must not change on one thread while another reads it. The mutex is
 * not recursive: code that holds it must not call a method that locks it again.
 */
#include "library/prefs/CorePrefs_Company.h"

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/core/TextLookup.h"
#include "base/json/JsonParser.h"
#include "library/prefs/EntityPolicyPath.h"
#include "library/prefs/PathPattern.h"

namespace {

const char* const kAllowed = "allowed";
const char* const kPattern = "pattern";
// Stands for a missing "pattern": the writer leaves this value out and the reader fills it in, so
// both must use the same constant.
const char* const kAnyPath = "**";

// The policy document's key of each list, in document order.
const std::pair<CompanyAction, const char*> kActionKeys[] = {
    {CompanyAction::AddFolder, "add-folder"},
    {CompanyAction::AddImage, "add-image"},
    {CompanyAction::DeleteAnything, "delete-anything"},
};

}  // namespace

CorePrefs_Company::CorePrefs_Company() { add_builtin_users(); }

CorePrefs_Company::~CorePrefs_Company() = default;

// --- users

std::vector<CompanyUser> CorePrefs_Company::builtin_users() {
  return {CompanyUser{"admin", lookup_text("access-control:admin:full-name"), true, true, true},
          CompanyUser{"nobody", lookup_text("access-control:nobody:full-name"), true, false, false},
          CompanyUser{"anybody", lookup_text("access-control:anybody:full-name"), true, false, false}};
}

// Appends without looking for ids that are already there. A second call gives six records for
// three ids, and find_user then returns the earlier of each pair.
void CorePrefs_Company::add_builtin_users() {
  // The names are looked up before the lock is taken, so the mutex covers only the insertion.
  std::vector<CompanyUser> builtins = builtin_users();
  const std::lock_guard<std::mutex> lock(mutex_);
  users_.insert(users_.end(), builtins.begin(), builtins.end());
}

std::vector<CompanyUser> CorePrefs_Company::get_users() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  // The returned copy is made before the lock guard is destroyed, so a concurrent set_users cannot
  // change the list halfway through.
  return users_;
}

void CorePrefs_Company::set_users(std::vector<CompanyUser> users) {
  const std::lock_guard<std::mutex> lock(mutex_);
  // active_user_ stays as it was and may now name an id that the new list lacks; assign_users
  // replaces both.
  users_ = std::move(users);
}

std::optional<CompanyUser> CorePrefs_Company::find_user(const std::string& id) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  for (const CompanyUser& user : users_) {
    if (user.id == id) return user;
  }
  return std::nullopt;
}

std::string CorePrefs_Company::user_display_name(const CompanyUser& user) {
  return user.builtin ? lookup_text(user.full_name) : user.full_name;
}

std::optional<std::string> CorePrefs_Company::get_user_full_name(const std::string& id) const {
  // find_user has released the mutex when it returns, so the name is worked out on a private copy
  // without holding the lock.
  const std::optional<CompanyUser> user = find_user(id);
  if (!user) return std::nullopt;
  return user_display_name(*user);
}

bool CorePrefs_Company::is_user_allowed(const std::string& user, const std::vector<std::string>& ids) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return CompanyAccessSnapshot::is_user_allowed(users_, user, ids);
}

std::string CorePrefs_Company::get_active_user() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return active_user_;
}

void CorePrefs_Company::set_active_user(std::string id) {
  const std::lock_guard<std::mutex> lock(mutex_);
  active_user_ = std::move(id);
}

bool CorePrefs_Company::is_user_management_enabled() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return user_management_enabled_;
}

void CorePrefs_Company::set_user_management_enabled(bool enabled) {
  const std::lock_guard<std::mutex> lock(mutex_);
  user_management_enabled_ = enabled;
}

CompanyAccessSnapshot CorePrefs_Company::get_access_snapshot() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  // One lock spans the three reads. Calling the three getters in turn could pair an old user list
  // with a new active user.
  return CompanyAccessSnapshot{users_, active_user_, user_management_enabled_};
}

CompanyLogoSettings CorePrefs_Company::get_logo() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return logo_;
}

void CorePrefs_Company::set_logo(const CompanyLogoSettings& logo) {
  const std::lock_guard<std::mutex> lock(mutex_);
  logo_ = logo;
}

// --- rules

void CorePrefs_Company::assign_users(std::vector<CompanyUser> users, std::string active_user) {
  const std::lock_guard<std::mutex> lock(mutex_);
  users_ = std::move(users);
  active_user_ = std::move(active_user);
}

std::vector<PathPattern>& CorePrefs_Company::permissions_for(CompanyAction action) {
  // Dropping const is valid because this method is not const, so the object may be modified. It
  // keeps the choice of list in one switch.
  return const_cast<std::vector<PathPattern>&>(rules_of(action));
}

const std::vector<PathPattern>& CorePrefs_Company::rules_of(CompanyAction action) const {
  switch (action) {
    case CompanyAction::AddFolder:
      return add_folder_rules_;
    case CompanyAction::DeleteAnything:
      return delete_anything_rules_;
    // Being the default, this branch also takes values outside the enum, so a reference to a real
    // list is returned on every path.
    default:
      return add_image_rules_;
  }
}

void CorePrefs_Company::clear_permissions(CompanyAction action) { permissions_for(action).clear(); }

void CorePrefs_Company::add_permission(CompanyAction action, bool allowed, const std::string& pattern) {
  permissions_for(action).emplace_back(allowed, pattern);
}

nlohmann::json CorePrefs_Company::permissions_to_json() const {
  nlohmann::json document = nlohmann::json::object();
  for (const auto& [action, key] : kActionKeys) {
    const std::vector<PathPattern>& rules = rules_of(action);
    // Leaving the key out loses nothing, since the reader empties the lists before it looks for
    // keys.
    if (rules.empty()) continue;
    nlohmann::json list = nlohmann::json::array();
    for (const PathPattern& rule : rules) {
      nlohmann::json object = nlohmann::json::object();
      // Omitted members equal the reader's defaults. A rule with allowed false and pattern "**"
      // becomes {}, and {} is read back as that same rule.
      if (rule.allowed) object[kAllowed] = true;
      if (rule.pattern != kAnyPath) object[kPattern] = rule.pattern;
      list.push_back(std::move(object));
    }
    document[key] = std::move(list);
  }
  return document;
}

std::string CorePrefs_Company::permissions_to_json_text() const { return permissions_to_json().dump(); }

VNErrorPtr CorePrefs_Company::permissions_from_json(const nlohmann::json& document) {
  // Runs before the type check, so a document that is no object also leaves the three lists empty.
  for (const auto& [action, key] : kActionKeys) clear_permissions(action);
  JsonParser parser(document, "[policy]");
  if (!document.is_object()) {
    parser.add_error(JsonParser::kind_wrong_type);
    return parser.get_error();
  }
  for (const auto& [action, key] : kActionKeys) {
    if (!parser.has_member(key)) continue;
    JsonParserScopePtr list = parser.enter_array_optional(key);
    if (!list) continue;
    for (int i = 0; i < parser.current_index(); ++i) {
      // element is destroyed at the end of each pass, so the loop condition is evaluated with only
      // list still held.
      JsonParserScopePtr element = parser.enter_element(i);
      const nlohmann::json& rule = parser.current_node();
      bool allowed = false;
      std::string pattern = kAnyPath;
      // The contains tests tell a missing member, which keeps its default, from one of the wrong
      // type. With {"allowed": true, "pattern": 5}, allowed is first read as true, then the
      // pattern fails and the rule is reset to false and "**".
      if (!rule.is_object()) {
        parser.add_error(JsonParser::kind_wrong_type);
      } else if (!parser.read_bool(allowed, kAllowed, false, false) && rule.contains(kAllowed)) {
        // A rule that cannot be read refuses everywhere.
        allowed = false;
        pattern = kAnyPath;
      } else if (!parser.read_string(pattern, kPattern, kAnyPath) && rule.contains(kPattern)) {
        allowed = false;
        pattern = kAnyPath;
      }
      // An unreadable rule is added too, at its place in the order, so it overrides the rules
      // before it and yields only to a matching later one.
      add_permission(action, allowed, pattern);
    }
  }
  return parser.get_error();
}

VNErrorPtr CorePrefs_Company::permissions_from_json_text(const std::string& text) {
  VNResult<nlohmann::json> document = JsonParser::parse_json_text(text);
  if (!document.ok()) return document.get_error();
  return permissions_from_json(document.value());
}

// --- checks

bool CorePrefs_Company::may_add_folder(const std::shared_ptr<DataEntity>& entity) {
  // The fallback true also applies when rules exist but none matches. A list meant to allow only
  // certain folders must therefore begin with a refusing "**" rule.
  return check_permission(entity, add_folder_rules_, true);
}

bool CorePrefs_Company::may_add_image(const std::shared_ptr<DataEntity>& entity) {
  return check_permission(entity, add_image_rules_, true);
}

bool CorePrefs_Company::may_delete(const std::shared_ptr<DataEntity>& entity) {
  return check_permission(entity, delete_anything_rules_, true);
}

bool CorePrefs_Company::check_permission(const std::shared_ptr<DataEntity>& entity, std::vector<PathPattern>& rules,
                                         bool fallback) {
  // This test comes first, so with no rules even an entity without a policy path gets the fallback
  // instead of a refusal.
  if (rules.empty()) return fallback;
  const std::optional<std::string> path = entity_policy_path(entity);
  if (!path) return false;
  // Going backwards lets the first match end the search. With the rules refuse "**", then allow P,
  // a path matching P meets the second rule first and gets yes; another path falls through to "**"
  // and gets no.
  for (auto rule = rules.rbegin(); rule != rules.rend(); ++rule) {
    // The condition tests whether the rule has an answer, not what it is: a matching refusal
    // enters the branch and returns false.
    if (const std::optional<bool> answer = rule->decide(*path)) return *answer;
  }
  return fallback;
}
