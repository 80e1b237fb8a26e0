#include "desktop/prefs/PreferencesPageTable.h"

#include "desktop/cloud/PreferencesPage_CloudSync.h"
#include "desktop/prefs/PreferencesPage_Bluetooth.h"
#include "desktop/prefs/PreferencesPage_Camera.h"
#include "desktop/prefs/PreferencesPage_Company.h"
#include "desktop/prefs/PreferencesPage_CompanyUsers.h"
#include "desktop/prefs/PreferencesPage_CsvExport.h"
#include "desktop/prefs/PreferencesPage_DefaultImageExportOptions.h"
#include "desktop/prefs/PreferencesPage_DrawingTools.h"
#include "desktop/prefs/PreferencesPage_EditorUI.h"
#include "desktop/prefs/PreferencesPage_ImageLibrary.h"
#include "desktop/prefs/PreferencesPage_MeasurementsFormat.h"
#include "desktop/prefs/PreferencesPage_PdfExport.h"
#include "desktop/prefs/PreferencesPage_ReferenceObjectSizes.h"
#include "desktop/prefs/PreferencesPage_Snapping.h"
#include "desktop/prefs/PreferencesPage_Styling.h"
#include "desktop/prefs/PreferencesPage_UI_InitialTexts.h"
#include "desktop/prefs/PreferencesPage_UserInterface.h"
#include "desktop/prefs/PreferencesPage_ZipExport.h"
#include "desktop/templates/PreferencesPage_Templates.h"

std::vector<PreferencesSection>& PreferencesPageTable::sections() {
  static std::vector<PreferencesSection> table{
      {21, "PreferencesPage_ImageLibrary",
       [] { return static_cast<QWidget*>(new PreferencesPage_ImageLibrary(nullptr)); }},
      {4, "PreferencesPage_MeasurementsFormat",
       [] { return static_cast<QWidget*>(new PreferencesPage_MeasurementsFormat(nullptr)); }},
      {7, "PreferencesPage_Styling", [] { return static_cast<QWidget*>(new PreferencesPage_Styling(nullptr)); }},
      {8, "PreferencesPage_Snapping", [] { return static_cast<QWidget*>(new PreferencesPage_Snapping(nullptr)); }},
      {18, "PreferencesPage_UserInterface",
       [] { return static_cast<QWidget*>(new PreferencesPage_UserInterface(nullptr)); }},
      {25, "PreferencesPage_Templates",
       [] { return static_cast<QWidget*>(new PreferencesPage_Templates(nullptr)); }},
      {14, "PreferencesPage_DefaultImageExportOptions",
       [] { return static_cast<QWidget*>(new PreferencesPage_DefaultImageExportOptions(nullptr)); }},
      {15, "PreferencesPage_ZipExport", [] { return static_cast<QWidget*>(new PreferencesPage_ZipExport(nullptr)); }},
      {16, "PreferencesPage_PdfExport", [] { return static_cast<QWidget*>(new PreferencesPage_PdfExport(nullptr)); }},
      {17, "PreferencesPage_CsvExport", [] { return static_cast<QWidget*>(new PreferencesPage_CsvExport(nullptr)); }},
      {22, "page_cloudSync", [] { return static_cast<QWidget*>(new PreferencesPage_CloudSync(nullptr)); }},
      {9, "PreferencesPage_DrawingTools",
       [] { return static_cast<QWidget*>(new PreferencesPage_DrawingTools(nullptr)); }},
      {19, "PreferencesPage_UI_InitialTexts",
       [] { return static_cast<QWidget*>(new PreferencesPage_UI_InitialTexts(nullptr)); }},
      {23, "PreferencesPage_Company", [] { return static_cast<QWidget*>(new PreferencesPage_Company(nullptr)); }},
      {24, "PreferencesPage_CompanyUsers",
       [] { return static_cast<QWidget*>(new PreferencesPage_CompanyUsers(nullptr)); }},
      {11, "page_camera", [] { return static_cast<QWidget*>(new PreferencesPage_Camera(nullptr)); }},
      {10, "PreferencesPage_ReferenceObjectSizes",
       [] { return static_cast<QWidget*>(new PreferencesPage_ReferenceObjectSizes(nullptr)); }},
      {5, "PreferencesPage_Bluetooth",
       [] { return static_cast<QWidget*>(new PreferencesPage_Bluetooth(nullptr)); }},
      {6, "PreferencesPage_EditorUI", [] { return static_cast<QWidget*>(new PreferencesPage_EditorUI(nullptr)); }},
  };
  return table;
}

PreferencesSection* PreferencesPageTable::find(int32_t id) {
  for (PreferencesSection& section : sections())
    if (section.id == id) return &section;
  return nullptr;
}

PreferencesPageMaker PreferencesPageTable::set_maker(int32_t id, PreferencesPageMaker make) {
  PreferencesSection* section = find(id);
  if (!section) return {};
  std::swap(section->make, make);
  return make;
}
