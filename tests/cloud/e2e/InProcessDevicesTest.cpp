// The model's devices run in the test's own process (Scenario::in_process,
// as the fuzz target runs them) plan what sync_device processes plan: each
// seed's sequence runs both ways, and every run must start the same actions
// and end with the same result. Their order is not compared: under load, a
// run once started the same three actions in another order one way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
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
    for (std::vector<std::string>& run : out) std::sort(run.begin(), run.end());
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

// One test a seed of the suite's own, so that the shards share them out.
class SameActions : public InProcessDevices {
 public:
  explicit SameActions(uint32_t seed) : seed_(seed) {}
  void TestBody() override {
    if (std::getenv("VINDRAL_SYNC_MODEL_NO_REPLAYS"))
      GTEST_SKIP() << "this build leaves the sequences' replays, this one too, to the release build";
    const Plans processes = plans_of(seed_, false);
    const Plans inside = plans_of(seed_, true);
    EXPECT_EQ(inside.size(), processes.size());
    for (size_t run = 0; run < std::min(inside.size(), processes.size()); ++run) {
      EXPECT_EQ(inside[run], processes[run]) << "run " << run << "; in process:" << joined(inside[run])
                                             << "\nas processes:" << joined(processes[run]);
      if (inside[run] != processes[run]) break;
    }
  }

 private:
  uint32_t seed_;
};

[[maybe_unused]] const bool kSeedsRegistered = [] {
  for (const uint32_t seed : {1u, 8u, 17u}) {
    const std::string name = "PlanTheSameActionsAsTheProcesses_seed" + std::to_string(seed);
    ::testing::RegisterTest("InProcessDevices", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                            [seed]() -> InProcessDevices* { return new SameActions(seed); });
  }
  return true;
}();

}  // namespace InProcessDevicesTest
