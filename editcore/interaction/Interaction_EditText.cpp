#include "editcore/interaction/Interaction_EditText.h"

#include <algorithm>

#include "editcore/geometry/LineMath.h"
#include "editcore/interaction/InteractionCategory.h"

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

uint32_t Interaction_EditText::get_category() const { return InteractionCategory::kModify; }

TouchIdSet Interaction_EditText::activate() { return TouchIdSet(); }

std::string Interaction_EditText::get_debug_name() const { return "Interaction_EditText"; }
