#include "library/script/ScriptObject_DataBundle.h"

#include "base/core/DateTime.h"
#include "library/script/ScriptObject_Date.h"
#include "library/script/ScriptObject_Exif.h"
#include "library/script/ScriptObject_Folder.h"
#include "library/script/ScriptObject_Int.h"
#include "library/script/ScriptObject_String.h"
#include "library/script/ScriptObject_Undefined.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"

std::shared_ptr<ScriptObject> ScriptObject_DataBundle::get_member(const std::string& name) {
  if (name == "capture_date")
    return std::make_shared<ScriptObject_Date>(bundle_ ? bundle_->get_creation_timestamp() : DateTime());
  // Nothing is read yet: the EXIF value reads the photo's header when asked for a member.
  if (name == "exif") return std::make_shared<ScriptObject_Exif>(bundle_);
  // A value without a bundle reaches nothing else.
  if (!bundle_) return make_undefined_script_object();
  if (name == "title") return std::make_shared<ScriptObject_String>(bundle_->get_title());
  if (name == "number")
    return std::make_shared<ScriptObject_Int>(bundle_->has_numbering_number() ? bundle_->get_number() : 0);
  if (name == "parent") {
    VNResult<std::shared_ptr<ProjectFolder>> parent = bundle_->get_parent_folder();
    if (!parent.ok() || !parent.value()) return make_undefined_script_object();
    return std::make_shared<ScriptObject_Folder>(parent.value());
  }
  return make_undefined_script_object();
}

std::string ScriptObject_DataBundle::get_text() { return get_member("title")->get_text(); }
