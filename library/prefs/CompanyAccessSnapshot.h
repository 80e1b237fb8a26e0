#pragma once
// A copy of what the two-way sync reads of the company group on its own
// thread: the users, the active user and whether user management is on.

#include <string>
#include <vector>

#include "library/prefs/CompanyUser.h"

struct CompanyAccessSnapshot {
  std::vector<CompanyUser> users;
  std::string active_user;
  bool user_management_enabled = false;

  // Whether user passes the access list ids: a user record with that id
  // (the first one) that may access all images, "anybody" in the list, or
  // the id itself in the list. Ids are compared byte for byte.
  bool is_user_allowed(const std::string& user, const std::vector<std::string>& ids) const {
    return is_user_allowed(users, user, ids);
  }
  // The same over a list of user records.
  static bool is_user_allowed(const std::vector<CompanyUser>& users, const std::string& user,
                              const std::vector<std::string>& ids);
};
