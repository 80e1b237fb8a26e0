// The document's implicit reference: found, added, removed and brought up to
// date with its background. With the kind, so that the document never names
// the class.

#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/elements/implicitref/GImplicitRef.h"

bool EditCore::has_implicit_reference() { return get_implicit_reference() != nullptr; }

std::shared_ptr<GImplicitRef> EditCore::get_implicit_reference() const {
  for (const auto& e : elements_)
    if (auto r = std::dynamic_pointer_cast<GImplicitRef>(e)) return r;
  return nullptr;
}

std::shared_ptr<GElement> EditCore::add_implicit_reference() {
  UndoOp step = undo_history_.begin_step(true, "add-implicit-ref", nullptr);
  step.set_changed(true);
  auto reference = std::make_shared<GImplicitRef>();
  reference->setEditCore(this);
  add_element(reference);
  if (ui_control_) ui_control_->implicit_reference_changed(EditCoreUIControl::ImplicitReference_Added);
  step.close();
  return reference;
}

void EditCore::remove_implicit_reference() {
  const std::shared_ptr<GImplicitRef> reference = get_implicit_reference();
  if (!reference) return;
  UndoOp step = undo_history_.begin_step(true, "remove-implicit-ref", nullptr);
  step.set_changed(true);
  const int32_t id = reference->get_id();
  const std::vector<std::shared_ptr<GElement>> elements = elements_;
  for (const auto& e : elements)
    if (e != reference && e->get_reference_id() == id) detach_from_reference(e);
  remove_element(reference);
  if (ui_control_) ui_control_->implicit_reference_changed(EditCoreUIControl::ImplicitReference_Removed);
  step.close();
}

void EditCore::update_implicit_reference() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // A document may hold more than one (a duplicate, a paste): each takes the
  // scale, as each does when the document is read again.
  std::vector<std::shared_ptr<GImplicitRef>> references;
  for (const auto& e : elements_)
    if (auto r = std::dynamic_pointer_cast<GImplicitRef>(e)) references.push_back(r);
  for (const auto& reference : references) {
    reference->update_from_image();
    notify_reference_changed(reference->get_id());
  }
}
