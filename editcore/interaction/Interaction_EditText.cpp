#include "editcore/interaction/Interaction_EditText.h"

#include <algorithm>

#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement.h"
#include "editcore/geometry/LineMath.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/interaction/InteractionCategory.h"
#include "editcore/input/InteractionConstants.h"
#include "editcore/interaction/TapDistance.h"
#include "editcore/labels/Label.h"

namespace {
// Lock bit of an element's value.
constexpr uint8_t kValueLock = 2;
}  // namespace

void Interaction_EditText::set_capsule(double radius, const GPoint& p0, const GPoint& p1) {
  radius_ = radius;
  p0_ = p0;
  p1_ = p1;
}

bool Interaction_EditText::is_hit(const GPoint& point, double display_scale, double min_touch_distance) const {
  const double reach = std::max(radius_ * display_scale, min_touch_distance);
  // Comparisons with NaN are false, so a capsule without a place is never hit.
  return distance_point_to_segment(point, p0_, p1_) / reach <= 1.0;
}

uint32_t Interaction_EditText::get_category() const {
  return InteractionCategory::kActivate | InteractionCategory::kModify;
}

double Interaction_EditText::get_priority_class() const { return 1100.0; }

double Interaction_EditText::get_priority_distance() const { return tap_distance_; }

std::string Interaction_EditText::get_debug_name() const { return "edit-text"; }

void Interaction_EditText::touchDown(const Touch& touch) {
  if (state_ == InteractionState::Active) return;
  const InteractionConstants& k = InteractionConstants::get();
  const EditCoreGraphics* graphics = editcore_ ? editcore_->get_graphics().get() : nullptr;
  const double reach =
      std::max(radius_ * k.label_reach_factor, display_mm_to_image_length(k.click_reach_mm, graphics));
  const double t = distance_point_to_segment(touch.image_position, p0_, p1_) / reach;
  const bool take = state_ == InteractionState::Inactive ? t <= 1.0 : t < tap_distance_;
  if (!take) return;
  press_position_ = touch.image_position;
  state_ = InteractionState::Attention;
  touch_id_ = touch.id;
  tap_distance_ = t;
  if (editcore_) editcore_->needsRedraw(1);
}

void Interaction_EditText::touchMove(const Touch& touch) {
  if (touch.id != touch_id_ || state_ == InteractionState::Inactive) return;
  const double mm = image_length_to_display_mm(point_distance(touch.image_position, press_position_), touch.graphics);
  if (mm > InteractionConstants::get().label_move_tolerance_mm) state_ = InteractionState::Inactive;
}

void Interaction_EditText::touchUp(const Touch& touch) {
  if (touch.id != touch_id_) return;
  if (state_ == InteractionState::Attention || state_ == InteractionState::Ready) state_ = InteractionState::Ready;
}

void Interaction_EditText::touchCancel(const Touch& touch) {
  if (touch.id != touch_id_) return;
  state_ = InteractionState::Inactive;
  if (editcore_) editcore_->needsRedraw(1);
}

bool Interaction_EditText::can_activate() const {
  if (!element_ || !element_->is_active()) return true;
  const std::shared_ptr<Label> label = element_->get_label(label_index_);
  if (!label || !label->is_active()) return true;
  return !element_->is_locked(kValueLock);
}

TouchIdSet Interaction_EditText::activate() {
  state_ = InteractionState::Inactive;
  if (element_) {
    if (element_->is_active()) {
      const std::shared_ptr<Label> label = element_->get_label(label_index_);
      if (label && label->is_active())
        element_->request_value_entry(label_index_);
      else
        element_->activate_label(label_index_);
    } else if (editcore_) {
      editcore_->on_element_clicked(element_->get_id());
    }
  }
  if (editcore_) editcore_->unregister_interaction(this, true);
  return make_touch_id_set(touch_id_);
}
