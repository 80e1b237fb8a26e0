#pragma once
// Base of every interaction: a small state object that watches the editor's
// touches and, when the EditCore picks it, carries out one gesture. It
// reports what it wants only through its state and its priority answers.
//
// The shared interactions in this folder: taps on segments, polylines and
// turned boxes, on points, on objects by distance, on labels
// (Interaction_EditText) and on empty canvas, double taps, and
// Interaction_GlobalActivation for the topmost or nearest element. Drags
// (Interaction_Drag, _DragPoint with its magnifier, _DragRectangle, _DragLine)
// start after a small move or a held press, are slowed and snapped, take the
// last jitter back and make one merging undo step; Interaction_DragNew with its
// glue moves any part such as a label. Interaction_PinchAndMove pans and
// pinches, Interaction_MoveRotate moves, turns and scales an element,
// Interaction_Button is the on-canvas push button, and
// Interaction_withDefaultReference and Interaction_PlaceElement are the bases
// of creating tools. Label_TextBase_EditText.cpp hands the text label's tap
// area to its edit interaction.

#include <cstdint>
#include <string>

#include "editcore/geometry/GPoint.h"
#include "editcore/interaction/InteractionState.h"
#include "editcore/graphics/MagnifierTarget.h"
#include "editcore/input/Touch.h"
#include "editcore/interaction/TouchIdSet.h"

class EditCore;
class EditCoreGraphics;

class Interaction : public MagnifierTarget {
 public:
  Interaction() = default;
  Interaction(const Interaction&) = delete;
  Interaction& operator=(const Interaction&) = delete;
  virtual ~Interaction();

  // Stores the EditCore that dispatches to this interaction (not owned).
  virtual void setEditCore(EditCore* editcore);
  // The category bits (InteractionCategory) of the class.
  virtual uint32_t get_category() const = 0;
  // Makes the state inactive.
  virtual void reset();
  // Stops the interaction: inactive and no longer running at its document;
  // subclasses also close what they hold open.
  virtual void deactivate();
  // Escape or a new tool: a tool that keeps what its run made so far ends
  // the run and answers true; false (the base) leaves it to deactivate.
  virtual bool finish_on_cancel();
  // The higher class wins the arbitration; 1000 in the base.
  virtual double get_priority_class() const;
  // Among ready interactions of the highest class the lower value wins
  // (compared in single precision); 0.5 in the base.
  virtual double get_priority_distance() const;
  // While a registered interaction answers true, no other one is activated.
  virtual bool is_exclusive() const;
  // A new touch.
  virtual void touchDown(const Touch& touch);
  // A moved touch.
  virtual void touchMove(const Touch& touch);
  // A released touch.
  virtual void touchUp(const Touch& touch);
  // The touch was taken over by another interaction; only id and graphics are set.
  virtual void touchCancel(const Touch& touch);
  // The timer this interaction asked for fired; now in seconds on the touch clock.
  virtual void on_timer(double now);
  // A ready interaction answering false is passed over.
  virtual bool can_activate() const;
  // Runs after the EditCore registered the winner; returns the ids of the
  // touches it takes over, which are cancelled at the other interactions.
  virtual TouchIdSet activate() = 0;
  // Draws the interaction's feedback. frame_flags: the frame's flags in the
  // low half (2 marks a magnifier view), that magnifier's id in the high half.
  virtual void draw(EditCoreGraphics* graphics, uint64_t frame_flags);
  // While true the editor keeps producing animation frames.
  virtual bool is_pressed() const;
  // The side on which a magnifier opened with this key shows; none in the base.
  MagnifierDirection get_magnifier_direction(int32_t key) const override;
  // The image point a magnifier opened with this key shows; (0, 0) in the base.
  GPoint get_magnifier_center(int32_t key) const override;
  // Names the interaction in diagnostics; "unnamed" in the base.
  virtual std::string get_debug_name() const;

  // The EditCore set by setEditCore, or null.
  EditCore* get_editcore() const { return editcore_; }
  // Where the interaction stands in its gesture.
  InteractionState get_state() const { return state_; }
  // Factor of the priority class of the drag interactions; 1.
  float get_priority_weight() const { return priority_weight_; }
  // A drag that should yield to the handles beside it takes a factor below 1.
  void set_priority_weight(float weight) { priority_weight_ = weight; }

 protected:
  EditCore* editcore_ = nullptr;
  InteractionState state_ = InteractionState::Inactive;
  float priority_weight_ = 1.0f;
};
