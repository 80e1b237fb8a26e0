// Frame drawing: background, company logo, elements (dimmed when they are
// no partner of a running attach request), overlays and interactions, the
// armed tool on top; the content area the overlays are placed in; and the
// company-logo overlay's settings and placement.

#include <algorithm>
#include <cmath>
#include <memory>

#include "editcore/document/AnnotationBundle.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"
#include "editcore/graphics/textures/AutoTexture.h"
#include "editcore/graphics/textures/AutoTextureManager.h"
#include "editcore/graphics/textures/CompanyLogoTexture.h"
#include "editcore/interaction/Interaction.h"
#include "editcore/prefs/EditCorePreferences.h"

namespace {

// Frame flag of an element drawn dimmed.
constexpr uint64_t kDimmed = 4;

}  // namespace

bool EditCore::is_attach_partner(const std::shared_ptr<GElement>& element) const {
  const std::shared_ptr<GElement>& a = active_element;
  if (!a || element == a) return true;
  if (attach_mode == AttachMode_AttachActive) return element->is_reference() && a->can_attach_to_reference();
  if (attach_mode == AttachMode_AttachToActive) return a->is_reference() && element->can_attach_to_reference();
  return true;
}

int32_t EditCore::draw_frame(EditCoreGraphics& graphics, uint64_t pass) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (background_) background_->draw(&graphics);
  bool complete = true;
  // The logo lies under the elements.
  if (show_company_logo_ && company_logo_texture_) complete = draw_company_logo(graphics);
  if (auto* gl = dynamic_cast<EditCoreGraphics_OpenGLES2*>(&graphics)) gl->use_color_program();

  const uint64_t flags = pass & 0xFFFFFFFFu;
  for (const auto& e : elements_) {
    if (e->is_hidden()) continue;
    e->draw(graphics, is_attach_partner(e) ? flags : flags | kDimmed);
  }
  if (!elements_.empty()) {
    for (const auto& e : elements_) e->draw_overlay(graphics, flags);
    for (const auto& e : elements_) {
      if (e->is_hidden()) continue;
      std::vector<InteractionEntry> entries;
      e->collect_interactions(entries);
      for (InteractionEntry& entry : entries)
        if (Interaction* interaction = entry.get_interaction()) interaction->draw(&graphics, pass);
    }
  }
  for (const auto& g : global_interactions) g->draw(&graphics, pass);
  if (tool_interaction) tool_interaction->draw(&graphics, pass);
  return complete ? 1 : 0;
}

BoundingBox EditCore::get_content_area() {
  const BoundingBox unknown(-500, -500, 1000, 1000);
  if (!data_bundle_) return unknown;
  const BoundingBox area = data_bundle_->get_content_area();
  const bool usable = std::isfinite(area.x) && std::isfinite(area.y) && std::isfinite(area.width) &&
                      std::isfinite(area.height) && area.width > 0.0 && area.height > 0.0;
  return usable ? area : unknown;
}

// ---------------------------------------------------------------- company logo

BoundingBox EditCore::get_logo_area() const {
  // A picture's own rectangle; on a canvas the elements with a margin.
  if (background_ && background_->is_bounded()) return background_->get_extent();
  BoundingBox box;
  for (const auto& e : elements_) {
    const OptionalBoundingBox b = e->get_bounding_box();
    if (b.present) box.add_box(b.box);
  }
  if (box.is_empty()) return background_ ? background_->get_extent() : BoundingBox();
  const double margin = double(image_settings_.content_margin_percent) * std::max(box.width, box.height) / 100.0;
  box.grow(static_cast<float>(margin));
  return box;
}

std::optional<BoundingBox> EditCore::get_company_logo_box() const {
  if (!company_logo_texture_) return std::nullopt;
  const auto [texture_width, texture_height] = company_logo_texture_->get_size();
  if (texture_width <= 0 || texture_height <= 0) return std::nullopt;
  const BoundingBox area = get_logo_area();
  if (area.is_empty()) return std::nullopt;
  const float aspect = float(texture_width) / float(texture_height);
  const auto [w, h] = fit_logo_size(area.width, area.height, aspect, company_logo_settings_.size / 100.0f);
  if (company_logo_fixed_center_) {
    const GPoint& c = *company_logo_fixed_center_;
    return BoundingBox(c.x - w / 2, c.y - h / 2, w, h);
  }
  return place_logo_box(company_logo_settings_, w, h, area);
}

bool EditCore::draw_company_logo(EditCoreGraphics& graphics) {
  if (!company_logo_texture_) return true;
  // A logo file that could not be read never becomes ready.
  if (company_logo_texture_->get_state() == AutoTexture::Failed) return false;
  const std::optional<BoundingBox> box = get_company_logo_box();
  if (!box) return false;
  // Only the OpenGL renderer draws textures; other graphics only learn
  // whether the logo is ready.
  const std::shared_ptr<EditCoreGraphics_OpenGLES2> gl =
      std::dynamic_pointer_cast<EditCoreGraphics_OpenGLES2>(graphics.weak_from_this().lock());
  return company_logo_texture_->draw(gl, box->x + box->width / 2, box->y + box->height / 2, box->width, box->height,
                                     0.0f, 1.0f, 0.0f, 1.0f, company_logo_settings_.opacity / 100.0f);
}

bool EditCore::load_company_logo_settings() {
  if (!show_company_logo_) return false;
  company_logo_settings_ = EditCorePreferences::company_logo_settings();
  company_logo_fixed_center_.reset();
  company_logo_texture_ = load_company_logo_texture(company_logo_settings_, *texture_manager_);
  return company_logo_texture_ != nullptr;
}

void EditCore::set_show_company_logo(bool show) {
  show_company_logo_ = show;
  if (!company_logo_texture_) load_company_logo_settings();
  needsRedraw(1);
}

std::pair<int32_t, int32_t> EditCore::get_company_logo_texture_size() const {
  if (!company_logo_texture_) return {0, 0};
  return company_logo_texture_->get_size();
}

void EditCore::set_company_logo_position(double x, double y) {
  company_logo_fixed_center_ = GPoint(x, y);
  needsRedraw(1);
}

// ---------------------------------------------------------------- preparing elements

void EditCore::reset_element_gl_resources() {
  for (const auto& e : elements_) e->reset_auxiliary_textures();
}

void EditCore::update_all_label_layouts() {
  UndoOp quiet = undo_history_.suppress();
  for (const auto& e : elements_) e->update_label_layout();
}
