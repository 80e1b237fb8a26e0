#pragma once
// A value of the text-script language: references such as {folder.title}
// walk from a root value through get_member and end on a value whose text is
// appended. Values are made with make_shared, handled as shared pointers and
// never copied; one caller on one thread builds and reads a tree of them.

#include <memory>
#include <string>

class ScriptObject {
 public:
  virtual ~ScriptObject() = default;

  // The member of that exact name (case-sensitive); an Undefined value here.
  // An empty pointer makes the reference fail.
  virtual std::shared_ptr<ScriptObject> get_member(const std::string& name);
  // The text a reference ending on this value appends.
  virtual std::string get_text() = 0;
};
