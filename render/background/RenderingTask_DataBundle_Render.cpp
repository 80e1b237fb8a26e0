// The render routine of the data-bundle tasks and the parts of the concrete
// tasks that work on the editing context.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/platform/Environment.h"
#include "base/locks/VNLock.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/element/GElement.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/graphics/OpenGLBackend.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Native.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/graphics/text/FontProvider.h"
#include "library/storage/DataBundle.h"
#include "media/image/BitmapImage.h"
#include "render/background/ExportOverlayFormatter.h"
#include "render/background/RenderingTask_DataBundle.h"
#include "render/background/RenderingTask_DataBundle_Thumbnail.h"
#include "render/background/RenderingTask_DataBundle_UnsavedAnnotatedImage.h"

namespace {

// The render settings' colour has red in its lowest byte; the graphics wants ARGB. The
// clear is always opaque.
uint32_t clear_argb(uint32_t color) {
  const uint32_t r = color & 0xffu, g = (color >> 8) & 0xffu, b = (color >> 16) & 0xffu;
  return 0xff000000u | (r << 16) | (g << 8) | b;
}

// The back end reads the frame back bottom row first (GL order), so the view
// is mirrored to give a bitmap whose first row is the image's top.
constexpr bool kNeedsVerticalFlip = true;

// Drops the task's editing context at every exit of a render, before the lock.
class DropContext {
 public:
  explicit DropContext(std::unique_ptr<EditCoreContext>& context) : context_(context) {}
  ~DropContext() { context_.reset(); }
  DropContext(const DropContext&) = delete;
  DropContext& operator=(const DropContext&) = delete;

 private:
  std::unique_ptr<EditCoreContext>& context_;
};

// Whether t maps the picture's rectangle onto the whole view of width x
// height pixels, one unit a pixel's width apart at most kPixelSlack, unturned.
bool maps_onto_view(const AffineTransform& t, const BoundingBox& extent, double width, double height) {
  constexpr double kPixelSlack = 1e-3;
  if (t.b != 0.0 || t.c != 0.0) return false;
  const GPoint centre = t.apply(GPoint(extent.x + extent.width / 2, extent.y + extent.height / 2));
  return std::abs(std::abs(t.a) * extent.width - width) < kPixelSlack &&
         std::abs(std::abs(t.d) * extent.height - height) < kPixelSlack && std::abs(centre.x) < kPixelSlack &&
         std::abs(centre.y) < kPixelSlack;
}

// Whether every alpha byte of an RGBA picture is 255: the rows' pixels
// ANDed as 32-bit words (which the compiler vectorises), alpha the fourth byte.
bool is_opaque(const BitmapImage& image) {
  uint32_t all = 0xffffffffu;
  for (int32_t y = 0; y < image.height; ++y) {
    const uint8_t* row = image.row(y);
    uint32_t row_all = 0xffffffffu;
    for (int32_t x = 0; x < image.width; ++x) {
      uint32_t pixel;
      std::memcpy(&pixel, row + 4 * size_t(x), 4);
      row_all &= pixel;
    }
    all &= row_all;
  }
  uint8_t bytes[4];
  std::memcpy(bytes, &all, 4);
  return bytes[3] == 0xff;
}

// Opens bundle into a new rendering context, its photo decoded within budget
// pixels (0: the preferences' budget only), into *out; the error of the opening.
VNErrorPtr open_context(const std::shared_ptr<DataBundle>& bundle, uint32_t budget,
                        std::unique_ptr<EditCoreContext>* out) {
  auto context = std::make_unique<EditCoreContext>(EditCoreContext::Mode_Rendering);
  if (std::shared_ptr<FontProvider> fonts = FontProvider::get_instance()) fonts->provide_fonts(*context);
  VNResult<void> opened = [&] {
    GLBackgroundImage_Native::ScopedDecodeBudget scoped(budget);
    return context->open_data_bundle(bundle);
  }();
  if (!opened.ok()) return opened.get_error();
  (void)context->load_auxiliary_textures();  // detail images only; a missing one is no failure
  *out = std::move(context);
  return nullptr;
}

}  // namespace

VNErrorPtr RenderingTask_DataBundle::open_bundle() {
  if (context_) return nullptr;
  if (!bundle_) return fail(nullptr);
  std::unique_ptr<EditCoreContext> context;
  if (opening_.valid()) {
    if (VNErrorPtr error = opening_.get()) return fail(error);
    context = std::move(opened_);
  } else if (VNErrorPtr error = open_context(bundle_, get_decode_budget(), &context)) {
    return fail(error);
  }
  setup_edit_core(*context);
  context_ = std::move(context);
  step_done("decode");
  return nullptr;
}

void RenderingTask_DataBundle::open_in_background() {
  if (context_ || opening_.valid() || !bundle_) return;
  // The thread reads only what it is given and fills opened_ and
  // opaque_photo_, which nothing else touches until it is waited for.
  const int64_t width = spec_.output_width, height = spec_.output_height;
  opening_ = std::async(std::launch::async, [this, bundle = bundle_, budget = get_decode_budget(), width, height] {
    std::unique_ptr<EditCoreContext> context;
    if (VNErrorPtr error = open_context(bundle, budget, &context)) return error;
    // A photo the size of the picture may be finished from its pixels,
    // which are scanned for transparency first: here, beside the GL set-up.
    auto photo = std::dynamic_pointer_cast<GLBackgroundImage_Native>(context->get_background());
    std::shared_ptr<BitmapImage> bitmap = photo ? photo->get_bitmap() : nullptr;
    if (bitmap && bitmap->format == PixelFormat::RGBA8 && bitmap->width == width && bitmap->height == height &&
        is_opaque(*bitmap))
      opaque_photo_ = bitmap;
    opened_ = std::move(context);
    return VNErrorPtr();
  });
}

void RenderingTask_DataBundle::prepare_read_back(OpenGLBackend& backend) {
  // Sides that are no powers of two, like most pictures': the driver's
  // programs differ for those.
  constexpr int32_t kWidth = 5, kHeight = 3;
  backend.setSamples(spec_.msaa_samples);
  // The new framebuffer is cleared: nothing needs drawing.
  if (backend.resize(kWidth, kHeight)) return;
  (void)backend.readImage();
}

std::shared_ptr<BitmapImage> RenderingTask_DataBundle::photo_as_drawn(OpenGLBackend& backend) {
  if (spec_.show_title) return nullptr;
  const EditCore& editcore = *context_->get_editcore();
  if (!editcore.get_elements().empty() || !editcore.get_global_interactions().empty() ||
      editcore.get_tool_interaction() || (editcore.get_show_company_logo() && editcore.get_company_logo_texture()))
    return nullptr;
  return photo_one_to_one(backend);
}

std::shared_ptr<BitmapImage> RenderingTask_DataBundle::photo_one_to_one(OpenGLBackend& backend) {
  EditCoreContext& context = *context_;
  if (spec_.supersampling_factor != 1 || backend.getPixelScale() != 1) return nullptr;
  auto photo = std::dynamic_pointer_cast<GLBackgroundImage_Native>(context.get_background());
  if (!photo || photo->get_drawing_mode() != BkgDrawingMode::normal || photo->get_rotation() != 0.0f ||
      photo->get_image_scale() != 1.0f)
    return nullptr;
  const GLBackgroundImage_Native::DrawParameters drawn = photo->get_draw_parameters();
  if (drawn.saturation != 1.0f || drawn.brightness != 0.0f || drawn.contrast != 1.0f || drawn.opacity != 1.0f)
    return nullptr;
  const std::pair<double, double> size = get_render_size(context);
  std::shared_ptr<BitmapImage> bitmap = photo->get_bitmap();
  if (!bitmap || bitmap->format != PixelFormat::RGBA8 || bitmap->width != size.first || bitmap->height != size.second)
    return nullptr;
  context.resize(bitmap->width, bitmap->height, 96.0f);
  fit_to_view(context, backend);
  if (!maps_onto_view(context.get_graphics()->get_view_port().displayTransform, photo->get_extent(), size.first,
                      size.second))
    return nullptr;
  // Transparent pixels would show the clear colour through.
  if (opaque_photo_.lock() != bitmap) {
    if (!is_opaque(*bitmap)) return nullptr;
    opaque_photo_ = bitmap;
  }
  return bitmap;
}

VNResult<bool> RenderingTask_DataBundle::finish_photo_only(OpenGLBackend& backend) {
  if (VNErrorPtr error = open_bundle()) return error;
  std::shared_ptr<BitmapImage> photo = photo_as_drawn(backend);
  if (!photo) return false;
  DropContext drop(context_);
  std::shared_ptr<GLBackgroundImage> background = context_->get_background();
  const Exif* exif = background && background->has_exif() ? background->get_exif() : nullptr;
  VNErrorPtr result = finish(photo, exif);
  after_finish();
  if (lock_) lock_->release();
  if (result) return result;
  return true;
}

VNErrorPtr RenderingTask_DataBundle::render(const std::shared_ptr<OpenGLBackend>& backend) {
  if (!bundle_) return fail(nullptr);
  if (!backend) return fail(nullptr);
  // The context goes at every exit, before the lock.
  DropContext drop(context_);
  if (VNErrorPtr error = open_bundle()) return error;
  EditCoreContext* context = context_.get();

  const std::pair<double, double> size = get_render_size(*context);
  const int32_t width = static_cast<int32_t>(size.first);
  const int32_t height = static_cast<int32_t>(size.second);
  backend->setSamples(spec_.msaa_samples);
  if (VNErrorPtr error = backend->resize(width, height)) return fail(error);
  if (VNErrorPtr error = backend->beginRendering()) return fail(error);
  const int32_t scale = backend->getPixelScale();
  context->resize(scale * width, scale * height, 96.0f);
  VNResult<void> gl = context->initializeGL();
  if (!gl.ok()) return fail(gl.get_error());
  fit_to_view(*context, *backend);
  context->get_graphics()->set_default_background_color(clear_argb(spec_.background_color));

  const std::shared_ptr<EditCore>& editcore = context->get_editcore();
  if (spec_.hide_all_measurement_labels) {
    const std::vector<std::shared_ptr<GElement>> elements = editcore->get_elements();
    for (const auto& element : elements) element->hide_value_labels();
  }
  draw_frames();
  if (spec_.show_title) {
    // A script error comes out as its message, which is drawn as the title.
    const std::string title = make_export_overlay_formatter(bundle_).format_or_error_message(spec_.text_overlay_expr);
    context->get_graphics()->draw_text_overlay(title);
  }
  step_done("draw");

  before_read_back();
  VNResult<std::shared_ptr<BitmapImage>> read = backend->readImage();
  if (!read.ok()) return fail(read.get_error());
  std::shared_ptr<BitmapImage> bitmap = read.value();
  if (spec_.supersampling_factor > 1) {
    VNResult<std::shared_ptr<BitmapImage>> halved = bitmap->downscale_half();
    if (!halved.ok()) return fail(halved.get_error());
    bitmap = halved.value();
  }
  step_done("read back");
  std::shared_ptr<GLBackgroundImage> background = context->get_background();
  const Exif* exif = background && background->has_exif() ? background->get_exif() : nullptr;
  VNErrorPtr result = finish(bitmap, exif);
  after_finish();
  if (lock_) lock_->release();
  return result;
}

void RenderingTask_DataBundle::draw_frames() {
  context_->get_editcore()->issueRendering();
  context_->wait_until_rendered();
  // Pictures load in the background: draw again until the frame is complete,
  // within a bounded wait; the last frame is used as it is.
  const std::shared_ptr<Environment> environment = Environment::get_instance();
  int32_t slept = 0;
  while (!context_->render_frame() && slept < retry_.max_sleep_ms) {
    if (environment) environment->sleep_ms(retry_.pause_ms);
    slept += retry_.pause_ms;
  }
}

void RenderingTask_DataBundle_Thumbnail::setup_edit_core(EditCoreContext& context) {
  context.get_editcore()->set_show_company_logo(false);
}

void RenderingTask_DataBundle_Thumbnail::fit_to_view(EditCoreContext& context, OpenGLBackend&) {
  std::shared_ptr<GLBackgroundImage> background = context.get_background();
  const bool picture = background && background->is_image_based();
  context.fit_image_to_view(picture ? EditCoreContext::Fit_Fill : EditCoreContext::Fit_Fit, kNeedsVerticalFlip);
  context.get_editcore()->set_show_company_logo(false);
}

void RenderingTask_DataBundle_UnsavedAnnotatedImage::setup_edit_core(EditCoreContext& context) {
  context.get_editcore()->set_show_company_logo(spec_.show_company_logo);
}

void RenderingTask_DataBundle_UnsavedAnnotatedImage::fit_to_view(EditCoreContext& context, OpenGLBackend&) {
  context.fit_image_to_view(spec_.image_fit_mode, kNeedsVerticalFlip);
}
