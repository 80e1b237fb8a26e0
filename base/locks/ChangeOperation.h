#pragma once
// One change of the image library on disk, as its listeners hear of it.
// A plain value: senders build it, copy it and hand the copy to the library.

#include <cstdint>
#include <string>
#include <utility>

class ChangeOperation {
 public:
  // Which kind of entity changed.
  enum EntityKind : int32_t { project_folder = 0, data_bundle = 1 };
  // What happened to it.
  enum Kind : int32_t {
    created = 0,            // a new entity exists at path, complete on disk
    will_mark_deleted = 1,  // about to be marked as deleted
    marked_deleted = 2,     // marked as deleted, still on disk
    will_delete = 3,        // about to be removed from disk
    deleted = 4,            // removed from disk
    path_changed = 5,       // moved or renamed: now at path, before at old_path
    metadata_changed = 6,   // title or number changed, the path did not
    content_changed = 7,    // annotation or description file rewritten
    thumbnail_ready = 8,    // a thumbnail of the bundle at path was rendered
    thumbnail_failed = 9,   // rendering the bundle's thumbnail failed
  };

  // old_path stays empty; senders of path_changed assign it afterwards.
  ChangeOperation(std::string path, int32_t entity_kind, int32_t operation, std::string origin)
      : entity_kind(entity_kind), operation(operation), path(std::move(path)), origin(std::move(origin)) {}
  ChangeOperation(const ChangeOperation&) = default;
  ~ChangeOperation() = default;

  int32_t entity_kind;  // an EntityKind
  int32_t operation;    // a Kind
  std::string path;      // the entity's library path; for path_changed the new one
  std::string old_path;  // for path_changed the path before; empty otherwise
  std::string origin;    // tag of the sending operation, informative only
};
