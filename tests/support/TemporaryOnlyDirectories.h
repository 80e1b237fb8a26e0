#pragma once
// Application directories for tests where only the temporary directory
// matters; every other directory is empty.

#include <memory>
#include <string>
#include <utility>

#include "base/platform/AppDirectories.h"

struct TemporaryOnlyDirectories : AppDirectories {
  explicit TemporaryOnlyDirectories(std::string temp) : temp_(std::move(temp)) {}
  VNErrorPtr create_directories(int) override { return nullptr; }
  std::string get_settings_directory() override { return ""; }
  std::string get_cloud_server_directory() override { return ""; }
  std::string get_fonts_directory() override { return ""; }
  std::string get_logs_directory() override { return ""; }
  std::string get_temporary_directory() override { return temp_; }
  Path get_temporary_file_path() override { return Path(); }
  std::shared_ptr<TemporaryDirectory> make_temporary_directory() override { return nullptr; }
  std::string temp_;  // the temporary directory's path
};
