// One library as on a computer of its own, for the two-way sync scenarios
// (the work is DeviceCommand's, which a test may also run in its own process):
// a kept settings HOME (its cloud-server directory holds the sync state and
// the incomplete uploads), the test image library over a root, the real
// runner with the real TwoWaySyncer installed, and the backends behind a
// wrapper that prints each storage call.
//
//   sync_device HOME LIBRARY sync TASK.json [FAIL_KIND N [PATH_PART]]
//       one run of the task (a SyncerTask as JSON); prints the calls,
//       "action <action> <path>" as each action starts,
//       "sync-error <action> <path>" per failed action, "conflict-copy
//       <action> <path>: <copy title>" per conflict copy made, and last
//       "result ok" or "result error <message>". SIGUSR1 asks for a stop.
//       FAIL_KIND fails the N-th call of that kind; "stall-" before it
//       instead blocks the run after that call, for a kill there.
//   sync_device HOME LIBRARY add FOLDER TITLE   a photo bundle in FOLDER (made
//       when missing, with every folder above it); prints "bundle <folder path>"
//   sync_device HOME LIBRARY fill FOLDERS PER_FOLDER BYTES  that many bundles,
//       their photos padded to BYTES (for the benchmark)
//   sync_device HOME LIBRARY title BUNDLE TITLE  retitles the bundle
//   sync_device HOME LIBRARY delete PATH         deletes a bundle or folder
//   sync_device HOME LIBRARY rename FOLDER TITLE retitles a folder, and so renames it
//   sync_device HOME LIBRARY restore FOLDER     takes a folder back from the deleted entries
//   sync_device HOME LIBRARY describe FOLDER TITLE  gives a folder ("." the
//       library root) a description when it has none, with that title and
//       an access list (anybody, and "ann" who may only read)
//   sync_device HOME LIBRARY show FOLDER   opens a folder as the library
//       browser and the start-up do, which writes its default description
//       when it has none
//   sync_device HOME LIBRARY purge [MINUTES]   removes the deleted entries
//       older than MINUTES (default: the default purge delay) for good, as
//       the start-up does
//   sync_device HOME LIBRARY trash PATH   marks a bundle or folder as deleted,
//       as the library browser's delete does (restore takes it back)
//   sync_device HOME LIBRARY move PATH FOLDER   moves a bundle or folder into
//       FOLDER (made when missing); a taken name gets a free numbered one
//   sync_device HOME LIBRARY element BUNDLE TEXT   an element edit: the
//       bundle's elements become one text box holding TEXT
//   sync_device HOME LIBRARY rotate BUNDLE DEGREES   a photo edit: the photo
//       turned to DEGREES, as the editing tool bar's rotate buttons leave it
//   sync_device HOME LIBRARY list   prints what the library lists, with each
//       entry's deletion state and files, as one JSON array (LibraryListing.h)
//
// With VINDRAL_SYNC_UNLISTABLE set, the folders it names cannot be listed
// (UnlistableFolders.h).
//
// With VINDRAL_SYNC_VANISH set to a part of a server path, a sync removes
// the first file it downloads whose path holds that part from the server
// just before the download: a file removed between listing and download.
//
// The WebDAV password comes from VINDRAL_TEST_WEBDAV_PASSWORD into the fake
// credential store; it never enters a file, a log line or an argument.
#include <pthread.h>
#include <signal.h>

#include <iostream>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "DeviceCommand.h"

int main(int argc, char** argv) {
  // Blocked in every thread, taken only by the stop thread.
  sigset_t stop_signal;
  sigemptyset(&stop_signal);
  sigaddset(&stop_signal, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &stop_signal, nullptr);

  QCoreApplication app(argc, argv);
  DeviceCommand command(std::cout);
  command.stop_on_signal = true;
  command.end_process_after_sync = true;
  return command.run(std::vector<std::string>(argv + 1, argv + argc));
}
