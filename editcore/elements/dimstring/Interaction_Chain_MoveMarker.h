#pragma once
// Drags one marker of a dimension string along its chains, with a
// magnifier on the drag. In the add-markers preset a marker pulled more
// than 15 display millimetres away from every chain line is taken out
// (its segments merge) and comes back with the same segments when brought
// near again; released while out, it is erased. One merged
// "dimstring:set-marker-pos" step per drag.

#include <cstdint>

#include "editcore/interaction/Interaction_Drag.h"

class GDimString;

class Interaction_Chain_MoveMarker : public Interaction_Drag {
 public:
  // element (not owned) owns the interaction through the marker.
  Interaction_Chain_MoveMarker(GDimString* element, int32_t marker_id) : element_(element), marker_id_(marker_id) {}
  bool is_exclusive() const override { return true; }
  // Where the marker is being dragged to.
  GPoint get_magnifier_center(int32_t key) const override;
  std::string get_debug_name() const override { return "Chain_MoveMarker"; }
  // The display distance from the marker's line over 5 mm; never a hit for a marker that is gone.
  double hit_test(const GPoint& p, const EditCoreGraphics* graphics) override;
  void startDrag(const GPoint& view_position) override;
  void onDragMove(EditCoreGraphics* graphics, const GPoint& target, const GPoint& view_position) override;
  bool endDrag(bool released, const GPoint& start, const GPoint& end) override;

  GDimString* get_element() const { return element_; }
  int32_t get_marker_id() const { return marker_id_; }
  int32_t get_magnifier_id() const { return magnifier_id_; }

 private:
  GDimString* element_;
  int32_t marker_id_;
  int32_t magnifier_id_ = -1;
};
