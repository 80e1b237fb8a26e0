#include "support/QtThreadsAtExit.h"

#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/TestTime.h"

namespace {

// The thread of Qt D-Bus's connection manager (Qt's Bluetooth agent asks for
// the system bus), by the name Qt gives it.
constexpr const char* kQtDBusThread = "QDBusConnection";

bool qt_dbus_thread_runs() {
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return false;
  bool found = false;
  while (dirent* task = readdir(tasks)) {
    if (task->d_name[0] == '.') continue;
    std::ifstream comm(std::string("/proc/self/task/") + task->d_name + "/comm");
    std::string name;
    std::getline(comm, name);
    found = found || name == kQtDBusThread;
  }
  closedir(tasks);
  return found;
}

void wait_for_the_threads() { (void)poll_until([] { return !qt_dbus_thread_runs(); }, std::chrono::milliseconds(5000)); }

}  // namespace

void wait_for_qt_threads_at_exit() {
  // Registered before Qt makes its global objects, so run after their
  // destructors (the reverse order), and before the leak check, which the
  // sanitizer registered before main.
  std::atexit(wait_for_the_threads);
}
