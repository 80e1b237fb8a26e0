#pragma once
// The tool set built from a list of tool type numbers (the configuration's
// tool list), filled once and never changed.

#include <cstdint>
#include <memory>
#include <vector>

#include "editcore/editor/Tools.h"

class Tools_Std : public Tools {
 public:
  // One tool per number, in list order; 0 is skipped, a repeated number gives
  // two tools, and a number without a tool still gets a tool that starts nothing.
  explicit Tools_Std(const std::vector<int32_t>& types);

  int count() const override;
  std::shared_ptr<Tool> get(int index) const override;

 private:
  // Appends a tool of that type and its category, unless type is 0.
  void add_tool(int32_t type);

  std::vector<std::shared_ptr<Tool>> tools_;
};
