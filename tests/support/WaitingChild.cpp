#include "support/WaitingChild.h"

#include <cerrno>

#include <sys/wait.h>
#include <unistd.h>

WaitingChild::WaitingChild() {
  if (pipe(fds_) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    // Ends when the parent closes its end of the pipe.
    close(fds_[1]);
    char byte;
    while (read(fds_[0], &byte, 1) < 0 && errno == EINTR) {
    }
    _exit(0);
  }
  close(fds_[0]);
}

WaitingChild::~WaitingChild() {
  close(fds_[1]);
  int status = 0;
  if (pid_ > 0) waitpid(pid_, &status, 0);
}
