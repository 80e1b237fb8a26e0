#include "desktop/style/StyleWidget_Color_Interface_LabelBkg.h"

#include "editcore/labels/Label_TextBase.h"
#include "editcore/undo/UndoOp.h"

ElementColor StyleWidget_Color_Interface_LabelBkg::get_color() {
  if (label_->get_background_mode() != Label_TextBase::BackgroundMode_SolidRectangle)
    return StyleWidget_Color::transparent();
  return label_->get_background_color();
}

ColorKind StyleWidget_Color_Interface_LabelBkg::get_kind() {
  return label_->is_automatic_background_color() ? ColorKind_Automatic : ColorKind_Custom;
}

void StyleWidget_Color_Interface_LabelBkg::set_color(const ElementColor& color) {
  UndoOp step = label_->begin_undo_step("stylewidget-bkg:set-color", 1);
  const bool shown = label_->get_background_mode() == Label_TextBase::BackgroundMode_SolidRectangle;
  const bool automatic = label_->is_automatic_background_color();
  // The mode keeps no step of its own: the verdict is this step's.
  if (color == StyleWidget_Color::transparent()) {
    step.set_changed(shown || automatic);
    label_->set_background_mode(Label_TextBase::BackgroundMode_None);
    label_->set_automatic_background_color(false);
    return;
  }
  step.set_changed(!shown || automatic || label_->get_chosen_background_color() != color);
  label_->set_background_mode(Label_TextBase::BackgroundMode_SolidRectangle);
  label_->set_automatic_background_color(false);
  label_->set_background_color(color);
}

void StyleWidget_Color_Interface_LabelBkg::set_kind(ColorKind kind) {
  if (kind != ColorKind_Automatic) return;
  UndoOp step = label_->begin_undo_step("stylewidget-bkg:set-mode", 1);
  step.set_changed(!label_->is_automatic_background_color() ||
                   label_->get_background_mode() != Label_TextBase::BackgroundMode_SolidRectangle);
  label_->set_automatic_background_color(true);
  label_->set_background_mode(Label_TextBase::BackgroundMode_SolidRectangle);
}
