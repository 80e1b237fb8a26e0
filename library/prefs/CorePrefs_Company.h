#pragma once
// The preference group of the company's users and the rules of where in the
// library folders may be created, images added and anything deleted.
//
// These checks are a convenience for the user interface and the sync, not a
// security boundary: the active user is whatever the local preferences say,
// and the storage server enforces access.
//
// The users, the active user, the user-management flag and the logo are
// guarded by one mutex, since the two-way sync reads them from its thread
// (it takes a copy with get_access_snapshot). The rule lists are used on
// the GUI thread only.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/core/VNError.h"
#include "base/core/VNResult.h"
#include "editcore/style/CompanyLogoSettings.h"
#include "library/prefs/AdaptAccessMode.h"
#include "library/prefs/CompanyAccessSnapshot.h"
#include "library/prefs/CompanyAction.h"
#include "library/prefs/CompanyUser.h"

#include <nlohmann/json_fwd.hpp>

class DataEntity;
class PathPattern;

class CorePrefs_Company {
 public:
  // The defaults: the three built-in users, active user "nobody", no
  // top-level-directory users, adapt mode ask, no rules.
  CorePrefs_Company();
  virtual ~CorePrefs_Company();
  CorePrefs_Company(const CorePrefs_Company&) = delete;
  CorePrefs_Company& operator=(const CorePrefs_Company&) = delete;

  // --- users
  // Appends "admin", "nobody" and "anybody", their names translated now.
  void add_builtin_users();
  // The three built-in records, their names translated now.
  static std::vector<CompanyUser> builtin_users();
  // A copy of the user list: the built-in records first, then the stored ones.
  std::vector<CompanyUser> get_users() const;
  // Replaces the user list as a whole (the users page edits a copy).
  void set_users(std::vector<CompanyUser> users);
  // A copy of the first user with exactly that id, or none.
  std::optional<CompanyUser> find_user(const std::string& id) const;
  // The name to show: for a built-in record its name translated once more,
  // for any other the stored name.
  static std::string user_display_name(const CompanyUser& user);
  // The display name of the first user with that id; none when no user has it.
  std::optional<std::string> get_user_full_name(const std::string& id) const;
  // Whether user passes the access list ids (CompanyAccessSnapshot::is_user_allowed).
  bool is_user_allowed(const std::string& user, const std::vector<std::string>& ids) const;

  // The id of the user working at this computer.
  std::string get_active_user() const;
  void set_active_user(std::string id);
  // Whether the two-way sync checks each entry's access list against the
  // active user; not stored, set by the holder of the company's policy.
  bool is_user_management_enabled() const;
  void set_user_management_enabled(bool enabled);
  // A copy of the users, the active user and the flag, taken at one moment.
  CompanyAccessSnapshot get_access_snapshot() const;

  // The company logo drawn over exported and shown images.
  CompanyLogoSettings get_logo() const;
  void set_logo(const CompanyLogoSettings& logo);

  // Users entered with read and write rights into folders made directly in the library root.
  std::vector<std::string> top_level_directory_users;
  // What moving entries into a folder does with their access lists.
  AdaptAccessMode adapt_access_when_moving_in_folder = AdaptAccessMode::Ask;

  // --- rules, set by the holder of the company's policy
  // The list of action: 0 add-folder, 2 delete-anything, any other add-image.
  std::vector<PathPattern>& permissions_for(CompanyAction action);
  // Empties the list of action.
  void clear_permissions(CompanyAction action);
  // Appends a rule; later rules take precedence over earlier ones.
  void add_permission(CompanyAction action, bool allowed, const std::string& pattern);
  // The policy document: {"add-folder": [...], "add-image": [...],
  // "delete-anything": [...]}, each rule {"allowed": true} only when true and
  // {"pattern": ...} only when it is not "**"; empty lists are left out.
  nlohmann::json permissions_to_json() const;
  // The same as compact JSON text.
  std::string permissions_to_json_text() const;
  // Replaces all three lists by the document's. A member that is no array
  // leaves its list empty; a rule that is no object, or whose "allowed" or
  // "pattern" has another type, refuses everywhere (allowed false, pattern
  // "**"). Returns the recorded problems, empty when there were none.
  VNErrorPtr permissions_from_json(const nlohmann::json& document);
  // permissions_from_json of a JSON text. A text that does not parse changes
  // no list and gives the parse error.
  VNErrorPtr permissions_from_json_text(const std::string& text);

  // --- checks of a library entry, normally a folder
  // Whether a folder may be created in entity, an image added to it, or
  // anything deleted from it. With no rules the answer is yes; when the
  // entity's policy path cannot be computed it is no.
  bool may_add_folder(const std::shared_ptr<DataEntity>& entity);
  bool may_add_image(const std::shared_ptr<DataEntity>& entity);
  bool may_delete(const std::shared_ptr<DataEntity>& entity);
  // The answer of rules for entity: the last rule whose pattern matches the
  // whole policy path decides; fallback when none does or the list is empty
  // (then the path is not computed); no when the path cannot be computed.
  bool check_permission(const std::shared_ptr<DataEntity>& entity, std::vector<PathPattern>& rules, bool fallback);

 protected:
  // Replaces the users and the active user in one step, so that the sync
  // thread never sees the one without the other.
  void assign_users(std::vector<CompanyUser> users, std::string active_user);

 private:
  const std::vector<PathPattern>& rules_of(CompanyAction action) const;

  mutable std::mutex mutex_;
  std::vector<CompanyUser> users_;
  std::string active_user_ = "nobody";
  bool user_management_enabled_ = false;
  CompanyLogoSettings logo_;

  std::vector<PathPattern> add_folder_rules_;
  std::vector<PathPattern> add_image_rules_;
  std::vector<PathPattern> delete_anything_rules_;
};
