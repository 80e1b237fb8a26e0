#pragma once
// One change applied to a decoded image before it becomes a texture. Steps
// are immutable once made and shared between a request and its loader.

class TextureProcessingStep {
 public:
  virtual ~TextureProcessingStep() = default;
};
