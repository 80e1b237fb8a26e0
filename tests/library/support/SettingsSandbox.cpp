#include "library/support/SettingsSandbox.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QSettings>
#include <QStandardPaths>

#include "base/files/FileIO.h"
#include "base/files/StoredTextCodec.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "support/ProgramTemporaryDirectory.h"

namespace {

std::optional<std::string> get_env(const char* name) {
  const char* v = getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

void restore_env(const char* name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

void use_settings_directory(const QString& directory) {
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, directory);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, directory);
}

// Qt keeps the settings directory of the HOME it saw first for the whole
// process: a later settings write (a file dialog's state, a test without a
// sandbox) would make that sandbox's folders again after their removal. So
// the user settings go where Qt would put them under the sandbox's HOME,
// and after it back to the test program's own (never the real profile's).
void settings_into_sandbox() {
  use_settings_directory(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

void settings_out_of_sandbox() {
  const std::string own = ProgramTemporaryDirectory::settings_directory();
  use_settings_directory(own.empty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                     : QString::fromStdString(own));
}

}  // namespace

SettingsSandbox::SettingsSandbox(bool make_directories)
    : scratch_(std::make_unique<FsScratchDir>()),
      home_(*scratch_ / "home"),
      old_home_(get_env("HOME")),
      old_tmpdir_(get_env("TMPDIR")),
      old_directories_(AppDirectories::get_instance()) {
  // Searchable, so that a test may act in it without root's privileges.
  fs_mkdir(home(), 0755);
  fs_mkdir(home() / "tmp", 0700);
  enter(make_directories);
}

SettingsSandbox::SettingsSandbox(const Path& kept_home)
    : home_(kept_home),
      old_home_(get_env("HOME")),
      old_tmpdir_(get_env("TMPDIR")),
      old_directories_(AppDirectories::get_instance()) {
  if (!fs_exists(home())) fs_mkdir(home(), 0755);
  if (!fs_exists(home() / "tmp")) fs_mkdir(home() / "tmp", 0700);
  enter(true);
}

void SettingsSandbox::enter(bool make_directories) {
  setenv("HOME", home().to_string().c_str(), 1);
  setenv("TMPDIR", (home() / "tmp").to_string().c_str(), 1);
  QStandardPaths::setTestModeEnabled(true);
  settings_into_sandbox();
  if (make_directories) {
    VNErrorPtr error = directories_.create_directories(0xffff);
    if (error) ADD_FAILURE() << "cannot make the directories: " << error->get_full_message();
  }
  AppDirectories::set_instance(&directories_);
  ConfigFileRegistry::get_instance().reset();
}

SettingsSandbox::~SettingsSandbox() {
  ConfigFileRegistry::get_instance().reset();
  AppDirectories::set_instance(old_directories_);
  QStandardPaths::setTestModeEnabled(false);
  restore_env("HOME", old_home_);
  restore_env("TMPDIR", old_tmpdir_);
  settings_out_of_sandbox();
}

Path SettingsSandbox::settings_directory() const {
  return Path(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString()) / "settings";
}

std::string decoded_file_text(const Path& path) {
  VNResult<std::vector<uint8_t>> bytes = read_file(path);
  if (bytes.get_error()) {
    ADD_FAILURE() << "cannot read " << path.to_string();
    return {};
  }
  VNResult<std::string> text = StoredTextCodec::decode(bytes.value());
  if (text.get_error()) {
    ADD_FAILURE() << "cannot decode " << path.to_string();
    return {};
  }
  return text.value();
}
