// Bytes -> the image settings of an annotation: the first byte chooses the
// form (bit 0: an annotation holding them under "image-settings", else the
// settings object itself), the rest is JSON text. Read, written, read and
// written again: both writes must be equal, valid JSON without null base
// sizes, and the sizes read must be usable.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/json/JsonParser.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/document/ImageSettings.h"
#include "fuzz/support/DroppingUploader.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::string dump(const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

bool usable(float size) { return std::isfinite(size) && size > 0; }

std::string written(const ImageSettings& settings) {
  FileVersionInfo version;
  const nlohmann::json j = settings.to_json(version);
  for (const char* member : {"line-base-width", "font-base-size"})
    check(!j.contains(member) || j[member].is_number());
  return dump(j);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DroppingUploader uploader;
  set_crash_log_uploader(&uploader);
  if (size == 0) return 0;
  const bool in_annotation = data[0] & 1;
  VNResult<nlohmann::json> parsed =
      JsonParser::parse_json_text(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  if (!parsed.has_value()) return 0;

  ImageSettings settings;
  JsonParser parser(parsed.value(), "[root]");
  if (in_annotation) settings.read_member(parser);
  else settings.from_json(parser);
  check(usable(settings.line_base_width) && usable(settings.font_base_size));
  const std::string first = written(settings);

  VNResult<nlohmann::json> reread = JsonParser::parse_json_text(first);
  check(reread.has_value());
  ImageSettings again;
  JsonParser second(reread.value(), "[root]");
  again.from_json(second);
  check(written(again) == first);
  return 0;
}
