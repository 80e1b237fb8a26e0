// The measure as the editing core's tables know it: one class, two tool
// prototypes (the measure and the line) and one tool for both.

#include "base/core/CoreConfig.h"
#include "editcore/element/ElementClassTable.h"
#include "editcore/element/ElementKind.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/elements/measure/Interaction_NewMeasure.h"

ElementKind GMeasure::kind() {
  ElementKind kind;
  kind.class_name = "measure";
  kind.create = [] { return std::make_shared<GMeasure>(); };
  // Flat ends and a hidden label come from the line preset itself.
  kind.prototypes = {{"measure", kind.create},
                     {"measure_line", [] { return std::make_shared<GMeasure>(GMeasure::kLinePreset); }}};
  kind.tools = {{ToolType_Measure, [](const ToolStarterMakers::Arguments& a) {
                   return std::static_pointer_cast<Interaction>(
                       std::make_shared<Interaction_NewMeasure>(a.prototype_name));
                 }}};
  return kind;
}

void GMeasure::register_class() {
  const ElementKind measure = kind();
  ElementClassTable::register_class(measure.class_name, measure.create);
  for (const auto& [type, maker] : measure.tools) ToolStarterMakers::set_maker(type, maker);
}
