// The dimension string as the editing core's tables know it: its class, the
// default element of the chain tools and the maker of both chain tools (the
// cumulative one through the chain tool's type).

#include "base/core/CoreConfig.h"
#include "editcore/element/ElementClassTable.h"
#include "editcore/element/ElementKind.h"
#include "editcore/elements/dimstring/GDimString.h"
#include "editcore/elements/dimstring/Interaction_NewChain.h"

ElementKind GDimString::kind() {
  ElementKind kind;
  kind.class_name = "dimension-string";
  kind.create = [] { return std::make_shared<GDimString>(); };
  kind.prototypes = {{"chain", kind.create}};
  kind.tools = {{ToolType_DimString, Interaction_NewChain::maker()}};
  return kind;
}

void GDimString::register_class() {
  const ElementKind k = kind();
  ElementClassTable::register_class(k.class_name, k.create);
  for (const auto& [type, maker] : k.tools) ToolStarterMakers::set_maker(type, maker);
}
