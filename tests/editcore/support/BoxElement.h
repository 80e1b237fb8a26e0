#pragma once
// A test element with a box around its points, stored as class
// "test-box"; it keeps the flags its settings were last copied with.

#include <cstdint>
#include <memory>

#include "editcore/support/TestElement.h"

class BoxElement : public TestElement {
 public:
  std::shared_ptr<GElement> new_instance() const override { return std::make_shared<BoxElement>(); }
  // The box of the points; none without points.
  OptionalBoundingBox get_bounding_box() const override;
  void copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                          const std::set<std::string>& keys) override;
  nlohmann::json writeJson(FileVersionInfo& version_info, uint32_t flags) const override;

  uint32_t copied_flags = 0;
};

// Registers BoxElement as "test-box" (with the classes of TestElement).
void register_box_element_class();
