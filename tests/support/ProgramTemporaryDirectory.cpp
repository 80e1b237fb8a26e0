#include "support/ProgramTemporaryDirectory.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>

#include <QSettings>
#include <QString>

#include "support/FsScratch.h"

namespace {

std::string g_settings_directory;

void use_settings_directory(const std::string& directory) {
  const QString path = QString::fromStdString(directory);
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path);
}

}  // namespace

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
  g_settings_directory = path_ + "/settings";
  use_settings_directory(g_settings_directory);
}

ProgramTemporaryDirectory::~ProgramTemporaryDirectory() {
  if (path_.empty()) return;
  if (old_tmpdir_) {
    setenv("TMPDIR", old_tmpdir_->c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  fs_remove_tree(Path(path_));
  g_settings_directory.clear();
}

std::string ProgramTemporaryDirectory::settings_directory() { return g_settings_directory; }
