#pragma once
// The reinforcing-bar tool: a press places a straight bar of 1000 plane
// units centred on the touch, which follows the touch until release. The
// bar always stays, as one undo step; a cancelled gesture leaves nothing.

#include <cstdint>
#include <memory>
#include <string>

#include "editcore/elements/polyline/RebarGeometry.h"
#include "editcore/interaction/Interaction.h"
#include "editcore/interaction/InteractionCategory.h"
#include "editcore/interaction/Interaction_withDefaultReference.h"
#include "editcore/elements/polyline/RoundedPolylineCreation.h"

class GRoundedPolyline;

class Interaction_NewRoundedPolyline_Rebar : public Interaction, public Interaction_withDefaultReference {
 public:
  Interaction_NewRoundedPolyline_Rebar() = default;
  ~Interaction_NewRoundedPolyline_Rebar() override;

  // 4: creates an element.
  uint32_t get_category() const override { return InteractionCategory::kCreate; }
  // Drops the bar being placed; no step is left.
  void deactivate() override;
  double get_priority_class() const override { return 100000; }
  double get_priority_distance() const override { return 0; }
  void touchDown(const Touch& touch) override;
  void touchMove(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  void touchCancel(const Touch& touch) override;
  TouchIdSet activate() override;
  // The new bar.
  void draw(EditCoreGraphics* graphics, uint64_t frame_flags) override;
  std::string get_debug_name() const override { return "new rounded polyline (rebar)"; }

  const std::shared_ptr<GRoundedPolyline>& get_element() const { return creation_.element(); }
  const RebarGeometry& get_geometry() const { return geometry_; }

 private:
  RoundedPolylineCreation creation_;
  RebarGeometry geometry_;
};
