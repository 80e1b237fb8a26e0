// The results list as the editing core's tables know it: its class, its
// default under "results-list" and its self-armed tool.

#include "base/core/CoreConfig.h"
#include "editcore/element/ElementKind.h"
#include "editcore/elements/resultslist/GResultsList.h"
#include "editcore/elements/resultslist/Interaction_NewResultsList.h"

ElementKind GResultsList::kind() {
  ElementKind kind;
  kind.class_name = "results-list";
  kind.create = [] { return std::make_shared<GResultsList>(); };
  kind.prototypes = {{"results-list", kind.create}};
  kind.armed_tools = {{ToolType_ResultsList, [] { return std::make_shared<Interaction_NewResultsList>(); }}};
  return kind;
}
