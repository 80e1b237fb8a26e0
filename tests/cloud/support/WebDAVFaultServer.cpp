/*
 * Runs a Python fault server as a child process and reads its port from the first line it prints.
 * A failed start is reported as a test failure; the destructor ends the child and reaps it.
 */
#include "cloud/support/WebDAVFaultServer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/SourceTree.h"

WebDAVFaultServer::WebDAVFaultServer() {
  int fds[2];
  if (pipe(fds) != 0) {
    ADD_FAILURE() << "pipe failed";
    return;
  }
  const std::string script = vindral_source_dir() + "/tests/cloud/fakes/webdav_faults.py";
  pid_ = fork();
  if (pid_ < 0) {
    ADD_FAILURE() << "cannot fork the fault server";
    close(fds[0]);
    close(fds[1]);
    return;
  }
  if (pid_ == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    execl("/usr/bin/python3", "python3", script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent must drop its write end, or fgets would never see end of file when the child dies
  // before printing.
  close(fds[1]);
  FILE* out = fdopen(fds[0], "r");
  char line[32] = {};
  if (out && fgets(line, sizeof line, out)) port_ = atoi(line);
  if (out) fclose(out);
  if (port_ <= 0) ADD_FAILURE() << "the fault server did not start";
}

WebDAVFaultServer::~WebDAVFaultServer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}
