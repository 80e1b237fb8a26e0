#pragma once
// Failures of project folders and their description files. Each error that
// wraps a failed step holds that step's error as its only cause.

#include <memory>
#include <string>
#include <utility>

#include "base/core/VNError.h"

// An error about one text argument (a path or a name); the short message uses
// id + "-short" when the pool has such a text.
#define VN_DECLARE_PROJECT_FOLDER_ERROR(Name)                                        \
  class VNError_ProjectFolder_##Name : public VNError {                              \
   public:                                                                           \
    explicit VNError_ProjectFolder_##Name(std::string arg) : arg_(std::move(arg)) {} \
    std::string get_message() const override;                                        \
    std::string get_short_message() const override;                                  \
    /* The path or name shown in the message. */                                     \
    const std::string& get_argument() const { return arg_; }                         \
                                                                                     \
   private:                                                                          \
    std::string arg_;                                                                \
  };

// The path of the folder to create.
VN_DECLARE_PROJECT_FOLDER_ERROR(CannotCreate)
// The folder path, or the directory name when writing a missing description failed.
VN_DECLARE_PROJECT_FOLDER_ERROR(CannotLoadFolder)
// The new directory name.
VN_DECLARE_PROJECT_FOLDER_ERROR(CannotRenameFolder)
// The folder's title.
VN_DECLARE_PROJECT_FOLDER_ERROR(CannotDeleteFolder)
// The description file path.
VN_DECLARE_PROJECT_FOLDER_ERROR(CannotWriteIFD)

#undef VN_DECLARE_PROJECT_FOLDER_ERROR

// A directory holds more than one description file.
VN_DECLARE_SIMPLE_ERROR(ProjectFolder_MultipleIFDFiles)
// A description text could not be read.
VN_DECLARE_SIMPLE_ERROR(ProjectFolder_IFDParseError)

// error with cause as its only cause.
template <typename E>
VNErrorPtr error_with_cause(std::shared_ptr<E> error, const VNErrorPtr& cause) {
  error->set_cause(cause);
  return error;
}
