#include "media/image/ImageReader_JPEG.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <jerror.h>

#include "base/core/VNError_OutOfMemory.h"
#include "base/files/FileErrors.h"
#include "media/image/ImageLoading.h"
#include "media/image/VNError_ImageReader_CannotReadImage.h"
#include "media/image/VNError_LibJPEG_Error.h"

// Everything libjpeg touches, as plain data: a library error long-jumps back
// to `jump`, so no object with a destructor may live between the setjmp and
// the library calls. The functions that call setjmp hold only plain values,
// and VNError and BitmapImage results are built after they return.
struct JpegDecoderContext {
  // The file source: libjpeg's own reads 4 KiB at a time, which costs a
  // 24-megapixel photo some 7 % of its decode.
  struct FileSource {
    jpeg_source_mgr manager;  // first, so that the library's pointer is this source's
    std::FILE* file;
    bool start_of_file;
    JOCTET buffer[1 << 16];
  };
  FileSource source;
  jpeg_error_mgr error;
  std::jmp_buf jump;
  jpeg_decompress_struct decompressor;
  char message[JMSG_LENGTH_MAX];
  bool created;
  bool finished;  // a strip-wise decode gave its last scanline
};

namespace {

// libjpeg's working memory for one image (coefficient buffers of progressive
// streams). A header may claim 65500 x 65500 pixels; past this bound the
// library fails cleanly instead of asking for tens of gigabytes.
constexpr long kMaxLibraryMemory = 1L << 30;

void jpeg_error_exit_to_reader(j_common_ptr info) {
  auto* context = static_cast<JpegDecoderContext*>(info->client_data);
  info->err->format_message(info, context->message);
  std::longjmp(context->jump, 1);
}

// The source manager over a file, as libjpeg's stdio source behaves: an empty
// file is an error, a short one ends in a warning and an inserted end marker.
void file_source_init(j_decompress_ptr d) {
  reinterpret_cast<JpegDecoderContext::FileSource*>(d->src)->start_of_file = true;
}

boolean file_source_fill(j_decompress_ptr d) {
  auto* source = reinterpret_cast<JpegDecoderContext::FileSource*>(d->src);
  size_t got = std::fread(source->buffer, 1, sizeof(source->buffer), source->file);
  if (got == 0) {
    if (source->start_of_file) ERREXIT(d, JERR_INPUT_EMPTY);
    WARNMS(d, JWRN_JPEG_EOF);
    source->buffer[0] = JOCTET(0xFF);
    source->buffer[1] = JOCTET(JPEG_EOI);
    got = 2;
  }
  source->manager.next_input_byte = source->buffer;
  source->manager.bytes_in_buffer = got;
  source->start_of_file = false;
  return TRUE;
}

void file_source_skip(j_decompress_ptr d, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* manager = d->src;
  while (count > long(manager->bytes_in_buffer)) {
    count -= long(manager->bytes_in_buffer);
    (void)file_source_fill(d);
  }
  manager->next_input_byte += size_t(count);
  manager->bytes_in_buffer -= size_t(count);
}

void file_source_term(j_decompress_ptr) {}

void use_file_source(JpegDecoderContext* c, std::FILE* file) {
  JpegDecoderContext::FileSource& source = c->source;
  source.manager.init_source = file_source_init;
  source.manager.fill_input_buffer = file_source_fill;
  source.manager.skip_input_data = file_source_skip;
  source.manager.resync_to_restart = jpeg_resync_to_restart;
  source.manager.term_source = file_source_term;
  source.manager.bytes_in_buffer = 0;
  source.manager.next_input_byte = nullptr;
  source.file = file;
  source.start_of_file = true;
  c->decompressor.src = &source.manager;
}

// Creates the decompressor, gives it its source and reads the header.
// Returns false after a library error (the message is in the context).
bool start_and_read_header(JpegDecoderContext* c, const uint8_t* data, unsigned long size, std::FILE* file,
                           bool save_app1, bool require_image) {
  c->decompressor.err = jpeg_std_error(&c->error);
  c->error.error_exit = jpeg_error_exit_to_reader;
  c->decompressor.client_data = c;
  if (setjmp(c->jump)) return false;
  // The installed header's version: the jpeg62 library refuses any other.
  jpeg_CreateDecompress(&c->decompressor, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
  c->created = true;
  c->decompressor.mem->max_memory_to_use = kMaxLibraryMemory;
  if (file)
    use_file_source(c, file);
  else
    jpeg_mem_src(&c->decompressor, data, size);
  if (save_app1) jpeg_save_markers(&c->decompressor, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(&c->decompressor, require_image ? TRUE : FALSE);
  return true;
}

// Sets scale and output colour space and works out the output size.
bool prepare_output(JpegDecoderContext* c, JpegScale scale, bool* grey) {
  if (setjmp(c->jump)) return false;
  jpeg_decompress_struct& d = c->decompressor;
  d.scale_num = scale.num;
  d.scale_denom = scale.denom;
  *grey = d.jpeg_color_space == JCS_GRAYSCALE;
  // libjpeg-turbo writes R, G, B and an opaque alpha straight into the bitmap.
  d.out_color_space = *grey ? JCS_GRAYSCALE : JCS_EXT_RGBA;
  jpeg_calc_output_dimensions(&d);
  return true;
}

// Decodes every scanline into rows bytes_per_row apart.
bool read_pixels(JpegDecoderContext* c, uint8_t* data, int32_t bytes_per_row) {
  if (setjmp(c->jump)) return false;
  jpeg_decompress_struct& d = c->decompressor;
  jpeg_start_decompress(&d);
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = data + int64_t(d.output_scanline) * bytes_per_row;
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  return true;
}

bool start_decompress(JpegDecoderContext* c) {
  if (setjmp(c->jump)) return false;
  jpeg_start_decompress(&c->decompressor);
  return true;
}

// Up to max_rows scanlines into rows bytes_per_row apart; *decoded gets the
// count. The decoder is finished after the last scanline.
bool read_scanlines(JpegDecoderContext* c, uint8_t* data, int32_t bytes_per_row, int32_t max_rows, int32_t* decoded) {
  *decoded = 0;
  if (c->finished) return true;
  if (setjmp(c->jump)) return false;
  jpeg_decompress_struct& d = c->decompressor;
  while (*decoded < max_rows && d.output_scanline < d.output_height) {
    JSAMPROW rows[16];
    const int32_t ask = std::min<int32_t>(16, max_rows - *decoded);
    for (int32_t k = 0; k < ask; ++k) rows[k] = data + int64_t(*decoded + k) * bytes_per_row;
    const JDIMENSION got = jpeg_read_scanlines(&d, rows, JDIMENSION(ask));
    if (got == 0) break;
    *decoded += int32_t(got);
  }
  if (d.output_scanline >= d.output_height) {
    c->finished = true;
    jpeg_finish_decompress(&d);
  }
  return true;
}

}  // namespace

JpegScale choose_jpeg_scale(uint32_t width, uint32_t height, const DecodeLimits& limits) {
  JpegScale scale;
  if (width == 0 || height == 0) return scale;
  const uint32_t m = limits.max_edge;
  if (m != 0 && (width > m || height > m)) {
    const uint64_t a = 8ull * m / width;
    const uint64_t b = 8ull * m / height;
    uint64_t num = std::min(a, b);
    num = std::max<uint64_t>(1, std::min<uint64_t>(16, num));
    scale.num = unsigned(num);
    scale.denom = 8;
  } else if (limits.max_pixels != 0) {
    const double s = std::sqrt(double(limits.max_pixels) / double(uint64_t(width) * height));
    if (s < 1.0) {
      scale.num = std::max(1u, unsigned(8.0 * s));
      scale.denom = 8;
    }
  }
  return scale;
}

void ImageReader_JPEG::ContextDeleter::operator()(JpegDecoderContext* context) const {
  if (context->created) jpeg_destroy_decompress(&context->decompressor);
  delete context;
}

void ImageReader_JPEG::FileCloser::operator()(std::FILE* file) const { std::fclose(file); }

ImageReader_JPEG::ImageReader_JPEG() = default;

ImageReader_JPEG::~ImageReader_JPEG() { release(); }

void ImageReader_JPEG::release() {
  context_.reset();
  file_.reset();
}

VNErrorPtr ImageReader_JPEG::library_error() {
  auto cause = std::make_shared<VNError_LibJPEG_Error>(context_ ? context_->message : "");
  context_.reset();
  return cannot_read_image_error(cause);
}

VNResult<void> ImageReader_JPEG::read_header() {
  release();
  exif_data_.clear();
  if (source_kind_ == NoSource) return cannot_read_image_error(std::make_shared<VNError_LibJPEG_Error>(""));
  if (source_kind_ == File) {
    file_.reset(std::fopen(file_path_.to_string().c_str(), "rb"));
    if (!file_) return VNErrorPtr(std::make_shared<VNError_Files_CannotReadFile>(file_path_.to_string()));
  }
  context_.reset(new JpegDecoderContext{});
  const bool save_app1 = (read_flags_ & (kReadFlagKeepExif | kReadFlagKeepExifToo)) != 0;
  const bool require_image = (read_flags_ & kReadFlagRequireImage) != 0;
  if (!start_and_read_header(context_.get(), data_, static_cast<unsigned long>(data_size_), file_.get(), save_app1,
                             require_image))
    return library_error();
  extract_exif();
  return {};
}

void ImageReader_JPEG::extract_exif() {
  static const uint8_t kExifId[6] = {'E', 'x', 'i', 'f', 0, 0};
  exif_data_.clear();
  for (jpeg_saved_marker_ptr m = context_->decompressor.marker_list; m; m = m->next) {
    if (m->marker != JPEG_APP0 + 1 || m->data_length < 6 || std::memcmp(m->data, kExifId, 6) != 0) continue;
    exif_data_.assign(m->data + 6, m->data + m->data_length);
    return;
  }
}

std::string ImageReader_JPEG::get_mime_type() const { return "image/jpeg"; }

VNResult<std::shared_ptr<BitmapImage>> ImageReader_JPEG::decode(const DecodeLimits& limits, double* scale_out) {
  if (!context_) {
    return cannot_read_image_error(std::make_shared<VNError_LibJPEG_Error>("no header was read"));
  }
  jpeg_decompress_struct& d = context_->decompressor;
  const JpegScale scale = choose_jpeg_scale(d.image_width, d.image_height, limits);
  if (scale_out) *scale_out = double(float(scale.denom) / float(scale.num));
  bool grey = false;
  if (!prepare_output(context_.get(), scale, &grey)) return library_error();
  // The output size is checked (BitmapImage::create, in 64 bits) before
  // libjpeg allocates anything for the decoding.
  auto created = BitmapImage::create(int32_t(std::min<JDIMENSION>(d.output_width, INT32_MAX)),
                                     int32_t(std::min<JDIMENSION>(d.output_height, INT32_MAX)),
                                     grey ? PixelFormat::Grey8 : PixelFormat::RGBA8);
  if (!created.ok()) return cannot_read_image_error(created.get_error());
  std::shared_ptr<BitmapImage> image = created.value();
  if (!read_pixels(context_.get(), image->data, image->bytes_per_row)) return library_error();
  return image;
}

bool ImageReader_JPEG::supports_strips() const { return true; }

VNResult<StripDecodeInfo> ImageReader_JPEG::begin_strips(const DecodeLimits& limits) {
  if (!context_) return cannot_read_image_error(std::make_shared<VNError_LibJPEG_Error>("no header was read"));
  jpeg_decompress_struct& d = context_->decompressor;
  const JpegScale scale = choose_jpeg_scale(d.image_width, d.image_height, limits);
  bool grey = false;
  if (!prepare_output(context_.get(), scale, &grey)) return library_error();
  StripDecodeInfo info;
  info.format = grey ? PixelFormat::Grey8 : PixelFormat::RGBA8;
  info.scale = double(float(scale.denom) / float(scale.num));
  // The bounds of a bitmap of that size, so that strips never allow what a whole decode refuses.
  const int64_t row_bytes = int64_t(d.output_width) * bytes_per_pixel(info.format);
  const int64_t total = row_bytes * d.output_height;
  if (d.output_width > INT32_MAX || d.output_height > INT32_MAX || row_bytes > INT32_MAX || total > kMaxBitmapBytes) {
    context_.reset();
    return cannot_read_image_error(std::make_shared<VNError_OutOfMemory>(total, true));
  }
  info.width = int32_t(d.output_width);
  info.height = int32_t(d.output_height);
  if (!start_decompress(context_.get())) return library_error();
  return info;
}

VNResult<int32_t> ImageReader_JPEG::read_strip(uint8_t* data, int32_t bytes_per_row, int32_t max_rows) {
  if (!context_) return cannot_read_image_error(std::make_shared<VNError_LibJPEG_Error>("no decode was started"));
  if (!data || max_rows <= 0) return 0;
  int32_t decoded = 0;
  if (!read_scanlines(context_.get(), data, bytes_per_row, max_rows, &decoded)) return library_error();
  return decoded;
}

VNResult<ImageSize> ImageReader_JPEG::get_size() const {
  if (!context_) return ImageSize{};
  return ImageSize{context_->decompressor.image_width, context_->decompressor.image_height};
}

std::vector<uint8_t> ImageReader_JPEG::get_exif_data() const { return exif_data_; }

int ImageReader_JPEG::get_orientation() const { return orientation_from_exif_data(exif_data_); }
