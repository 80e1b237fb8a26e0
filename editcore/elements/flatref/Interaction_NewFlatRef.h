#pragma once
// The flat-reference tool: press where the bar starts, drag to where it
// ends (the moving end snaps to the axes through the start), release. A bar
// long enough becomes a reference that the unattached elements attach to,
// and the value entry opens for its length; a shorter one leaves nothing.

#include <cstdint>
#include <memory>
#include <string>

#include "editcore/element/ToolStarterMakers.h"
#include "editcore/undo/UndoOp.h"
#include "editcore/interaction/Interaction_NewElement.h"
#include "editcore/interaction/Interaction_withDefaultReference.h"
#include "editcore/input/TouchTrack.h"
#include "editcore/snapping/SnapElementList.h"

class GFlatRef;

class Interaction_NewFlatRef : public Interaction_NewElement, public Interaction_withDefaultReference {
 public:
  Interaction_NewFlatRef() = default;
  ~Interaction_NewFlatRef() override;

  // The starter's maker of the tool (tool type 8).
  static ToolStarterMakers::Maker maker();

  std::string get_debug_name() const override { return "new flatref"; }
  void touchDown(const Touch& touch) override;
  void touchMove(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  TouchIdSet activate() override;
  void draw(EditCoreGraphics* graphics, uint64_t frame_flags) override;

  // The bar being drawn, or empty.
  const std::shared_ptr<GFlatRef>& get_new_reference() const { return new_reference_; }
  bool is_snapped() const { return snapped_; }
  const SnapElementList& get_snap_list() const { return snap_list_; }

 private:
  // A cancel removes the bar and leaves no undo step.
  void drop_drawing() override;
  // Ends the drawing: a bar too short to measure is removed and leaves no
  // undo step; a longer one stays as one finished step.
  void settle_drawing() override;

  std::shared_ptr<GFlatRef> new_reference_;
  TouchTrack track_{0.3};
  bool snapped_ = false;
  SnapElementList snap_list_;
  GPoint down_view_position_{0, 0};
  UndoOp step_;
};
