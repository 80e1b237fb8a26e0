// EditCore: zooming and moving the view within its limits, turning the
// image in quarter turns, mirroring a live picture, and the extents these
// rest on.

#include <algorithm>
#include <cmath>

#include "base/core/SinglePrecision.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement.h"
#include "editcore/geometry/ViewScaling.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/graphics/backgrounds/BkgImage_Camera.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"

namespace {

constexpr double kMaximumScale = 100.0;
constexpr int kFitMode = 0;
constexpr double kPi = 3.141592653589793;

bool usable_scale(double scale) { return std::isfinite(scale) && scale != 0.0; }

bool finite_transform(const AffineTransform& t) {
  return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
         std::isfinite(t.tx) && std::isfinite(t.ty);
}

// box enlarged on every side by margin, rounded to single precision.
BoundingBox grown_by(BoundingBox box, double margin) {
  box.grow(static_cast<float>(margin));
  return box;
}

// Both boxes in one; a box without extent adds nothing.
BoundingBox united_extent(BoundingBox a, const BoundingBox& b) {
  if (!(b.width >= 0.0 && b.height >= 0.0)) return a;
  if (!(a.width >= 0.0 && a.height >= 0.0)) return b;
  a.add_box(b);
  return a;
}

// The rotation by degrees; quarter turns are exact, so that four of them
// give every point back to the last bit.
AffineTransform turn_by_degrees(int32_t degrees) {
  switch ((degrees % 360 + 360) % 360) {
    case 0: return AffineTransform();
    case 90: return AffineTransform(0, -1, 1, 0, 0, 0);
    case 180: return AffineTransform(-1, 0, 0, -1, 0, 0);
    case 270: return AffineTransform(0, 1, -1, 0, 0, 0);
    default: return AffineTransform::rotation(degrees * kPi / 180.0);
  }
}

}  // namespace

double EditCore::get_view_scale() const {
  return graphics_ ? graphics_->get_view_port().displayTransform.scale_factor() : 0.0;
}

std::pair<double, double> EditCore::get_scale_limits() const {
  // The whole document fits at the smallest scale: the picture and every
  // element, also one that stands out beyond the picture's edge.
  const BoundingBox extent = united_extent(get_background_rect(), get_document_extent());
  double fit = 1.0;
  if (graphics_) {
    const ViewPort& view = graphics_->get_view_port();
    fit = compute_scale_for_mode(static_cast<int32_t>(view.width), static_cast<int32_t>(view.height), kFitMode,
                                 extent.width, extent.height);
  }
  return {fit, kMaximumScale};
}

std::pair<double, double> EditCore::get_zoom_factor_limits() const {
  const double scale = round_to_single(get_view_scale());
  // A view that is not sized yet cannot be zoomed: the factor then clamps to 0.
  if (!usable_scale(scale)) return {0.0, 0.0};
  const std::pair<double, double> limits = get_scale_limits();
  return {limits.first / scale, limits.second / scale};
}

void EditCore::zoom_at(double x, double y, double factor) {
  if (!graphics_) return;
  const std::pair<double, double> limits = get_zoom_factor_limits();
  // NaN compares false: it comes out at the minimum factor.
  const double f = std::min(limits.second, std::max(limits.first, factor));
  if (f == 0.0 || !std::isfinite(f)) return;
  AffineTransform t =
      AffineTransform::translation(x, y) * AffineTransform::scaling(f) * AffineTransform::translation(-x, -y);
  keep_view_on_image(t);
  if (!finite_transform(t)) return;
  graphics_->setInteractionTransform(t);
  graphics_->registerViewTransform();
  needsRedraw(1);
  view_changed_.dispatch(get_view_scale());
}

void EditCore::zoom_in_at(double x, double y) { zoom_at(x, y, static_cast<double>(1.1f)); }

void EditCore::zoom_out_at(double x, double y) { zoom_at(x, y, 1.0 / static_cast<double>(1.1f)); }

void EditCore::zoom_to_scale_at(double x, double y, double target_scale) {
  const double scale = get_view_scale();
  if (!usable_scale(scale)) return;
  zoom_at(x, y, target_scale / scale);
}

void EditCore::keep_view_on_image(AffineTransform& t) const {
  if (!graphics_) return;
  // The view centre may go wherever the document reaches, so that an element
  // beyond the picture's edge can be brought into view with the picture whole.
  const BoundingBox extent = united_extent(get_background_rect(), get_document_extent());
  if (!(extent.width >= 0.0 && extent.height >= 0.0)) return;
  const AffineTransform q = t * graphics_->get_view_port().displayTransform;
  // View coordinates have their origin at the view centre.
  const GPoint c(0.0, 0.0);
  const GPoint p = q.inverse().apply(c);
  if (extent.contains(p) || std::isnan(p.x) || std::isnan(p.y)) return;
  const GPoint clamped(std::min(extent.x + extent.width, std::max(extent.x, p.x)),
                       std::min(extent.y + extent.height, std::max(extent.y, p.y)));
  const GPoint s = q.apply(clamped);
  t = AffineTransform::translation(c.x - s.x, c.y - s.y) * t;
}

void EditCore::reset_view_offset() {
  if (!graphics_) return;
  const AffineTransform& d = graphics_->get_view_port().displayTransform;
  AffineTransform t = AffineTransform::translation(-d.tx, -d.ty);
  keep_view_on_image(t);
  if (!finite_transform(t)) return;
  graphics_->setInteractionTransform(t);
  graphics_->registerViewTransform();
  needsRedraw(1);
}

void EditCore::rotate_image(int32_t degrees) {
  UndoOp step = undo_history_.begin_step(true, "image-rotation", nullptr);
  // Whole turns change nothing.
  const int32_t turn = degrees % 360;
  if (turn == 0) {
    step.set_changed(false);
    return;
  }
  if (background_) {
    float r = std::fmod(background_->get_rotation() + static_cast<float>(turn), 360.0f);
    if (r >= 360.0f) r -= 360.0f;
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f) r = 0.0f;  // -epsilon + 360 rounds up to 360 in single precision
    background_->set_rotation(r);
  }
  const AffineTransform rotation = turn_by_degrees(turn);
  transform_elements(rotation);
  if (graphics_) {
    const AffineTransform d = graphics_->get_view_port().displayTransform;
    const GPoint t = d.apply(GPoint(0.0, 0.0));
    const GPoint rt = rotation.apply(t);
    const AffineTransform moved = AffineTransform::translation(rt.x - t.x, rt.y - t.y) * d;
    if (finite_transform(moved)) graphics_->setDisplayTransform_NoInteraction(moved);
  }
  step.set_changed(true);
  step.close();
}

void EditCore::flip_image() {
  UndoOp step = undo_history_.begin_step(true, "image-flip", nullptr);
  // Held for the call: the background may be replaced meanwhile.
  const std::shared_ptr<BkgImage_Camera> camera = std::dynamic_pointer_cast<BkgImage_Camera>(background_);
  if (!camera) {
    step.set_changed(false);
    return;
  }
  camera->toggle_hflip();
  transform_elements(AffineTransform::flip_horizontal());
  step.set_changed(true);
  step.close();
}

void EditCore::transform_elements(const AffineTransform& t) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (const auto& e : elements_) e->apply_transform(t);
  for (const auto& reference : elements_) {
    if (!reference->is_reference()) continue;
    const int32_t id = reference->get_id();
    for (const auto& e : elements_) e->on_reference_changed(id);
  }
  needsRedraw(1);
}

BoundingBox EditCore::get_elements_bounding_box() const {
  BoundingBox box;
  for (const auto& e : elements_) {
    if (e->is_hidden()) continue;
    const OptionalBoundingBox b = e->get_bounding_box();
    if (b.present && !b.box.is_empty()) box.add_box(b.box);
  }
  return box;
}

BoundingBox EditCore::get_content_bounding_box() const {
  const std::shared_ptr<GLBackgroundImage> background = background_;
  if (background && background->is_bounded()) return background->get_extent();
  const BoundingBox elements = get_elements_bounding_box();
  if (elements.is_empty()) return get_background_rect();
  const double margin = static_cast<double>(image_settings_.content_margin_percent) *
                        std::max(elements.width, elements.height) / 100.0;
  return grown_by(elements, static_cast<float>(margin));
}

BoundingBox EditCore::get_document_extent() const {
  const std::shared_ptr<GLBackgroundImage> background = background_;
  BoundingBox elements = get_elements_bounding_box();
  if (background && background->is_bounded()) {
    BoundingBox extent = background->get_image_area();
    if (!elements.is_empty()) extent.add_box(grown_by(elements, image_settings_.content_margin));
    return extent;
  }
  if (elements.is_empty()) return background ? background->get_image_area() : BoundingBox(0, 0, -1, -1);
  if (elements.width == 0.0) elements.width = 1.0;
  if (elements.height == 0.0) elements.height = 1.0;
  const double margin = static_cast<double>(image_settings_.content_margin_percent) *
                        std::max(elements.width, elements.height) / 100.0;
  return grown_by(elements, margin);
}

BoundingBox EditCore::get_background_rect() const {
  const std::shared_ptr<GLBackgroundImage> background = background_;
  return background ? background->get_extent() : BoundingBox(0, 0, -1, -1);
}
