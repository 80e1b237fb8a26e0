#pragma once
// A user-interface control that counts what elements ask of it.

#include <vector>

#include "editcore/editor/EditCoreUIControl.h"

class TestUIControl : public EditCoreUIControl {
 public:
  void issueRendering() override { ++renderings; }
  void on_option_flag_changed(bool value) override { option_changes.push_back(value); }

  int renderings = 0;
  std::vector<bool> option_changes;
};
