// Bytes -> JSON read as a dimension label member (versions 1 and 11, all
// flags and the style flag only) and as company logo settings; each result is
// written back and read again, and the writes must settle.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/json/JsonParser.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/style/CompanyLogoSettings.h"
#include "fuzz/support/DroppingUploader.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::string dump(const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

// Reads member "label" of doc and writes the label back, or gives null.
nlohmann::json label_write(const nlohmann::json& doc, int32_t version, uint32_t flags) {
  std::shared_ptr<Label_Dimension> label;
  JsonParser parser(doc, "[root]");
  read_label_dimension(label, parser, "label", kLabelTypeAny, version, flags);
  if (!label) return nullptr;
  label->update_label_layout();  // no document: the layout stays flagged
  (void)label->create_render_data();
  FileVersionInfo info;
  return {{"label", label->writeJson(info, flags)}};
}

void label_round(const nlohmann::json& doc, int32_t version, uint32_t flags) {
  const nlohmann::json first = label_write(doc, version, flags);
  if (first.is_null()) return;
  // A fresh Dimension settles its displayed unit on its first read, so the
  // second write is the one that must stay.
  const nlohmann::json second = label_write(first, current_file_format_version(), flags);
  check(!second.is_null());
  const nlohmann::json third = label_write(second, current_file_format_version(), flags);
  check(dump(third) == dump(second));
}

void logo_round(const nlohmann::json& doc) {
  CompanyLogoSettings s;
  (void)s.readJson(doc);
  (void)s.get_logo_path();
  (void)fit_logo_size(1000, 800, 1.5f, s.size / 100);
  (void)place_logo_box(s, 10, 10, BoundingBox(0, 0, 100, 100));
  const nlohmann::json first = s.writeJson();
  CompanyLogoSettings again;
  check(again.readJson(first) == nullptr);
  check(again.writeJson() == first);
  check(again == s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DroppingUploader uploader;
  set_crash_log_uploader(&uploader);
  const std::string text(reinterpret_cast<const char*>(data), size);
  VNResult<nlohmann::json> parsed = JsonParser::parse_json_text(text);
  if (!parsed.get_error() && parsed.has_value()) {
    const nlohmann::json& doc = parsed.value();
    for (int32_t version : {1, 11})
      for (uint32_t flags : {~0u, 2u}) label_round(doc, version, flags);
    logo_round(doc);
  }
  return 0;
}
