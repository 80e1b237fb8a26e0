#include "support/ProgramTemporaryDirectory.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>

#include "support/FsScratch.h"

ProgramTemporaryDirectory::ProgramTemporaryDirectory() {
  const char* tmp = getenv("TMPDIR");
  if (tmp) old_tmpdir_ = tmp;
  std::string made = std::string(tmp && *tmp ? tmp : "/tmp") + "/vn-test-XXXXXX";
  if (!mkdtemp(&made[0])) {
    std::perror("cannot make the test program's temporary directory");
    return;
  }
  // As /tmp is: an unprivileged child of a test makes its files here too.
  chmod(made.c_str(), 01777);
  path_ = made;
  setenv("TMPDIR", path_.c_str(), 1);
}

ProgramTemporaryDirectory::~ProgramTemporaryDirectory() {
  if (path_.empty()) return;
  if (old_tmpdir_) {
    setenv("TMPDIR", old_tmpdir_->c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  fs_remove_tree(Path(path_));
}
