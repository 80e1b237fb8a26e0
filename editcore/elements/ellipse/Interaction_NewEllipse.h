#pragma once
// The ellipse tool: the press fixes the centre and the drag draws a circle
// around it through the finger, its first axis towards the finger. An
// ellipse larger than 0.1 image units stays as one undo step "add-ellipse";
// a smaller one goes and leaves no step. Escape and a change of tool end
// the drag as its release would.

#include <cstdint>
#include <memory>
#include <string>

#include "editcore/element/ToolStarterMakers.h"
#include "editcore/interaction/Interaction_NewElement.h"
#include "editcore/interaction/InteractionCategory.h"
#include "editcore/undo/UndoOp.h"

class GEllipse;

class Interaction_NewEllipse : public Interaction_NewElement {
 public:
  // Image units that the first half axis must exceed for the ellipse to stay.
  static constexpr double kMinSize = 0.1;

  Interaction_NewEllipse() = default;
  ~Interaction_NewEllipse() override;

  // The starter's maker of the tool (tool type 7).
  static ToolStarterMakers::Maker maker();
  // Whether points 0 and 1 lie more than kMinSize apart.
  static bool is_large_enough(const GEllipse& ellipse);

  std::string get_debug_name() const override { return "new ellipse"; }
  void touchDown(const Touch& touch) override;
  void touchMove(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  TouchIdSet activate() override;
  // Nothing: the new ellipse draws as an ordinary element.
  void draw(EditCoreGraphics*, uint64_t) override {}

  // The ellipse being drawn, or empty.
  const std::shared_ptr<GEllipse>& get_element() const { return element_; }

 private:
  // An ellipse drawn so far stays when it is large enough, as one changed step.
  void settle_drawing() override;
  void drop_drawing() override;
  // Keeps a large enough ellipse as a changed step, removes a smaller one
  // leaving the step unchanged; the kept ellipse's id, else 0.
  int32_t finish();

  std::shared_ptr<GEllipse> element_;
  UndoOp step_;
};
