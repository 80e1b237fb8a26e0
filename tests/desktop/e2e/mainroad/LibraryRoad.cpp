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
  if (AppPreferences* prefs = AppPreferences::get_instance()) prefs->export_prefs() = ExportPrefs();
}

}  // namespace road_steps
