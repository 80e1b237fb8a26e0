#pragma once
// Places a new marker on a dimension string's chain with one touch. Bound
// to its element here; the gesture itself is not built yet and never
// becomes ready.

#include <cstdint>

#include "editcore/elements/dimstring/GDimString.h"
#include "editcore/interaction/Interaction.h"
#include "editcore/interaction/InteractionCategory.h"

class Interaction_Chain_AddMarker : public Interaction {
 public:
  // element (not owned) owns the interaction.
  explicit Interaction_Chain_AddMarker(GDimString* element) : element_(element) {}
  uint32_t get_category() const override { return InteractionCategory::kModify; }
  TouchIdSet activate() override { return {}; }
  std::string get_debug_name() const override { return "add chain marker"; }

  GDimString* get_element() const { return element_; }
  int32_t get_placed_marker() const { return placed_marker_; }

 private:
  GDimString* element_;
  int32_t touch_id_ = -1;
  GPoint touch_point_;
  GDimString::ChainHit hit_;
  int32_t placed_marker_ = -1;
};
