#pragma once
// Drags one control point of an element: grabbed within the handle's reach,
// it follows the pointer with its grab offset, snaps through the element's
// snap targets and opens a magnifier on the point. One undo step
// "drag-point" per drag, merging with the next drag of the same point.

#include <cstdint>
#include <functional>

#include "editcore/interaction/Interaction_Drag.h"
#include "editcore/snapping/SnapElementList.h"

class GElement;

class Interaction_DragPoint : public Interaction_Drag {
 public:
  // element (not owned) must outlive the drag.
  Interaction_DragPoint(GElement* element, int32_t point_index);
  // Reports and closes a step still open.
  ~Interaction_DragPoint() override;

  void deactivate() override;
  // False while the point is already being dragged.
  bool can_activate() const override;
  // Collects the snap targets, then starts.
  TouchIdSet activate() override;
  void draw(EditCoreGraphics* graphics, uint64_t frame_flags) override;
  // While the handles are shown and the geometry is not locked.
  bool is_pressed() const override;
  std::string get_debug_name() const override;
  TouchIdSet activate_in_step(UndoOp step) override;
  bool is_snapped() const override { return snapped_; }
  // The distance from the point in display mm over the reach (handle size × reach factor).
  double hit_test(const GPoint& p, const EditCoreGraphics* graphics) override;
  void on_press(const Touch& touch) override;
  void startDrag(const GPoint& view_position) override;
  void onDragMove(EditCoreGraphics* graphics, const GPoint& target, const GPoint& view_position) override;
  bool endDrag(bool released, const GPoint& start, const GPoint& end) override;
  GPoint snap(const GPoint& position, double speed, EditCoreGraphics* graphics) override;
  // Draws the default grab handle at position (image coordinates).
  virtual void draw_handle(EditCoreGraphics* graphics, const GPoint& position, bool element_active);

  // Draws the handle instead of the default one; may be empty.
  std::function<void(EditCoreGraphics*, const GPoint&)> handle_hook;
  // Draws instead of the whole handle drawing; may be empty.
  std::function<void(EditCoreGraphics*, int32_t)> draw_hook;
  // Receives the new position instead of the element; may be empty.
  std::function<void(int32_t, const GPoint&)> set_point_hook;

  double handle_size;          // display mm
  bool handles_shown = true;   // the handle is drawn and animated
  bool magnifier = true;       // a magnifier is opened while dragging

  GElement* get_element() const { return element_; }
  int32_t get_point_index() const { return point_index_; }
  int32_t get_magnifier_id() const { return magnifier_id_; }
  const SnapElementList& get_snap_list() const { return snap_list_; }

 protected:
  void collect_snap_targets();
  void close_magnifier();

  GElement* element_;
  int32_t point_index_;
  UndoOp point_step_;
  GVector grab_offset_;
  int32_t magnifier_id_ = -1;
  bool snapped_ = false;
  GVector snap_offset_;
  SnapElementList snap_list_;
};
