// EditCore: the results list put into the image's corner.

#include "editcore/document/ImageSettings.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/resultslist/GResultsList.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"

// Puts a new results list with its bottom-right corner on that of a bounded background, as one
// undo step, and does nothing otherwise.
void EditCore::add_results_list_in_corner() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const std::shared_ptr<GLBackgroundImage> background = get_background();
  // An unbounded canvas has no corner.
  if (!background || !background->is_bounded()) return;
  const BoundingBox r = background->get_extent();
  const GPoint corner(r.x + r.width, r.y + r.height);
  UndoOp step = undo_history_.begin_step(false, "new-results-list-in-corner", nullptr);
  auto list = std::make_shared<GResultsList>();
  list->setEditCore(this);
  // 1790 has bit 1 clear and bits 2, 4 and 8 set: the prototype's style is copied, its anchor is
  // not.
  list->copy_settings_from(get_element_prototypes().get("results-list"), 1790, {});
  get_image_settings().apply_to_element(list);
  list->set_anchor(corner);
  list->set_id(get_unused_element_id());
  add_element(list);
  step.set_changed(true);
  step.close();
}
