// The composite render of a photo with elements over it: only the window of
// the picture that the elements cover goes through GL (the photo's pixels
// copied into it, the elements drawn over them with the same view and
// viewport size as a whole render, the framebuffer holding just the
// window), and that window is pasted into the decoded photo. The full photo
// is never uploaded, resolved or read back.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "base/locks/VNLock.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/element/GElement.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/graphics/OpenGLBackend.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Native.h"
#include "editcore/graphics/textures/TextureGenerator.h"
#include "editcore/labels/Label.h"
#include "editcore/labels/Label_TextBase.h"
#include "media/image/BitmapImage.h"
#include "render/background/RenderingTask_DataBundle.h"

namespace {

// Added around the elements' boxes for what they draw beyond their points
// (line widths, end marks, outlines): pixels, and image units (in which the
// styles' widths are given).
constexpr double kWindowMarginPixels = 16;
constexpr double kWindowMarginUnits = 24;
// The edge of the window that must show the photo untouched, in pixels: a
// drawing that reaches it may run on outside the window.
constexpr int32_t kWindowEdge = 2;

// The box of everything an element draws in image units, as far as the
// document knows it: its own box and its labels' text boxes; nullopt when
// the element does not tell.
std::optional<BoundingBox> drawn_box(const GElement& element) {
  const OptionalBoundingBox own = element.get_bounding_box();
  if (!own.present) return std::nullopt;
  BoundingBox box = own.box;
  for (const std::shared_ptr<Label>& label : element.get_labels(kLabelTypeAny, false)) {
    const GPoint& anchor = label->get_anchor_position();
    if (std::isfinite(anchor.x) && std::isfinite(anchor.y)) box.add_point(anchor);
    const OptionalBoundingBox label_box = label->get_bounding_box();
    if (label_box.present) box.add_box(label_box.box);
    if (auto* text = dynamic_cast<Label_TextBase*>(label.get())) {
      const BoundingBox& relative = text->get_box();
      if (!relative.is_empty()) {
        box.add_point(anchor.x + relative.x, anchor.y + relative.y);
        box.add_point(anchor.x + relative.x + relative.width, anchor.y + relative.y + relative.height);
      }
    }
  }
  return box;
}

// The window of a picture of width x height pixels over the photo's extent
// that holds every element's drawing with the margin, clipped to the
// picture; empty (width 0) when nothing lies on it. Without a box for some
// element: nullopt.
std::optional<TextureRect> elements_window(const EditCore& editcore, const BoundingBox& extent, int32_t width,
                                           int32_t height) {
  BoundingBox all;
  bool any = false;
  for (const std::shared_ptr<GElement>& element : editcore.get_elements()) {
    if (element->is_hidden()) continue;
    const std::optional<BoundingBox> box = drawn_box(*element);
    if (!box) return std::nullopt;
    if (box->is_empty()) continue;
    all.add_box(*box);
    any = true;
  }
  if (!any) return TextureRect{};
  const double sx = width / extent.width, sy = height / extent.height;
  const double margin = kWindowMarginPixels + kWindowMarginUnits * std::max(sx, sy);
  const double x0 = std::floor((all.x - extent.x) * sx - margin);
  const double y0 = std::floor((all.y - extent.y) * sy - margin);
  const double x1 = std::ceil((all.x + all.width - extent.x) * sx + margin);
  const double y1 = std::ceil((all.y + all.height - extent.y) * sy + margin);
  if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1))) return std::nullopt;
  const int32_t left = static_cast<int32_t>(std::clamp(x0, 0.0, double(width)));
  const int32_t top = static_cast<int32_t>(std::clamp(y0, 0.0, double(height)));
  const int32_t right = static_cast<int32_t>(std::clamp(x1, 0.0, double(width)));
  const int32_t bottom = static_cast<int32_t>(std::clamp(y1, 0.0, double(height)));
  if (right <= left || bottom <= top) return TextureRect{};
  return TextureRect{left, top, right - left, bottom - top};
}

// Whether the drawn window shows the photo's own pixels along its edges,
// except where the window ends at the picture's edge.
bool edges_untouched(const BitmapImage& drawn, const BitmapImage& photo, const TextureRect& window) {
  const auto same = [&](int32_t x, int32_t y) {
    return std::memcmp(drawn.row(y) + 4 * int64_t{x}, photo.row(window.y + y) + 4 * int64_t{window.x + x}, 4) == 0;
  };
  const int32_t edge_x = std::min(kWindowEdge, window.width), edge_y = std::min(kWindowEdge, window.height);
  for (int32_t y = 0; y < window.height; ++y) {
    const bool top = y < edge_y && window.y > 0;
    const bool bottom = y >= window.height - edge_y && window.y + window.height < photo.height;
    for (int32_t x = 0; x < window.width; ++x) {
      const bool left = x < edge_x && window.x > 0;
      const bool right = x >= window.width - edge_x && window.x + window.width < photo.width;
      if (!top && !bottom && !left && !right) {
        // Skip the window's inside in one step.
        if (x < window.width - edge_x) x = window.width - edge_x - 1;
        continue;
      }
      if (!same(x, y)) return false;
    }
  }
  return true;
}

// Undoes the window set-up of the graphics and the photo at every exit.
class WindowSetup {
 public:
  WindowSetup(EditCoreGraphics_OpenGLES2& graphics, GLBackgroundImage_Native& photo)
      : graphics_(graphics), photo_(photo) {}
  ~WindowSetup() {
    graphics_.set_framebuffer_origin(0, 0);
    photo_.set_draw_override(nullptr);
  }
  WindowSetup(const WindowSetup&) = delete;
  WindowSetup& operator=(const WindowSetup&) = delete;

 private:
  EditCoreGraphics_OpenGLES2& graphics_;
  GLBackgroundImage_Native& photo_;
};

// The window's pixels of the photo in tight rows, the top row first.
std::vector<uint8_t> window_pixels(const BitmapImage& photo, const TextureRect& window) {
  const size_t row_bytes = 4 * size_t(window.width);
  std::vector<uint8_t> pixels(row_bytes * size_t(window.height));
  for (int32_t y = 0; y < window.height; ++y)
    std::memcpy(pixels.data() + row_bytes * size_t(y), photo.row(window.y + y) + 4 * int64_t{window.x}, row_bytes);
  return pixels;
}

}  // namespace

VNResult<bool> RenderingTask_DataBundle::finish_composited(const std::shared_ptr<OpenGLBackend>& backend) {
  if (!backend) return false;
  if (VNErrorPtr error = open_bundle()) return error;
  const std::shared_ptr<EditCore>& editcore = context_->get_editcore();
  if (spec_.show_title || editcore->get_elements().empty() || !editcore->get_global_interactions().empty() ||
      editcore->get_tool_interaction() || (editcore->get_show_company_logo() && editcore->get_company_logo_texture()))
    return false;
  std::shared_ptr<BitmapImage> photo = photo_one_to_one(*backend);
  if (!photo) return false;
  auto background = std::dynamic_pointer_cast<GLBackgroundImage_Native>(context_->get_background());
  if (spec_.hide_all_measurement_labels) {
    const std::vector<std::shared_ptr<GElement>> elements = editcore->get_elements();
    for (const auto& element : elements) element->hide_value_labels();
    // The labels' boxes follow their new texts.
    context_->resize(photo->width, photo->height, 96.0f);
  }
  const std::optional<TextureRect> window =
      elements_window(*editcore, background->get_extent(), photo->width, photo->height);
  if (!window) return false;

  bool drawn_whole = true;
  if (window->width > 0) {
    backend->setSamples(spec_.msaa_samples);
    if (VNErrorPtr error = backend->resize(window->width, window->height)) return fail(error);
    if (VNErrorPtr error = backend->beginRendering()) return fail(error);
    VNResult<void> gl = context_->initializeGL();
    if (!gl.ok()) return fail(gl.get_error());
    fit_to_view(*context_, *backend);
    EditCoreGraphics_OpenGLES2& graphics = *context_->get_graphics();
    WindowSetup setup(graphics, *background);
    graphics.set_framebuffer_origin(window->x, window->y);
    // The photo goes in as its pixels, not through the texture's sampling;
    // where the context cannot copy them the whole render follows.
    const std::vector<uint8_t> pixels = window_pixels(*photo, *window);
    const int32_t width = window->width, height = window->height;
    bool copied = true;
    background->set_draw_override([&graphics, &pixels, &copied, width, height](EditCoreGraphics*) {
      copied = graphics.copy_into_framebuffer(pixels.data(), width, height) && copied;
    });
    draw_frames();
    step_done("draw");
    VNResult<std::shared_ptr<BitmapImage>> read = backend->readImage();
    if (!read.ok()) return fail(read.get_error());
    step_done("read back");
    const std::shared_ptr<BitmapImage>& drawn = read.value();
    drawn_whole = copied && drawn && drawn->width == window->width && drawn->height == window->height &&
                  edges_untouched(*drawn, *photo, *window);
    // The decoded photo is this render's own copy: the window goes into it.
    if (drawn_whole) photo->paste(*drawn, window->x, window->y);
  }
  if (!drawn_whole) {
    context_.reset();  // render opens the bundle afresh
    return false;
  }
  if (window->width > 0) step_done("composite");

  const Exif* exif = background->has_exif() ? background->get_exif() : nullptr;
  VNErrorPtr result = finish(photo, exif);
  after_finish();
  context_.reset();  // before the lock, as at the end of render
  if (lock_) lock_->release();
  if (result) return result;
  return true;
}
