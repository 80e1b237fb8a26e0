// What a text label does with its edit-text interaction, defined beside the
// interaction (the labels come before the interactions).

#include <memory>
#include <vector>

#include "editcore/interaction/InteractionEntry.h"
#include "editcore/interaction/Interaction_EditText.h"
#include "editcore/labels/Label_TextBase.h"

void Label_TextBase::pass_capsule_to_edit_text() {
  Interaction_EditText* edit = parent_edit_text_ ? parent_edit_text_ : own_edit_text_.get();
  if (edit) edit->set_capsule(capsule_radius_, capsule_p0_, capsule_p1_);
}

void Label_TextBase::collect_interactions(std::vector<InteractionEntry>& entries) {
  if (is_hidden()) return;
  if (parent_edit_text_) entries.emplace_back(static_cast<Interaction*>(parent_edit_text_));
  else if (own_edit_text_) entries.emplace_back(std::weak_ptr<Interaction>(own_edit_text_));
}
