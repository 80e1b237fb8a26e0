#pragma once
// The per-user directories at the locations Qt reports: "settings" under the
// application configuration location; "cloud-server", "fonts" and "logs"
// (private, mode 0700) under the application data location; temporary files
// in a private directory (mode 0700, owned by this user) under the system
// temporary location.

#include <string>

#include "base/platform/AppDirectories.h"

class AppDirectories_Qt : public AppDirectories {
 public:
  VNErrorPtr create_directories(int flags) override;
  std::string get_settings_directory() override { return settings_; }
  std::string get_cloud_server_directory() override { return cloud_server_; }
  std::string get_fonts_directory() override { return fonts_; }
  std::string get_logs_directory() override { return logs_; }
  std::string get_temporary_directory() override { return temporary_; }
  // The temporary directory joined with 20 random letters and digits; empty
  // before the temporary directory was made.
  Path get_temporary_file_path() override;
  // A new TemporaryDirectory_Qt.
  std::shared_ptr<TemporaryDirectory> make_temporary_directory() override;

  // Makes path (with parents) unless it is already a directory of this user,
  // never through a link, and leaves it with mode 0700. False on failure.
  static bool ensure_private_directory(const std::string& path);

 private:
  std::string settings_;
  std::string cloud_server_;
  std::string fonts_;
  std::string logs_;
  std::string temporary_;
};
