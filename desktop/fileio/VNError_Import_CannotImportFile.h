#pragma once
// A file the user chose could not be imported; holds its name, so that the
// message says which file it was (the causes name the library's side).

#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_Import_CannotImportFile : public VNError {
 public:
  explicit VNError_Import_CannotImportFile(std::string file_name) : file_name_(std::move(file_name)) {}
  std::string get_message() const override;
  // The file's name as chosen (UTF-8).
  const std::string& get_file_name() const { return file_name_; }

 private:
  std::string file_name_;
};
