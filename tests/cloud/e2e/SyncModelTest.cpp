// The sync model (SyncModel.h) over a few fixed seeds on each backend, each
// a sequence of steps by three devices and another system on the server.
// VINDRAL_SYNC_MODEL_SEEDS=FIRST:COUNT (or COUNT, from 1) runs that many
// seeds instead, for a longer search by hand; VINDRAL_SYNC_MODEL_STEPS sets
// the length of each sequence; VINDRAL_SYNC_MODEL_KEEP=DIR keeps a copy of
// the devices and the server of each sequence that found a fault there, and
// VINDRAL_SYNC_MODEL_TRACE prints every run; VINDRAL_SYNC_MODEL_OPEN runs the
// seeds that end in a fault the program still has instead. A search of more
// than a few minutes needs VINDRAL_TEST_HANG_SECONDS above its length.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cloud/e2e/RandomSteps.h"
#include "cloud/e2e/Scenario.h"
#include "cloud/e2e/SyncModel.h"

namespace SyncModelTest {

namespace fs = std::filesystem;
using namespace SyncScenarios;

class Model : public Scenario {
 public:
  // Empties the server's folder and removes the devices' homes and libraries.
  // Runs one seed; its report, empty when it found nothing.
  std::string run_seed(uint32_t seed, int steps) {
    start_afresh();
    RandomSteps source(seed);
    // The devices in this process (as the fuzz target runs them), for a cheaper search.
    in_process = std::getenv("VINDRAL_SYNC_MODEL_IN_PROCESS") != nullptr;
    SyncModel model(*this, GetParam(), source, steps);
    const std::vector<SyncModel::Fault> faults = model.run();
    if (faults.empty()) return "";
    if (const char* keep = std::getenv("VINDRAL_SYNC_MODEL_KEEP")) {
      // The devices and the server as the sequence left them, for a look by hand.
      std::error_code error;
      fs::copy(scratch.path().to_string(), std::string(keep) + "/seed-" + std::to_string(seed),
               fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    }
    std::string report = "seed " + std::to_string(seed) + " (" + backend_name({GetParam(), 0}) + "):";
    for (const SyncModel::Fault& f : faults) report += "\n[" + f.kind + "] " + f.text;
    report += "\nsteps:";
    int n = 0;
    for (const std::string& s : model.steps()) report += "\n  " + std::to_string(n++) + ". " + s;
    return report;
  }
};

int steps_wanted(int fallback) {
  const char* text = std::getenv("VINDRAL_SYNC_MODEL_STEPS");
  return text && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

// Runs seeds (or those VINDRAL_SYNC_MODEL_SEEDS names) and fails on every
// sequence that found a fault.
void run_seeds(Model& model, std::vector<uint32_t> seeds) {
  if (const char* wanted = std::getenv("VINDRAL_SYNC_MODEL_SEEDS")) {
    const std::string text = wanted;
    const size_t colon = text.find(':');
    const uint32_t first = colon == std::string::npos ? 1 : static_cast<uint32_t>(std::stoul(text.substr(0, colon)));
    const uint32_t count = static_cast<uint32_t>(std::stoul(colon == std::string::npos ? text : text.substr(colon + 1)));
    seeds.clear();
    for (uint32_t s = first; s < first + count; ++s) seeds.push_back(s);
  }
  const int steps = steps_wanted(24);
  const auto start = std::chrono::steady_clock::now();
  int faulty = 0;
  for (uint32_t seed : seeds) {
    const std::string report = model.run_seed(seed, steps);
    std::printf("sync model: seed %u, %d steps: %s\n", seed, steps, report.empty() ? "nothing found" : "FAULT");
    std::fflush(stdout);
    if (!report.empty()) {
      ++faulty;
      ADD_FAILURE() << report;
    }
  }
  const double minutes = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 60;
  std::printf("sync model: %zu sequences, %d with faults, %.1f minutes, %.1f sequences a minute\n", seeds.size(), faulty,
              minutes, minutes > 0 ? static_cast<double>(seeds.size()) / minutes : 0.0);
}

TEST_P(Model, SeededSequencesLoseNothingAndEndInStep) {
  // Sequences in which the model finds nothing. Filesystem 17 leaves a
  // picture alone in a server folder early, before a new device reads it.
  std::vector<uint32_t> seeds =
      GetParam() == Backend::filesystem ? std::vector<uint32_t>{1, 8, 17} : std::vector<uint32_t>{1};
  if (std::getenv("VINDRAL_SYNC_MODEL_OPEN")) {
    // These end in a fault the sync still has; each joins the seeds once it is
    // mended. Filesystem 86: a bundle moved on the server with its annotation
    // taken away goes into every device's deleted entries, and a device that
    // retitled it holds it at its old and its new place.
    seeds = GetParam() == Backend::filesystem ? std::vector<uint32_t>{86} : std::vector<uint32_t>{};
  }
  run_seeds(*this, seeds);
}

// Sequences that found a fault the sync has since lost, each a test of its
// own length: filesystem 2, a move meeting a retitle that left the photo
// twice everywhere; filesystem 5 and WebDAV 5, a file manager's copy of a
// bundle that stayed one id twice; WebDAV 2, a device that kept a bundle at
// its old place, which another device had moved into a new folder, while a
// server folder could not be listed, and pulled it at its new place too;
// filesystem 13, a folder moved on one device while a photo in it was
// edited on another, which left the photo twice everywhere; filesystem 7, a
// file manager's copy given an id of its own and pushed with an older time
// than its file's, which the next run pushed again and other devices kept
// as conflict copies of conflict copies; filesystem 18, a device that pushed
// a photo again beside its copy that another system had moved and damaged on
// the server, which left the photo twice everywhere once that copy read;
// filesystem 30, a folder renamed on the server that lost its description
// there, whose library copy went into a device's deleted entries with the
// inner folder that had followed the server's; filesystem 11, two devices
// that moved one photo whose server directory could not be read (several
// annotation files), and both pushed their moves.
TEST_P(Model, SequencesThatOnceFoundAFaultFindNone) {
  if (std::getenv("VINDRAL_SYNC_MODEL_OPEN") || std::getenv("VINDRAL_SYNC_MODEL_SEEDS"))
    GTEST_SKIP() << "the seeds asked for run in the test above";
  run_seeds(*this, GetParam() == Backend::filesystem ? std::vector<uint32_t>{2, 5, 7, 11, 13, 18, 30} : std::vector<uint32_t>{2, 5});
}

INSTANTIATE_TEST_SUITE_P(Backends, Model, ::testing::Values(Backend::filesystem, Backend::webdav), backend_name);

}  // namespace SyncModelTest
