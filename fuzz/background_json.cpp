// Bytes -> an annotation's background made by the factory without touching
// any image file; the background is written, made again from what it wrote,
// and the second write must equal the first.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/core/Path.h"
#include "base/json/JsonParser.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"
#include "fuzz/support/DroppingUploader.h"
#include "media/camera/CameraBackend_Multiplexer.h"
#include "media/camera/CameraBackend_Qt.h"
#include "media/camera/daheng/CameraBackend_Daheng.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::string dump(const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DroppingUploader uploader;
  set_crash_log_uploader(&uploader);
  // The product's camera back ends, so that "camera" backgrounds are read.
  static CameraBackend_Qt system_cameras;
  static CameraBackend_Daheng daheng_cameras;
  static CameraBackend_Multiplexer cameras;
  if (cameras.backends.empty()) {
    cameras.backends.push_back(&system_cameras);
    cameras.backends.push_back(&daheng_cameras);
    set_global_camera_backend(&cameras);
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  JsonParser parser(text);
  const Path bundle("/nonexistent/bundle");
  auto made = GLBackgroundImage::create_from_json(parser, bundle, BkgImageLoadMode::NoImage);
  (void)parser.get_error();
  if (made.get_error() || !made.has_value()) return 0;
  const auto& background = made.value();
  (void)background->get_extent();
  (void)background->get_implicit_unit_length();
  (void)background->get_auxiliary_files();
  FileVersionInfo info;
  const nlohmann::json first = background->writeJson(info);
  const nlohmann::json doc = {{"background", first}};
  JsonParser reparse(doc, "[root]");
  auto again = GLBackgroundImage::create_from_json(reparse, bundle, BkgImageLoadMode::NoImage);
  check(!again.get_error() && again.has_value());
  check(reparse.get_problems().empty());
  FileVersionInfo info2;
  check(dump(again.value()->writeJson(info2)) == dump(first));
  return 0;
}
