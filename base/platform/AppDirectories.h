#pragma once
// The per-user directories in which the system keeps its own files, and the
// temporary files and directories it hands out. One object is installed at
// start-up; the getters return '/'-separated paths without a trailing '/',
// empty until create_directories has made the directory.

#include <memory>
#include <string>

#include "base/core/Path.h"
#include "base/files/TemporaryDirectory.h"
#include "base/core/VNError.h"
#include "base/core/VNResult.h"

class AppDirectories {
 public:
  // The bits of create_directories; the start-up passes all bits (65535).
  enum DirectoryFlags {
    CloudServerDirectory = 2,
    SettingsDirectory = 4,
    FontsDirectory = 8,
    LogsDirectory = 16,
  };

  virtual ~AppDirectories();

  // Makes the selected directories and then the temporary directory; stops at
  // the first failure with VNError_Files_CannotCreateDirectory. Empty on success.
  virtual VNErrorPtr create_directories(int flags) = 0;
  // The preferences' configuration files.
  virtual std::string get_settings_directory() = 0;
  // Sync state files and cached server listings.
  virtual std::string get_cloud_server_directory() = 0;
  // The PDF export's font file.
  virtual std::string get_fonts_directory() = 0;
  // The rotating log files.
  virtual std::string get_logs_directory() = 0;
  // The private directory of temporary files.
  virtual std::string get_temporary_directory() = 0;
  // A new directory named with 20 random letters and digits in the temporary
  // directory (no parents made); its path. The caller removes it. Without a
  // temporary directory: VNError_CannotCreateTemporaryDirectory.
  virtual VNResult<std::string> create_unique_temporary_directory();
  // A new empty file named with 20 random letters and digits and ".tmp" in the
  // temporary directory, created exclusively (an existing entry of that name,
  // a link included, is an error, never reused) with mode 0600; its path.
  // Without a temporary directory: VNError_CannotCreateTemporaryDirectory.
  virtual VNResult<std::string> create_temporary_file();
  // A fresh path in the temporary directory; nothing is created. Empty
  // without a temporary directory.
  virtual Path get_temporary_file_path() = 0;
  // A new temporary directory that is deleted with the returned object.
  virtual std::shared_ptr<TemporaryDirectory> make_temporary_directory() = 0;

  // The installed object, or null before the start-up installed one.
  static AppDirectories* get_instance();
  // Installs the object (not owned; it must live until the program ends).
  static void set_instance(AppDirectories* directories);
};
