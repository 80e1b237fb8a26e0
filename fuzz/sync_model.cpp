// Bytes -> the steps of the sync model (tests/cloud/e2e/SyncModel.h): three
// devices and a server on the file-system backend, users' edits, another
// system's shapes on the server and runs, at most kSteps of them, one byte
// per choice. Any fault the model's oracle finds, and any failure of the
// fixture's own checks, aborts with its text. The devices run in this
// process, one after the other (the model's in-process mode), so that the
// sync's own branches guide the coverage; a step the model must run as a
// process would take the sync_device of VINDRAL_SYNC_DEVICE or, unset, the
// one of this build tree (<build>/tests/sync_device beside <build>/fuzz/).
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "cloud/e2e/Scenario.h"
#include "cloud/e2e/SyncModel.h"
#include "support/ByteSteps.h"
#include "support/FsScratch.h"
#include "support/FuzzScratch.h"

namespace {

using SyncScenarios::Backend;

// A few seconds of runs per input.
const int kSteps = 16;

// Outside a running test gtest only records a failure: here it ends the run.
class AbortOnFailure : public ::testing::EmptyTestEventListener {
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (!result.failed()) return;
    std::fprintf(stderr, "fixture failure at %s:%d: %s\n", result.file_name() ? result.file_name() : "?",
                 result.line_number(), result.message());
    abort();
  }
};

class ModelFixture : public SyncScenarios::Scenario {
 public:
  Backend backend() const override { return Backend::filesystem; }
  void TestBody() override {}
};

// A fixture made where the WebDAV server may be missing: the file-system
// backend never asks for it, every other failure still ends the run.
std::unique_ptr<ModelFixture> make_fixture() {
  ::testing::TestPartResultArray failures;
  std::unique_ptr<ModelFixture> fixture;
  {
    ::testing::ScopedFakeTestPartResultReporter intercept(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    fixture = std::make_unique<ModelFixture>();
  }
  for (int i = 0; i < failures.size(); ++i) {
    const std::string message = failures.GetTestPartResult(i).message();
    if (message.find("VINDRAL_TEST_WEBDAV_") != std::string::npos && message.find(" is not set") != std::string::npos)
      continue;
    std::fprintf(stderr, "fixture failure: %s\n", message.c_str());
    abort();
  }
  return fixture;
}

// The sync_device of this build tree, found from this program's path.
std::string device_beside_build() {
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "";
  std::string dir(self, static_cast<size_t>(n));
  dir = dir.substr(0, dir.rfind('/'));
  return dir.substr(0, dir.rfind('/')) + "/tests/sync_device";
}

void report_and_abort(const std::vector<SyncScenarios::SyncModel::Fault>& faults,
                      const std::vector<std::string>& steps) {
  std::fprintf(stderr, "sync model found:\n");
  for (const auto& f : faults) std::fprintf(stderr, "[%s] %s\n", f.kind.c_str(), f.text.c_str());
  std::fprintf(stderr, "steps:\n");
  for (size_t i = 0; i < steps.size(); ++i) std::fprintf(stderr, "  %zu. %s\n", i, steps[i].c_str());
  abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ::testing::UnitTest::GetInstance()->listeners().Append(new AbortOnFailure);  // gtest owns it
  // The devices' commands run inside an application, as in sync_device.
  static QCoreApplication app(*argc, *argv);
  const char* device = getenv("VINDRAL_SYNC_DEVICE");
  if (!device || !*device) setenv("VINDRAL_SYNC_DEVICE", device_beside_build().c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The fixture's scratch and the devices' temporary files go below a
  // directory of this input's own.
  std::string scratch = fuzz_scratch_template("fuzz-sync-model");
  if (!mkdtemp(&scratch[0])) {
    std::perror("mkdtemp");
    abort();
  }
  const char* tmp = getenv("TMPDIR");
  const std::string outer = tmp ? tmp : "";
  setenv("TMPDIR", scratch.c_str(), 1);
  {
    const std::unique_ptr<ModelFixture> fixture = make_fixture();
    fixture->SetUp();
    fixture->in_process = true;
    ByteSteps source(data, size);
    SyncScenarios::SyncModel model(*fixture, Backend::filesystem, source, kSteps);
    const std::vector<SyncScenarios::SyncModel::Fault> faults = model.run();
    if (!faults.empty()) report_and_abort(faults, model.steps());
    fixture->TearDown();
  }
  if (tmp) setenv("TMPDIR", outer.c_str(), 1);
  else unsetenv("TMPDIR");
  fs_remove_tree(Path(scratch));
  return 0;
}
