/*
 * Turns an encoded image into texture pixels along two routes that share the size, the reduction
 * factor, the source path and the uploaded flag. A whole load leaves a picture in image_, which
 * upload passes on rectangle by rectangle; a streamed load leaves image_ empty and hands out rows
 * or ready tiles instead. Both routes get past the checks that return an error before they replace
 * what was held. end_upload closes either one, after which source_path_ is what allows pixels to
 * be decoded again.
 */
#include "editcore/graphics/textures/TextureGenerator_ImageReader.h"

#include "base/core/Path.h"
#include "base/core/VNError_InternalError.h"
#include "base/core/VNError_OutOfMemory.h"
#include "base/files/FileIO.h"
#include "editcore/graphics/textures/EarlyTextureUploader.h"
#include "editcore/graphics/textures/EarlyTextureTiles.h"
#include "editcore/graphics/textures/RowDecodeStream.h"
#include "editcore/graphics/textures/TextureRenderer.h"
#include "editcore/prefs/EditCorePreferences.h"
#include "media/image/BitmapImage.h"
#include "media/image/ImageReader.h"

namespace {

// The read mode of a size query: the header only.
constexpr int kReadFlagsSizeOnly = 2;

}  // namespace

TextureGenerator_ImageReader::TextureGenerator_ImageReader()
    : reader_factory_([](const std::vector<uint8_t>& bytes) { return ImageReader::create_for_bytes(bytes); }),
      file_reader_factory_([](const Path& path) { return ImageReader::create_for_file(path); }) {}

TextureGenerator_ImageReader::~TextureGenerator_ImageReader() {
  end_stream();
  image_.reset();
}

TextureSize TextureGenerator_ImageReader::get_size() const { return TextureSize{width_, height_}; }

bool TextureGenerator_ImageReader::has_image() const {
  return image_ != nullptr || (!source_path_.empty() && width_ > 0 && height_ > 0);
}

// A held picture or a running stream already supplies the pixels, so just a picture let go earlier
// is decoded again. A successful load_file also clears uploaded, which makes has_new_image true.
void TextureGenerator_ImageReader::begin_upload() {
  if (image_ || stream_ || source_path_.empty()) return;
  // The same budget gives the same pixels; a file gone meanwhile uploads nothing.
  const std::string source = source_path_;
  (void)load_file(Path(source));
}

// Works on a local generator, so this const call leaves image_, uploaded and a running stream
// untouched. It takes over max_pixels and the reader factory so that the decode runs under the
// same budget and with the same kind of reader.
std::shared_ptr<BitmapImage> TextureGenerator_ImageReader::get_or_decode_image() const {
  if (image_ || source_path_.empty()) return image_;
  TextureGenerator_ImageReader again;
  again.max_pixels = max_pixels;
  again.reader_factory_ = reader_factory_;
  if (again.load_file(Path(source_path_))) return nullptr;
  return again.image_;
}

bool TextureGenerator_ImageReader::has_new_image() const { return (image_ || stream_) && !uploaded; }

bool TextureGenerator_ImageReader::streams_rows() const { return stream_ != nullptr; }

bool TextureGenerator_ImageReader::next_rows(TextureRows* rows) { return stream_ && stream_->next(rows); }

UploadedTiles TextureGenerator_ImageReader::take_early_tiles(int32_t tile_size) {
  if (!early_tiles_ || !stream_) return {};
  // Moving the pointer out makes this a one-time handover: a second call finds early_tiles_ empty
  // and returns no tiles.
  const std::shared_ptr<EarlyTextureTiles> tiles = std::move(early_tiles_);
  UploadedTiles taken = tiles->take(tile_size, width_, height_);
  if (taken.names.empty() && tiles->rows_taken()) {
    // The rows went into tiles this renderer cannot draw: the upload decodes the file again.
    stream_error_ = stream_->wait();
    // Without stream_, begin_upload no longer returns early and can start that second decode from
    // source_path_.
    stream_.reset();
  }
  return taken;
}

void TextureGenerator_ImageReader::end_stream() {
  if (early_tiles_) early_tiles_->abandon();
  early_tiles_.reset();
  stream_.reset();
}

void TextureGenerator_ImageReader::upload(TextureRenderer& renderer, const TextureRect& rect) {
  // A streamed load has no image_, so this returns at once for it; its rows go through next_rows.
  if (!image_ || !image_->data) return;
  const uint32_t format = image_->format == PixelFormat::Grey8 ? kTextureFormatLuminance : kTextureFormatRGBA;
  renderer.upload_texture_image(image_->data, image_->bytes_per_row, format, rect.x, rect.y, rect.width,
                                rect.height);
}

void TextureGenerator_ImageReader::end_upload() {
  uploaded = true;
  if (stream_) {
    // Its rows are in the texture; later uploads decode the file again.
    stream_error_ = stream_->wait();
    // The wait has to come first, because this drops stream_ and wait_for_streamed_load then
    // answers from stream_error_.
    end_stream();
  }
  // A picture from load has no path to be decoded from again, so it stays even when
  // release_after_upload is set.
  if (release_after_upload && !source_path_.empty()) image_.reset();
}

VNErrorPtr TextureGenerator_ImageReader::load_file(const Path& path) {
  auto bytes = read_file(path);
  if (!bytes.ok()) return bytes.get_error();
  if (VNErrorPtr error = load(bytes.value())) return error;
  // A successful load clears source_path_, so the path is set only afterwards. Set earlier, it
  // would be lost and the picture could not be let go and decoded again.
  source_path_ = path.to_string();
  return nullptr;
}

uint32_t TextureGenerator_ImageReader::pixel_budget() const {
  return max_pixels != 0 ? max_pixels : EditCorePreferences::max_texture_resolution().value_or(0);
}

DecodeLimits TextureGenerator_ImageReader::decode_limits() const {
  const uint32_t budget = pixel_budget();
  DecodeLimits limits;
  // A budget of 1000000 stays as it is, while 0 (no budget) and 300000000 both become 256000000.
  limits.max_pixels = (budget == 0 || budget > kMaxDecodePixels) ? kMaxDecodePixels : budget;
  return limits;
}

VNErrorPtr TextureGenerator_ImageReader::start_streamed_load(const Path& path) {
  VNResult<std::shared_ptr<ImageReader>> created = file_reader_factory_(path);
  if (!created.ok()) return created.get_error();
  std::shared_ptr<ImageReader> reader = created.value();
  if (!reader || !reader->supports_strips()) return load_file(path);
  if (VNResult<void> header = reader->read_header(); !header.ok()) return header.get_error();
  VNResult<StripDecodeInfo> info = reader->begin_strips(decode_limits());
  if (!info.ok()) return info.get_error();
  // The header and the strip set-up have succeeded by now, so the old stream and picture can go.
  // Moving this above the checks would lose them on a failed load. Errors in the pixels themselves
  // surface later, through wait_for_streamed_load.
  end_stream();
  stream_error_.reset();
  image_.reset();
  width_ = info->width;
  height_ = info->height;
  scale = info->scale;
  source_path_ = path.to_string();
  uploaded = false;
  stream_ = std::make_shared<RowDecodeStream>(reader, info.value());
  // Without a running uploader early_tiles_ stays empty, and the renderer gets the rows from
  // next_rows instead.
  if (EarlyTextureUploader* uploader = EarlyTextureUploader::instance())
    early_tiles_ = uploader->upload(stream_, width_, height_);
  return nullptr;
}

VNErrorPtr TextureGenerator_ImageReader::wait_for_streamed_load() {
  return stream_ ? stream_->wait() : stream_error_;
}

VNErrorPtr TextureGenerator_ImageReader::load(const std::vector<uint8_t>& bytes) {
  auto created = reader_factory_(bytes);
  if (!created.ok()) return created.get_error();
  if (!created.value()) return std::make_shared<VNError_InternalError>("no image reader was made");
  ImageReader& reader = *created.value();

  const uint32_t budget = pixel_budget();

  auto header = reader.read_header();
  if (!header.ok()) return header.get_error();

  const DecodeLimits limits = decode_limits();
  // The factor is kept only with the image it belongs to.
  double factor = 1.0;
  auto decoded = reader.decode(limits, &factor);
  if (!decoded.ok()) {
    const VNErrorPtr error = decoded.get_error();
    const VNErrorPtr out_of_memory = find_out_of_memory_error(error);
    if (!out_of_memory) return error;
    // The limit is the requested budget, or the full image size when there is none. Without a
    // budget, 640 x 480 gives 307200 and returns the nested out-of-memory error; 800 x 600 gives
    // 480000 and returns the reader's own error. The product is formed in 64 bits so that huge
    // header sizes cannot wrap.
    uint64_t limit = budget;
    if (limit == 0) {
      auto size = reader.get_size();
      if (!size.ok()) return size.get_error();
      limit = uint64_t(size.value().width) * size.value().height;
    }
    return limit <= kSmallImagePixels ? out_of_memory : error;
  }
  if (!decoded.value()) return std::make_shared<VNError_InternalError>("the image reader decoded no image");

  // Nothing below can return an error, so picture, size and factor change together. A stream still
  // running belongs to the replaced image and is ended first.
  end_stream();
  stream_error_.reset();
  image_ = decoded.value();
  source_path_.clear();
  width_ = image_->width;
  height_ = image_->height;
  scale = factor;
  // A new image must reach the GPU at the next draw.
  uploaded = false;
  return nullptr;
}

VNResult<ImageSize> TextureGenerator_ImageReader::read_size(const Path& path) const {
  // Uses the content-based reader directly, so a factory set with set_file_reader_factory has no
  // effect on size queries.
  auto created = ImageReader::create_for_file(path);
  if (!created.ok()) return created.get_error();
  ImageReader& reader = *created.value();
  reader.set_read_flags(kReadFlagsSizeOnly);
  auto header = reader.read_header();
  if (!header.ok()) return header.get_error();
  return reader.get_size();
}

void TextureGenerator_ImageReader::release_image() {
  end_stream();
  image_.reset();
  // With the path gone too, has_image turns false and begin_upload has nothing to decode; get_size
  // still reports the last size.
  source_path_.clear();
}

// The error itself is tested before its causes, so an outer out-of-memory error wins over a nested
// one.
VNErrorPtr find_out_of_memory_error(const VNErrorPtr& error) {
  if (!error) return nullptr;
  if (dynamic_cast<const VNError_OutOfMemory*>(error.get())) return error;
  for (const VNErrorPtr& cause : error->causes)
    if (VNErrorPtr found = find_out_of_memory_error(cause)) return found;
  return nullptr;
}
