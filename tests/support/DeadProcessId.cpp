#include "support/DeadProcessId.h"

#include <errno.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

pid_t dead_process_id() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  // -1 is no process id: handed on, it would name every process.
  if (child < 0) throw std::runtime_error(std::string("cannot fork: ") + strerror(errno));
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}
