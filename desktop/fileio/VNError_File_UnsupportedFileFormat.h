#pragma once
// A chosen file is of a type the import does not take; holds its name.

#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_File_UnsupportedFileFormat : public VNError {
 public:
  explicit VNError_File_UnsupportedFileFormat(std::string file_name) : file_name_(std::move(file_name)) {}
  std::string get_message() const override;
  // "error:File_UnsupportedFileFormat-short" with the name when the pool has it, else the message.
  std::string get_short_message() const override;
  // The file's name as given to the import (UTF-8).
  const std::string& get_file_name() const { return file_name_; }

 private:
  std::string file_name_;
};
