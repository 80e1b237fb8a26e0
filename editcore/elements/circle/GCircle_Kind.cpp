// The circle as the editing core's tables know it.

#include "base/core/CoreConfig.h"
#include "editcore/element/ElementKind.h"
#include "editcore/elements/circle/GCircle.h"
#include "editcore/elements/circle/Interaction_NewCircle.h"

ElementKind GCircle::kind() {
  ElementKind kind;
  kind.class_name = "circle";
  kind.create = [] { return std::make_shared<GCircle>(); };
  kind.prototypes = {{"circle", kind.create}};
  kind.tools = {{ToolType_Circle, Interaction_NewCircle::maker()}};
  return kind;
}
