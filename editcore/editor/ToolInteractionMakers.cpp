/*
 * Keeps one process-wide table from tool type to interaction maker, which Tool reads both to start
 * a tool and to tell whether it can start. The table has no lock of its own, so changes and
 * lookups must not overlap.
 */
#include "editcore/editor/ToolInteractionMakers.h"

#include <utility>

#include "editcore/element/ElementKind.h"

// Filled on first use, so a set_maker call during start-up already finds the kinds' entries and
// overrides them. If two kinds name the same type, the later one wins.
std::map<int32_t, ToolInteractionMakers::Maker>& ToolInteractionMakers::makers() {
  // The self-armed tools of this layer's element kinds.
  static std::map<int32_t, Maker> table = [] {
    std::map<int32_t, Maker> makers;
    for (const ElementKind& kind : element_kinds())
      for (const auto& [type, maker] : kind.self_armed_tools) makers[type] = maker;
    return makers;
  }();
  return table;
}

void ToolInteractionMakers::set_maker(int32_t tool_type, Maker maker) {
  // Storing an empty maker would make has_maker() true while make() would throw
  // std::bad_function_call.
  if (maker) {
    makers()[tool_type] = std::move(maker);
  } else {
    makers().erase(tool_type);
  }
}

std::shared_ptr<Interaction> ToolInteractionMakers::make(int32_t tool_type) {
  const auto it = makers().find(tool_type);
  return it == makers().end() ? nullptr : it->second();
}

bool ToolInteractionMakers::has_maker(int32_t tool_type) { return makers().count(tool_type) != 0; }

// Returns a copy, so a caller can replace a maker for a while and hand the old one back to
// set_maker; an empty copy then removes the entry again.
ToolInteractionMakers::Maker ToolInteractionMakers::get_maker(int32_t tool_type) {
  const auto it = makers().find(tool_type);
  return it == makers().end() ? Maker() : it->second;
}
