#pragma once
// How a new project folder numbers its content; given by value to
// create_new_project_folder.

#include <cstdint>

struct FolderNumberingOptions {
  bool enabled = false;    // whether the folder numbers its content
  int32_t start = 1;       // first number of the content
  int32_t increment = 1;   // step between numbers
};
