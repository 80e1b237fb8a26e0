#pragma once
// Application directories whose settings directory is a test folder (company
// logos and configuration files are looked for below it) and whose other
// directories are empty, installed for the lifetime of the object; the
// directories installed before come back afterwards.

#include <memory>
#include <string>
#include <utility>

#include "base/platform/AppDirectories.h"

class SettingsDirectories : public AppDirectories {
 public:
  explicit SettingsDirectories(std::string settings) : settings_(std::move(settings)), previous_(get_instance()) {
    set_instance(this);
  }
  ~SettingsDirectories() override { set_instance(previous_); }
  SettingsDirectories(const SettingsDirectories&) = delete;
  SettingsDirectories& operator=(const SettingsDirectories&) = delete;

  VNErrorPtr create_directories(int) override { return nullptr; }
  std::string get_settings_directory() override { return settings_; }
  std::string get_cloud_server_directory() override { return ""; }
  std::string get_fonts_directory() override { return ""; }
  std::string get_logs_directory() override { return ""; }
  std::string get_temporary_directory() override { return ""; }
  Path get_temporary_file_path() override { return Path(); }
  std::shared_ptr<TemporaryDirectory> make_temporary_directory() override { return nullptr; }

 private:
  std::string settings_;
  AppDirectories* previous_;
};
