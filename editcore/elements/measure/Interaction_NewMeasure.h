#pragma once
// The creating interaction of the measure and line tools: a press starts a
// measure with both ends at the press, the drag moves the second end with
// snapping, the release keeps the measure when it has a length. The whole
// creation is one undo step "add-measure".

#include <cstdint>
#include <memory>
#include <string>

#include "editcore/undo/UndoOp.h"
#include "editcore/geometry/GPoint.h"
#include "editcore/interaction/Interaction_NewElement.h"
#include "editcore/interaction/Interaction_withDefaultReference.h"
#include "editcore/input/TouchTrack.h"
#include "editcore/snapping/SnapElementList.h"

class GMeasure;

class Interaction_NewMeasure : public Interaction_NewElement, public Interaction_withDefaultReference {
 public:
  // Ends at most this far apart (image units) make no measure.
  static constexpr double kMinLength = 0.1;

  // prototype_name: "line" for the line tool, "" for the measure tool.
  explicit Interaction_NewMeasure(const std::string& prototype_name);
  ~Interaction_NewMeasure() override;

  void touchDown(const Touch& touch) override;
  void touchMove(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  TouchIdSet activate() override;
  void draw(EditCoreGraphics* graphics, uint64_t frame_flags) override;
  std::string get_debug_name() const override { return "new measure"; }

  // The measure being drawn, or empty.
  const std::shared_ptr<GMeasure>& get_measure() const { return measure_; }
  const SnapElementList& get_snap_list() const { return snap_list_; }

 private:
  // A cancel removes the measure drawn so far.
  void drop_drawing() override;
  // A measure drawn so far stays when it has a length, as one changed step;
  // keeping it in an unchanged step would leave the document modified
  // without an undo step for it.
  void settle_drawing() override;
  // Removes a measure too short to keep; records the step and closes it.
  void finish_step(bool keep_if_long);

  std::string prototype_name_;
  std::shared_ptr<GMeasure> measure_;
  TouchTrack track_{0.3};
  SnapElementList snap_list_;
  GPoint touch_view_position_;
  UndoOp undo_op_;
};
