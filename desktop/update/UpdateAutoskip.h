#pragma once
// The user's choice to ignore a release, as the settings store keeps it.

#include <cstdint>
#include <string>

struct UpdateAutoskip {
  // Version code of the ignored release; 0: nothing is ignored.
  uint32_t version_code = 0;
  // Skip name of its channel ("alpha", "beta", "stable"), or empty.
  std::string channel;
};
