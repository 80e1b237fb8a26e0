#pragma once
// What the editing core reads of the application preferences. The
// preferences live in a higher layer, which installs its implementation at
// start-up; while none is installed every question gets its default answer.
//
// Among the answers is whether new dimension labels show their unit. This
// folder also holds the core classes of the preference groups read here:
// snapping, the drawing tools with the recently used colours (ColorHistory),
// the editor UI and the reference object sizes (ReferenceObjectSize).

#include <cstdint>
#include <memory>
#include <optional>

#include "editcore/style/CompanyLogoSettings.h"
#include "editcore/units/DimensionValue.h"

class CorePrefs_DrawingTools;
class CorePrefs_Snapping;

class EditCorePreferences {
 public:
  virtual ~EditCorePreferences() = default;

  // The process-wide preferences, or null while none are installed.
  static std::shared_ptr<EditCorePreferences> get_instance();
  // Installs (or with null removes) the process-wide preferences.
  static void set_instance(std::shared_ptr<EditCorePreferences> prefs);

  // The snapping group; callers read it live and keep no copy.
  virtual const CorePrefs_Snapping& get_snapping_prefs() const = 0;
  // The drawing-tools group (prefix texts of the labels, colours); read on
  // the GUI thread. This base answers a group with the defaults.
  virtual const CorePrefs_DrawingTools& get_drawing_tools_prefs() const;
  // Whether new implicit references are drawn in exported images
  // ("/editor/tools/implicitref/show-in-exported-image"). This base answers true.
  virtual bool get_show_implicit_reference_in_exported_image() const;

  // The step that dragged lengths snap to, in millimetres: the snapping
  // group's raster_snap_step; undefined when length snapping is off.
  DimensionValue get_round_length_step() const;

  // The user's pixel budget for decoded images (width * height); no value
  // when the user chose no limit. This base answers no limit.
  virtual std::optional<uint32_t> get_max_texture_resolution() const;

  // A copy of the company logo settings that frames are drawn with. This
  // base answers the default settings (no logo).
  virtual CompanyLogoSettings get_company_logo_settings() const;

  // Whether new dimension labels show the unit after the value. This base answers true.
  virtual bool get_label_shows_unit() const;

  // get_round_length_step of the installed preferences; undefined without them.
  static DimensionValue round_length_step();
  // The installed preferences' snapping group, or one with the defaults while none are installed.
  static const CorePrefs_Snapping& snapping_prefs();
  // The installed preferences' drawing-tools group, or the defaults while none are installed.
  static const CorePrefs_DrawingTools& drawing_tools_prefs();
  // The installed preferences' implicit reference flag; true without them.
  static bool show_implicit_reference_in_exported_image();
  // get_max_texture_resolution of the installed preferences; no limit without them.
  static std::optional<uint32_t> max_texture_resolution();
  // get_company_logo_settings of the installed preferences; the defaults without them.
  static CompanyLogoSettings company_logo_settings();
  // get_label_shows_unit of the installed preferences; true without them.
  static bool label_shows_unit();
};
