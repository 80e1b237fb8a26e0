#pragma once
// One command of a sync device (see sync_device.cpp for the commands and
// what each prints) run in the calling process, inside its running
// QCoreApplication, with every process-wide part set for that device for
// the command's length and put back after it (DeviceScope): the devices of
// a test run one after the other in one process as each would in a
// sync_device process of its own. The lines go to a stream, each whole and
// flushed, from whichever thread prints them.
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "base/core/VNError.h"

class FakeSecurePreferences;

class DeviceCommand {
 public:
  // out: where the lines go; it must outlive the object.
  explicit DeviceCommand(std::ostream& out) : out_(out) {}

  // Runs "HOME LIBRARY COMMAND ARGS..." with env ("NAME=value" entries) set
  // for it; the exit status a sync_device process would end with (a sync
  // that ran: 0, whatever its result line says).
  int run(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
  // Prints one line (without its end).
  void print(const std::string& line);
  // With it, a sync takes SIGUSR1 as a stop (on a thread of its own, which
  // lives on: for the process, which blocks that signal in every thread).
  bool stop_on_signal = false;
  // With it, a sync that ran ends the process (status 0) after its result
  // line, before the scope puts anything back: the runner and the stop
  // thread live on, and emptying the entity cache of every bundle took a
  // twentieth of a run after one change.
  bool end_process_after_sync = false;

 private:
  // store: the scope's credential store, which takes the WebDAV password.
  int run_sync(const std::vector<std::string>& args, FakeSecurePreferences& store);
  // Reads the task and runs it to its "result" line; the error that kept it from starting.
  VNErrorPtr run_task(const std::string& task_file, FakeSecurePreferences& store);
  // The commands that change or list the library; 2 for an unknown one.
  int run_edit(const std::vector<std::string>& args);
  // Those of a bundle, or of a bundle or folder; -1 for a command of none.
  int run_bundle_edit(const std::vector<std::string>& args);
  int run_folder_edit(const std::vector<std::string>& args);
  int usage();

  std::ostream& out_;
  std::mutex mutex_;  // guards out_
};
