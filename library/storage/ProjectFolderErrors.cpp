/*
 * Builds the texts of the project folder errors. One macro generates both getters for the errors
 * about a path or name, so their lookup rule stays the same; the last two errors carry no argument
 * and use the simple form.
 */
#include "library/storage/ProjectFolderErrors.h"

// Name is pasted into the class name and turned into text for the id, so CannotCreate looks up
// "error:ProjectFolder_CannotCreate"; renaming a class therefore changes its text id too.
#define VN_DEFINE_PROJECT_FOLDER_ERROR(Name)                                   \
  std::string VNError_ProjectFolder_##Name::get_message() const {              \
    return translate_with_arg("error:ProjectFolder_" #Name, arg_);             \
  }                                                                            \
  std::string VNError_ProjectFolder_##Name::get_short_message() const {        \
    if (has_short_text("error:ProjectFolder_" #Name "-short"))                 \
      return translate_with_arg("error:ProjectFolder_" #Name "-short", arg_);  \
    return get_message();                                                      \
  }

VN_DEFINE_PROJECT_FOLDER_ERROR(CannotCreate)
VN_DEFINE_PROJECT_FOLDER_ERROR(CannotLoadFolder)
VN_DEFINE_PROJECT_FOLDER_ERROR(CannotRenameFolder)
VN_DEFINE_PROJECT_FOLDER_ERROR(CannotDeleteFolder)
VN_DEFINE_PROJECT_FOLDER_ERROR(CannotWriteIFD)

VN_DEFINE_SIMPLE_ERROR(ProjectFolder_MultipleIFDFiles)
VN_DEFINE_SIMPLE_ERROR(ProjectFolder_IFDParseError)
