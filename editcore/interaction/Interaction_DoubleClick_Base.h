#pragma once
// Base of the double taps: two presses on the same part of an element, each
// held at most 0.2 seconds, the second at most 0.3 seconds after the first
// release. Times are the touches' times in seconds; the EditCore's timer
// drives the time-outs. A complete double tap that is not activated stays
// ready until the next press, which pairs with its second press.

#include <array>
#include <cstdint>
#include <memory>

#include "editcore/interaction/Interaction.h"

class DoubleClickPosition;

class Interaction_DoubleClick_Base : public Interaction {
 public:
  // Longest press, and longest gap between the first release and the second press (seconds).
  static constexpr double kPressLimit = 0.2;
  static constexpr double kGapLimit = 0.3;

  // A hit test's answer: distance normalised so that 1 is the edge of reach,
  // and the part hit (may be empty).
  struct Hit {
    double distance;
    std::shared_ptr<DoubleClickPosition> position;
  };

  // 2000.
  double get_priority_class() const override;
  // Mean of the two presses' distances.
  double get_priority_distance() const override;
  void touchDown(const Touch& touch) override;
  void touchMove(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  void touchCancel(const Touch& touch) override;
  // The time-out check.
  void on_timer(double now) override;
  // Inactive, runs on_double_click, leaves the running interactions.
  TouchIdSet activate() override;
  // "double-click".
  std::string get_debug_name() const override;

  // Where a press at point (image coordinates) lands, through graphics.
  virtual Hit hit_test(const GPoint& point, const EditCoreGraphics* graphics) = 0;
  // The action, given the part both presses hit (may be empty).
  virtual void on_double_click(const std::shared_ptr<DoubleClickPosition>& position) = 0;

  // How many of the four event times are filled (0 to 4).
  int32_t get_event_count() const { return event_count_; }
  int32_t get_touch_id() const { return touch_id_; }

 private:
  // Ends the double tap when its current time limit passed at now;
  // otherwise asks for a timer call when it would.
  void check_timeout(double now);

  std::array<GPoint, 2> press_positions_{};
  std::array<double, 2> press_distances_{};
  std::array<double, 4> event_times_{};
  int32_t event_count_ = 0;
  std::shared_ptr<DoubleClickPosition> position_;
  int32_t touch_id_ = -1;
};
