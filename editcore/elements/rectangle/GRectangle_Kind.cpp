// The measured rectangle as the editing core's tables know it.

#include "base/core/CoreConfig.h"
#include "editcore/element/ElementClassTable.h"
#include "editcore/element/ElementKind.h"
#include "editcore/elements/rectangle/GRectangle.h"
#include "editcore/elements/rectangle/Interaction_NewRectangle.h"

// Gathers the class name, the factory, the prototype and the tool maker in one record, with the
// same factory for class and prototype; register_class() takes the class and its tool from that
// record, so a change here reaches both tables.
ElementKind GRectangle::kind() {
  ElementKind kind;
  kind.class_name = "rectangle-measure";
  kind.create = [] { return std::make_shared<GRectangle>(); };
  kind.prototypes = {{"rectangle", kind.create}};
  kind.tools = {{ToolType_Rectangle, Interaction_NewRectangle::maker()}};
  return kind;
}

void GRectangle::register_class() {
  const ElementKind rectangle = kind();
  ElementClassTable::register_class(rectangle.class_name, rectangle.create);
  for (const auto& [type, maker] : rectangle.tools) ToolStarterMakers::set_maker(type, maker);
}
