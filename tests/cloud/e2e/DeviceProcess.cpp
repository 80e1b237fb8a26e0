#include "cloud/e2e/DeviceProcess.h"

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace SyncScenarios {

std::string shell_quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::pair<std::string, int> run_command(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {"", -1};
  std::string out;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = pclose(pipe);
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

DeviceProcess::DeviceProcess(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  int fds[2];
  if (pipe(fds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    for (const std::string& entry : env) putenv(const_cast<char*>(entry.c_str()));
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  out_ = fdopen(fds[0], "r");
}

DeviceProcess::~DeviceProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    finish();
  }
}

bool DeviceProcess::next_line(std::string* line) {
  char buffer[8192];
  if (!out_ || !fgets(buffer, sizeof buffer, out_)) return false;
  *line = buffer;
  // A long line (a library's listing) comes in pieces.
  while (line->back() != '\n' && fgets(buffer, sizeof buffer, out_)) *line += buffer;
  if (line->back() == '\n') line->pop_back();
  lines_.push_back(*line);
  return true;
}

const std::vector<std::string>& DeviceProcess::finish() {
  for (std::string line; next_line(&line);) {
  }
  if (out_) fclose(out_);
  out_ = nullptr;
  if (pid_ > 0) waitpid(pid_, nullptr, 0);
  pid_ = -1;
  return lines_;
}

void DeviceProcess::signal(int number) { kill(pid_, number); }

RunOutcome outcome_of(const std::vector<std::string>& lines) {
  RunOutcome r;
  r.lines = lines;
  for (const std::string& line : lines) {
    if (line.rfind("result ", 0) == 0) r.result = line.substr(7);
    if (line.rfind("sync-error ", 0) == 0) ++r.failed_actions;
  }
  return r;
}

int calls_of(const RunOutcome& r, const std::string& kind, const std::string& path) {
  int count = 0;
  for (const std::string& line : r.lines) {
    if (line.rfind("call ", 0) != 0) continue;
    const size_t kind_at = line.find(' ', 5) + 1;
    const size_t path_at = line.find(' ', kind_at) + 1;
    const size_t time_at = line.rfind(' ');
    if (kind_at == 0 || path_at == 0 || time_at < path_at - 1) continue;
    if (line.compare(kind_at, path_at - 1 - kind_at, kind) == 0 && line.substr(path_at, time_at - path_at) == path)
      ++count;
  }
  return count;
}

int lines_with(const RunOutcome& r, const std::string& text) {
  int count = 0;
  for (const std::string& line : r.lines) count += line.find(text) != std::string::npos;
  return count;
}

std::string describe(const RunOutcome& r) {
  std::string text = "result '" + r.result + "', " + std::to_string(r.failed_actions) + " failed actions";
  for (const std::string& line : r.lines)
    if (line.rfind("call ", 0) != 0) text += "\n  " + line;
  return text;
}

}  // namespace SyncScenarios
