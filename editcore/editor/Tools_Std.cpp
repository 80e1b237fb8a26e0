/*
 * Builds the toolbar's tools from type numbers, each with the category that Tool looks up.
 */
#include "editcore/editor/Tools_Std.h"

#include "editcore/editor/Tool.h"

Tools_Std::Tools_Std(const std::vector<int32_t>& types) {
  for (int32_t type : types) add_tool(type);
}

int Tools_Std::count() const { return static_cast<int>(tools_.size()); }

std::shared_ptr<Tool> Tools_Std::get(int index) const { return tools_[static_cast<std::size_t>(index)]; }

void Tools_Std::add_tool(int32_t type) {
  // Skipping shifts later indexes: the list {13, 0, 13} gives count() 2, and get(1) is the list's
  // third entry.
  if (type == 0) return;
  tools_.push_back(std::make_shared<Tool>(type, Tool::category_of(type)));
}
