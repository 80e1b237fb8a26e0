#pragma once
// Element prototypes reduced to named JSON objects, recording what the
// configuration code hands them.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editcore/document/ElementPrototypesJson.h"

class FakeElementPrototypes : public ElementPrototypesJson {
 public:
  // Each prototype named in the text takes its object; a text that is no
  // JSON object, or read_error when set, is an error that changes nothing.
  VNResult<void> readJsonString(const std::string& text) override;
  // text_to_write when set, else the prototypes with "version" 1.
  std::string writeJsonString() const override;

  nlohmann::json prototypes = nlohmann::json::object();
  std::vector<std::string> texts_read;
  VNErrorPtr read_error;
  std::string text_to_write;
};
