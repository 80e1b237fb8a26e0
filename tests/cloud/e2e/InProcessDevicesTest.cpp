// The model's devices run in the test's own process (Scenario::in_process,
// as the fuzz target runs them) plan what sync_device processes plan: each
// seed's sequence runs both ways, and every run must start the same actions
// in the same order and end with the same result.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "cloud/e2e/RandomSteps.h"
#include "cloud/e2e/Scenario.h"
#include "cloud/e2e/SyncModel.h"

namespace InProcessDevicesTest {

namespace fs = std::filesystem;
using namespace SyncScenarios;

using Plans = std::vector<std::vector<std::string>>;

class InProcessDevices : public Scenario {
 public:
  Backend backend() const override { return Backend::filesystem; }

  // The "action" and "result" lines of every run of the seed's sequence.
  Plans plans_of(uint32_t seed, bool inside) {
    // The model's unlistable folders first get their rights back.
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(server_tree.to_string(), error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
      if (it->is_directory()) chmod(it->path().c_str(), 0755);
    for (const auto& e : fs::directory_iterator(server_tree.to_string())) fs::remove_all(e.path());
    for (const auto& e : fs::directory_iterator(scratch.path().to_string()))
      if (e.path() != server_tree.to_string() && e.path() != task.to_string()) fs::remove_all(e.path());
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
