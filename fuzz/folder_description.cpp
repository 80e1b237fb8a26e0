// Folder description text -> IFDFile::parse -> the writer -> parse again. A
// description that reads must write a text that reads back to the same
// description (the modification time aside), whatever members it holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "fuzz/support/DroppingUploader.h"
#include "library/storage/IFDFile.h"
#include "library/templates/TemplateKinds.h"

namespace {

nlohmann::json without_time(const std::string& text) {
  nlohmann::json j = nlohmann::json::parse(text);
  j.erase("last-modification");
  return j;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DroppingUploader uploader;
  static bool registered = [] {
    register_template_kinds();
    return true;
  }();
  (void)registered;
  set_crash_log_uploader(&uploader);

  const std::string text(reinterpret_cast<const char*>(data), size);
  IFDFile first;
  VNResult<void> parsed = IFDFile::parse(first, text);
  if (VNErrorPtr error = parsed.get_error()) {
    error->get_full_message();
    return 0;
  }
  const std::string written = first.to_json_text();
  IFDFile second;
  if (IFDFile::parse(second, written).get_error()) std::abort();
  if (without_time(second.to_json_text()) != without_time(written)) std::abort();
  return 0;
}
