#pragma once
// A still image as a texture's pixel source: an image file, or the bytes of
// one, decoded once within a pixel budget. Large photos are reduced while
// they are decoded, and the reduction factor is kept so that callers can
// relate decoded pixels to the file's. With release_after_upload an image
// read from a file is let go once the texture holds it, and decoded from the
// file again when pixels are needed (a new upload, a copy of the picture).
// A streamed load decodes on a thread of its own while the window and the
// texture are made, and the texture takes the rows as they come; no picture
// is kept. No lock: the owner never loads while the renderer uploads.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/core/VNResult.h"
#include "editcore/graphics/textures/TextureGenerator.h"
#include "editcore/graphics/textures/TexturePixelCap.h"

class EarlyTextureTiles;
class ImageReader;
class RowDecodeStream;
class Path;
struct BitmapImage;
struct DecodeLimits;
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
  // Whether a decoded image is held, or was let go and can be decoded again.
  bool has_image() const override;
  // An image is held and has not been uploaded completely yet.
  bool has_new_image() const override;
  // Decodes the file again when its image was let go.
  void begin_upload() override;
  // Uploads the rectangle straight from the image's memory, row stride included.
  void upload(TextureRenderer& renderer, const TextureRect& rect) override;
  // Marks the image as uploaded; lets it go with release_after_upload. Ends
  // a streamed load once its rows are in.
  void end_upload() override;
  // While a streamed load's rows have not been uploaded.
  bool streams_rows() const override;
  // The streamed load's next rows, waiting for them.
  bool next_rows(TextureRows* rows) override;
  // The tiles the early texture uploader made for the streamed load, if it runs.
  UploadedTiles take_early_tiles(int32_t tile_size) override;

  // Reads the whole file and decodes it (see load). Empty on success.
  VNErrorPtr load_file(const Path& path);
  // Decodes an encoded image within the budget: max_pixels, or when that is 0
  // the preference, never more than kMaxDecodePixels. A failure keeps the
  // previous image, size and reduction factor. Empty on success.
  VNErrorPtr load(const std::vector<uint8_t>& bytes);
  // Reads the file's header within the budget of load and starts decoding
  // its pixels on a thread of its own: the size and reduction factor are
  // known at return, the rows reach the next upload as they are decoded,
  // and no picture is kept. A format without row-wise decoding is loaded
  // whole (load_file). A failure keeps the previous image. Empty on success.
  VNErrorPtr start_streamed_load(const Path& path);
  // Waits until a streamed load's decode has ended; its error (kept after
  // the upload), empty when it succeeded or none was started.
  VNErrorPtr wait_for_streamed_load();
  // The file's full pixel size from its header; the generator is not touched.
  VNResult<ImageSize> read_size(const Path& path) const;
  // Drops the decoded image.
  void release_image();
  // The decoded image; empty before a successful load and while it is let go.
  const std::shared_ptr<BitmapImage>& get_image() const { return image_; }
  // The decoded image, or while it is let go a new decode of the file that
  // is not kept (the caller holds it); empty when there is neither.
  std::shared_ptr<BitmapImage> get_or_decode_image() const;

  // Replaces the reader factory (tests give readers that fail on purpose).
  void set_reader_factory(ReaderFactory factory) { reader_factory_ = std::move(factory); }
  // Makes the reader of a streamed load's file (the default recognises the format from the content).
  using FileReaderFactory = std::function<VNResult<std::shared_ptr<ImageReader>>(const Path& path)>;
  // Replaces the streamed load's reader factory (tests give readers that fail part way).
  void set_file_reader_factory(FileReaderFactory factory) { file_reader_factory_ = std::move(factory); }

  // Pixel budget for decoding (width * height); 0: the preference decides.
  uint32_t max_pixels = 0;
  // Reduction factor of the last successful decode: file pixels per decoded
  // pixel along each axis (1: full resolution).
  double scale = 1.0;
  // Set by a complete upload, cleared by a successful load.
  bool uploaded = false;
  // Lets an image read from a file go after each complete upload.
  bool release_after_upload = false;

 private:
  // max_pixels, or when that is 0 the preference (0: none).
  uint32_t pixel_budget() const;
  // The decode's bounds for that budget, never more than kMaxDecodePixels.
  DecodeLimits decode_limits() const;
  // Lets go of the streamed load (its decode stops unless the uploader still reads it).
  void end_stream();

  int32_t width_ = 0;
  int32_t height_ = 0;
  std::shared_ptr<BitmapImage> image_;
  std::string source_path_;  // the file of the last successful load_file; empty after load
  std::shared_ptr<RowDecodeStream> stream_;         // the streamed load until its upload ends
  std::shared_ptr<EarlyTextureTiles> early_tiles_;  // the early uploader's tiles until the renderer takes them
  VNErrorPtr stream_error_;                  // the ended stream's outcome
  ReaderFactory reader_factory_;
  FileReaderFactory file_reader_factory_;
};

// The first VNError_OutOfMemory in error or, depth first, among its nested
// errors; empty when there is none.
VNErrorPtr find_out_of_memory_error(const VNErrorPtr& error);
