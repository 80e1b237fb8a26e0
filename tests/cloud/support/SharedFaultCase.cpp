#include "cloud/support/SharedFaultCase.h"

std::vector<SharedFaultCase> shared_fault_cases() {
  return {SharedFaultCase{"status_500", {{"kind", "status"}, {"status", 500}}, "qt 401"},
          SharedFaultCase{"status_503", {{"kind", "status"}, {"status", 503}}, "qt 403"},
          SharedFaultCase{"too_many_requests", {{"kind", "retry_after"}, {"seconds", 30}}, "qt "},
          SharedFaultCase{"dropped", {{"kind", "drop"}, {"count", 5}}, "qt 2"},
          SharedFaultCase{"truncated", {{"kind", "truncate"}}, "qt "},
          SharedFaultCase{"stalled", {{"kind", "delay"}, {"seconds", 5}}, "qt 4"}};
}
