#pragma once
// A private HOME for one test: Qt's standard locations in test mode below
// it (so no real profile is touched), TMPDIR inside it, an AppDirectories_Qt
// with its directories made there and installed, and the configuration
// registry reset to read them. Everything is put back and removed afterwards.

#include <memory>
#include <optional>
#include <string>

#include "base/core/Path.h"
#include "base/platform/AppDirectories_Qt.h"
#include "support/FsScratch.h"

class SettingsSandbox {
 public:
  // With make_directories false the directories are left to the test.
  explicit SettingsSandbox(bool make_directories = true);
  // The same over a HOME that is kept afterwards (made when missing), for a
  // program that runs again and again on the same settings.
  explicit SettingsSandbox(const Path& kept_home);
  ~SettingsSandbox();
  SettingsSandbox(const SettingsSandbox&) = delete;
  SettingsSandbox& operator=(const SettingsSandbox&) = delete;

  // The HOME of the test.
  Path home() const { return home_; }
  // Where the settings directory is (made or not).
  Path settings_directory() const;
  // A file of the settings directory.
  Path file(const std::string& name) const { return settings_directory() / name; }
  // The installed directories.
  AppDirectories_Qt& directories() { return directories_; }

 private:
  void enter(bool make_directories);

  std::unique_ptr<FsScratchDir> scratch_;  // none for a kept HOME
  Path home_;
  std::optional<std::string> old_home_;
  std::optional<std::string> old_tmpdir_;
  AppDirectories* old_directories_ = nullptr;
  AppDirectories_Qt directories_;
};

// The text of a stored file (either form of the stored-text codec); fails the test when it does not decode.
std::string decoded_file_text(const Path& path);
