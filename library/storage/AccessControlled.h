#pragma once
// Anything that holds an access list; the access-list operations work through
// these two calls only.

#include "library/storage/AccessRights.h"

class AccessControlled {
 public:
  virtual ~AccessControlled();

  // Replaces the access list (what is kept and whether it is saved is up to the holder).
  virtual void set_access_rights(const AccessRights& rights) = 0;
  // The current access list.
  virtual const AccessRights& get_access_rights() = 0;
};
