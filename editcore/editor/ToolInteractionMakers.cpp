#include "editcore/editor/ToolInteractionMakers.h"

#include <utility>

std::map<int32_t, ToolInteractionMakers::Maker>& ToolInteractionMakers::makers() {
  static std::map<int32_t, Maker> table;
  return table;
}

void ToolInteractionMakers::set_maker(int32_t tool_type, Maker maker) {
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

ToolInteractionMakers::Maker ToolInteractionMakers::get_maker(int32_t tool_type) {
  const auto it = makers().find(tool_type);
  return it == makers().end() ? Maker() : it->second;
}
