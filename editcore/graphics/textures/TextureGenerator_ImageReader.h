#pragma once
// A still image as a texture's pixel source: an image file, or the bytes of
// one, decoded once within a pixel budget. Large photos are reduced while
// they are decoded, and the reduction factor is kept so that callers can
// relate decoded pixels to the file's. No lock: the owner never loads while
// the renderer uploads.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/core/VNResult.h"
#include "editcore/graphics/textures/TextureGenerator.h"
#include "editcore/graphics/textures/TexturePixelCap.h"

class ImageReader;
class Path;
struct BitmapImage;
struct ImageSize;


// When a decode runs out of memory, an image whose limit is at most this
// many pixels (640 x 480) gets the out-of-memory error itself.
constexpr uint64_t kSmallImagePixels = 307200;

class TextureGenerator_ImageReader : public TextureGenerator {
 public:
  // Makes the reader for the encoded bytes (the default recognises the format
  // from the content).
  using ReaderFactory = std::function<VNResult<std::shared_ptr<ImageReader>>(const std::vector<uint8_t>& bytes)>;

  TextureGenerator_ImageReader();
  ~TextureGenerator_ImageReader() override;

  // The decoded image's size; 0 x 0 before the first load.
  TextureSize get_size() const override;
  // Whether a decoded image is held.
  bool has_image() const override;
  // An image is held and has not been uploaded completely yet.
  bool has_new_image() const override;
  // Uploads the rectangle straight from the image's memory, row stride included.
  void upload(TextureRenderer& renderer, const TextureRect& rect) override;
  // Marks the image as uploaded.
  void end_upload() override;

  // Reads the whole file and decodes it (see load). Empty on success.
  VNErrorPtr load_file(const Path& path);
  // Decodes an encoded image within the budget: max_pixels, or when that is 0
  // the preference, never more than kMaxDecodePixels. A failure keeps the
  // previous image, size and reduction factor. Empty on success.
  VNErrorPtr load(const std::vector<uint8_t>& bytes);
  // The file's full pixel size from its header; the generator is not touched.
  VNResult<ImageSize> read_size(const Path& path) const;
  // Drops the decoded image.
  void release_image();
  // The decoded image; empty before a successful load.
  const std::shared_ptr<BitmapImage>& get_image() const { return image_; }

  // Replaces the reader factory (tests give readers that fail on purpose).
  void set_reader_factory(ReaderFactory factory) { reader_factory_ = std::move(factory); }

  // Pixel budget for decoding (width * height); 0: the preference decides.
  uint32_t max_pixels = 0;
  // Reduction factor of the last successful decode: file pixels per decoded
  // pixel along each axis (1: full resolution).
  double scale = 1.0;
  // Set by a complete upload, cleared by a successful load.
  bool uploaded = false;

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::shared_ptr<BitmapImage> image_;
  ReaderFactory reader_factory_;
};

// The first VNError_OutOfMemory in error or, depth first, among its nested
// errors; empty when there is none.
VNErrorPtr find_out_of_memory_error(const VNErrorPtr& error);
