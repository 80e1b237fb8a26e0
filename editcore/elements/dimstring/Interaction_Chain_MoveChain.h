#pragma once
// Drags one chain of a dimension string to another distance from the base
// line. Bound to its element and chain here; until the drag is built it
// never hits.

#include <cstdint>
#include <limits>

#include "editcore/interaction/Interaction_Drag.h"

class GDimString;

class Interaction_Chain_MoveChain : public Interaction_Drag {
 public:
  // element (not owned) owns the interaction through the chain.
  Interaction_Chain_MoveChain(GDimString* element, int32_t chain_id) : element_(element), chain_id_(chain_id) {}
  bool is_exclusive() const override { return true; }
  std::string get_debug_name() const override { return "Chain_MoveChain"; }
  double hit_test(const GPoint&, const EditCoreGraphics*) override { return std::numeric_limits<double>::max(); }

  GDimString* get_element() const { return element_; }
  int32_t get_chain_id() const { return chain_id_; }

 private:
  GDimString* element_;
  int32_t chain_id_;
};
