#pragma once
// The desktop program's image library: where it lives on disk and whether
// that directory is usable. GUI thread only; listeners hear of a new root
// synchronously.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library/storage/ImageLibrary.h"

class QFileSystemWatcher;

class ImageLibrary_Qt : public ImageLibrary {
 public:
  ImageLibrary_Qt();
  ~ImageLibrary_Qt() override;

  int32_t get_state() override;
  VNErrorPtr get_error() override;
  Path get_root_directory() override;

  // Makes path (UTF-8, with missing parents) the root and tells the listeners;
  // a directory that cannot be created is returned as the error and keeps the old root.
  VNErrorPtr set_root_directory(const std::string& path);
  // Makes path the root as it stands, without creating it, and tells the
  // listeners: a stored root that is gone (a drive not connected) must not
  // come back as a new, empty library. A path below a file can never appear:
  // that is set_root_directory's error.
  VNErrorPtr open_root_directory(const std::string& path);
  // State 1 when the root exists, else 2 with the error that it does not.
  // While the root is missing the nearest directory above it that exists is
  // watched; when the root appears it is validated and announced again.
  void validate_root_directory();

 private:
  void watch_for_missing_root();

  int32_t state_ = 0;
  std::string root_directory_;
  VNErrorPtr error_;
  std::unique_ptr<QFileSystemWatcher> watcher_;
};

// One offered root directory.
struct LibraryDirectoryChoice {
  std::string path;   // UTF-8
  std::string label;  // UTF-8
};

// The default root directories: ~/Vindral and the hidden ~/.vindral.
std::vector<LibraryDirectoryChoice> image_library_directory_choices();
// The path of choice index, or "" outside the list.
std::string get_image_library_directory_choice(int index);
// Where the choices look up the user's home directory; tests install their own (null restores the user database).
void set_user_home_lookup(std::function<std::string()> lookup);
