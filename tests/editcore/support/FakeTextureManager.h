#pragma once
// A texture manager that records each request's path and steps and hands out
// textures that never load.

#include <memory>
#include <string>
#include <vector>

#include "editcore/graphics/textures/AutoTexture.h"
#include "editcore/graphics/textures/AutoTextureManager.h"

class FakeTextureManager : public AutoTextureManager {
 public:
  struct Request {
    std::string path;
    std::vector<std::shared_ptr<TextureProcessingStep>> steps;
  };

  std::shared_ptr<AutoTexture> request_texture(
      const std::string& path, const std::vector<std::shared_ptr<TextureProcessingStep>>& steps) override {
    requests.push_back({path, steps});
    return std::make_shared<AutoTexture>();
  }

  std::vector<Request> requests;
};
