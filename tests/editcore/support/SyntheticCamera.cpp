/*
 * Registers itself in the process-wide factory list for as long as it lives and makes generators
 * for cameras of the synthetic back end. Weak pointers to them let tests reach a generator without
 * keeping it alive.
 */
#include "editcore/support/SyntheticCamera.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "editcore/support/SyntheticCameraGenerator.h"

SyntheticCamera::SyntheticCamera(float frames_per_second) : rate_(frames_per_second) {
  auto& factories = camera_texture_generator_factories();
  factories.insert(factories.begin(), this);
}

SyntheticCamera::~SyntheticCamera() {
  auto& factories = camera_texture_generator_factories();
  // Removed by value, since other factories may have been inserted in front meanwhile.
  factories.erase(std::remove(factories.begin(), factories.end(), this), factories.end());
}

std::shared_ptr<TextureGenerator_Camera> SyntheticCamera::create(const CameraId& camera) {
  if (camera.backend != SyntheticCameraBackend::kType) return nullptr;
  auto generator = std::make_shared<SyntheticCameraGenerator>(camera, rate_);
  made_.push_back(generator);
  return generator;
}

std::shared_ptr<SyntheticCameraSpec> SyntheticCamera::spec(int32_t width, int32_t height, const std::string& id) {
  return SyntheticCameraSpec::make(id, width, height);
}

nlohmann::json SyntheticCamera::spec_json(int32_t width, int32_t height, const std::string& id) {
  return spec(width, height, id)->writeJson(false);
}

std::vector<std::shared_ptr<SyntheticCameraGenerator>> SyntheticCamera::generators() const {
  std::vector<std::shared_ptr<SyntheticCameraGenerator>> out;
  // Expired entries stay in made_. With three made and the last released, this returns two, newest
  // returns null and made still says 3.
  for (const auto& weak : made_)
    if (auto g = weak.lock()) out.push_back(g);
  return out;
}

std::shared_ptr<SyntheticCameraGenerator> SyntheticCamera::newest() const {
  return made_.empty() ? nullptr : made_.back().lock();
}
