/*
 * Turns a press into a candidate element and a completed tap into an activation. The press picks
 * the candidate in two passes: a first query collects elements, then a precise one ranks them. A
 * move can drop the candidate but does not pick another, and the release marks the tap Ready.
 * activate() then does the work and goes straight back to Inactive. touch_id_ ties these calls to
 * the finger that pressed, and setEditCore has to run before a press, since reach_ starts at 0.
 */
#include "editcore/interaction/Interaction_GlobalActivation.h"

#include <cmath>
#include <limits>
#include <vector>

#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/interaction/InteractionCategory.h"
#include "editcore/interaction/TapDistance.h"

namespace {
// Kind of an activation distance that needs no second, precise query.
constexpr int32_t kFinal = 2;
// Kind that is collected whatever its distance.
constexpr int32_t kAlways = 0;
}  // namespace

void Interaction_GlobalActivation::setEditCore(EditCore* editcore) {
  Interaction::setEditCore(editcore);
  reach_ = display_mm_to_image_length(kReachMM, editcore ? editcore->get_graphics().get() : nullptr);
}

uint32_t Interaction_GlobalActivation::get_category() const { return InteractionCategory::kActivate; }

double Interaction_GlobalActivation::get_priority_class() const { return 50.0; }

double Interaction_GlobalActivation::get_priority_distance() const { return priority_distance_; }

void Interaction_GlobalActivation::touchDown(const Touch& touch) {
  if (state_ != InteractionState::Inactive || !editcore_) return;
  // Held by shared pointers so that elements stay alive during the scan.
  const std::vector<std::shared_ptr<GElement>> elements = editcore_->get_elements();
  const GPoint& p = touch.image_position;

  struct Collected {
    GElement* element;
    ActivationDistance answer;
  };
  std::vector<Collected> collected;
  // Walks backwards because the last element in the list is the topmost.
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    const ActivationDistance a = (*it)->get_activation_distance(1, p);
    // Tested before the distance, so an element of this kind does not end the scan even when it
    // answers 0.
    if (a.priority == kAlways) {
      collected.push_back({it->get(), a});
    } else if (a.distance <= 0.0) {
      collected.push_back({it->get(), a});
      break;  // on or inside: the elements below are not asked
    } else if (a.distance < reach_) {
      collected.push_back({it->get(), a});
    }
  }

  GElement* chosen = nullptr;
  double best = std::numeric_limits<double>::max();
  // With a reach of 10, precise answers of 6 and then 4 choose the second element. Equal answers
  // keep the upper one, since only a smaller distance replaces best.
  for (Collected& c : collected) {
    if (c.answer.priority != kFinal) c.answer = c.element->get_activation_distance(2, p);
    const double d = c.answer.distance;
    if (d <= 0.0) {
      chosen = c.element;
      break;
    }
    if (d < best && d <= reach_) {
      best = d;
      chosen = c.element;
    }
  }
  if (!chosen) return;
  state_ = InteractionState::Attention;
  priority_distance_ = 0.0f;
  touch_id_ = touch.id;
  candidate_ = chosen->shared_from_this();
  editcore_->needsRedraw(1);
}

void Interaction_GlobalActivation::touchMove(const Touch& touch) {
  if (touch.id != touch_id_ || !candidate_) return;
  if (state_ != InteractionState::Attention && state_ != InteractionState::Ready) return;
  // Sliding out of reach ends the tap for good: the candidate is gone, so coming back changes
  // nothing until a new press.
  if (candidate_->get_activation_distance(2, touch.image_position).distance > reach_) {
    state_ = InteractionState::Inactive;
    candidate_.reset();
  }
}

void Interaction_GlobalActivation::touchUp(const Touch& touch) {
  if (touch.id != touch_id_ || state_ == InteractionState::Inactive) return;
  state_ = state_ == InteractionState::Active ? InteractionState::Inactive : InteractionState::Ready;
}

void Interaction_GlobalActivation::touchCancel(const Touch& touch) {
  if (touch.id != touch_id_) return;
  state_ = InteractionState::Inactive;
  candidate_.reset();
}

TouchIdSet Interaction_GlobalActivation::activate() {
  state_ = InteractionState::Inactive;
  if (editcore_) {
    // Leaves the running interactions before the element is activated; candidate_ is reset last
    // because its id is still needed here.
    editcore_->unregister_interaction(this, true);
    if (candidate_) editcore_->activateGElement(candidate_->get_id());
  }
  candidate_.reset();
  return make_touch_id_set(touch_id_);
}
