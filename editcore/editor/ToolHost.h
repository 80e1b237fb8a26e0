#pragma once
// The tool start operations of the editing core, as the drawing tools call
// them. Each ends the running interactions and arms a new creating
// interaction; the EditCore implements them under its own lock.

#include <memory>
#include <string>

class Interaction;

class ToolHost {
 public:
  virtual ~ToolHost();

  // Arms interaction as the current tool interaction; keep_armed re-arms it
  // after each new element.
  virtual void start_tool_interaction(std::shared_ptr<Interaction> interaction, bool keep_armed) = 0;
  // A new measure interaction with the element prototype of that name ("" for
  // the measure, "line" for the line).
  virtual void start_measure_tool(bool keep_armed, const std::string& prototype_name) = 0;
  // New angle, area, circle, rectangle, measurement point, text and ellipse interactions.
  virtual void start_angle_tool(bool keep_armed) = 0;
  virtual void start_area_tool(bool keep_armed) = 0;
  virtual void start_circle_tool(bool keep_armed) = 0;
  virtual void start_rectangle_tool(bool keep_armed) = 0;
  virtual void start_measurement_point_tool(bool keep_armed) = 0;
  virtual void start_text_tool(bool keep_armed) = 0;
  virtual void start_ellipse_tool(bool keep_armed) = 0;
  // New reference and stroke interactions; these are never kept armed.
  virtual void start_flatref_tool() = 0;
  virtual void start_rectref_tool() = 0;
  virtual void start_perspective_line_tool() = 0;
  virtual void start_freehand_tool() = 0;
  // A new dimension chain interaction (cumulative: a cumulative chain); never kept armed.
  virtual void start_chain_tool(bool cumulative) = 0;
};
