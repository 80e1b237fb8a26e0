/*
 * Points the process at a fresh home before each test, clears process-wide settings afterwards,
 * and can store one template there.
 */
#include "LibraryRoad.h"

#include "RoadSteps.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/prefs/ExportPrefs.h"

namespace road_steps {

void LibraryRoad::SetUp() {
  ASSERT_TRUE(root_.isValid());
  use_home_with_qt_dialogs(root_.path());
  ConfigFileRegistry::get_instance().reset();
  library_ = Path(root_.filePath("library").toStdString());
}

void LibraryRoad::TearDown() {
  ConfigFileRegistry::get_instance().reset();
  // GoogleTest runs TearDown even after a failed SetUp, so the preferences may not exist yet.
  if (AppPreferences* prefs = AppPreferences::get_instance()) prefs->export_prefs() = ExportPrefs();
}

void LibraryRoad::write_template(const nlohmann::json& entity_template) const {
  // The explicit array() keeps "items" a list, here of one entry.
  write_config(root_.path(), "templates.cfg",
               {{"filetype", "Vindral-config-file"},
                {"version", 1},
                {"templates", {{"items", nlohmann::json::array({entity_template})}}}});
}

}  // namespace road_steps
