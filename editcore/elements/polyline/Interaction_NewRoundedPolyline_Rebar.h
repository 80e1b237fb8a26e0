#pragma once
// The reinforcing-bar tool: a press places a straight bar of 1000 plane
// units centred on the touch, which follows the touch until release. The
// bar always stays, as one undo step; a cancelled gesture leaves nothing.

#include <cstdint>
#include <memory>
#include <string>

#include "editcore/elements/polyline/RebarGeometry.h"
#include "editcore/interaction/Interaction_NewElement.h"
#include "editcore/interaction/Interaction_withDefaultReference.h"
#include "editcore/elements/polyline/RoundedPolylineCreation.h"

class GRoundedPolyline;

class Interaction_NewRoundedPolyline_Rebar : public Interaction_NewElement, public Interaction_withDefaultReference {
 public:
  Interaction_NewRoundedPolyline_Rebar() = default;
  ~Interaction_NewRoundedPolyline_Rebar() override;

  void touchDown(const Touch& touch) override;
  void touchMove(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  TouchIdSet activate() override;
  // The new bar.
  void draw(EditCoreGraphics* graphics, uint64_t frame_flags) override;
  std::string get_debug_name() const override { return "new rounded polyline (rebar)"; }

  const std::shared_ptr<GRoundedPolyline>& get_element() const { return creation_.element(); }
  const RebarGeometry& get_geometry() const { return geometry_; }

 private:
  // Drops the bar being placed; no step is left.
  void settle_drawing() override;
  // Whether touch is the one placing the bar.
  bool draws_with(const Touch& touch) const { return creation_.element() && touch.id == touch_id_; }

  RoundedPolylineCreation creation_;
  RebarGeometry geometry_;
};
