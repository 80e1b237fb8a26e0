#pragma once
// The planned steps of a sync run and how the action pool rates them, with
// their names for diagnostic output and progress texts.
#include <cstdint>
#include <ostream>
#include <string>

// The step a sync run takes for one entry; also carried by queued signals.
enum class SyncAction : int32_t {
  NOP = 0,
  PULL_NEW = 1,
  PULL_UPDATE = 2,
  PUSH_NEW = 3,
  PUSH_UPDATE = 4,
  DELETE_LOCAL = 5,
  DELETE_REMOTE = 6,
};

// How an entry changed on one side since the last sync.
enum class SyncEntityChange : int32_t {
  NA = 0,
  DELETED = 1,
  IDLE = 2,
  MODIFIED = 3,
  NEW = 4,
};

// How risky a planned action is.
enum class SyncActionDanger : int32_t {
  NO = 0,
  SAFE = 1,
  UPDATE = 2,
  CONFLICT = 3,
};

// The action's name ("PULL_NEW"), "unknown" for a value outside the list;
// "SyncAction:" + the name is the message id of its progress text.
std::string to_string(SyncAction action);
// Writes to_string(action).
std::ostream& operator<<(std::ostream& out, SyncAction action);
// Writes the change's name ("N/A" for NA); nothing for a value outside the list.
std::ostream& operator<<(std::ostream& out, SyncEntityChange change);
// Writes the danger's name; nothing for a value outside the list.
std::ostream& operator<<(std::ostream& out, SyncActionDanger danger);
