// The counter as the editing core's tables know it: its class, its default
// under "counter" and its self-armed tool.

#include "base/core/CoreConfig.h"
#include "editcore/element/ElementKind.h"
#include "editcore/elements/counter/GCounter.h"
#include "editcore/elements/counter/Interaction_NewCounter.h"

ElementKind GCounter::kind() {
  ElementKind kind;
  kind.class_name = "counter";
  kind.create = [] { return std::make_shared<GCounter>(); };
  kind.prototypes = {{"counter", kind.create}};
  kind.armed_tools = {{ToolType_Counter, [] { return std::make_shared<Interaction_NewCounter>(); }}};
  return kind;
}
