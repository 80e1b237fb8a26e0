#pragma once
// The chain tools: press where the base line starts, drag to where it ends
// (both ends snap), release. The new string has one chain of one segment,
// cumulative for the cumulative tool, attaches to the default reference and
// is left in the add-markers preset. The whole drawing is one undo step
// "new-chain"; a cancelled touch removes the string and leaves none.

#include <cstdint>
#include <memory>
#include <string>

#include "editcore/element/ToolStarterMakers.h"
#include "editcore/geometry/GPoint.h"
#include "editcore/input/TouchTrack.h"
#include "editcore/interaction/Interaction_NewElement.h"
#include "editcore/interaction/Interaction_withDefaultReference.h"
#include "editcore/snapping/SnapElementList.h"
#include "editcore/undo/UndoOp.h"

class GDimString;

class Interaction_NewChain : public Interaction_NewElement, public Interaction_withDefaultReference {
 public:
  // cumulative: the first chain shows running lengths.
  explicit Interaction_NewChain(bool cumulative);
  ~Interaction_NewChain() override;

  // The starter's maker of both chain tools (tool type 5; the argument's cumulative flag).
  static ToolStarterMakers::Maker maker();

  void touchDown(const Touch& touch) override;
  void touchMove(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  TouchIdSet activate() override;
  // The snap guides while drawing.
  void draw(EditCoreGraphics* graphics, uint64_t frame_flags) override;
  std::string get_debug_name() const override { return "new chain"; }

  bool is_cumulative() const { return cumulative_; }
  // The string being drawn, or empty.
  const std::shared_ptr<GDimString>& get_element() const { return element_; }
  const SnapElementList& get_snap_list() const { return snap_list_; }

 private:
  // Keeps a string drawn so far and still in the document as a finished step.
  void settle_drawing() override;
  void drop_drawing() override;

  bool cumulative_;
  std::shared_ptr<GDimString> element_;
  GPoint start_point_;
  GPoint down_view_position_;
  SnapElementList snap_list_;
  UndoOp undo_op_;
  TouchTrack track_{0.3};
};
