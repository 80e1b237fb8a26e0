#pragma once
// The common part of the tools that place one element per press: the press
// opens the placement's step and adds the element at the snapped press
// position; moves snap it with the touch's speed, a snap held while the
// pointer stays near; the release or a deactivation records the step; a
// cancelled press removes the element and records nothing.

#include <cstdint>
#include <memory>

#include "editcore/geometry/GPoint.h"
#include "editcore/input/TouchTrack.h"
#include "editcore/interaction/Interaction.h"
#include "editcore/snapping/SnapElementList.h"
#include "editcore/undo/UndoOp.h"

class GElement;

class Interaction_PlaceElement : public Interaction {
 public:
  // moved_point: the element's point that the touch moves after the press.
  explicit Interaction_PlaceElement(int32_t moved_point);
  // Closes a step still open.
  ~Interaction_PlaceElement() override;

  // 4: creates an element.
  uint32_t get_category() const override;
  // Inactive; an element already placed stays and its placement is recorded
  // as a step, so that history and saved state know it.
  void deactivate() override;
  double get_priority_class() const override { return 100000.0; }
  double get_priority_distance() const override { return 0.0; }
  void touchMove(const Touch& touch) override;
  // Removes the element the press placed, then deactivates.
  void touchCancel(const Touch& touch) override;
  // Takes the placing touch.
  TouchIdSet activate() override;
  // The snap guides while active.
  void draw(EditCoreGraphics* graphics, uint64_t frame_flags) override;

 protected:
  // Whether a press may start a placement now; when it may, the touch's
  // track starts and the step labelled step_label opens.
  bool begin_placement(const Touch& touch, const char* step_label);
  // The press position snapped onto the snap list, which the caller filled.
  GPoint snapped_press(const Touch& touch);
  // The element added for touch: it follows that touch from now on.
  void placed(const Touch& touch, std::shared_ptr<GElement> element);
  // Whether touch is the placing touch and may end the placement.
  bool is_placing_release(const Touch& touch) const;
  // Ends the placement: records the step; with activate, the element is
  // made the active one first. Returns the element's id (0 without one).
  int32_t finish_placement(bool activate);

  // The element being placed (the last one after the release), or null.
  const std::shared_ptr<GElement>& element() const { return element_; }
  SnapElementList snap_list_;

 private:
  int32_t moved_point_ = 0;
  std::shared_ptr<GElement> element_;
  int32_t touch_id_ = 0;
  TouchTrack track_{0.3};
  UndoOp undo_op_;
};
