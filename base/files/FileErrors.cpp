#include "base/files/FileErrors.h"

#include <cerrno>
#include <cstring>

VNError_Files_Errno::VNError_Files_Errno() : errno_(errno) {}

VNError_Files_Errno::VNError_Files_Errno(int errno_value) : errno_(errno_value) {}

std::string VNError_Files_Errno::get_message() const {
  char buffer[100];
  // The GNU form may return a static text instead of filling the buffer.
  const char* text = strerror_r(errno_, buffer, sizeof buffer);
  return translate_with_args("error:Files_Errno", errno_, std::string(text ? text : ""));
}

#define VN_DEFINE_FILES_PATH_ERROR(Name)                                       \
  std::string VNError_Files_##Name::get_message() const {                      \
    return translate_with_arg("error:Files_" #Name, path_);                    \
  }                                                                            \
  std::string VNError_Files_##Name::get_short_message() const {                \
    if (has_short_text("error:Files_" #Name "-short"))                         \
      return translate_with_arg("error:Files_" #Name "-short", path_);         \
    return get_message();                                                      \
  }

VN_DEFINE_FILES_PATH_ERROR(FileDoesNotExist)
VN_DEFINE_FILES_PATH_ERROR(CannotReadFile)
VN_DEFINE_FILES_PATH_ERROR(CannotWriteFile)
VN_DEFINE_FILES_PATH_ERROR(CannotDeleteFile)
VN_DEFINE_FILES_PATH_ERROR(CannotCreateDirectory)
VN_DEFINE_FILES_PATH_ERROR(DirectoryDoesNotExist)
VN_DEFINE_FILES_PATH_ERROR(CannotDeleteDirectory)
VN_DEFINE_FILES_PATH_ERROR(CannotReadDirectory)
VN_DEFINE_FILES_PATH_ERROR(CannotCopyDirectory)
VN_DEFINE_FILES_PATH_ERROR(CannotGenerateUniqueFilename)

std::string VNError_Files_CannotRenameFile::get_message() const {
  return translate_with_args("error:Files_CannotRenameFile", path_, new_name_);
}

std::string VNError_Files_CannotRenameDirectory::get_message() const {
  return translate_with_args("error:Files_CannotRenameDirectory", path_, new_name_);
}

std::string VNError_Files_CorruptedFileCompression::get_message() const {
  return translate_text("error:Files_CorruptedFileCompression");
}
