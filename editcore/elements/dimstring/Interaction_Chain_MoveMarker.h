#pragma once
// Drags one marker of a dimension string along its base line. Bound to its
// element and marker here; until the drag is built it never hits.

#include <cstdint>
#include <limits>

#include "editcore/interaction/Interaction_Drag.h"

class GDimString;

class Interaction_Chain_MoveMarker : public Interaction_Drag {
 public:
  // element (not owned) owns the interaction through the marker.
  Interaction_Chain_MoveMarker(GDimString* element, int32_t marker_id) : element_(element), marker_id_(marker_id) {}
  bool is_exclusive() const override { return true; }
  std::string get_debug_name() const override { return "Chain_MoveMarker"; }
  double hit_test(const GPoint&, const EditCoreGraphics*) override { return std::numeric_limits<double>::max(); }

  GDimString* get_element() const { return element_; }
  int32_t get_marker_id() const { return marker_id_; }
  int32_t get_magnifier_id() const { return magnifier_id_; }

 private:
  GDimString* element_;
  int32_t marker_id_;
  int32_t magnifier_id_ = -1;
};
