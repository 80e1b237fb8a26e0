#pragma once
// One change of the image library on disk, as its listeners hear of it.

#include <string>
#include <utility>

class ChangeOperation {
 public:
  // Entity kinds.
  static constexpr int kProjectFolder = 0;
  static constexpr int kDataBundle = 1;
  // Operation kind: the entity was removed from disk.
  static constexpr int kRemoved = 4;
  // Operation kind: the entity's path changed (renamed or moved); path is the
  // new path and the second path the old one.
  static constexpr int kPathChanged = 5;
  // Operation kind: the content of the entity was modified.
  static constexpr int kModified = 7;

  ChangeOperation() = default;
  ChangeOperation(int entity_kind, int operation_kind, std::string path, std::string second_path,
                  std::string sender)
      : entity_kind(entity_kind),
        operation_kind(operation_kind),
        path(std::move(path)),
        second_path(std::move(second_path)),
        sender(std::move(sender)) {}

  // The old path of a renamed or moved entity (a copy of the second path).
  std::string get_old_path() const { return second_path; }

  int entity_kind = 0;
  int operation_kind = 0;
  std::string path;         // the entity's path; for kPathChanged its new path
  std::string second_path;  // for kPathChanged the old path
  std::string sender;       // names the operation that sent it
};
