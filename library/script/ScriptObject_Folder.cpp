/*
 * Answers lookups on a project folder, using the installed library to tell whether the folder is
 * the root. The parent is opened anew at each lookup and wrapped in another value of this class,
 * so chains such as parent.parent.title climb one level per step.
 */
#include "library/script/ScriptObject_Folder.h"

#include "library/script/ScriptObject_Int.h"
#include "library/script/ScriptObject_String.h"
#include "library/script/ScriptObject_Undefined.h"
#include "library/storage/ImageLibrary.h"
#include "library/storage/ProjectFolder.h"

namespace {

// The root directory of the installed library while it is usable.
std::optional<Path> usable_root() {
  ImageLibrary* library = ImageLibrary::get_instance();
  // The state is tested before the directory is asked for; either failure leaves the caller with
  // no root.
  if (!library || library->get_state() != 1) return std::nullopt;
  return library->get_root_directory();
}

}  // namespace

std::shared_ptr<ScriptObject> ScriptObject_Folder::get_member(const std::string& name) {
  // A value without a folder reaches nothing.
  if (!folder_) return make_undefined_script_object();
  // Answered before the root is looked up, so the number is available even without a usable
  // library.
  if (name == "number")
    return std::make_shared<ScriptObject_Int>(folder_->has_numbering_number() ? folder_->get_number() : 0);
  if (name != "title" && name != "parent") return make_undefined_script_object();
  const std::optional<Path> root = usable_root();
  if (!root) return make_undefined_script_object();
  // The root is recognised by its path text, as given.
  const bool is_root = folder_->get_path().to_string() == root->to_string();
  if (name == "title") return std::make_shared<ScriptObject_String>(is_root ? "root" : folder_->get_title());
  // Ends the climb at the library's root, so no script reaches a directory above it.
  if (is_root) return make_undefined_script_object();
  VNResult<std::shared_ptr<ProjectFolder>> parent = ProjectFolder::open_parent(*folder_, false);
  if (!parent.ok() || !parent.value()) return make_undefined_script_object();
  return std::make_shared<ScriptObject_Folder>(parent.value());
}

// A missing folder or root needs no test here: get_member then returns the Undefined object, whose
// text is used.
std::string ScriptObject_Folder::get_text() { return get_member("title")->get_text(); }
