#pragma once
// Moves one library entry into another project folder and tells the library's
// listeners where it went, so that path locks, queued renders, the browser and
// the sync state follow it. Takes no lock and checks no rights: its caller does.

#include <cstdint>
#include <memory>
#include <string>

#include "base/core/VNError.h"

class DataEntity;

class MoveEntityLogic {
 public:
  // Stores the entity and the destination folder (Path text), replacing earlier ones.
  void set_up(std::shared_ptr<DataEntity> entity, const std::string& target_folder_path);
  // Moves the entity; nothing happens and nothing is sent when it already
  // lies in the target folder. A failure is VNError_Entity_CannotMove naming
  // the old path, with the entity's own move error as its one cause.
  VNErrorPtr do_move();

  std::shared_ptr<DataEntity> entity;
  std::string target_folder_path;
  // Passed to DataEntity::move_to: what a name already taken in the target does.
  int32_t conflict_mode = 0;
};
