#include "editcore/elements/textbox/Interaction_NewText.h"

#include <cmath>

#include "editcore/document/ImageSettings.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/elements/textbox/GText.h"
#include "editcore/prefs/CorePrefs_DrawingTools.h"
#include "editcore/prefs/EditCorePreferences.h"

namespace {

// Copy mask of the default style every new element takes.
constexpr uint32_t kDefaultStyleCopyMask = 1790;

bool finite(const GPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

Interaction_NewText::Interaction_NewText(bool multiple) : multiple_(multiple) {}

Interaction_NewText::~Interaction_NewText() { undo_op_.close(); }

ToolStarterMakers::Maker Interaction_NewText::maker() {
  return [](const ToolStarterMakers::Arguments& arguments) -> std::shared_ptr<Interaction> {
    return std::make_shared<Interaction_NewText>(arguments.keep_armed);
  };
}

void Interaction_NewText::touchDown(const Touch& touch) {
  if (state_ != InteractionState::Inactive || !editcore_ || !finite(touch.image_position)) return;
  EditCore& core = *editcore_;
  undo_op_ = core.get_undo_history().begin_step(false, "new-gtext", nullptr);
  // The new box's own steps stay quiet: placing it is one step, or none.
  UndoOp quiet = core.get_undo_history().suppress();
  new_text_ = std::make_shared<GText>();
  new_text_->setEditCore(&core);
  if (auto prototype = core.get_element_prototypes().get("text"))
    new_text_->copy_settings_from(prototype, kDefaultStyleCopyMask, {});
  new_text_->set_border_margin_mode(GText::margin_relative);
  core.get_image_settings().apply_to_element(new_text_);
  new_text_->set_point(GText::kPointCenter, touch.image_position);
  new_text_->set_point(1, touch.image_position);
  state_ = InteractionState::Ready;
  touch_id_ = touch.id;
  core.add_element(new_text_);
  core.needsRedraw(1);
}

TouchIdSet Interaction_NewText::activate() {
  state_ = InteractionState::Active;
  return make_touch_id_set(touch_id_);
}

void Interaction_NewText::touchMove(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_ || !editcore_ || !new_text_) return;
  if (!finite(touch.image_position)) return;
  // The arrow's tip stays at the press: moving pulls the box away from it.
  UndoOp quiet = editcore_->get_undo_history().suppress();
  new_text_->set_point(GText::kPointCenter, touch.image_position);
  editcore_->needsRedraw(1);
}

void Interaction_NewText::touchUp(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_ || !editcore_ || !new_text_) return;
  EditCore& core = *editcore_;
  std::shared_ptr<GText> text = std::move(new_text_);
  const int32_t id = core.get_unused_element_id();
  text->set_id(id);
  const int32_t opening = EditCorePreferences::drawing_tools_prefs().text_entry_opening;
  if (opening == TextEntryOpening_Always || (opening == TextEntryOpening_IfMultiple && multiple_))
    if (EditCoreUIControl* ui = core.get_ui_control()) ui->open_text_entry(id);
  undo_op_.set_changed(true);
  undo_op_.close();
  state_ = InteractionState::Inactive;
  core.needsRedraw(1);
  core.new_element_finished(id);
}

void Interaction_NewText::touchCancel(const Touch& touch) {
  if (state_ == InteractionState::Inactive || !editcore_) return;
  // A cancel of any touch removes the box being placed; the tool then ends
  // and never works on the removed box again.
  if (new_text_) editcore_->remove_element(new_text_);
  new_text_.reset();
  (void)touch;
  deactivate();
}

void Interaction_NewText::settle_drawing() {
  // A box left in the document (Escape or a tool change while placing it)
  // stays there; the document changed, so the step is recorded.
  const bool placed = new_text_ && editcore_ && editcore_->get_element_by_id(new_text_->get_id()) == new_text_;
  new_text_.reset();
  undo_op_.set_changed(placed);
  undo_op_.close();
}
