#include "editcore/elements/resultslist/Interaction_NewResultsList.h"

#include "editcore/document/ImageSettings.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/resultslist/GResultsList.h"

namespace {

// Every style setting of the prototype, not its anchor.
constexpr uint32_t kListPrototypeFlags = 1790;

}  // namespace

Interaction_NewResultsList::Interaction_NewResultsList() : Interaction_PlaceElement(1) {}

void Interaction_NewResultsList::touchDown(const Touch& touch) {
  if (!begin_placement(touch, "new-results-list")) return;
  EditCore& core = *editcore_;
  // Styling and adding are the placement itself: the release or a
  // deactivation decides the step, and a cancelled press leaves none.
  UndoOp quiet = core.get_undo_history().suppress();

  const auto list = std::make_shared<GResultsList>();
  list->setEditCore(&core);
  list->copy_settings_from(core.get_element_prototypes().get("results-list"), kListPrototypeFlags, {});
  core.get_image_settings().apply_to_element(list);

  // The other elements' corners, outlines and intersections: a list
  // offers nothing to snap to itself, but it is placed onto the others.
  snap_list_.clear();
  snap_list_.add_object_corner_snaps(core, list.get());
  snap_list_.add_object_outline_snaps(core, list.get(), 0, false, GPoint());
  snap_list_.add_circle_outline_snaps(core, list.get());
  snap_list_.add_intersections();
  list->set_point(0, snapped_press(touch));

  list->set_id(core.get_unused_element_id());
  core.add_element(list);
  quiet.close();
  placed(touch, list);
}

void Interaction_NewResultsList::touchUp(const Touch& touch) {
  if (is_placing_release(touch)) finish_placement(false);
}
