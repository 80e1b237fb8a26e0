// The free-hand element as the editing core's tables know it.

#include "base/core/CoreConfig.h"
#include "editcore/element/ElementKind.h"
#include "editcore/elements/freehand/GFreehand.h"
#include "editcore/elements/freehand/Interaction_NewFreehand.h"

ElementKind GFreehand::kind() {
  ElementKind kind;
  kind.class_name = "freehand";
  kind.create = [] { return std::make_shared<GFreehand>(); };
  kind.prototypes = {{"freehand", kind.create}};
  kind.tools = {{ToolType_Freehand, Interaction_NewFreehand::maker()}};
  return kind;
}
