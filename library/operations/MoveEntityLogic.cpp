/*
 * Moves one entity into another folder and announces its new path. The entity must be set before
 * do_move, which uses it unchecked.
 */
#include "library/operations/MoveEntityLogic.h"

#include <utility>

#include "base/core/Path.h"
#include "base/locks/ChangeOperation.h"
#include "library/storage/DataEntity.h"
#include "library/storage/ImageLibrary.h"
#include "library/storage/RemnantSweep.h"
#include "library/storage/VNError_Entity_CannotMove.h"

void MoveEntityLogic::set_up(std::shared_ptr<DataEntity> e, const std::string& target) {
  entity = std::move(e);
  target_folder_path = target;
}

VNErrorPtr MoveEntityLogic::do_move() {
  const Path target(target_folder_path);
  // Kept by value, because the error and the notification need the old path after the move.
  const Path old_path = entity->get_path();
  // An entity of /a moved to /a succeeds here, with no sweep and no notification.
  if (old_path.get_parent() == target) return nullptr;
  RemnantSweep::sweep_folder(old_path.get_parent());
  RemnantSweep::sweep_folder(target);
  if (VNErrorPtr err = entity->move_to(target, conflict_mode))
    return VNError_Entity_CannotMove::with_cause(std::make_shared<VNError_Entity_CannotMove>(old_path.to_string()),
                                                 err);
  // The path is read again after the move, so listeners get the entity's present place.
  ChangeOperation op(entity->get_path().to_string(),
                     entity->is_data_bundle() ? ChangeOperation::data_bundle : ChangeOperation::project_folder,
                     ChangeOperation::path_changed, "MoveEntityLogic::do_move");
  op.old_path = old_path.to_string();
  ChangeOperation copy(op);
  ImageLibrary::broadcast_entity_operation_notification(copy);
  return nullptr;
}
