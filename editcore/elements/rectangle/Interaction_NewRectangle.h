#pragma once
// The rectangle tool: the press fixes corner 0 and adds the rectangle, the
// drag moves corner 2 (the sides rounded to the snap step on a reference),
// and the release keeps it when its diagonal is longer than 8 display
// millimetres, as one undo step "new-rectangle"; otherwise, or on a cancel,
// nothing and no step is left.

#include <cstdint>
#include <memory>
#include <string>

#include "editcore/element/ToolStarterMakers.h"
#include "editcore/interaction/Interaction_NewElement.h"
#include "editcore/interaction/InteractionCategory.h"
#include "editcore/interaction/Interaction_withDefaultReference.h"
#include "editcore/undo/UndoOp.h"

class GRectangle;

class Interaction_NewRectangle : public Interaction_NewElement, public Interaction_withDefaultReference {
 public:
  // A kept rectangle's diagonal is longer than this, in display millimetres.
  static constexpr double kMinDiagonalMM = 8.0;

  Interaction_NewRectangle() = default;
  ~Interaction_NewRectangle() override;

  // The starter's maker of the tool (tool type 14).
  static ToolStarterMakers::Maker maker();

  std::string get_debug_name() const override { return "new rectangle"; }
  void touchDown(const Touch& touch) override;
  void touchMove(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  TouchIdSet activate() override;
  // The rectangle while it is not degenerate.
  void draw(EditCoreGraphics* graphics, uint64_t frame_flags) override;
  // The drawn corner 2, the touch before the first render.
  GPoint get_magnifier_center(int32_t key) const override;

  // Whether the diagonal (points 0 to 2) is longer than kMinDiagonalMM on graphics.
  bool is_large_enough(const EditCoreGraphics* graphics) const;
  // The rectangle being drawn, or empty.
  const std::shared_ptr<GRectangle>& get_element() const { return element_; }

 private:
  // Drops the rectangle being drawn; no step is left.
  void settle_drawing() override;

  std::shared_ptr<GRectangle> element_;
  GPoint current_position_{0, 0};
  GPoint start_position_{0, 0};
  GPoint start_view_position_{0, 0};
  UndoOp undo_op_;
};
