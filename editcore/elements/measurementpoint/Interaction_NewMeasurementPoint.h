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
#include "editcore/interaction/Interaction.h"
#include "editcore/input/TouchTrack.h"
#include "editcore/snapping/SnapElementList.h"

class GMeasurementPoint;

class Interaction_NewMeasurementPoint : public Interaction {
 public:
  Interaction_NewMeasurementPoint();
  // What the measurement-point tool's starter arms: a new interaction.
  static ToolStarterMakers::Maker maker();
  // Closes the creation step.
  ~Interaction_NewMeasurementPoint() override;

  // 4: creates an element.
  uint32_t get_category() const override;
  // Inactive; a point already added stays and its creation is recorded as
  // a step, so that history and saved state know it.
  void deactivate() override;
  double get_priority_class() const override;
  double get_priority_distance() const override;
  void touchDown(const Touch& touch) override;
  void touchMove(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  // Removes the point the press added, then deactivates.
  void touchCancel(const Touch& touch) override;
  // Opens the magnifier on the new point; takes the placing touch.
  TouchIdSet activate() override;
  // The snap guides while active.
  void draw(EditCoreGraphics* graphics, uint64_t frame_flags) override;
  std::string get_debug_name() const override;

  // The point being placed (the last one after the release).
  const std::shared_ptr<GMeasurementPoint>& get_element() const { return element_; }

 private:
  std::shared_ptr<GMeasurementPoint> element_;
  int32_t touch_id_ = 0;
  TouchTrack touch_track_{0.3};
  bool snapped_ = false;
  SnapElementList snap_list_;
  GPoint view_position_{0, 0};
  int32_t magnifier_id_ = -1;
  UndoOp creation_step_;
};
