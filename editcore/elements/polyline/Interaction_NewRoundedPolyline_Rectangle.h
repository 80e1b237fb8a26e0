#pragma once
// The rounded-rectangle tool: a press starts a sharp rectangle whose
// diagonal follows the touch. Released with a diagonal of more than 8
// display millimetres it stays, as one undo step; a shorter one, or a
// cancelled gesture, leaves no element and no step.

#include <cstdint>
#include <memory>
#include <string>

#include "editcore/interaction/Interaction.h"
#include "editcore/interaction/InteractionCategory.h"
#include "editcore/interaction/Interaction_withDefaultReference.h"
#include "editcore/elements/polyline/RoundedPolylineCreation.h"

class GRoundedPolyline;

class Interaction_NewRoundedPolyline_Rectangle : public Interaction, public Interaction_withDefaultReference {
 public:
  Interaction_NewRoundedPolyline_Rectangle() = default;
  // Closes the magnifier it opened.
  ~Interaction_NewRoundedPolyline_Rectangle() override;

  // 4: creates an element.
  uint32_t get_category() const override { return InteractionCategory::kCreate; }
  // Drops the element being drawn; no step is left.
  void deactivate() override;
  double get_priority_class() const override { return 100000; }
  double get_priority_distance() const override { return 0; }
  void touchDown(const Touch& touch) override;
  void touchMove(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  void touchCancel(const Touch& touch) override;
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
  void close_magnifier();

  RoundedPolylineCreation creation_;
  int32_t magnifier_id_ = -1;
  uint32_t dragged_corner_ = 0;
  GPoint current_{0, 0};  // image
  GPoint start_{0, 0};    // image
  GPoint view_position_{0, 0};
};
