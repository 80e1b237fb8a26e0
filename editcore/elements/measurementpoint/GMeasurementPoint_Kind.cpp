// The measurement point as the editing core's tables know it.

#include "base/core/CoreConfig.h"
#include "editcore/element/ElementKind.h"
#include "editcore/elements/measurementpoint/GMeasurementPoint.h"
#include "editcore/elements/measurementpoint/Interaction_NewMeasurementPoint.h"

// Builds a new record on each call; the prototype copies the create function, so create has to be
// set before that line, while the tool brings its own maker.
ElementKind GMeasurementPoint::kind() {
  ElementKind kind;
  kind.class_name = "measurement-point";
  kind.create = [] { return std::make_shared<GMeasurementPoint>(); };
  kind.prototypes = {{"measurement-point", kind.create}};
  kind.tools = {{ToolType_MeasurementPoint, Interaction_NewMeasurementPoint::maker()}};
  return kind;
}
