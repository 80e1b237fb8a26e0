/*
 * Builds on TestElement: the base class does the general settings copy and JSON, and the overrides
 * add the flags, the geometry and the class name.
 */
#include "editcore/support/BoxElement.h"

#include <nlohmann/json.hpp>

#include "editcore/element/ElementClassTable.h"

OptionalBoundingBox BoxElement::get_bounding_box() const {
  OptionalBoundingBox b;
  for (const GPoint& p : points) b.box.add_point(p);
  b.present = !points.empty();
  return b;
}

void BoxElement::copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                                    const std::set<std::string>& keys) {
  copied_flags = flags;
  TestElement::copy_settings_from(other, flags, keys);
  // The geometry travels with every paste.
  if (auto source = std::dynamic_pointer_cast<TestElement>(other)) {
    // Only a TestElement source has geometry to give; with another type or null the cast yields
    // null and this block changes nothing.
    points = source->points;
    files = source->files;
  }
}

nlohmann::json BoxElement::writeJson(FileVersionInfo& version_info, uint32_t flags) const {
  nlohmann::json j = TestElement::writeJson(version_info, flags);
  // Same name as in register_box_element_class, under which the table makes a BoxElement.
  j["class"] = "test-box";
  return j;
}

void register_box_element_class() {
  register_test_element_classes();
  ElementClassTable::register_class("test-box", [] { return std::make_shared<BoxElement>(); });
}
