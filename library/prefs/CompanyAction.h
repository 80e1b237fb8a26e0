#pragma once
// The three rule lists of the company's policy.

#include <cstdint>

enum class CompanyAction : int32_t {
  AddFolder = 0,       // "add-folder"
  AddImage = 1,        // "add-image"
  DeleteAnything = 2,  // "delete-anything"
};
