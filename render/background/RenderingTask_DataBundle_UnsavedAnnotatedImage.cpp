/*
 * Turns a rendered bitmap into encoded bytes in image_data, and for a JPEG puts the photo's EXIF
 * header back in. The encoder runs first and the EXIF step then rewrites its output, so image_data
 * is replaced once more on that path.
 */
#include "render/background/RenderingTask_DataBundle_UnsavedAnnotatedImage.h"

#include "base/core/VNError_InternalError.h"
#include "media/exif/Exif.h"
#include "media/exif/ExifHeader.h"
#include "media/image/BitmapImage.h"
#include "media/image/ImageWriter.h"
#include "render/background/VNError_CannotRenderImage.h"

RenderingTask_DataBundle_UnsavedAnnotatedImage::RenderingTask_DataBundle_UnsavedAnnotatedImage(
    std::shared_ptr<DataBundle> bundle, const RenderSpec& spec, std::shared_ptr<VNLock> lock)
    : RenderingTask_DataBundle(std::move(bundle), std::move(lock), spec) {}

std::pair<double, double> RenderingTask_DataBundle_UnsavedAnnotatedImage::get_render_size(EditCoreContext&) {
  // Widened to double before multiplying: factor 2 with an output of 1920 x 1080 gives 3840 x
  // 2160.
  return {static_cast<double>(spec_.supersampling_factor) * spec_.output_width,
          static_cast<double>(spec_.supersampling_factor) * spec_.output_height};
}

VNErrorPtr RenderingTask_DataBundle_UnsavedAnnotatedImage::finish(const std::shared_ptr<BitmapImage>& bitmap,
                                                                  const Exif* exif) {
  std::shared_ptr<ImageWriter> writer = ImageWriter::create_for_mime_type(spec_.mime_type);
  if (!writer) {
    // Callers pass only JPEG and PNG; anything else is refused rather than
    // leaving an empty image that looks like a success.
    return VNError_CannotRenderImage::with_cause(
        "no name", std::make_shared<VNError_InternalError>("no image writer for " + spec_.mime_type));
  }
  writer->set_quality(spec_.image_quality);
  image_data = writer->write(bitmap, nullptr);
  step_done("encode");
  // A PNG, or a photo without an EXIF header, is complete here and counts as success.
  if (!exif || spec_.mime_type != "image/jpeg" || !exif->get_header_if_any()) return nullptr;

  // A copy, so that the background's own data stay as they were read.
  Exif out = *exif;
  // The changes below go to this new header, not to the one exif hands out.
  std::shared_ptr<ExifHeader> header = std::make_shared<ExifHeader>(*exif->get_header_if_any());
  out.set_header(header);
  header->set_image_size(static_cast<uint32_t>(bitmap->width), static_cast<uint32_t>(bitmap->height));
  // In EXIF, 1 means upright; a leftover 6 would make viewers turn the finished picture by 90
  // degrees.
  header->set_orientation(1);
  header->set_software("Vindral");
  VNResult<void> embedded = out.embed_into_jpeg_bytes(image_data.data(), image_data.size());
  if (!embedded.ok()) return VNError_CannotRenderImage::with_cause("no name", embedded.get_error());
  // Replaced only after embedding succeeded.
  image_data = out.output;
  step_done("exif");
  return nullptr;
}
