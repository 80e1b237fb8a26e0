// EditCore: attaching elements to references, the attach hints and
// reference change notices.

#include "base/core/TextLookup.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/element/GElement.h"
#include "editcore/labels/Label.h"
#include "editcore/units/Dimension.h"

void EditCore::attach_to_reference(const std::shared_ptr<GElement>& element, int32_t reference_id) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  UndoOp step = undo_history_.begin_step(false, "attach-to-reference", nullptr);
  // Said here: the element's own steps inside (its label finding nothing
  // new to show) would otherwise decide that nothing changed.
  step.set_changed(element->get_reference_id() != reference_id);
  element->set_reference_id(reference_id);
  element->needs_redraw();
  attach_mode = AttachMode_Normal;
  if (ui_control_) ui_control_->attach_mode_ended(true);
  step.close();
}

uint8_t EditCore::attach_hint_for_element(const std::shared_ptr<GElement>& element) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (elements_.empty() || !element) return AttachHint_NoReference;
  int references = 0;
  std::shared_ptr<GElement> last_reference;
  for (const auto& e : elements_) {
    if (!e->is_reference()) continue;
    ++references;
    last_reference = e;
  }
  if (references == 0) return AttachHint_NoReference;
  if (references == 1 && last_reference != element && element->can_attach_to_reference()) {
    // One undo step, so that the history and the saved state see the change.
    attach_to_reference(element, last_reference->get_id());
    return AttachHint_AttachedToSingle;
  }
  if (element->is_reference()) {
    for (const auto& e : elements_) {
      if (e != element && e->can_attach_to_reference()) {
        attach_mode = AttachMode_AttachToActive;
        needsRedraw(1);
        return AttachHint_ClickElements;
      }
    }
    return AttachHint_NoElementForReference;
  }
  attach_mode = AttachMode_AttachActive;
  needsRedraw(1);
  return AttachHint_ClickReference;
}

uint8_t EditCore::attach_hint_for_active_element() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return attach_hint_for_element(active_element);
}

std::string EditCore::attach_hint_text(uint8_t kind) {
  switch (kind) {
    case AttachHint_NoReference:
      return lookup_text("editor:attach:error_no_reference_to_attach_to");
    case AttachHint_NoElementForReference:
      return lookup_text("editor:attach:error_no_element_to_attach_to_reference");
    case AttachHint_AttachedToSingle:
      return lookup_text("editor:attach:info_element_has_been_attached_to_single_reference");
    case AttachHint_ClickReference:
      return lookup_text("editor:attach:hint_howto_attach_measure");
    case AttachHint_ClickElements:
      return lookup_text("editor:attach:hint_howto_attach_to_reference");
    default:
      return "";
  }
}

void EditCore::detach_from_reference(const std::shared_ptr<GElement>& element) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!element) return;
  // The element hears of the detachment once, whatever its id was.
  if (element->get_reference_id() != 0)
    element->set_reference_id(0);
  else
    element->on_reference_changed(0);
  if (ui_control_) ui_control_->active_element_updated();
}

void EditCore::detach_active_element() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!active_element) return;
  const std::shared_ptr<GElement> element = active_element;
  UndoOp step = undo_history_.begin_step(false, "attach-to-reference", nullptr);
  step.set_changed(element->get_reference_id() != 0);
  detach_from_reference(element);
  step.close();
}

void EditCore::attach_elements_to_new_reference(int32_t reference_id) {
  const std::vector<std::shared_ptr<GElement>> list = elements_;
  for (const auto& e : list) {
    if (e->is_reference() || e->get_reference_id() != 0) continue;
    bool qualifies = true;
    for (const auto& label : e->get_labels(kLabelTypeAny, false)) {
      const std::shared_ptr<Dimension> dimension = label->get_dimension(0);
      if (!dimension) continue;
      const bool fixed = dimension->value_is_master()
                             ? !dimension->get_value().undefined
                             : dimension->get_displayed_value().string_format != DisplayedValueStyle::Undefined;
      if (fixed) {
        qualifies = false;
        break;
      }
    }
    if (qualifies) e->set_reference_id(reference_id);
  }
}

void EditCore::notify_reference_changed(int32_t reference_id) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (reference_id == 0) return;
  const std::vector<std::shared_ptr<GElement>> list = elements_;
  for (const auto& e : list) e->on_reference_changed(reference_id);
}

int32_t EditCore::count_attachable_references() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!active_element) return 0;
  int32_t n = 0;
  for (const auto& e : elements_)
    if (e->is_reference() && e != active_element && active_element->can_attach_to_reference()) ++n;
  return n;
}

int32_t EditCore::get_attach_state() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!active_element) return 0;
  if (active_element->get_reference_id() != 0) return 2;
  return count_attachable_references() > 0 ? 1 : 0;
}

void EditCore::set_attach_hint_shown(bool shown) {
  if (attach_hint_shown_ == shown) return;
  attach_hint_shown_ = shown;
  if (ui_control_) ui_control_->attach_hint_state_changed();
}
