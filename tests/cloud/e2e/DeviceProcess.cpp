#include "cloud/e2e/DeviceProcess.h"

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace SyncScenarios {

std::string shell_quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

namespace {

// Reads up to size bytes of fd; a signal to this process (libFuzzer's alarm)
// is no end of the output. 0 at the end or on an error.
size_t read_some(int fd, char* buffer, size_t size) {
  for (;;) {
    const ssize_t n = read(fd, buffer, size);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) return 0;
  }
}

}  // namespace

std::pair<std::string, int> run_command(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {"", -1};
  std::string out;
  char buffer[4096];
  for (size_t n; (n = read_some(fileno(pipe), buffer, sizeof buffer)) > 0;) out.append(buffer, n);
  const int status = pclose(pipe);
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

DeviceProcess::DeviceProcess(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  // A device that never started must end the test, never leave a pid that
  // a signal would take for "every process".
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error(std::string("cannot make a pipe for a device: ") + strerror(errno));
  pid_ = fork();
  if (pid_ < 0) {
    const int error = errno;
    close(fds[0]);
    close(fds[1]);
    throw std::runtime_error(std::string("cannot start a device: ") + strerror(error));
  }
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
  out_ = fds[0];
}

DeviceProcess::~DeviceProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    finish();
  }
}

bool DeviceProcess::next_line(std::string* line) {
  size_t end;
  while (out_ >= 0 && (end = pending_.find('\n')) == std::string::npos) {
    char buffer[8192];
    const size_t n = read_some(out_, buffer, sizeof buffer);
    if (n == 0) close_output();
    pending_.append(buffer, n);
  }
  if (out_ < 0 && pending_.empty()) return false;
  end = pending_.find('\n');
  *line = pending_.substr(0, end);
  pending_.erase(0, end == std::string::npos ? std::string::npos : end + 1);
  lines_.push_back(*line);
  return true;
}

const std::vector<std::string>& DeviceProcess::finish() {
  for (std::string line; next_line(&line);) {
  }
  close_output();
  while (pid_ > 0 && waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  return lines_;
}

void DeviceProcess::close_output() {
  if (out_ >= 0) close(out_);
  out_ = -1;
}

void DeviceProcess::signal(int number) {
  // Only the own child: after finish the pid is gone and may be reused.
  if (pid_ <= 0) throw std::logic_error("a signal to a device that has ended");
  kill(pid_, number);
}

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
