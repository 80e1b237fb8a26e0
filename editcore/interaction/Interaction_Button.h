#pragma once
// A round push button that an element draws on the canvas (the play button
// of an audio note): pressed with a tap, it shows a play, pause or stop
// symbol, pulses its outline while it shows stop and tells its listeners
// when it is clicked. The owner embeds it and sets its centre, radius and
// hidden flag as its layout changes.

#include <cstdint>

#include "base/core/EventDispatcher.h"
#include "editcore/interaction/Interaction.h"

class Interaction_Button : public Interaction {
 public:
  // Symbols of the button state.
  enum ButtonState : int32_t { kPlay = 0, kPause = 1, kStop = 2 };

  // 32: presses an on-canvas button.
  uint32_t get_category() const override;
  // 0 while the followed touch is within the radius, otherwise 1.
  double get_priority_distance() const override;
  // true.
  bool is_exclusive() const override;
  void touchDown(const Touch& touch) override;
  void touchMove(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  void touchCancel(const Touch& touch) override;
  // Calls the click listeners and leaves the running interactions; the followed touch.
  TouchIdSet activate() override;
  // The disc, the symbol of the button state and the outline; nothing when
  // hidden or without a radius.
  void draw(EditCoreGraphics* graphics, uint64_t frame_flags) override;
  // While the button shows stop: its outline pulses.
  bool is_pressed() const override;
  // "button".
  std::string get_debug_name() const override;

  // The symbol: 0 play, 1 pause, 2 stop, anything else none; redraws.
  void set_state(int32_t button_state);
  int32_t get_button_state() const { return button_state_; }
  // Centre in image coordinates.
  void set_center(const GPoint& center) { center_ = center; }
  const GPoint& get_center() const { return center_; }
  // Reach of a tap in image units; the disc drawn has half of it. A radius
  // of 0 or less takes no touch and draws nothing.
  void set_radius(double radius) { radius_ = radius; }
  double get_radius() const { return radius_; }
  // A hidden button is not drawn but still reacts to taps.
  void set_hidden(bool hidden) { hidden_ = hidden; }
  bool is_hidden() const { return hidden_; }
  // Whether a touch holds the button down.
  bool is_held_down() const { return pressed_ != 0; }
  // Distance of the followed touch from the centre over the radius.
  double get_tap_distance() const { return tap_distance_; }
  // Called, without arguments, when the button is clicked.
  EventDispatcher<void()>& click_listeners() { return click_listeners_; }

 private:
  // Distance of p from the centre over the radius; infinite when that is no number.
  double tap_distance_of(const GPoint& p) const;
  void redraw();

  bool hidden_ = false;
  GPoint center_;
  double radius_ = 0.0;
  GPoint press_position_;
  int32_t touch_id_ = -1;
  double tap_distance_ = 1.0;
  int32_t pressed_ = 0;
  int32_t button_state_ = kPlay;
  EventDispatcher<void()> click_listeners_;
};
