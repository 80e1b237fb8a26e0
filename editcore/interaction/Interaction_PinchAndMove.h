#pragma once
// The view gestures: one finger pans the view, two fingers zoom it about the
// point between them while that point follows the fingers. Only the view
// changes, never the document; the view never turns. Every EditCore holds
// one as a built-in interaction of a low class, so anything that claims a
// touch for an element, a tool or a tap wins over it.

#include <cstdint>
#include <vector>

#include "editcore/interaction/Interaction.h"

class Interaction_PinchAndMove : public Interaction {
 public:
  // 16: changes the view.
  uint32_t get_category() const override;
  // 90.
  double get_priority_class() const override;
  void touchDown(const Touch& touch) override;
  void touchMove(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  void touchCancel(const Touch& touch) override;
  // Only while nothing runs: a gesture never interrupts a drag or a tool.
  bool can_activate() const override;
  // Active; the ids of the held touches.
  TouchIdSet activate() override;
  // "pinch+move".
  std::string get_debug_name() const override;

  // 1 one-finger pan, 2 two-finger pinch; 0 before the first touch.
  int32_t get_mode() const { return mode_; }
  // The touches followed (at most two), as last seen.
  const std::vector<Touch>& get_touches() const { return touches_; }
  // Ends a pan or pinch where it is shown and forgets its fingers: their
  // later moves are ignored.
  void deactivate() override;

 private:
  // Index of the held touch with the id; -1 when it is not held.
  int32_t held_index(int32_t id) const;
  // Mean of the held touches' view positions.
  GPoint centre() const;
  // View distance of the first two held touches (one: from the view centre).
  double finger_distance() const;
  // Takes the pinch start values from the held touches; mode 2.
  void start_pinch();
  // Folds the shown gesture into the display transform.
  static void fold(EditCoreGraphics* graphics);

  int32_t mode_ = 0;
  std::vector<Touch> touches_;
  GPoint pan_start_;
  GPoint pinch_start_centre_;
  double pinch_start_distance_ = 0.0;
};
