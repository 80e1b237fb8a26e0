#pragma once
// Editing-core preferences with a settable round-length step and pixel
// budget, installed for the lifetime of the object.

#include <memory>

#include "editcore/prefs/EditCorePreferences.h"

class TestPreferences : public EditCorePreferences {
 public:
  DimensionValue get_round_length_step() const override { return step; }
  std::optional<uint32_t> get_max_texture_resolution() const override { return max_texture_resolution; }
  DimensionValue step;  // undefined: length snapping off
  std::optional<uint32_t> max_texture_resolution;  // pixels; no value: no limit
};

class ScopedTestPreferences {
 public:
  ScopedTestPreferences() : prefs_(std::make_shared<TestPreferences>()) { EditCorePreferences::set_instance(prefs_); }
  ~ScopedTestPreferences() { EditCorePreferences::set_instance(nullptr); }
  ScopedTestPreferences(const ScopedTestPreferences&) = delete;
  ScopedTestPreferences& operator=(const ScopedTestPreferences&) = delete;
  // Sets a defined step of value millimetres.
  void set_step(double value) {
    prefs_->step.unit_class = UnitClass::Length;
    prefs_->step.value = value;
    prefs_->step.undefined = false;
  }
  TestPreferences& prefs() { return *prefs_; }

 private:
  std::shared_ptr<TestPreferences> prefs_;
};
