#pragma once
// A sync_device process while it runs, what one of its runs printed, and the
// small shell helpers the sync scenarios share.
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace SyncScenarios {

// text in single quotes for the shell.
std::string shell_quoted(const std::string& text);
// The standard output of a command, and its exit status.
std::pair<std::string, int> run_command(const std::string& command);

// One sync_device process while it runs: its lines as they come.
class DeviceProcess {
 public:
  // args[0] is the program; env: "NAME=value" entries added to the environment.
  explicit DeviceProcess(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
  ~DeviceProcess();
  DeviceProcess(const DeviceProcess&) = delete;
  DeviceProcess& operator=(const DeviceProcess&) = delete;
  // The next line, without its end; false at the end of the output.
  bool next_line(std::string* line);
  // Reads the rest and waits for the process; its lines.
  const std::vector<std::string>& finish();
  // Sends the signal to the process.
  void signal(int number);
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  void close_output();

  pid_t pid_ = -1;
  int out_ = -1;         // the read end of the process's standard output
  std::string pending_;  // read, not yet returned as a line
  std::vector<std::string> lines_;
};

// What one run printed.
struct RunOutcome {
  std::vector<std::string> lines;
  // "ok", "error <message>", or "" when it printed no result (killed).
  std::string result;
  int failed_actions = 0;
  bool ok() const { return result == "ok" && failed_actions == 0; }
};

RunOutcome outcome_of(const std::vector<std::string>& lines);
// The storage calls of kind whose path is exactly path ("call N KIND PATH TIME").
int calls_of(const RunOutcome& r, const std::string& kind, const std::string& path);
// The lines that hold text.
int lines_with(const RunOutcome& r, const std::string& text);
// The result, the number of failed actions and every line but the calls.
std::string describe(const RunOutcome& r);

}  // namespace SyncScenarios
