/*
 * Records each text before looking at read_error, so a test can see what was handed over even when
 * reading is made to fail. Reading adds or replaces the named prototypes and keeps the others.
 */
#include "FakeElementPrototypes.h"

#include "base/core/VNError_ParseError.h"

VNResult<void> FakeElementPrototypes::readJsonString(const std::string& text) {
  texts_read.push_back(text);
  if (read_error) return read_error;
  // With exceptions turned off, bad JSON parses to a discarded value. That is no object either, so
  // broken text and a valid array end in the same error.
  const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  if (!parsed.is_object()) return VNErrorPtr(std::make_shared<VNError_ParseError>("prototypes are no object"));
  for (const auto& [name, value] : parsed.items())
    if (name != "version") prototypes[name] = value;
  return {};
}

std::string FakeElementPrototypes::writeJsonString() const {
  if (!text_to_write.empty()) return text_to_write;
  nlohmann::json all = prototypes;
  all["version"] = 1;
  return all.dump();
}
