// The ellipse as the editing core's tables know it.

#include "base/core/CoreConfig.h"
#include "editcore/element/ElementKind.h"
#include "editcore/elements/ellipse/GEllipse.h"
#include "editcore/elements/ellipse/Interaction_NewEllipse.h"

ElementKind GEllipse::kind() {
  ElementKind kind;
  kind.class_name = "ellipse";
  kind.create = [] { return std::make_shared<GEllipse>(); };
  kind.prototypes = {{"ellipse", kind.create}};
  kind.tools = {{ToolType_Ellipse, Interaction_NewEllipse::maker()}};
  return kind;
}
