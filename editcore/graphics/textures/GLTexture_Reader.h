#pragma once
// A still image as a texture: an image file, or the bytes of one, decoded
// within the pixel budget by its own TextureGenerator_ImageReader.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/core/VNResult.h"
#include "editcore/graphics/textures/GLTexture.h"

class GLTextureCache;
class Path;
class TextureGenerator_ImageReader;
struct BitmapImage;
struct ImageSize;

class GLTexture_Reader : public GLTexture {
 public:
  GLTexture_Reader();
  ~GLTexture_Reader() override;

  // Reads and decodes the image file; empty on success. A failure keeps the
  // previous image.
  VNErrorPtr load_file(const Path& path);
  // Reads the file's header and decodes its pixels on a thread of their own
  // for the next upload (TextureGenerator_ImageReader::start_streamed_load).
  VNErrorPtr start_streamed_load(const Path& path);
  // Decodes the bytes of an encoded image file; empty on success.
  VNErrorPtr load(const std::vector<uint8_t>& bytes);
  // The file's full pixel size from its header; the image is not changed.
  VNResult<ImageSize> read_size(const Path& path) const;
  // File pixels per decoded pixel along each axis for the last decode (1: full size).
  double get_scale() const;
  // The pixel budget (width * height); 0, the default, lets the preference decide.
  void set_max_pixels(uint32_t pixels);
  // The decoded image; empty before a successful load.
  std::shared_ptr<BitmapImage> get_image() const;
  // The generator, for callers that need its concrete type.
  const std::shared_ptr<TextureGenerator_ImageReader>& get_image_generator() const { return image_generator_; }

  // The cached texture of path, or a new one loaded from the file and cached.
  // A failed load comes back as VNError_CannotReadTexture with the path and
  // the load's error nested, and caches nothing.
  static VNResult<std::shared_ptr<GLTexture>> open(GLTextureCache& cache, const std::string& path);

 private:
  std::shared_ptr<TextureGenerator_ImageReader> image_generator_;
};
