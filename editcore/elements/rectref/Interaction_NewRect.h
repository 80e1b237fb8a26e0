#pragma once
// The rectangle-reference tool: the press fixes corner 0, the drag the first
// side, and the second side follows from the rectangle's known proportions
// (about 1 : √2 while they are unknown). The side along the drag gets the
// longer known length. Release keeps the rectangle, whatever its size, and
// attaches the unattached elements to it, all as one undo step; a cancel
// leaves neither the rectangle nor a step.

#include <cstdint>
#include <memory>
#include <string>

#include "editcore/element/ToolStarterMakers.h"
#include "editcore/interaction/InteractionCategory.h"
#include "editcore/undo/UndoOp.h"
#include "editcore/interaction/Interaction_NewElement.h"

class GRectRef;

class Interaction_NewRect : public Interaction_NewElement {
 public:
  // The aspect ratio used while the sides are unknown (single precision, just above 1/√2).
  static constexpr double kDefaultAspect = static_cast<double>(0.70711356f);

  Interaction_NewRect() = default;
  ~Interaction_NewRect() override;

  // The starter's maker of the tool (tool type 15).
  static ToolStarterMakers::Maker maker();

  std::string get_debug_name() const override { return "new measure"; }
  void touchDown(const Touch& touch) override;
  void touchMove(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  TouchIdSet activate() override;
  void draw(EditCoreGraphics* graphics, uint64_t frame_flags) override;
  // The drawn corner 1 or 3 nearer the touch (3 on a tie).
  GPoint get_magnifier_center(int32_t key) const override;

  // The rectangle being placed, or empty.
  const std::shared_ptr<GRectRef>& get_element() const { return element_; }

 private:
  // Cancels the placement: the rectangle goes, no undo step stays.
  void settle_drawing() override;
  std::shared_ptr<GRectRef> element_;
  GPoint current_{0, 0};
  GPoint start_{0, 0};
  GPoint view_position_{0, 0};
  UndoOp step_;
};
