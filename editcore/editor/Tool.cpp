/*
 * Turns a tool type number into a call that arms a creating interaction. Most types go to a
 * dedicated start operation of the host. Four types have none: for them the interaction comes from
 * ToolInteractionMakers and is passed to the host's general start operation. The host and type_
 * decide everything, so a started tool keeps no state of its own. The switches in start() and
 * has_starter() must list the same types, or has_starter() gives a wrong answer for a tool.
 */
#include "editcore/editor/Tool.h"

#include <map>
#include <memory>
#include <utility>

#include "base/core/CoreConfig.h"
#include "editcore/editor/ToolHost.h"
#include "editcore/editor/ToolInteractionMakers.h"
#include "editcore/element/ToolStarterMakers.h"
#include "editcore/interaction/Interaction.h"

namespace {

// Type 13 has a category but no tool; 10 and 18 are not listed.
const std::map<int32_t, int32_t>& category_table() {
  // Built on the first call and constant afterwards, so later lookups only read it.
  static const std::map<int32_t, int32_t> table{
      {ToolType_Measure, Tool::kMeasuring},
      {ToolType_Angle, Tool::kMeasuring},
      {ToolType_Area, Tool::kMeasuring},
      {ToolType_Circle, Tool::kMeasuring},
      {ToolType_DimString, Tool::kMeasuring},
      {ToolType_CumulativeDimString, Tool::kMeasuring},
      {ToolType_Ellipse, Tool::kAnnotation},
      {ToolType_FlatRef, Tool::kReference},
      {ToolType_Freehand, Tool::kAnnotation},
      {ToolType_MeasurementPoint, Tool::kMeasuring},
      {ToolType_PerspLine, Tool::kReference},
      {13, Tool::kMeasuring},
      {ToolType_Rectangle, Tool::kMeasuring},
      {ToolType_RectRef, Tool::kReference},
      {ToolType_TextNote, Tool::kAnnotation},
      {ToolType_Line, Tool::kAnnotation},
      {ToolType_RoundedPolylineRectangle, Tool::kMeasuring},
      {ToolType_Rebar, Tool::kMeasuring},
      {ToolType_Counter, Tool::kAnnotation},
      {ToolType_ResultsList, Tool::kAnnotation},
  };
  return table;
}

// Arms the interaction that the type's maker makes; nothing without a maker.
void start_made_interaction(ToolHost& editcore, int32_t type, bool keep_armed) {
  // An empty result leaves the host uncalled, so an interaction already running there is not
  // ended.
  std::shared_ptr<Interaction> interaction = ToolInteractionMakers::make(type);
  if (interaction) editcore.start_tool_interaction(std::move(interaction), keep_armed);
}

}  // namespace

Tool::Tool(int32_t type, int32_t category) : type_(type), category_(category) {}

Tool::~Tool() = default;

// An unlisted type cannot be told from a real reference by the result: 10 gives kReference, just
// as ToolType_FlatRef does.
int32_t Tool::category_of(int32_t type) {
  const auto it = category_table().find(type);
  return it == category_table().end() ? kReference : it->second;
}

// The number alone selects the case; category_ plays no part. Type 13 reaches the default branch
// and leaves the host untouched, although its category is kMeasuring.
void Tool::start(ToolHost& editcore, bool keep_armed) const {
  switch (type_) {
    case ToolType_Measure: editcore.start_measure_tool(keep_armed, ""); break;
    case ToolType_Angle: editcore.start_angle_tool(keep_armed); break;
    case ToolType_Area: editcore.start_area_tool(keep_armed); break;
    case ToolType_Circle: editcore.start_circle_tool(keep_armed); break;
    // The argument here is the cumulative flag, not keep_armed, which both chain cases drop.
    case ToolType_DimString: editcore.start_chain_tool(false); break;
    case ToolType_CumulativeDimString: editcore.start_chain_tool(true); break;
    case ToolType_Ellipse: editcore.start_ellipse_tool(keep_armed); break;
    case ToolType_FlatRef: editcore.start_flatref_tool(); break;
    case ToolType_Freehand: editcore.start_freehand_tool(); break;
    case ToolType_MeasurementPoint: editcore.start_measurement_point_tool(keep_armed); break;
    case ToolType_PerspLine: editcore.start_perspective_line_tool(); break;
    case ToolType_Rectangle: editcore.start_rectangle_tool(keep_armed); break;
    case ToolType_RectRef: editcore.start_rectref_tool(); break;
    case ToolType_TextNote: editcore.start_text_tool(keep_armed); break;
    // A line is a measure interaction with another element prototype; the name is the only
    // difference from the ToolType_Measure case.
    case ToolType_Line: editcore.start_measure_tool(keep_armed, "line"); break;
    // A rounded polyline is finished by hand; the tool ends with it.
    case ToolType_RoundedPolylineRectangle:
    // The constant false overrides the caller's keep_armed for these two types.
    case ToolType_Rebar: start_made_interaction(editcore, type_, false); break;
    case ToolType_Counter:
    case ToolType_ResultsList: start_made_interaction(editcore, type_, keep_armed); break;
    default: break;
  }
}

// Asks the maker tables anew on each call, so the answer changes when a maker is installed or
// removed.
bool Tool::has_starter() const {
  switch (type_) {
    // The line has no maker entry of its own: start() sends it through start_measure_tool, so the
    // measure's entry counts.
    case ToolType_Line: return ToolStarterMakers::has_maker(ToolType_Measure);
    // Both chains share start_chain_tool, hence the plain chain's entry is the one looked up.
    case ToolType_CumulativeDimString: return ToolStarterMakers::has_maker(ToolType_DimString);
    case ToolType_Measure:
    case ToolType_Angle:
    case ToolType_Area:
    case ToolType_Circle:
    case ToolType_DimString:
    case ToolType_Ellipse:
    case ToolType_FlatRef:
    case ToolType_Freehand:
    case ToolType_MeasurementPoint:
    case ToolType_PerspLine:
    case ToolType_Rectangle:
    case ToolType_RectRef:
    case ToolType_TextNote: return ToolStarterMakers::has_maker(type_);
    case ToolType_RoundedPolylineRectangle:
    case ToolType_Rebar:
    case ToolType_Counter:
    // These four must ask the table that start_made_interaction uses, not the starter table.
    case ToolType_ResultsList: return ToolInteractionMakers::has_maker(type_);
    default: return false;
  }
}
