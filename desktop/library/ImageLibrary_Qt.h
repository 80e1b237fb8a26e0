#pragma once
// The desktop program's image library: where it lives on disk and whether
// that directory is usable. GUI thread only; listeners hear of a new root
// synchronously.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "library/storage/ImageLibrary.h"

class ImageLibrary_Qt : public ImageLibrary {
 public:
  ImageLibrary_Qt();

  int32_t get_state() override;
  VNErrorPtr get_error() override;
  Path get_root_directory() override;

  // Makes path (UTF-8, with missing parents) the root and tells the listeners;
  // a directory that cannot be created is returned as the error and keeps the old root.
  VNErrorPtr set_root_directory(const std::string& path);
  // State 1 when the root exists, else 2 with the error that it does not.
  void validate_root_directory();

 private:
  int32_t state_ = 0;
  std::string root_directory_;
  VNErrorPtr error_;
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
