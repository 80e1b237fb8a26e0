// The dimension string as the editing core's tables know it: its class and
// the default element of the chain tools. Its creating tools come with the
// chain interactions.

#include "editcore/element/ElementClassTable.h"
#include "editcore/element/ElementKind.h"
#include "editcore/elements/dimstring/GDimString.h"

ElementKind GDimString::kind() {
  ElementKind kind;
  kind.class_name = "dimension-string";
  kind.create = [] { return std::make_shared<GDimString>(); };
  kind.prototypes = {{"chain", kind.create}};
  return kind;
}

void GDimString::register_class() {
  const ElementKind k = kind();
  ElementClassTable::register_class(k.class_name, k.create);
}
