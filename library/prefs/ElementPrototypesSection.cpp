/*
 * Moves the element prototypes between their section of the configuration registry and an
 * ElementPrototypesJson object, passing through JSON text both ways and turning standard
 * exceptions into error results.
 */
#include "library/prefs/ElementPrototypesSection.h"

#include <exception>
#include <memory>

#include <nlohmann/json.hpp>

#include "base/core/VNError_InternalError.h"

namespace {
const char* const kSection = "element-prototypes";
}  // namespace

VNResult<void> load_element_prototypes(ConfigFileRegistry& registry, ElementPrototypesJson& prototypes) {
  const nlohmann::json section = registry.read_section(kSection);
  // A null section counts as success and leaves prototypes as the caller passed it.
  if (section.is_null()) return {};
  try {
    // The replace handler substitutes invalid UTF-8 in stored strings; the default strict handler
    // would throw.
    return prototypes.readJsonString(section.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  } catch (const std::exception&) {
    return VNErrorPtr(std::make_shared<VNError_InternalError>("cannot read ElementPrototypes JSON"));
  }
}

VNResult<void> save_element_prototypes(ConfigFileRegistry& registry, const ElementPrototypesJson& prototypes) {
  try {
    nlohmann::json value = nlohmann::json::parse(prototypes.writeJsonString(), nullptr, false);
    // With exceptions turned off, parse reports bad text as a discarded value, which must be
    // caught before write_section.
    if (value.is_discarded())
      return VNErrorPtr(std::make_shared<VNError_InternalError>("cannot parse internal ElementPrototypes JSON"));
    return registry.write_section(kSection, value);
  } catch (const std::exception&) {
    return VNErrorPtr(std::make_shared<VNError_InternalError>("cannot parse internal ElementPrototypes JSON"));
  }
}
