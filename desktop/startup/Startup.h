#pragma once
// Brings the process-wide services into being between the application
// object and the main window: a first part on the GUI thread, then four
// steps on a worker thread while the splash shows their progress.

#include <cstdint>
#include <functional>

#include "base/core/VNError.h"
#include "base/platform/BatchQueue.h"

class Startup {
 public:
  // GUI thread, after the application object exists. False when the program
  // must end (a step failed with an error, or the first-run setup was refused).
  static bool init_with_splash_window();
  // GUI thread, before the application object goes: ends the threads the
  // start-up made (the crash-log uploader's), so that none runs on into the
  // process's end.
  static void shutdown();
  // What init_singletons2 runs on the GUI thread before it makes the
  // rendering pipeline, under the splash (the shared GL context and the
  // early texture uploader); empty: nothing.
  static void set_gui_thread_setup(std::function<void()> setup);
};

// The services step (on the start-up worker): credential store, configuration
// files, preferences, log files, image library, thumbnail cache, fonts, the
// background rendering pipeline and the clipboard. The first error ends it.
VNErrorPtr init_singletons2();
// The online version check step: the check of the version-check address
// within a deadline, a failure only warning; without an address it succeeds
// at once and sends nothing.
BatchQueue::StepResult batch_step_config_downloader();
// At every start, the removal of what killed operations left in the library
// (RemnantSweep); then the purge of entries flagged as deleted, when the
// purge delay has passed since the last one; now in seconds since 1970. A
// failed purge only warns; a remnant that cannot be removed is logged.
BatchQueue::StepResult batch_step_cleanup_old_images(int64_t now);
