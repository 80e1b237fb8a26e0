// The rectangle reference as the editing core's tables know it.

#include "base/core/CoreConfig.h"
#include "editcore/element/ElementClassTable.h"
#include "editcore/element/ElementKind.h"
#include "editcore/elements/rectref/GRectRef.h"
#include "editcore/elements/rectref/Interaction_NewRect.h"

// Describes the class in one ElementKind: name, factory, default prototype and tool.
// register_class reads the name, factory and tools back from kind(), so a new tool added to
// kind.tools is registered without further change.
ElementKind GRectRef::kind() {
  ElementKind kind;
  kind.class_name = "rectangle-reference";
  kind.create = [] { return std::make_shared<GRectRef>(); };
  kind.prototypes = {{"rectref", kind.create}};
  kind.tools = {{ToolType_RectRef, Interaction_NewRect::maker()}};
  return kind;
}

void GRectRef::register_class() {
  const ElementKind rect = kind();
  ElementClassTable::register_class(rect.class_name, rect.create);
  for (const auto& [type, maker] : rect.tools) ToolStarterMakers::set_maker(type, maker);
}
