#include "desktop/style/StyleWidget_Color_Interface_LabelFgr.h"

#include "editcore/labels/Label_TextBase.h"
#include "editcore/undo/UndoOp.h"

ElementColor StyleWidget_Color_Interface_LabelFgr::get_color() { return label_->get_text_color(); }

ColorKind StyleWidget_Color_Interface_LabelFgr::get_kind() {
  return label_->is_automatic_text_color() ? ColorKind_MasterColor : ColorKind_Custom;
}

void StyleWidget_Color_Interface_LabelFgr::set_color(const ElementColor& color) {
  UndoOp step = label_->begin_undo_step("stylewidget-fgr:set-color", 1);
  label_->set_automatic_text_color(false);
  label_->set_text_color(color);
}

void StyleWidget_Color_Interface_LabelFgr::set_kind(ColorKind kind) {
  if (kind == ColorKind_MasterColor) label_->set_automatic_text_color(true);
}
