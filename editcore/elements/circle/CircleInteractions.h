#pragma once
// The interactions a circle keeps for itself: the handle at its centre that
// moves it in the reference plane, and the double tap that switches one of
// its three segments on or off.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "editcore/interaction/Interaction_DoubleClick_Base.h"
#include "editcore/interaction/Interaction_Drag.h"
#include "editcore/snapping/SnapElementList.h"
#include "editcore/undo/UndoOp.h"

class GCircle;

// Drags the whole circle by its centre; radius and the plane angles of the
// control points stay. One undo step "circle:drag-center", merging with the
// next centre drag of the same circle.
class Interaction_DragCircleCenter : public Interaction_Drag {
 public:
  // circle (not owned) owns the interaction.
  explicit Interaction_DragCircleCenter(GCircle* circle);
  ~Interaction_DragCircleCenter() override;

  std::string get_debug_name() const override { return "DragCircleCenter"; }
  // False while a control point of the circle is dragged.
  bool can_activate() const override;
  // Collects the circle's snap targets, then starts.
  TouchIdSet activate() override;
  TouchIdSet activate_in_step(UndoOp step) override;
  void deactivate() override;
  // While the handle is shown and the geometry is not locked.
  bool is_pressed() const override;
  void draw(EditCoreGraphics* graphics, uint64_t frame_flags) override;
  bool is_snapped() const override { return snapped_; }
  // Distance from the centre in display mm over twice the handle size.
  double hit_test(const GPoint& p, const EditCoreGraphics* graphics) override;
  void on_press(const Touch& touch) override;
  void startDrag(const GPoint& view_position) override;
  void onDragMove(EditCoreGraphics* graphics, const GPoint& target, const GPoint& view_position) override;
  bool endDrag(bool released, const GPoint& start, const GPoint& end) override;
  GPoint snap(const GPoint& position, double speed, EditCoreGraphics* graphics) override;

  double handle_size = 2.0;  // display mm
  bool show_handle = true;
  bool use_magnifier = true;

  int32_t get_magnifier_id() const { return magnifier_id_; }
  const SnapElementList& get_snap_list() const { return snaps_; }

 private:
  void collect_snap_targets();
  void close_magnifier();

  GCircle* circle_;
  UndoOp undo_op_;
  GVector grab_offset_;
  GVector snap_offset_;
  std::array<double, 3> point_angles_{};
  SnapElementList snaps_;
  bool snapped_ = false;
  int32_t magnifier_id_ = -1;
};

// A double tap within reach of one segment's arc toggles that segment.
class Interaction_DoubleClick_CircleSegment : public Interaction_DoubleClick_Base {
 public:
  Interaction_DoubleClick_CircleSegment(GCircle* circle, int segment, double click_distance);

  uint32_t get_category() const override;
  // The display-mm distance to the arc over the segment reach; every hit is the same part.
  Hit hit_test(const GPoint& point, const EditCoreGraphics* graphics) override;
  void on_double_click(const std::shared_ptr<DoubleClickPosition>& position) override;

  int get_segment() const { return segment_; }
  double get_click_distance() const { return click_distance_; }

 private:
  GCircle* circle_;
  int segment_;
  double click_distance_;
};
