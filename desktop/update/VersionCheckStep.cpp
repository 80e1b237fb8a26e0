#include "desktop/update/VersionCheckStep.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "base/platform/GuiThread.h"
#include "desktop/update/OnlineSoftwareConfigurationDownloader.h"

namespace {

// Shared by the waiting step and the completion, which may come after the step gave up.
struct Outcome {
  std::mutex mutex;
  std::condition_variable woken;
  bool done = false;
  VNErrorPtr error;
};

}  // namespace

BatchQueue::StepResult run_version_check_step(const std::optional<QUrl>& url, int transfer_timeout_ms,
                                              int deadline_ms) {
  if (!url || url->isEmpty()) return {};
  auto outcome = std::make_shared<Outcome>();
  // The downloader is made, used and deleted on the GUI thread, where its
  // socket signals. It ends the check at the deadline itself, so that nothing
  // of it outlives the step for long.
  run_in_gui_thread(
      [outcome, address = *url, transfer_timeout_ms, deadline_ms] {
        auto* downloader = new OnlineSoftwareConfigurationDownloader(transfer_timeout_ms, deadline_ms);
        downloader->start_online_check(address, [outcome, downloader](std::shared_ptr<const VNError> error) {
          {
            std::lock_guard<std::mutex> lock(outcome->mutex);
            outcome->error = std::move(error);
            outcome->done = true;
          }
          outcome->woken.notify_all();
          downloader->deleteLater();
        });
      },
      0, false);
  std::unique_lock<std::mutex> lock(outcome->mutex);
  // Also a GUI thread that never gets to the check cannot hold the start-up.
  if (!outcome->woken.wait_for(lock, std::chrono::milliseconds(deadline_ms), [&] { return outcome->done; }))
    return {OnlineSoftwareConfigurationDownloader::deadline_error(), true};
  return {outcome->error, outcome->error != nullptr};
}
