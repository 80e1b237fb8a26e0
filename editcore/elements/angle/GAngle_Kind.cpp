// The angle as the editing core's tables know it.

#include "base/core/CoreConfig.h"
#include "editcore/element/ElementClassTable.h"
#include "editcore/element/ElementKind.h"
#include "editcore/elements/angle/GAngle.h"
#include "editcore/elements/angle/Interaction_NewAngle.h"

ElementKind GAngle::kind() {
  ElementKind kind;
  // Must stay equal to what get_class_name returns and writeJson stores under "class".
  kind.class_name = "angle";
  kind.create = [] { return std::make_shared<GAngle>(); };
  kind.prototypes = {{"angle", kind.create}};
  kind.tools = {{ToolType_Angle, Interaction_NewAngle::maker()}};
  return kind;
}

void GAngle::register_class() {
  // Registration takes its creator and tool makers from kind(), so a tool added there is
  // registered here without another change.
  const ElementKind angle = kind();
  ElementClassTable::register_class(angle.class_name, angle.create);
  for (const auto& [type, maker] : angle.tools) ToolStarterMakers::set_maker(type, maker);
}
