#pragma once
// The settings kind of the synthetic test camera: a configured size and, like an
// industrial camera's region of interest, pixels cut off the delivered
// picture ("cut-width", "cut-height"), so that the delivered size can differ
// from the configured one.

#include <cstdint>
#include <memory>

#include "media/camera/CameraSpec.h"

class SyntheticCameraSpec : public CameraSpec {
 public:
  SyntheticCameraSpec() = default;

  std::shared_ptr<CameraSpec> clone() const override;
  // The configured size less the cut pixels.
  PixelSize get_image_size() const override;
  // The base members, then "cut-width" and "cut-height" when not 0.
  nlohmann::json writeJson(bool without_extras) const override;
  // The base members, then the two optional cuts (default 0).
  void readJson(JsonParser& parser, bool without_extras) override;

  // A settings record of the synthetic camera with that id and size.
  static std::shared_ptr<SyntheticCameraSpec> make(const std::string& id, int32_t width, int32_t height);

  int32_t cut_width = 0;   // pixels cut off the width
  int32_t cut_height = 0;  // pixels cut off the height
};
