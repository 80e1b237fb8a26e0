#pragma once
// One user or role of the company's user list.

#include <string>

struct CompanyUser {
  std::string id;                     // compared byte for byte
  std::string full_name;              // as stored; a message id for the built-in records
  bool builtin = false;               // one of "admin", "nobody", "anybody"; never stored
  bool access_all_images = false;     // passes every access list
  bool may_modify_user_list = false;  // stored with the record; nothing checks it

  bool operator==(const CompanyUser& o) const {
    return id == o.id && full_name == o.full_name && builtin == o.builtin &&
           access_all_images == o.access_all_images && may_modify_user_list == o.may_modify_user_list;
  }
  bool operator!=(const CompanyUser& o) const { return !(*this == o); }
};
