// The text box as the editing core's tables know it.

#include "editcore/element/ElementKind.h"
#include "editcore/elements/textbox/GText.h"

ElementKind GText::kind() {
  ElementKind kind;
  kind.class_name = "textbox";
  kind.create = [] { return std::make_shared<GText>(); };
  kind.prototypes = {{"text", kind.create}};
  return kind;
}
