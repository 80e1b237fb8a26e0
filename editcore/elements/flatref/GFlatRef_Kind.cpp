// The flat reference as the editing core's tables know it.

#include "base/core/CoreConfig.h"
#include "editcore/element/ElementKind.h"
#include "editcore/elements/flatref/GFlatRef.h"
#include "editcore/elements/flatref/Interaction_NewFlatRef.h"

ElementKind GFlatRef::kind() {
  ElementKind kind;
  kind.class_name = "flatref";
  kind.create = [] { return std::make_shared<GFlatRef>(); };
  kind.prototypes = {{"flatref", kind.create}};
  kind.tools = {{ToolType_FlatRef, Interaction_NewFlatRef::maker()}};
  return kind;
}
