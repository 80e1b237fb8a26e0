#pragma once
// The text tool: the press marks the spot, the drag pulls a new text box
// away from it (the box keeps one arrow to the spot), the release finishes
// it as one undo step "new-gtext" and opens the text entry when the
// preferences say so. A box that is still in the document when the tool is
// ended early stays, and its step is recorded as changed.

#include <cstdint>
#include <memory>
#include <string>

#include "editcore/element/ToolStarterMakers.h"
#include "editcore/interaction/Interaction_NewElement.h"
#include "editcore/interaction/InteractionCategory.h"
#include "editcore/undo/UndoOp.h"

class GText;

class Interaction_NewText : public Interaction_NewElement {
 public:
  // multiple: the tool stays armed to place several boxes.
  explicit Interaction_NewText(bool multiple);
  ~Interaction_NewText() override;

  // The starter's maker of the tool (tool type 16); keep_armed is the multiple flag.
  static ToolStarterMakers::Maker maker();

  std::string get_debug_name() const override { return "new text"; }
  void touchDown(const Touch& touch) override;
  void touchMove(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  void touchCancel(const Touch& touch) override;
  TouchIdSet activate() override;
  void draw(EditCoreGraphics*, uint64_t) override {}

  bool is_multiple() const { return multiple_; }
  // The box being placed, or empty.
  const std::shared_ptr<GText>& get_new_text() const { return new_text_; }

 private:
  // A box left in the document stays, and its step is recorded.
  void settle_drawing() override;
  bool multiple_;
  std::shared_ptr<GText> new_text_;
  UndoOp undo_op_;
};
