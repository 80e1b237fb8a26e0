#pragma once
// What the editing core reads of the application preferences, answered from
// the preferences object, which it keeps alive.

#include <memory>

#include "editcore/prefs/EditCorePreferences.h"

class AppPreferences_Qt;

class EditCorePreferences_App : public EditCorePreferences {
 public:
  explicit EditCorePreferences_App(std::shared_ptr<AppPreferences_Qt> prefs);

  // The preferences' snapping group.
  const CorePrefs_Snapping& get_snapping_prefs() const override;
  // The preferences' drawing-tools group.
  const CorePrefs_DrawingTools& get_drawing_tools_prefs() const override;
  // The drawing-tools group's implicit reference flag.
  bool get_show_implicit_reference_in_exported_image() const override;
  // The preferences' "max-texture-resolution"; none for 0 (no limit) and for values below.
  std::optional<uint32_t> get_max_texture_resolution() const override;
  // The company group's logo settings.
  CompanyLogoSettings get_company_logo_settings() const override;
  // The preferences' "label-shows-unit".
  bool get_label_shows_unit() const override;

 private:
  std::shared_ptr<AppPreferences_Qt> prefs_;
};
