// EditCore: touches, their dispatch to the interactions, arbitration and the
// timer entry.

#include <algorithm>
#include <limits>
#include <string>

#include "base/core/CrashLog.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/FixInside.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/interaction/Interaction.h"

namespace {

// The touch handed to the interactions: the position clamped near the view.
Touch clamped_copy(EditCoreGraphics* graphics, const Touch& touch) {
  Touch copy = touch;
  copy.image_position = fix_inside(graphics, touch.image_position);
  return copy;
}

}  // namespace

bool EditCore::is_registered(const Interaction* interaction) const {
  return std::find(registered_interactions.begin(), registered_interactions.end(), interaction) !=
         registered_interactions.end();
}

int32_t EditCore::find_touch_index(int32_t id) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (int32_t i = 0; i < touch_count_; ++i)
    if (touches_[static_cast<size_t>(i)].id == id) return i;
  return -1;
}

void EditCore::update_touch_points() {
  if (graphics_) graphics_->set_touch_points(touches_.data(), static_cast<size_t>(touch_count_));
}

void EditCore::remove_touch_at(int32_t index) {
  for (int32_t i = index; i + 1 < touch_count_; ++i) touches_[static_cast<size_t>(i)] = touches_[static_cast<size_t>(i + 1)];
  --touch_count_;
  touches_[static_cast<size_t>(touch_count_)] = Touch();
}

void EditCore::touchDown(EditCoreGraphics* graphics, const Touch& touch) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (touch_count_ >= kMaxTouches) return;
  touches_[static_cast<size_t>(touch_count_)] = touch;
  ++touch_count_;
  dispatch_touch_down(graphics, touch_count_ - 1);
  update_touch_points();
}

void EditCore::touchMove(EditCoreGraphics* graphics, const Touch& touch) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const int32_t index = find_touch_index(touch.id);
  if (index < 0) return;
  touches_[static_cast<size_t>(index)] = touch;
  dispatch_touch_move(graphics, index);
  update_touch_points();
}

void EditCore::touchUp(EditCoreGraphics* graphics, const Touch& touch) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const int32_t index = find_touch_index(touch.id);
  if (index < 0) return;
  touches_[static_cast<size_t>(index)] = touch;
  dispatch_touch_up(graphics, index);
  // An interaction may have withdrawn touches meanwhile: look it up again.
  const int32_t now = find_touch_index(touch.id);
  if (now >= 0) remove_touch_at(now);
}

void EditCore::touchCancel(EditCoreGraphics* graphics, const Touch& touch) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const int32_t index = find_touch_index(touch.id);
  if (index < 0) return;
  touches_[static_cast<size_t>(index)] = touch;
  dispatch_touch_cancel(graphics, index);
  const int32_t now = find_touch_index(touch.id);
  if (now >= 0) remove_touch_at(now);
}

void EditCore::cancel_all_touches(EditCoreGraphics* graphics) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (int32_t i = 0; i < touch_count_; ++i) dispatch_touch_cancel(graphics, i);
  touches_.fill(Touch());
  touch_count_ = 0;
}

bool EditCore::is_stored_touch_index(int32_t index) const { return index >= 0 && index < touch_count_; }

void EditCore::dispatch_touch_down(EditCoreGraphics* graphics, int32_t index) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!is_stored_touch_index(index)) return;
  const Touch copy = clamped_copy(graphics, touches_[static_cast<size_t>(index)]);
  for (InteractionEntry& entry : collect_interactions())
    if (Interaction* interaction = entry.get_interaction()) interaction->touchDown(copy);
  arbitrate_interactions(collect_interactions());
}

void EditCore::dispatch_touch_move(EditCoreGraphics* graphics, int32_t index) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!is_stored_touch_index(index)) return;
  const Touch copy = clamped_copy(graphics, touches_[static_cast<size_t>(index)]);
  for (InteractionEntry& entry : collect_interactions())
    if (Interaction* interaction = entry.get_interaction()) interaction->touchMove(copy);
  arbitrate_interactions(collect_interactions());
}

void EditCore::dispatch_touch_up(EditCoreGraphics* graphics, int32_t index) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!is_stored_touch_index(index)) {
    crash_log_message("touchUp", "nTouches:" + std::to_string(touch_count_) + " idx:" + std::to_string(index) + "\n");
    return;
  }
  const int trace = crash_log_begin_trace("touchUp", "begin");
  const Touch copy = clamped_copy(graphics, touches_[static_cast<size_t>(index)]);
  crash_log_trace_step(trace, "touchUp", "interactions");
  std::vector<InteractionEntry> entries = collect_interactions();
  // The list's names are only spelled out when a trace records them.
  if (trace >= 0) {
    std::string names = "interactions list";
    for (InteractionEntry& entry : entries)
      if (Interaction* interaction = entry.get_interaction()) names += ":" + interaction->get_debug_name();
    crash_log_trace_step(trace, "touchUp", names);
  }
  for (InteractionEntry& entry : entries)
    if (Interaction* interaction = entry.get_interaction()) interaction->touchUp(copy);
  crash_log_trace_step(trace, "touchUp", "activate");
  arbitrate_interactions(collect_interactions());
  crash_log_end_trace(trace);
}

void EditCore::dispatch_touch_cancel(EditCoreGraphics* graphics, int32_t index) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!is_stored_touch_index(index)) return;
  const Touch copy = clamped_copy(graphics, touches_[static_cast<size_t>(index)]);
  for (InteractionEntry& entry : collect_interactions())
    if (Interaction* interaction = entry.get_interaction()) interaction->touchCancel(copy);
}

void EditCore::on_timer(double now) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (InteractionEntry& entry : collect_interactions())
    if (Interaction* interaction = entry.get_interaction()) interaction->on_timer(now);
  arbitrate_interactions(collect_interactions());
}

void EditCore::cancel_touch_for_others(int32_t id) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Touch cancel;
  cancel.id = id;
  cancel.graphics = graphics_.get();
  for (InteractionEntry& entry : collect_interactions()) {
    Interaction* interaction = entry.get_interaction();
    if (interaction && !is_registered(interaction)) interaction->touchCancel(cancel);
  }
}

void EditCore::arbitrate_interactions(std::vector<InteractionEntry> entries) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // A running exclusive interaction keeps everything else from starting.
  if (!registered_interactions.empty()) {
    for (InteractionEntry& entry : collect_interactions()) {
      Interaction* interaction = entry.get_interaction();
      if (interaction && is_registered(interaction) && interaction->is_exclusive()) return;
    }
  }

  // One pass over the list: the ready ones that may activate, in order, and
  // the highest classes of them and of those in attention.
  std::vector<Interaction*> ready;
  double ready_class = 0.0;
  double attention_class = 0.0;
  for (InteractionEntry& entry : entries) {
    Interaction* interaction = entry.get_interaction();
    if (!interaction) continue;
    const InteractionState state = interaction->get_state();
    if (state == InteractionState::Ready && interaction->can_activate()) {
      ready.push_back(interaction);
      ready_class = std::max(ready_class, interaction->get_priority_class());
    } else if (state == InteractionState::Attention) {
      attention_class = std::max(attention_class, interaction->get_priority_class());
    }
  }
  if (ready.empty()) return;
  // One still deciding with an equal or higher class may yet claim the gesture.
  if (attention_class >= ready_class) return;

  Interaction* winner = nullptr;
  float best = std::numeric_limits<float>::max();
  for (Interaction* interaction : ready) {
    if (interaction->get_priority_class() != ready_class) continue;
    const float d = static_cast<float>(interaction->get_priority_distance());
    // Of equal distances the later one wins.
    if (d <= best) {
      best = d;
      winner = interaction;
    }
  }
  if (!winner) return;

  if (!is_registered(winner)) registered_interactions.push_back(winner);
  const TouchIdSet taken = winner->activate();
  if (taken.empty()) return;
  Touch cancel;
  cancel.graphics = graphics_.get();
  for (InteractionEntry& entry : collect_interactions()) {
    Interaction* interaction = entry.get_interaction();
    if (!interaction || is_registered(interaction)) continue;
    for (int32_t id : taken) {
      cancel.id = id;
      interaction->touchCancel(cancel);
    }
  }
}
