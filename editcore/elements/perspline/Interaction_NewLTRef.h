#pragma once
// The perspective-line tool: the press fixes the zero point and the drag
// runs along the line; points 1, 2 and 3 lie at a third, two thirds and the
// end of the dragged segment. The release always keeps the line, as one
// undo step "new-perspline"; a cancel leaves neither the line nor a step.

#include <cstdint>
#include <memory>
#include <string>

#include "editcore/element/ToolStarterMakers.h"
#include "editcore/interaction/Interaction_NewElement.h"
#include "editcore/interaction/InteractionCategory.h"
#include "editcore/undo/UndoOp.h"

class GPerspectiveLine;

class Interaction_NewLTRef : public Interaction_NewElement {
 public:
  Interaction_NewLTRef() = default;
  ~Interaction_NewLTRef() override;

  // The starter's maker of the tool (tool type 12).
  static ToolStarterMakers::Maker maker();

  std::string get_debug_name() const override { return "new lt-ref"; }
  void touchDown(const Touch& touch) override;
  void touchMove(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  TouchIdSet activate() override;
  // The line being drawn, once its points 0 and 1 differ.
  void draw(EditCoreGraphics* graphics, uint64_t frame_flags) override;
  // The drawn point 3, the moving far end.
  GPoint get_magnifier_center(int32_t key) const override;

  // The line being placed, or empty.
  const std::shared_ptr<GPerspectiveLine>& get_element() const { return element_; }

 private:
  // Cancels the placement: the line goes, no undo step stays.
  void settle_drawing() override;

  std::shared_ptr<GPerspectiveLine> element_;
  GPoint current_{0, 0};
  GPoint start_{0, 0};
  GPoint magnifier_position_{0, 0};
  UndoOp step_;
};
