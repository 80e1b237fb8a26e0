#pragma once
// Preferences a test installs in place of the desktop's: every group with its
// defaults, and the answers a test sets.

#include "editcore/units/DimensionFormat.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/ExportPrefs.h"
#include "library/prefs/JsonPrefs_Bluetooth.h"
#include "library/prefs/JsonPrefs_Company.h"
#include "library/prefs/JsonPrefs_DrawingTools.h"
#include "library/prefs/JsonPrefs_EditorUI.h"
#include "library/prefs/JsonPrefs_EntityInitialization.h"
#include "library/prefs/JsonPrefs_ReferenceObjectSizes.h"
#include "library/prefs/JsonPrefs_Snapping.h"

class TestAppPreferences : public AppPreferences {
 public:
  int get_filename_deduplication_digits() const override { return deduplication_digits; }
  DimensionFormat get_default_dimension_format(bool for_tables) const override {
    return for_tables ? table_dimension_format : dimension_format;
  }
  bool set_label_shows_unit(bool) override { return false; }
  bool get_label_shows_unit() const override { return true; }
  CorePrefs_Snapping& snapping_prefs() override { return snapping; }
  CorePrefs_DrawingTools& drawing_tools_prefs() override { return drawing_tools; }
  CorePrefs_EntityInitialization& entity_initialization_prefs() override { return entity_initialization; }
  CorePrefs_Company& company_prefs() override { return company; }
  CorePrefs_ReferenceObjectSizes& reference_object_sizes_prefs() override { return reference_object_sizes; }
  ExportPrefs& export_prefs() override { return export_; }
  CorePrefs_Bluetooth& bluetooth_prefs() override { return bluetooth; }
  CorePrefs_EditorUI& editor_ui_prefs() override { return editor_ui; }

  int deduplication_digits = 1;             // digits of the number that makes names unique
  DimensionFormat dimension_format;         // the format of new measurements
  DimensionFormat table_dimension_format;   // the format for tables
  JsonPrefs_Snapping snapping;
  JsonPrefs_DrawingTools drawing_tools;
  JsonPrefs_EntityInitialization entity_initialization;
  JsonPrefs_Company company;
  JsonPrefs_ReferenceObjectSizes reference_object_sizes;
  ExportPrefs export_;
  JsonPrefs_Bluetooth bluetooth;
  JsonPrefs_EditorUI editor_ui;
};
