#pragma once
// An interaction for arbitration tests: its category, priority class,
// distance, exclusivity and activatability are settable, its state changes
// at chosen events, and it records every call it gets.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "editcore/interaction/Interaction.h"

class ScriptedInteraction : public Interaction {
 public:
  enum class Event { down, move, up, cancel, timer, activate };
  struct Call {
    Event event;
    int32_t id;        // touch id; -1 for timer and activate
    GPoint position;   // image position as received
    double time;       // touch time, or now of a timer call
  };
  // When event arrives for touch id (-1: any touch), the state becomes to.
  // Each rule fires once, in the order given.
  struct Rule {
    Event event;
    int32_t id;
    InteractionState to;
  };

  explicit ScriptedInteraction(std::string name, double priority_class = 1000, double distance = 0.5,
                               uint32_t category = 1)
      : name_(std::move(name)), priority_class_(priority_class), distance_(distance), category_(category) {}

  // Adds a rule; returns this for chaining.
  ScriptedInteraction& on(Event event, int32_t id, InteractionState to) {
    rules_.push_back({event, id, to});
    return *this;
  }
  void set_state(InteractionState state) { state_ = state; }
  void set_distance(double d) { distance_ = d; }
  void set_priority_class(double c) { priority_class_ = c; }
  void set_exclusive(bool e) { exclusive_ = e; }
  void set_activatable(bool a) { activatable_ = a; }
  // After winning: stays registered and active (a drag) instead of leaving at once (a tap).
  void set_stays_registered(bool s) { stays_registered_ = s; }
  // Ids returned by activate; by default the ids it saw pressed.
  void set_taken(TouchIdSet ids) {
    taken_ = std::move(ids);
    taken_set_ = true;
  }

  uint32_t get_category() const override { return category_; }
  double get_priority_class() const override { return priority_class_; }
  double get_priority_distance() const override { return distance_; }
  bool is_exclusive() const override { return exclusive_; }
  bool can_activate() const override { return activatable_; }
  void touchDown(const Touch& touch) override;
  void touchMove(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  void touchCancel(const Touch& touch) override;
  void on_timer(double now) override;
  TouchIdSet activate() override;
  void deactivate() override;
  std::string get_debug_name() const override { return name_; }

  // The calls of one kind, in order.
  std::vector<Call> calls_of(Event event) const;
  // Ids of the calls of one kind, in order.
  std::vector<int32_t> ids_of(Event event) const;
  int activations() const { return static_cast<int>(calls_of(Event::activate).size()); }

  std::vector<Call> calls;

 private:
  void record(Event event, int32_t id, const GPoint& position, double time);

  std::string name_;
  double priority_class_;
  double distance_;
  uint32_t category_;
  bool exclusive_ = false;
  bool activatable_ = true;
  bool stays_registered_ = false;
  bool taken_set_ = false;
  TouchIdSet taken_;
  TouchIdSet pressed_;
  std::vector<Rule> rules_;
};
