#pragma once
// A file name as a script value, such as DSC_0042.JPG: {filename.stem} and
// {filename.suffix}. Without a name, every member and the text are Undefined.

#include <optional>
#include <string>
#include <utility>

#include "library/script/ScriptObject.h"

class ScriptObject_Filename : public ScriptObject {
 public:
  explicit ScriptObject_Filename(std::optional<std::string> name) : name_(std::move(name)) {}

  // "stem": the name before its last "."; "suffix": the name after it; both
  // the whole name when it holds no ".". Every other name is Undefined.
  std::shared_ptr<ScriptObject> get_member(const std::string& name) override;
  // The name itself.
  std::string get_text() override;

  const std::optional<std::string>& get_name() const { return name_; }

 private:
  std::optional<std::string> name_;
};
