#pragma once
// The synthetic camera of the tests as one registration: while it lives,
// its back end is the process's camera back end (settings records of the kind
// SyntheticCameraSpec, "backend": "basler") and it is the first generator
// factory, making a SyntheticCameraGenerator for every camera of that back
// end. Made and dropped on the test's thread; what it replaced comes back.

#include <memory>
#include <string>
#include <vector>

#include "editcore/graphics/textures/TextureGenerator_Camera_Factory.h"
#include "media/support/SyntheticCameraBackend.h"
#include "media/support/SyntheticCameraSpec.h"

class SyntheticCameraGenerator;

class SyntheticCamera : public TextureGenerator_Camera_Factory {
 public:
  // Generators made here deliver frames_per_second when the settings set no rate.
  explicit SyntheticCamera(float frames_per_second = 100.0f);
  ~SyntheticCamera() override;
  SyntheticCamera(const SyntheticCamera&) = delete;
  SyntheticCamera& operator=(const SyntheticCamera&) = delete;

  std::shared_ptr<TextureGenerator_Camera> create(const CameraId& camera) override;

  // A settings record of this camera; as SyntheticCameraSpec::make.
  static std::shared_ptr<SyntheticCameraSpec> spec(int32_t width, int32_t height, const std::string& id = "synthetic");
  // The JSON of such a settings record.
  static nlohmann::json spec_json(int32_t width, int32_t height, const std::string& id = "synthetic");

  // Generators made so far, oldest first, while someone else holds them.
  std::vector<std::shared_ptr<SyntheticCameraGenerator>> generators() const;
  // The newest generator made; empty when none was or it was released.
  std::shared_ptr<SyntheticCameraGenerator> newest() const;
  // Generators made so far, released ones included.
  int made() const { return static_cast<int>(made_.size()); }

 private:
  SyntheticCameraBackend backend_;
  float rate_;
  std::vector<std::weak_ptr<SyntheticCameraGenerator>> made_;
};
