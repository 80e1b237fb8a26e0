// The area as the editing core's tables know it.

#include "base/core/CoreConfig.h"
#include "editcore/element/ElementKind.h"
#include "editcore/elements/area/GArea.h"
#include "editcore/elements/area/Interaction_NewArea.h"

ElementKind GArea::kind() {
  ElementKind kind;
  kind.class_name = "area";
  kind.create = [] { return std::make_shared<GArea>(); };
  kind.prototypes = {{"area", kind.create}};
  kind.tools = {{ToolType_Area, Interaction_NewArea::maker()}};
  return kind;
}
