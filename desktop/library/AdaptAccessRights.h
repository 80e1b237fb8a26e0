#pragma once
// Brings the access list of a moved entry, and of everything inside a moved
// folder, in line with the folder it was moved into.

#include <memory>

#include "library/storage/AccessRights.h"

class DataEntity;

// mode is an AdaptAccessMode value: 1 replaces each list by rights (stored
// only where it differs), 2 merges rights into each list; any other mode
// changes nothing. A folder whose content cannot be listed keeps the lists
// below it unchanged, without a message.
void adapt_access_rights(const std::shared_ptr<DataEntity>& entity, int mode, const AccessRights& rights);
