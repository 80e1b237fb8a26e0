// The ZIP contents page in the preferences dialog: the stored switches, what
// leaving the page writes into "preferences.cfg", the untouched page that
// writes nothing, and a failed write. The file is read back here.

#include <sys/stat.h>

#include <QCheckBox>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "desktop/prefs/PreferencesPage_ZipExport.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "desktop/support/ShellFixture.h"
#include "desktop/support/StoredPreferences.h"
#include "desktop/support/StoredTemplates.h"
#include "desktop/support/UnprivilegedRun.h"
#include "library/prefs/ConfigFileRegistry.h"

namespace preferences_page_zip_export_test {

using json = nlohmann::json;
using Page = PreferencesPage_ZipExport;

// The order is that of boxes(), so index i names the same switch in both.
// ATickedSwitchIsWrittenWithTheWholeGroup relies on this when it clicks box i and then reads key
// k; a switch added or moved must change in both places.
const char* const kSwitchKeys[6] = {"include-annotated-images", "include-original-images", "include-detail-images",
                                    "include-audio-notes",      "include-pdf-file",        "include-vnf-file"};

class ZipExportPage : public ::testing::Test, public ShellFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(ConfigFileRegistry::get_instance().load_all().ok()); }
  // The cast gives null when section 15 has no page or one of another class, so callers assert on
  // the result before they use it.
  Page* open(QtDialogPreferences& dialog) {
    dialog.show_section(15);
    return dynamic_cast<Page*>(dialog.page_of(15));
  }
  static std::vector<QCheckBox*> boxes(const Page& page) {
    return {page.checkBox_includeAnnotated,   page.checkBox_includeOriginal, page.checkBox_includeDetailImages,
            page.checkBox_includeAudioNotes, page.checkBox_includePDF,      page.checkBox_includeVNF};
  }
  // "1" for each ticked box, "0" for each other, in form order.
  static std::string ticks(const Page& page) {
    std::string out;
    for (QCheckBox* box : boxes(page)) out += box->isChecked() ? "1" : "0";
    return out;
  }
  // A null result means that nothing has been saved for the export group. Once "export" exists it
  // must hold "zip", since at() throws on a missing key.
  json stored_zip() {
    const json section = stored_preferences_section(sandbox);
    if (!section.is_object() || !section.contains("export")) return json();
    return section.at("export").at("zip");
  }
};

TEST_F(ZipExportPage, StoredSwitchesShowAndAnUntouchedPageWritesNothing) {
  struct Case {
    const char* what;
    json zip;  // the stored "zip" object; null: no "export" at all
    std::string ticks;
  };
  // Keys missing from the stored object keep their defaults, and only the first switch is on by
  // default. In the third case the two stored keys turn that one off and the fifth on, which gives
  // "000010".
  const Case cases[] = {
      {"a fresh configuration", json(), "100000"},
      {"all on", {{"include-annotated-images", true}, {"include-original-images", true},
                  {"include-detail-images", true}, {"include-audio-notes", true}, {"include-pdf-file", true},
                  {"include-vnf-file", true}}, "111111"},
      {"annotated off, the PDF on", {{"include-annotated-images", false}, {"include-pdf-file", true}}, "000010"},
      {"a switch of the wrong type keeps its default", {{"include-annotated-images", "no"}}, "100000"},
  };
  for (const Case& c : cases) {
    load_stored_preferences(sandbox, c.zip.is_null() ? json::object() : json{{"export", {{"zip", c.zip}}}});
    const std::string before = stored_preferences_bytes(sandbox);
    QtDialogPreferences dialog(nullptr);
    Page* page = open(dialog);
    ASSERT_NE(page, nullptr) << c.what;
    EXPECT_EQ(ticks(*page), c.ticks) << c.what;
    dialog.show_section(6);  // leaving applies
    // Applies a second time, now directly, because neither way of applying may write when no box
    // was changed.
    page->apply();
    EXPECT_EQ(stored_preferences_bytes(sandbox), before) << c.what;
  }
}

TEST_F(ZipExportPage, ATickedSwitchIsWrittenWithTheWholeGroup) {
  // Each round starts from an empty store and a new dialog, so exactly one switch differs from the
  // defaults.
  for (int i = 0; i < 6; ++i) {
    load_stored_preferences(sandbox, json::object());
    QtDialogPreferences dialog(nullptr);
    Page* page = open(dialog);
    ASSERT_NE(page, nullptr) << i;
    QTest::mouseClick(boxes(*page)[static_cast<size_t>(i)], Qt::LeftButton);
    // The click alone must not write; the values reach the file when the page is left.
    EXPECT_TRUE(stored_zip().is_null()) << i;
    dialog.show_section(6);
    const json zip = stored_zip();
    ASSERT_TRUE(zip.is_object()) << i;
    // The two comparisons act as an exclusive or: the first switch is on by default and the click
    // flips switch i. For i = 3, keys 0 and 3 are true; for i = 0, the click turns the default off
    // and all six are false.
    for (int k = 0; k < 6; ++k)
      EXPECT_EQ(zip.at(kSwitchKeys[k]), (k == 0) != (k == i)) << i << " " << kSwitchKeys[k];
    const json section = stored_preferences_section(sandbox);
    EXPECT_TRUE(section.at("export").contains("csv")) << i;
  }
}

// A settings directory that cannot be written: run unprivileged, since root
// writes anywhere. The error shows; the page keeps its switches.
TEST_F(ZipExportPage, AFailedSaveIsShown) {
  if (!is_unprivileged_run()) {
    EXPECT_EQ(rerun_unprivileged(), 0);
    return;
  }
  QtDialogPreferences dialog(nullptr);
  Page* page = open(dialog);
  ASSERT_NE(page, nullptr);
  QTest::mouseClick(page->checkBox_includeVNF, Qt::LeftButton);
  const std::string directory = sandbox.settings_directory().to_string();
  // Mode 0555 still lets the directory be read and entered but no file be created in it. It is set
  // after the dialog is open and the box ticked, so only the save meets it.
  ASSERT_EQ(chmod(directory.c_str(), 0555), 0);
  expect_one_error_box([&] { page->apply(); });
  ASSERT_EQ(chmod(directory.c_str(), 0755), 0);
  EXPECT_TRUE(stored_zip().is_null());
  EXPECT_EQ(ticks(*page), "100001");
}

}  // namespace preferences_page_zip_export_test
