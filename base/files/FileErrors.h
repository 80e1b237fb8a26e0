#pragma once
// Failures of file and directory operations. Each names the path it is about;
// the operating system's error number travels as a VNError_Files_Errno cause.

#include <string>

#include "base/core/VNError.h"

// The operating system's error number with the system's text for it.
class VNError_Files_Errno : public VNError {
 public:
  // Takes the current errno; create it right after the failing call.
  VNError_Files_Errno();
  // Takes a saved errno value.
  explicit VNError_Files_Errno(int errno_value);
  std::string get_message() const override;
  // The errno value.
  int get_errno() const { return errno_; }

 private:
  int errno_;
};

// A file error about one path; the short message uses id + "-short" when the
// pool has such a text.
#define VN_DECLARE_FILES_PATH_ERROR(Name)                                   \
  class VNError_Files_##Name : public VNError {                             \
   public:                                                                  \
    explicit VNError_Files_##Name(const std::string& path) : path_(path) {} \
    std::string get_message() const override;                               \
    std::string get_short_message() const override;                         \
    /* The path as the failing operation held it. */                        \
    const std::string& get_path() const { return path_; }                   \
                                                                            \
   private:                                                                 \
    std::string path_;                                                      \
  };

VN_DECLARE_FILES_PATH_ERROR(FileDoesNotExist)
VN_DECLARE_FILES_PATH_ERROR(CannotReadFile)
VN_DECLARE_FILES_PATH_ERROR(CannotDeleteFile)
VN_DECLARE_FILES_PATH_ERROR(CannotCreateDirectory)
VN_DECLARE_FILES_PATH_ERROR(DirectoryDoesNotExist)
VN_DECLARE_FILES_PATH_ERROR(CannotDeleteDirectory)
VN_DECLARE_FILES_PATH_ERROR(CannotReadDirectory)
VN_DECLARE_FILES_PATH_ERROR(CannotCopyDirectory)
// The path is the directory in which no free name was found.
VN_DECLARE_FILES_PATH_ERROR(CannotGenerateUniqueFilename)

#undef VN_DECLARE_FILES_PATH_ERROR

// Writing path failed; exports also name their target with it, the failure
// below as its cause.
class VNError_Files_CannotWriteFile : public VNError {
 public:
  explicit VNError_Files_CannotWriteFile(const std::string& path) : path_(path) {}
  std::string get_message() const override;
  std::string get_short_message() const override;
  // The path as the failing operation held it.
  const std::string& get_path() const { return path_; }
  // set_cause(cause); returns this error, for building it in one expression.
  VNError_Files_CannotWriteFile& with_cause(const VNErrorPtr& cause) {
    set_cause(cause);
    return *this;
  }

 private:
  std::string path_;
};

// A rename of path to new_name (the bare new last part) failed.
#define VN_DECLARE_FILES_RENAME_ERROR(Name)                                                            \
  class VNError_Files_##Name : public VNError {                                                        \
   public:                                                                                             \
    VNError_Files_##Name(const std::string& path, const std::string& new_name)                         \
        : path_(path), new_name_(new_name) {}                                                          \
    std::string get_message() const override;                                                          \
    const std::string& get_path() const { return path_; }                                              \
    const std::string& get_new_name() const { return new_name_; }                                      \
                                                                                                       \
   private:                                                                                            \
    std::string path_;                                                                                 \
    std::string new_name_;                                                                             \
  };

VN_DECLARE_FILES_RENAME_ERROR(CannotRenameFile)
VN_DECLARE_FILES_RENAME_ERROR(CannotRenameDirectory)

#undef VN_DECLARE_FILES_RENAME_ERROR

// Compressed file content could not be decoded.
class VNError_Files_CorruptedFileCompression : public VNError {
 public:
  std::string get_message() const override;
};
