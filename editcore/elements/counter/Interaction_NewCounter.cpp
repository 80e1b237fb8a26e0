/*
 * Places one counter per press: touchDown builds it, styles it, adds it to the EditCore and
 * numbers it, then passes it to the base class with placed. touchUp completes the placement,
 * unregisters the tool and may add a results list.
 */
#include "editcore/elements/counter/Interaction_NewCounter.h"

#include "editcore/document/ImageSettings.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/counter/GCounter.h"

Interaction_NewCounter::Interaction_NewCounter() : Interaction_PlaceElement(0) {}

void Interaction_NewCounter::touchDown(const Touch& touch) {
  if (!begin_placement(touch, "new-counter")) return;
  EditCore& core = *editcore_;
  // Styling, numbering and adding are the placement itself: the release or
  // a deactivation decides the step, and a cancelled press leaves none.
  UndoOp quiet = core.get_undo_history().suppress();

  const auto counter = std::make_shared<GCounter>();
  // Later copies override earlier ones: prototype, image settings, then the dialog's template if
  // there is one.
  counter->copy_settings_from(core.get_element_prototypes().get("counter"), GCounter::kPrototypeFlags, {});
  core.get_image_settings().apply_to_element(counter);
  if (template_counter_) counter->copy_settings_from(template_counter_, GCounter::kTemplateFlags, {});
  counter->setEditCore(&core);

  counter->add_snap_elements(snap_list_, 0);
  counter->set_point(0, snapped_press(touch));

  counter->set_id(core.get_unused_element_id());
  core.add_element(counter);
  // Has to follow add_element, since group operations visit other members only for a listed
  // counter.
  counter->on_added();
  const std::vector<std::shared_ptr<GCounter>> others = counter->get_group_members(false);
  // Comes last, so an existing group's look wins over the template's.
  if (!others.empty()) counter->copy_settings_from(others.front(), GCounter::kGroupLookFlags, {});
  quiet.close();
  placed(touch, counter);
}

void Interaction_NewCounter::touchUp(const Touch& touch) {
  if (!is_placing_release(touch)) return;
  EditCore& core = *editcore_;
  finish_placement(true);
  core.unregister_interaction(this, false);
  // The image's first counter brings a results list, unless it has one.
  int counters = 0;
  const std::vector<std::shared_ptr<GElement>> elements = core.get_elements();
  for (const auto& e : elements) {
    if (e->get_class_name() == "results-list") return;
    if (std::dynamic_pointer_cast<GCounter>(e)) ++counters;
  }
  // The count includes the counter just placed, so 1 means it is the first.
  if (counters == 1) core.add_results_list_in_corner();
}
