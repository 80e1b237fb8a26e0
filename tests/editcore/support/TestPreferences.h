#pragma once
// Editing-core preferences with a settable round-length step, pixel budget,
// unit display of labels and drawing-tools group, installed for the lifetime of the object.

#include <memory>

#include "editcore/prefs/CorePrefs_DrawingTools.h"
#include "editcore/prefs/CorePrefs_Snapping.h"
#include "editcore/prefs/EditCorePreferences.h"

class TestPreferences : public EditCorePreferences {
 public:
  const CorePrefs_Snapping& get_snapping_prefs() const override { return snapping; }
  std::optional<uint32_t> get_max_texture_resolution() const override { return max_texture_resolution; }
  bool get_label_shows_unit() const override { return label_shows_unit; }
  const CorePrefs_DrawingTools& get_drawing_tools_prefs() const override { return drawing_tools; }
  CorePrefs_Snapping snapping;  // raster_snap_step undefined: length snapping off
  std::optional<uint32_t> max_texture_resolution;  // pixels; no value: no limit
  bool label_shows_unit = true;
  CorePrefs_DrawingTools drawing_tools;
};

class ScopedTestPreferences {
 public:
  ScopedTestPreferences() : prefs_(std::make_shared<TestPreferences>()) { EditCorePreferences::set_instance(prefs_); }
  ~ScopedTestPreferences() { EditCorePreferences::set_instance(nullptr); }
  ScopedTestPreferences(const ScopedTestPreferences&) = delete;
  ScopedTestPreferences& operator=(const ScopedTestPreferences&) = delete;
  // Sets a defined step of value millimetres.
  void set_step(double value) {
    DimensionValue& step = prefs_->snapping.raster_snap_step;
    step.unit_class = UnitClass::Length;
    step.value = value;
    step.undefined = false;
  }
  TestPreferences& prefs() { return *prefs_; }

 private:
  std::shared_ptr<TestPreferences> prefs_;
};
