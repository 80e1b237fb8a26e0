// The model's devices run in the test's own process (Scenario::in_process,
// as the fuzz target runs them) plan what sync_device processes plan: each
// seed's sequence runs both ways, and every run must start the same actions
// in the same order and end with the same result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "cloud/e2e/RandomSteps.h"
#include "cloud/e2e/Scenario.h"
#include "cloud/e2e/SyncModel.h"

namespace InProcessDevicesTest {

using namespace SyncScenarios;

using Plans = std::vector<std::vector<std::string>>;

class InProcessDevices : public Scenario {
 public:
  Backend backend() const override { return Backend::filesystem; }

  // The "action" and "result" lines of every run of the seed's sequence.
  Plans plans_of(uint32_t seed, bool inside) {
    start_afresh();
    Plans out;
    plans = &out;
    in_process = inside;
    RandomSteps source(seed);
    SyncModel model(*this, backend(), source, 24);
    for (const SyncModel::Fault& f : model.run())
      ADD_FAILURE() << "seed " << seed << (inside ? " in process" : " as processes") << ": [" << f.kind << "] "
                    << f.text;
    plans = nullptr;
    in_process = false;
    return out;
  }
};

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "\n  " + line;
  return text;
}

TEST_P(InProcessDevices, PlanTheSameActionsAsTheProcesses) {
  for (const uint32_t seed : {1u, 8u, 17u}) {
    const Plans processes = plans_of(seed, false);
    const Plans inside = plans_of(seed, true);
    EXPECT_EQ(inside.size(), processes.size()) << "seed " << seed;
    for (size_t run = 0; run < std::min(inside.size(), processes.size()); ++run) {
      EXPECT_EQ(inside[run], processes[run]) << "seed " << seed << ", run " << run << "; in process:"
                                             << joined(inside[run]) << "\nas processes:" << joined(processes[run]);
      if (inside[run] != processes[run]) break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, InProcessDevices, ::testing::Values(Backend::filesystem), backend_name);

}  // namespace InProcessDevicesTest
