#pragma once
// The text the company's path rules are matched against: the titles of a
// library entry and the folders above it up to the library root, joined by
// "/", each "/" inside a title written "-". The root itself gives "".

#include <memory>
#include <optional>
#include <string>

class DataEntity;
class Path;

// The policy path of entity in the installed image library. None (reported
// to the crash log) when there is no entity or no library, or when a folder
// on the way up cannot be opened: the checks then refuse.
std::optional<std::string> entity_policy_path(const std::shared_ptr<DataEntity>& entity);
// The same below the library root root. An entity outside the root gives
// its own title alone.
std::optional<std::string> entity_policy_path(const std::shared_ptr<DataEntity>& entity, const Path& root);
