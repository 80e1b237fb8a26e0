#pragma once
// The area tool: the whole outline in one stroke. A corner is found wherever
// the stroke leaves the chord of its current run by more than 5 display
// millimetres, at the run's point farthest from it; the release closes the
// polygon. A stroke of at most two corners, or one that is cancelled, leaves
// no area and no undo step.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editcore/element/ToolStarterMakers.h"
#include "editcore/interaction/Interaction_NewElement.h"
#include "editcore/interaction/InteractionCategory.h"
#include "editcore/interaction/Interaction_withDefaultReference.h"
#include "editcore/snapping/SnapElementList.h"
#include "editcore/undo/UndoOp.h"

class ClipperDrawData;
class GArea;

class Interaction_NewArea : public Interaction_NewElement, public Interaction_withDefaultReference {
 public:
  Interaction_NewArea() = default;
  ~Interaction_NewArea() override;

  // The starter's maker of the tool (tool type 3).
  static ToolStarterMakers::Maker maker();

  std::string get_debug_name() const override { return "new area"; }
  void touchDown(const Touch& touch) override;
  void touchMove(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  TouchIdSet activate() override;
  void reset() override;
  // The raw stroke of the current run, the corners found so far with the
  // current position stroked at the area's width with its contour, and a
  // cross at the current position in the tool's magnifier.
  void draw(EditCoreGraphics* graphics, uint64_t frame_flags) override;
  // The current position of the stroke.
  GPoint get_magnifier_center(int32_t key) const override;

  const std::vector<GPoint>& get_corners() const { return corners_; }
  bool has_enough_corners() const { return has_enough_corners_; }

 private:
  // Drops the area being drawn; no step is left.
  void settle_drawing() override;
  // Appends a corner when the run has left its chord far enough.
  void detect_corner(const EditCoreGraphics* graphics);
  GPoint snapped(const EditCoreGraphics* graphics, const GPoint& p);
  // The stroke of the corners and the current position, kept until the next move.
  void build_outline(EditCoreGraphics& graphics);

  std::shared_ptr<GArea> new_area_;
  bool has_enough_corners_ = false;
  GPoint view_position_{0, 0};
  std::vector<GPoint> stroke_points_;
  std::vector<GPoint> corners_;
  std::shared_ptr<ClipperDrawData> outline_cache_;
  SnapElementList snap_list_;
  UndoOp undo_op_;
};
