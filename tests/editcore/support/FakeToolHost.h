#pragma once
// An editing core that only records the tool start operations it is asked
// for, with their arguments and the keep_armed flag the EditCore stores.

#include <memory>
#include <string>
#include <vector>

#include "editcore/editor/ToolHost.h"

class FakeToolHost : public ToolHost {
 public:
  struct Start {
    std::string operation;                     // the operation's name, "start_angle_tool", ...
    bool keep_armed = false;                   // as stored: false for the operations without it
    std::string prototype_name;                // start_measure_tool only
    bool cumulative = false;                   // start_chain_tool only
    std::shared_ptr<Interaction> interaction;  // start_tool_interaction only
  };

  void start_tool_interaction(std::shared_ptr<Interaction> interaction, bool keep_armed) override;
  void start_measure_tool(bool keep_armed, const std::string& prototype_name) override;
  void start_angle_tool(bool keep_armed) override;
  void start_area_tool(bool keep_armed) override;
  void start_circle_tool(bool keep_armed) override;
  void start_rectangle_tool(bool keep_armed) override;
  void start_measurement_point_tool(bool keep_armed) override;
  void start_text_tool(bool keep_armed) override;
  void start_ellipse_tool(bool keep_armed) override;
  void start_flatref_tool() override;
  void start_rectref_tool() override;
  void start_perspective_line_tool() override;
  void start_freehand_tool() override;
  void start_chain_tool(bool cumulative) override;

  // Every start operation called, in call order.
  std::vector<Start> starts;

 private:
  void record(const char* operation, bool keep_armed);
};
