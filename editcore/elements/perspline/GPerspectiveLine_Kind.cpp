// The perspective line as the editing core's tables know it.

#include "base/core/CoreConfig.h"
#include "editcore/element/ElementKind.h"
#include "editcore/elements/perspline/GPerspectiveLine.h"
#include "editcore/elements/perspline/Interaction_NewLTRef.h"

// Describes the line to the editing core: one factory, set first because the prototype copies it,
// creates the object, and Interaction_NewLTRef supplies the tool's interaction.
ElementKind GPerspectiveLine::kind() {
  ElementKind kind;
  kind.class_name = "perspective-line";
  kind.create = [] { return std::make_shared<GPerspectiveLine>(); };
  kind.prototypes = {{"perspective-line", kind.create}};
  kind.tools = {{ToolType_PerspLine, Interaction_NewLTRef::maker()}};
  return kind;
}
