/*
 * Decodes still images for drawing by passing each call to one generator, which the constructor
 * stores twice: by its concrete type for loading, and as the base class's generator_ for drawing.
 * The static open puts a cache lookup by path in front of that.
 */
#include "editcore/graphics/textures/GLTexture_Reader.h"

#include "base/core/Path.h"
#include "editcore/graphics/textures/GLTextureCache.h"
#include "editcore/graphics/textures/TextureGenerator_ImageReader.h"
#include "editcore/graphics/textures/VNError_CannotReadTexture.h"
#include "media/image/ImageReader.h"

GLTexture_Reader::GLTexture_Reader() : image_generator_(std::make_shared<TextureGenerator_ImageReader>()) {
  // Both pointers must name the same object, or draw would not show what the load functions
  // decoded.
  generator_ = image_generator_;
}

GLTexture_Reader::~GLTexture_Reader() { image_generator_.reset(); }

VNErrorPtr GLTexture_Reader::load_file(const Path& path) { return image_generator_->load_file(path); }

VNErrorPtr GLTexture_Reader::start_streamed_load(const Path& path) {
  return image_generator_->start_streamed_load(path);
}

VNErrorPtr GLTexture_Reader::load(const std::vector<uint8_t>& bytes) { return image_generator_->load(bytes); }

VNResult<ImageSize> GLTexture_Reader::read_size(const Path& path) const { return image_generator_->read_size(path); }

double GLTexture_Reader::get_scale() const { return image_generator_->scale; }

void GLTexture_Reader::set_max_pixels(uint32_t pixels) { image_generator_->max_pixels = pixels; }

std::shared_ptr<BitmapImage> GLTexture_Reader::get_image() const { return image_generator_->get_image(); }

VNResult<std::shared_ptr<GLTexture>> GLTexture_Reader::open(GLTextureCache& cache, const std::string& path) {
  // A hit returns without touching the file, so a change on disk goes unnoticed while the entry
  // lasts.
  if (auto cached = cache.find(path)) return cached;
  auto texture = std::make_shared<GLTexture_Reader>();
  if (VNErrorPtr error = texture->load_file(Path(path)))
    return VNErrorPtr(VNError_CannotReadTexture::with_cause(std::make_shared<VNError_CannotReadTexture>(path), error));
  // Reached only after a successful load, so a path that failed is read again at the next open.
  cache.insert(path, texture);
  return std::shared_ptr<GLTexture>(texture);
}
