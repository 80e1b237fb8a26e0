// The area as the editing core's tables know it.

#include "editcore/element/ElementKind.h"
#include "editcore/elements/area/GArea.h"

ElementKind GArea::kind() {
  ElementKind kind;
  kind.class_name = "area";
  kind.create = [] { return std::make_shared<GArea>(); };
  kind.prototypes = {{"area", kind.create}};
  return kind;
}
