#pragma once
// The measurement-point tool: a press creates a point at the snapped press
// position and adds it at once; the point follows the touch with snapping
// and a magnifier; the release opens its value entry and closes the
// creation as one undo step "new-measurement-point".

#include <cstdint>
#include <memory>

#include "editcore/element/ToolStarterMakers.h"
#include "editcore/undo/UndoOp.h"
#include "editcore/geometry/GPoint.h"
#include "editcore/interaction/Interaction_NewElement.h"
#include "editcore/input/TouchTrack.h"
#include "editcore/snapping/SnapElementList.h"

class GMeasurementPoint;

class Interaction_NewMeasurementPoint : public Interaction_NewElement {
 public:
  Interaction_NewMeasurementPoint();
  // What the measurement-point tool's starter arms: a new interaction.
  static ToolStarterMakers::Maker maker();
  // Closes the creation step.
  ~Interaction_NewMeasurementPoint() override;

  void touchDown(const Touch& touch) override;
  void touchMove(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  // Opens the magnifier on the new point; takes the placing touch.
  TouchIdSet activate() override;
  // The snap guides while active.
  void draw(EditCoreGraphics* graphics, uint64_t frame_flags) override;
  std::string get_debug_name() const override;

  // The point being placed (the last one after the release).
  const std::shared_ptr<GMeasurementPoint>& get_element() const { return element_; }

 private:
  // A point the press added stays, and its creation is a step.
  void settle_drawing() override;
  void drop_drawing() override;
  std::shared_ptr<GMeasurementPoint> element_;
  TouchTrack touch_track_{0.3};
  bool snapped_ = false;
  SnapElementList snap_list_;
  GPoint view_position_{0, 0};
  UndoOp creation_step_;
};
