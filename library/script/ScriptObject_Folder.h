#pragma once
// A project folder as a script value: {folder.title}, {folder.parent.title},
// {folder.number}. It reads the library only when a member is asked for and
// never changes it.

#include <memory>
#include <utility>

#include "library/script/ScriptObject.h"

class ProjectFolder;

class ScriptObject_Folder : public ScriptObject {
 public:
  // folder may be empty: a value that stands for no folder, every member
  // and the text Undefined.
  explicit ScriptObject_Folder(std::shared_ptr<ProjectFolder> folder) : folder_(std::move(folder)) {}

  // "title": "root" for the library's root folder, else the folder's title;
  // "parent": the folder that holds this one (Undefined for the root);
  // "number": the folder's number, 0 when it has none. "title" and "parent"
  // are Undefined while the library has no usable root directory; every
  // other name is Undefined.
  std::shared_ptr<ScriptObject> get_member(const std::string& name) override;
  // The text of "title".
  std::string get_text() override;

  const std::shared_ptr<ProjectFolder>& get_folder() const { return folder_; }

 private:
  std::shared_ptr<ProjectFolder> folder_;
};
