#pragma once
// The circle tool: one drag draws one circle. The press, snapped to nearby
// corners and outlines, is the centre; the finger is a point on the circle.
// The release keeps a circle of any size as one undo step "add-circle"; so
// does Escape or a cancelled touch, which also end the tool.

#include <cstdint>
#include <memory>
#include <string>

#include "editcore/element/ToolStarterMakers.h"
#include "editcore/geometry/GPoint.h"
#include "editcore/interaction/Interaction_NewElement.h"
#include "editcore/interaction/InteractionCategory.h"
#include "editcore/interaction/Interaction_withDefaultReference.h"
#include "editcore/snapping/SnapElementList.h"
#include "editcore/undo/UndoOp.h"

class GCircle;

class Interaction_NewCircle : public Interaction_NewElement, public Interaction_withDefaultReference {
 public:
  Interaction_NewCircle() = default;
  ~Interaction_NewCircle() override;

  // The starter's maker of the tool (tool type 4).
  static ToolStarterMakers::Maker maker();

  std::string get_debug_name() const override { return "new circle"; }
  void touchDown(const Touch& touch) override;
  void touchMove(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  TouchIdSet activate() override;
  void draw(EditCoreGraphics* graphics, uint64_t frame_flags) override;
  // Point 0 of the circle being drawn.
  GPoint get_magnifier_center(int32_t key) const override;

  // The circle being drawn; empty between circles.
  const std::shared_ptr<GCircle>& get_circle() const { return circle_; }
  // The snapped centre, image coordinates.
  const GPoint& get_center() const { return center_; }

 private:
  // Keeps the circle as far as it was drawn, as one step.
  void settle_drawing() override;

  std::shared_ptr<GCircle> circle_;
  GPoint touch_view_position_{0, 0};
  GPoint center_{0, 0};
  SnapElementList snaps_;
  UndoOp undo_op_;
};
