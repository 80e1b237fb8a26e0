#include "cloud/sync/SyncEnumNames.h"

// The name at index value of names, or null outside it.
template <std::size_t N>
static const char* sync_enum_name(const char* const (&names)[N], int32_t value) {
  if (value < 0 || static_cast<std::size_t>(value) >= N) return nullptr;
  return names[value];
}

std::string to_string(SyncAction action) {
  static const char* const names[] = {"NOP",         "PULL_NEW",     "PULL_UPDATE",  "PUSH_NEW",
                                      "PUSH_UPDATE", "DELETE_LOCAL", "DELETE_REMOTE"};
  const char* name = sync_enum_name(names, static_cast<int32_t>(action));
  return name ? name : "unknown";
}

std::ostream& operator<<(std::ostream& out, SyncAction action) { return out << to_string(action); }

std::ostream& operator<<(std::ostream& out, SyncEntityChange change) {
  static const char* const names[] = {"N/A", "DELETED", "IDLE", "MODIFIED", "NEW"};
  if (const char* name = sync_enum_name(names, static_cast<int32_t>(change))) out << name;
  return out;
}

std::ostream& operator<<(std::ostream& out, SyncActionDanger danger) {
  static const char* const names[] = {"NO", "SAFE", "UPDATE", "CONFLICT"};
  if (const char* name = sync_enum_name(names, static_cast<int32_t>(danger))) out << name;
  return out;
}
