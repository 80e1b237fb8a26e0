#pragma once
// The angle tool: one stroke from the end of the first leg through the
// vertex to the end of the second leg. The vertex is the sample farthest
// from the line between the stroke's start and its current end. A stroke
// whose vertex lies less than 40 image units from either end, or that ends
// where it started, leaves no angle and no undo step.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editcore/element/ToolStarterMakers.h"
#include "editcore/interaction/InteractionCategory.h"
#include "editcore/undo/UndoOp.h"
#include "editcore/interaction/Interaction_NewElement.h"
#include "editcore/interaction/Interaction_withDefaultReference.h"
#include "editcore/input/TouchTrack.h"
#include "editcore/snapping/SnapElementList.h"

class GAngle;

class Interaction_NewAngle : public Interaction_NewElement, public Interaction_withDefaultReference {
 public:
  // Shortest distance (image units) of the vertex from either end of the stroke.
  static constexpr double kMinLeg = 40.0;

  Interaction_NewAngle() = default;
  ~Interaction_NewAngle() override;

  // The starter's maker of the tool (tool type 2).
  static ToolStarterMakers::Maker maker();

  std::string get_debug_name() const override { return "new angle"; }
  void touchDown(const Touch& touch) override;
  void touchMove(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  TouchIdSet activate() override;
  void draw(EditCoreGraphics* graphics, uint64_t frame_flags) override;
  // Point 2 of the angle being drawn.
  GPoint get_magnifier_center(int32_t key) const override;

  const std::shared_ptr<GAngle>& get_element() const { return element_; }
  bool is_valid_stroke() const { return valid_; }
  const std::vector<GPoint>& get_samples() const { return samples_; }

 private:
  // Ends the stroke as its release would: a valid angle stays as one
  // changed step, any other goes and leaves no step.
  void settle_drawing() override;
  // Removes an invalid angle and closes the step; the id of a kept angle, else 0.
  int32_t finish_stroke();

  std::shared_ptr<GAngle> element_;
  bool valid_ = false;
  bool added_ = false;
  SnapElementList vertex_snaps_;
  SnapElementList end_snaps_;
  TouchTrack track_{0.3};
  GPoint magnifier_position_{0, 0};
  std::vector<GPoint> samples_;
  UndoOp undo_op_;
};
