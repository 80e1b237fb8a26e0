/*
 * Turns each start call into one entry of starts and runs no tool. The shared helper record
 * appends the entry with the operation's name and flag; methods with a further argument then fill
 * it in through starts.back(), so record has to come first.
 */
#include "editcore/support/FakeToolHost.h"

#include <utility>

void FakeToolHost::record(const char* operation, bool keep_armed) {
  // Fields not set here keep their defaults: an angle tool's entry has an empty prototype_name and
  // a null interaction.
  Start s;
  s.operation = operation;
  s.keep_armed = keep_armed;
  starts.push_back(std::move(s));
}

void FakeToolHost::start_tool_interaction(std::shared_ptr<Interaction> interaction, bool keep_armed) {
  record("start_tool_interaction", keep_armed);
  // The entry shares ownership, so the interaction stays alive at least as long as its entry in
  // starts.
  starts.back().interaction = std::move(interaction);
}

void FakeToolHost::start_measure_tool(bool keep_armed, const std::string& prototype_name) {
  record("start_measure_tool", keep_armed);
  starts.back().prototype_name = prototype_name;
}

void FakeToolHost::start_angle_tool(bool keep_armed) { record("start_angle_tool", keep_armed); }
void FakeToolHost::start_area_tool(bool keep_armed) { record("start_area_tool", keep_armed); }
void FakeToolHost::start_circle_tool(bool keep_armed) { record("start_circle_tool", keep_armed); }
void FakeToolHost::start_rectangle_tool(bool keep_armed) { record("start_rectangle_tool", keep_armed); }
void FakeToolHost::start_measurement_point_tool(bool keep_armed) {
  record("start_measurement_point_tool", keep_armed);
}
void FakeToolHost::start_text_tool(bool keep_armed) { record("start_text_tool", keep_armed); }
void FakeToolHost::start_ellipse_tool(bool keep_armed) { record("start_ellipse_tool", keep_armed); }
void FakeToolHost::start_flatref_tool() { record("start_flatref_tool", false); }
void FakeToolHost::start_rectref_tool() { record("start_rectref_tool", false); }
void FakeToolHost::start_perspective_line_tool() { record("start_perspective_line_tool", false); }
void FakeToolHost::start_freehand_tool() { record("start_freehand_tool", false); }

void FakeToolHost::start_chain_tool(bool cumulative) {
  record("start_chain_tool", false);
  // Kept apart from keep_armed, which stays false in this entry even when cumulative is true.
  starts.back().cumulative = cumulative;
}
