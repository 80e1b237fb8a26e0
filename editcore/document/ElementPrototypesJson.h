#pragma once
// The JSON text form of the element prototypes (the default element of each
// drawing tool), as the configuration files keep it. The prototypes
// implement it; the configuration code loads and saves them through it
// without knowing the element classes.

#include <string>

#include "base/core/VNResult.h"

class ElementPrototypesJson {
 public:
  virtual ~ElementPrototypesJson();

  // Reads a JSON object of prototypes into the existing prototype elements;
  // prototypes the object does not name stay as they are. The first error met.
  virtual VNResult<void> readJsonString(const std::string& text) = 0;
  // The JSON text of all prototypes with their "version", as readJsonString takes it.
  virtual std::string writeJsonString() const = 0;
};
