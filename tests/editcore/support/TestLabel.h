#pragma once
// A dimension label for element tests: the real label that also records the
// copies and bool styles its element passes to it, and writes its type so
// that undo through the test host restores it.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "editcore/labels/Label_Dimension.h"

class TestLabel : public Label_Dimension {
 public:
  explicit TestLabel(LabelType type = kLabelTypeAny) : Label_Dimension(type) {}

  std::shared_ptr<GElement> new_instance() const override { return std::make_shared<TestLabel>(get_label_type()); }

  // Records the call, then copies like every dimension label.
  void copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                          const std::set<std::string>& keys) override;
  // Records the call, then applies it like every dimension label.
  void set_bool_style(const std::string& name, bool value) override;

  // The label's keys plus "label-type".
  nlohmann::json writeJson(FileVersionInfo& version_info, uint32_t flags) const override;
  bool readJson(JsonParser& parser, CoreVersion version, uint32_t flags) override;

  std::vector<std::pair<const GElement*, uint32_t>> copies;  // source and flags of each copy
  std::vector<std::pair<std::string, bool>> bool_styles;
};
