#pragma once
// Drags one chain of a dimension string to another distance from the base
// line: grabbed within 5 display millimetres of one of its segments. One
// merged "dimstring:set-chain-to-point" step per drag.

#include <cstdint>

#include "editcore/interaction/Interaction_Drag.h"

class GDimString;

class Interaction_Chain_MoveChain : public Interaction_Drag {
 public:
  // element (not owned) owns the interaction through the chain.
  Interaction_Chain_MoveChain(GDimString* element, int32_t chain_id) : element_(element), chain_id_(chain_id) {}
  bool is_exclusive() const override { return true; }
  std::string get_debug_name() const override { return "Chain_MoveChain"; }
  // The display distance from the chain's segments over 5 mm; never a hit for a chain that is gone.
  double hit_test(const GPoint& p, const EditCoreGraphics* graphics) override;
  void onDragMove(EditCoreGraphics* graphics, const GPoint& target, const GPoint& view_position) override;
  bool endDrag(bool released, const GPoint&, const GPoint&) override { return released; }

  GDimString* get_element() const { return element_; }
  int32_t get_chain_id() const { return chain_id_; }

 private:
  GDimString* element_;
  int32_t chain_id_;
};
