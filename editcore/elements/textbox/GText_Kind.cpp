// The text box as the editing core's tables know it.

#include "base/core/CoreConfig.h"
#include "editcore/element/ElementKind.h"
#include "editcore/elements/textbox/GText.h"
#include "editcore/elements/textbox/Interaction_NewText.h"

ElementKind GText::kind() {
  ElementKind kind;
  kind.class_name = "textbox";
  kind.create = [] { return std::make_shared<GText>(); };
  kind.prototypes = {{"text", kind.create}};
  kind.tools = {{ToolType_TextNote, Interaction_NewText::maker()}};
  return kind;
}
