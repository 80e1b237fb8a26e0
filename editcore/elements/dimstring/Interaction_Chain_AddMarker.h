#pragma once
// Places a new marker on an active dimension string: press within 5 display
// millimetres of a chain between its ends and drag along it. The marker
// comes with the first move, follows the finger along the nearest chain
// line and is gone while the finger is more than 5 mm from every line; the
// release keeps it where it is.

#include <cstdint>
#include <optional>

#include "editcore/elements/dimstring/GDimString.h"
#include "editcore/interaction/Interaction.h"

class Interaction_Chain_AddMarker : public Interaction {
 public:
  // element (not owned) owns the interaction.
  explicit Interaction_Chain_AddMarker(GDimString* element) : element_(element) {}
  // 8: modifies an element.
  uint32_t get_category() const override;
  void deactivate() override;
  // The hit distance over 5 display millimetres.
  double get_priority_distance() const override;
  void touchDown(const Touch& touch) override;
  void touchMove(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  void touchCancel(const Touch& touch) override;
  TouchIdSet activate() override;
  // Draws nothing: the marker itself shows.
  void draw(EditCoreGraphics*, uint64_t) override {}
  std::string get_debug_name() const override { return "add chain marker"; }

  GDimString* get_element() const { return element_; }
  // The marker this gesture placed; -1 for none.
  int32_t get_placed_marker() const { return placed_marker_; }

 private:
  // The last hit's distance over 5 mm; far beyond reach without a hit.
  double reach() const;
  // Removes the placed marker with the segments it retired, as one step.
  void remove_placed_marker();

  GDimString* element_;
  int32_t touch_id_ = -1;
  GPoint touch_point_;
  std::optional<GDimString::ChainHit> hit_;
  int32_t placed_marker_ = -1;
};
