#include "base/platform/AppDirectories_Qt.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include "base/files/FileErrors.h"
#include "base/core/StringUtils.h"
#include "base/files/TemporaryDirectory_Qt.h"

namespace {

std::string qstring_utf8(const QString& s) { return s.toUtf8().toStdString(); }

std::string location(QStandardPaths::StandardLocation where, const char* name) {
  return Path(qstring_utf8(QStandardPaths::writableLocation(where)) + "/" + name).to_string();
}

bool make_path(const std::string& path) { return QDir().mkpath(QString::fromUtf8(path.c_str())); }

VNErrorPtr cannot_create(const std::string& path) {
  return std::make_shared<VNError_Files_CannotCreateDirectory>(path);
}

// The private temporary directory of this user: shared temporary locations are
// writable by everyone, so the name carries the user id and the directory is
// checked before use.
std::string private_temporary_directory() {
  std::string app = qstring_utf8(QCoreApplication::applicationName());
  if (app.empty() || app.find('/') != std::string::npos) app = "vindral";
  std::string base = qstring_utf8(QStandardPaths::writableLocation(QStandardPaths::TempLocation));
  // Qt reports no location when TMPDIR names a missing directory; the
  // system's default then serves, the directory being checked anyway.
  if (base.empty()) base = "/tmp";
  return Path(base + "/" + app + "-" + std::to_string(geteuid())).to_string();
}

}  // namespace

bool AppDirectories_Qt::ensure_private_directory(const std::string& path) {
  const std::string parent = Path(path).get_parent().to_string();
  if (!parent.empty() && !make_path(parent)) return false;
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
  if ((st.st_mode & 07777) != 0700 && ::chmod(path.c_str(), 0700) != 0) return false;
  return true;
}

VNErrorPtr AppDirectories_Qt::create_directories(int flags) {
  struct Wanted {
    int bit;
    QStandardPaths::StandardLocation where;
    const char* name;
    std::string* store;
    bool is_private;
  };
  const Wanted wanted[] = {
      {SettingsDirectory, QStandardPaths::AppConfigLocation, "settings", &settings_, false},
      {CloudServerDirectory, QStandardPaths::AppLocalDataLocation, "cloud-server", &cloud_server_, false},
      {FontsDirectory, QStandardPaths::AppLocalDataLocation, "fonts", &fonts_, false},
      // Log files name users and paths.
      {LogsDirectory, QStandardPaths::AppLocalDataLocation, "logs", &logs_, true},
  };
  for (const Wanted& w : wanted) {
    if (!(flags & w.bit)) continue;
    const std::string path = location(w.where, w.name);
    const bool made = w.is_private ? ensure_private_directory(path) : make_path(path);
    if (!made) return cannot_create(path);
    *w.store = path;
  }
  const std::string temporary = private_temporary_directory();
  if (!ensure_private_directory(temporary)) return cannot_create(temporary);
  temporary_ = temporary;
  return nullptr;
}

Path AppDirectories_Qt::get_temporary_file_path() {
  // Never a bare name, which would resolve in the working directory.
  if (temporary_.empty()) return Path();
  return Path(temporary_) / random_alphanumeric_string(20);
}

std::shared_ptr<TemporaryDirectory> AppDirectories_Qt::make_temporary_directory() {
  return std::make_shared<TemporaryDirectory_Qt>();
}
