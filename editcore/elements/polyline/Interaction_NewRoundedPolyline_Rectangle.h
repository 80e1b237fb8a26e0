#pragma once
// The rounded-rectangle tool: a press starts a sharp rectangle whose
// diagonal follows the touch. Released with a diagonal of more than 8
// display millimetres it stays, as one undo step; a shorter one, or a
// cancelled gesture, leaves no element and no step.

#include <cstdint>
#include <memory>
#include <string>

#include "editcore/interaction/Interaction_NewElement.h"
#include "editcore/interaction/Interaction_withDefaultReference.h"
#include "editcore/elements/polyline/RoundedPolylineCreation.h"

class GRoundedPolyline;

class Interaction_NewRoundedPolyline_Rectangle : public Interaction_NewElement, public Interaction_withDefaultReference {
 public:
  Interaction_NewRoundedPolyline_Rectangle() = default;
  // Closes the magnifier it opened.
  ~Interaction_NewRoundedPolyline_Rectangle() override;

  void touchDown(const Touch& touch) override;
  void touchMove(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  // Active, with a magnifier on the dragged corner.
  TouchIdSet activate() override;
  // The new element, once the diagonal is longer than nothing.
  void draw(EditCoreGraphics* graphics, uint64_t frame_flags) override;
  // Where the dragged corner is drawn.
  GPoint get_magnifier_center(int32_t key) const override;
  std::string get_debug_name() const override { return "new rounded polyline (rectangle)"; }

  // The element being drawn; empty outside a gesture.
  const std::shared_ptr<GRoundedPolyline>& get_element() const { return creation_.element(); }

 private:
  // Drops the element being drawn; no step is left.
  void settle_drawing() override;
  // Whether touch is the one drawing the element.
  bool draws_with(const Touch& touch) const { return creation_.element() && touch.id == touch_id_; }

  RoundedPolylineCreation creation_;
  uint32_t dragged_corner_ = 0;
  GPoint current_{0, 0};  // image
  GPoint start_{0, 0};    // image
  GPoint view_position_{0, 0};
};
