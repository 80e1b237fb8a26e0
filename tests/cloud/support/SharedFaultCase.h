#pragma once
// The faults of the fakes' shared module as one table for every web
// storage: each ends an operation at once, without a retry.
#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct SharedFaultCase {
  const char* name;
  nlohmann::json fault;  // the control path's fault, without its "path"
  std::string error;     // the start of the outcome: "qt " and Qt's error code
  // The requests that reach the fake: a dropped kept-alive connection is
  // sent once more by Qt's network layer itself.
  size_t requests() const { return fault["kind"] == "drop" ? 2u : 1u; }
};

// 5xx, 429 with Retry-After, dropped connections, a truncated body and a delay past the time-out.
std::vector<SharedFaultCase> shared_fault_cases();
