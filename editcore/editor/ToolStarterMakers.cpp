/*
 * Maps tool types to makers that build an interaction from start arguments. It begins with the
 * makers for five types; others are added, replaced or removed through set_maker.
 * Tool::has_starter looks here for the tools with a dedicated start operation.
 */
#include "editcore/editor/ToolStarterMakers.h"

#include <utility>

#include "base/core/CoreConfig.h"
#include "editcore/editor/gelements/Interaction_NewFlatRef.h"
#include "editcore/editor/gelements/Interaction_NewMeasure.h"
#include "editcore/editor/gelements/Interaction_NewMeasurementPoint.h"
#include "editcore/elements/angle/Interaction_NewAngle.h"
#include "editcore/elements/rectref/Interaction_NewRect.h"

std::map<int32_t, ToolStarterMakers::Maker>& ToolStarterMakers::makers() {
  // The tools of this layer's element classes.
  static std::map<int32_t, Maker> table{
      {ToolType_FlatRef, Interaction_NewFlatRef::maker()},
      {ToolType_Measure,
       [](const Arguments& a) {
         // The prototype name lets this one entry serve two tools: "" gives the measure, "line"
         // the line.
         return std::static_pointer_cast<Interaction>(std::make_shared<Interaction_NewMeasure>(a.prototype_name));
       }},
      {ToolType_MeasurementPoint, Interaction_NewMeasurementPoint::maker()},
      {ToolType_RectRef, Interaction_NewRect::maker()},
      {ToolType_Angle, Interaction_NewAngle::maker()}};
  return table;
}

// A maker given for a listed type replaces the built-in one, as GElementClasses does for the
// measurement point. An empty maker erases the entry, which keeps has_maker() equal to "make() has
// something to call".
void ToolStarterMakers::set_maker(int32_t tool_type, Maker maker) {
  if (maker) {
    makers()[tool_type] = std::move(maker);
  } else {
    makers().erase(tool_type);
  }
}

std::shared_ptr<Interaction> ToolStarterMakers::make(int32_t tool_type, const Arguments& arguments) {
  const auto it = makers().find(tool_type);
  // An unknown type gives an empty pointer, so the result needs a check before use.
  return it == makers().end() ? nullptr : it->second(arguments);
}

bool ToolStarterMakers::has_maker(int32_t tool_type) { return makers().count(tool_type) != 0; }
