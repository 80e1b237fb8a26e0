// EditCore: arming the drawing tools, the default reference of a new
// element, finished elements and the animation step.

#include <map>

#include "base/core/CoreConfig.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/element/ToolStarterMakers.h"
#include "editcore/element/GElement.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/interaction/Interaction.h"
#include "editcore/interaction/Interaction_withDefaultReference.h"

namespace {

// How a starter arms its tool.
struct StarterRule {
  bool deactivates_first;  // every element is deactivated before the interaction is made
  bool default_reference;  // the interaction gets a default reference
  bool keeps;              // the keep argument is stored; otherwise the tool never stays armed
  bool editcore_first;     // the interaction gets the document before it is armed
};

// The table is built on the first call and lives as long as the program, so the returned pointer
// stays valid. A type without a row gives null, which start_tool_of_type takes as a reason to do
// nothing.
const StarterRule* rule_of(int32_t type) {
  static const std::map<int32_t, StarterRule> rules{
      {ToolType_Measure, {false, true, true, true}},
      {ToolType_Angle, {false, true, true, true}},
      {ToolType_Area, {false, true, true, true}},
      {ToolType_Circle, {false, true, true, true}},
      {ToolType_DimString, {false, true, false, true}},
      {ToolType_Ellipse, {true, false, true, false}},
      {ToolType_FlatRef, {true, false, false, false}},
      {ToolType_Freehand, {true, false, false, false}},
      {ToolType_MeasurementPoint, {false, false, true, true}},
      {ToolType_PerspLine, {true, false, false, false}},
      {ToolType_Rectangle, {false, true, true, true}},
      {ToolType_RectRef, {true, false, false, false}},
      {ToolType_TextNote, {true, false, true, false}},
  };
  const auto it = rules.find(type);
  return it == rules.end() ? nullptr : &it->second;
}

}  // namespace

// Runs after cancel_interactions, which may already have let the tool go. The caller passes a
// shared_ptr of its own, not tool_interaction itself: the object has to outlive both calls, and
// the comparison has to tell whether the document still holds the same tool.
void EditCore::release_previous_tool(const std::shared_ptr<Interaction>& previous) {
  if (!previous) return;
  // A tool whose deactivation left it registered or armed must not be
  // reached through a plain pointer once it is released.
  unregister_interaction(previous.get(), false);
  if (tool_interaction == previous) unregister_interaction(previous.get(), true);
}

// Arms an interaction that the caller has made, whereas start_tool_of_type makes one from its
// table row. A null interaction is allowed: it ends the current tool and leaves none armed.
void EditCore::start_tool_interaction(std::shared_ptr<Interaction> interaction, bool keep_armed) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Held for the call: ending it may release the document's own pointer.
  const std::shared_ptr<Interaction> previous = tool_interaction;
  // The mode stays set while the old tool is ended and the new one attached, so code called from
  // here can tell arming from normal work. An early return before the reset below would leave the
  // document in this mode.
  attach_mode = AttachMode_ArmingTool;
  cancel_interactions();
  release_previous_tool(previous);
  deactivateAllGElements(true);
  if (interaction) {
    interaction->setEditCore(this);
    if (auto with_reference = std::dynamic_pointer_cast<Interaction_withDefaultReference>(interaction))
      apply_default_reference(with_reference);
  }
  tool_interaction = std::move(interaction);
  attach_mode = AttachMode_Normal;
  // Tests tool_interaction because the parameter is empty after the move. Without a tool the flag
  // is false, whatever the caller asked for.
  keep_tool_armed = tool_interaction && keep_armed;
}

void EditCore::start_tool_of_type(int32_t type, bool keep_armed, const std::string& prototype_name,
                                  bool cumulative) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const StarterRule* rule = rule_of(type);
  // Leaves before anything is cancelled, so an unknown type keeps the current tool armed.
  if (!rule) return;
  const std::shared_ptr<Interaction> previous = tool_interaction;
  attach_mode = AttachMode_ArmingTool;
  cancel_interactions();
  release_previous_tool(previous);
  // No row with a default reference sets this flag: apply_default_reference must still see the
  // active element, and deactivates the elements itself when that is not a reference.
  if (rule->deactivates_first) deactivateAllGElements(true);
  ToolStarterMakers::Arguments arguments;
  arguments.editcore = this;
  arguments.keep_armed = keep_armed;
  arguments.prototype_name = prototype_name;
  arguments.cumulative = cumulative;
  std::shared_ptr<Interaction> interaction = ToolStarterMakers::make(type, arguments);
  if (interaction) {
    // With editcore_first the interaction knows its document before a default reference is set and
    // before it becomes tool_interaction. The other rows attach it further down, when it is
    // already the armed tool.
    if (rule->editcore_first) interaction->setEditCore(this);
    if (rule->default_reference) {
      if (auto with_reference = std::dynamic_pointer_cast<Interaction_withDefaultReference>(interaction))
        apply_default_reference(with_reference);
    }
    tool_interaction = interaction;
    if (!rule->editcore_first) interaction->setEditCore(this);
  } else {
    // The previous tool is already released here, so a failed make leaves the document with no
    // tool rather than the old one.
    tool_interaction.reset();
  }
  attach_mode = AttachMode_Normal;
  // The row can overrule the caller: ToolType_DimString has keeps false, so keep_armed = true
  // still gives false, while ToolType_Ellipse takes the argument as given.
  keep_tool_armed = interaction && rule->keeps && keep_armed;
}

void EditCore::start_measure_tool(bool keep_armed, const std::string& prototype_name) {
  start_tool_of_type(ToolType_Measure, keep_armed, prototype_name, false);
}
void EditCore::start_angle_tool(bool keep_armed) { start_tool_of_type(ToolType_Angle, keep_armed, "", false); }
void EditCore::start_area_tool(bool keep_armed) { start_tool_of_type(ToolType_Area, keep_armed, "", false); }
void EditCore::start_circle_tool(bool keep_armed) { start_tool_of_type(ToolType_Circle, keep_armed, "", false); }
void EditCore::start_rectangle_tool(bool keep_armed) {
  start_tool_of_type(ToolType_Rectangle, keep_armed, "", false);
}
void EditCore::start_measurement_point_tool(bool keep_armed) {
  start_tool_of_type(ToolType_MeasurementPoint, keep_armed, "", false);
}
void EditCore::start_text_tool(bool keep_armed) { start_tool_of_type(ToolType_TextNote, keep_armed, "", false); }
void EditCore::start_ellipse_tool(bool keep_armed) { start_tool_of_type(ToolType_Ellipse, keep_armed, "", false); }
void EditCore::start_flatref_tool() { start_tool_of_type(ToolType_FlatRef, false, "", false); }
void EditCore::start_rectref_tool() { start_tool_of_type(ToolType_RectRef, false, "", false); }
void EditCore::start_perspective_line_tool() { start_tool_of_type(ToolType_PerspLine, false, "", false); }
void EditCore::start_freehand_tool() { start_tool_of_type(ToolType_Freehand, false, "", false); }
void EditCore::start_chain_tool(bool cumulative) { start_tool_of_type(ToolType_DimString, false, "", cumulative); }

// Picks the reference in two steps: an active reference wins, otherwise a reference that is the
// sole one in the document. The lock is taken again under the callers' own lock, which the
// recursive mutex permits.
void EditCore::apply_default_reference(const std::shared_ptr<Interaction_withDefaultReference>& interaction) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!interaction) return;
  // Returns before the deactivation below, so the chosen reference stays active while the tool is
  // armed.
  if (active_element && active_element->is_reference()) {
    interaction->set_default_reference(active_element->get_id());
    return;
  }
  deactivateAllGElements(true);
  int32_t count = 0;
  int32_t only = 0;
  for (const auto& e : elements_) {
    if (!e->is_reference()) continue;
    ++count;
    only = e->get_id();
  }
  // With several references the choice would be arbitrary, so none is set. One reference with id 7
  // gives 7; references 7 and 9 give count 2 and the interaction keeps what it had.
  if (count == 1) interaction->set_default_reference(only);
}

// Ends or rearms the tool once its element is complete. An id of 0 is reported to the user
// interface as no element made.
void EditCore::new_element_finished(int32_t id) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (ui_control_) ui_control_->new_element_finished(id != 0, id);
  // Held for the call; the tool that reports is held by the dispatch that runs it.
  const std::shared_ptr<Interaction> tool = tool_interaction;
  // A kept tool is reset for the next element and stays registered. The new element is then not
  // activated and the tool button is left as it is.
  if (keep_tool_armed) {
    if (tool) tool->reset();
    return;
  }
  // The tool is unregistered before the new element is activated, so the activation does not meet
  // a tool that has finished its work.
  if (tool) unregister_interaction(tool.get(), true);
  activateGElement(id);
  if (ui_control_) ui_control_->set_tool_checked(false);
}

// Tells whether something still needs animating: a pressed tool, a pressed global interaction, or
// a visible element that asks for it or has a pressed interaction. The first hit ends the search.
bool EditCore::on_animation_frame() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (const std::shared_ptr<Interaction> tool = tool_interaction; tool && tool->is_pressed()) return true;
  // This list and the element list below are walked as copies, so a call that changes the
  // originals cannot invalidate the loop.
  const std::vector<std::shared_ptr<Interaction>> globals = global_interactions;
  for (const auto& g : globals)
    if (g && g->is_pressed()) return true;
  const std::vector<std::shared_ptr<GElement>> elements = elements_;
  for (const auto& e : elements) {
    if (e->is_hidden()) continue;
    if (e->needs_animation()) return true;
    std::vector<InteractionEntry> entries;
    e->collect_interactions(entries);
    for (InteractionEntry& entry : entries) {
      // Entries whose interaction is gone are skipped.
      Interaction* interaction = entry.get_interaction();
      if (interaction && interaction->is_pressed()) return true;
    }
  }
  return false;
}
