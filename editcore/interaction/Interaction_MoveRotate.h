#pragma once
// Moves a whole element with one finger and, where the element allows it,
// moves, turns and scales it with two, as one undo step per gesture
// (consecutive gestures on one element merge). The owning element embeds it,
// sets the element (which must also measure its distance,
// GElement_WithDistance) and may switch two-finger gestures off.

#include <cstdint>
#include <vector>

#include "editcore/undo/UndoOp.h"
#include "editcore/interaction/Interaction.h"

class GElement;
struct AffineTransform;

class Interaction_MoveRotate : public Interaction {
 public:
  Interaction_MoveRotate() = default;
  ~Interaction_MoveRotate() override;

  // 8: modifies an element.
  uint32_t get_category() const override;
  // The reach ratio of the best press followed (at most 1).
  double get_priority_distance() const override;
  void touchDown(const Touch& touch) override;
  void touchMove(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  void touchCancel(const Touch& touch) override;
  // Leaves the running interactions; a running gesture goes on to its last release.
  void deactivate() override;
  // Only while nothing runs.
  bool can_activate() const override;
  // Opens the undo step "interaction:move-rotate" (merging per element);
  // the ids of the followed touches.
  TouchIdSet activate() override;
  // "MoveRotate".
  std::string get_debug_name() const override;

  // The element moved (not owned).
  void set_element(GElement* element) { element_ = element; }
  GElement* get_element() const { return element_; }
  // Whether a second finger may join (true by default).
  void set_two_finger_gestures(bool on) { two_finger_gestures_ = on; }
  bool get_two_finger_gestures() const { return two_finger_gestures_; }
  // 0 no gesture yet, 1 one finger, 2 two fingers.
  int32_t get_mode() const { return mode_; }
  // The followed touches, in the order they joined.
  const std::vector<Touch>& get_followed_touches() const { return touches_; }

 protected:
  // Moves the element by m (image coordinates); elements that move only
  // parts of themselves override it.
  virtual void transform_element(const AffineTransform& m);

 private:
  // Distance of the touch from the element over the reach (4 display mm).
  double reach_ratio(const Touch& touch) const;
  int32_t followed_index(int32_t id) const;
  // Removes the followed touch at index; the last one takes its place.
  void remove_followed(int32_t index);
  void one_finger_setup(const Touch& touch);
  void two_finger_setup();
  void set_being_transformed(bool transformed);

  bool two_finger_gestures_ = true;
  double reach_radius_mm_ = 2.0;
  double hit_value_ = 1.0;
  GElement* element_ = nullptr;
  int32_t mode_ = 0;
  std::vector<Touch> touches_;
  GPoint start_view_position_;
  GPoint last_image_position_;
  GPoint start_view_centroid_;
  double start_view_distance_ = 0.0;
  GPoint last_image_centroid_;
  double last_image_distance_ = 0.0;
  UndoOp undo_step_;
};
