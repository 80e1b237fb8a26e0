// The implicit reference as the editing core's tables know it: no tool
// makes one, the document adds it for a background that knows its scale.

#include "editcore/element/ElementKind.h"
#include "editcore/elements/implicitref/GImplicitRef.h"

ElementKind GImplicitRef::kind() {
  ElementKind kind;
  kind.class_name = "implicit-ref";
  kind.create = [] { return std::make_shared<GImplicitRef>(); };
  return kind;
}
