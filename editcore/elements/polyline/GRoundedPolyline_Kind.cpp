// The rounded polyline as the editing core's tables know it: its class and
// the rectangle and bar tools; it has no prototype.

#include "base/core/CoreConfig.h"
#include "editcore/element/ElementKind.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/elements/polyline/Interaction_NewRoundedPolyline_Rebar.h"
#include "editcore/elements/polyline/Interaction_NewRoundedPolyline_Rectangle.h"

ElementKind GRoundedPolyline::kind() {
  ElementKind kind;
  kind.class_name = "rounded-polyline";
  kind.create = [] { return std::make_shared<GRoundedPolyline>(); };
  kind.armed_tools = {
      {ToolType_RoundedPolylineRectangle, [] { return std::make_shared<Interaction_NewRoundedPolyline_Rectangle>(); }},
      {ToolType_Rebar, [] { return std::make_shared<Interaction_NewRoundedPolyline_Rebar>(); }}};
  return kind;
}
