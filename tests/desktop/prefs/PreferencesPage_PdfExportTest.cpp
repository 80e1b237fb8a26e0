// The PDF report page in the preferences dialog: the stored settings and the
// store's templates it shows, what leaving the page writes into
// "preferences.cfg", the untouched page that writes nothing, and a failed
// write. The files are read back here.

#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "desktop/prefs/PreferencesPage_PdfExport.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "desktop/support/ShellFixture.h"
#include "desktop/support/StoredPreferences.h"
#include "desktop/support/StoredTemplates.h"
#include "desktop/support/UnprivilegedRun.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/templates/EntityTemplate_Custom.h"
#include "library/templates/TableSpec_Custom.h"
#include "library/templates/TemplateKinds.h"
#include "library/templates/TemplateStore.h"

namespace preferences_page_pdf_export_test {

using json = nlohmann::json;
using Page = PreferencesPage_PdfExport;

// A custom template with one table per id in specs, in its stored form.
json stored_template(const std::string& id, const std::vector<std::string>& specs) {
  // Builds the template through the library's own classes and returns what to_json gives, so the
  // tests load the form the library writes and not a hand-made copy of it. An empty specs list
  // gives a template without tables.
  auto t = std::make_shared<EntityTemplate_Custom>();
  t->set_id(id);
  t->set_name("Template " + id);
  for (const std::string& spec_id : specs) {
    // The spec is handed its template when it is made and is still added to it below; the
    // constructor argument alone does not put it into the template's list.
    auto spec = std::make_shared<TableSpec_Custom>(t);
    spec->set_id(spec_id);
    spec->name = "Table " + spec_id;
    auto column = std::make_shared<TableSpec_Custom_Column>();
    column->expr = "$image_number";
    column->title = "Column " + spec_id;
    spec->add_column(column);
    t->add_table_spec(spec);
  }
  return t->to_json();
}

// Keeps the order of the combo box, so a comparison with a fixed list checks the order as well as
// the texts.
QStringList items_of(const QComboBox* combo) {
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

// Settings as the program itself writes them (the notes fraction in single
// precision, as the page reads it back), so that an unchanged page matches.
json written_pdf(const json& changes) {
  // The notes fraction is 0.2f widened to double. Comparing with a plain 0.2 would fail, because
  // the two differ from the eighth decimal on.
  json pdf{{"num-images-per-page", 2},
           {"paper-size", "a4"},
           {"page-orientation", "portrait"},
           {"page-separation", "never"},
           {"page-numbering-choice", "continuous"},
           {"image-dpi", 0},
           {"may-rotate-images", true},
           {"show-folder-notes", false},
           {"show-toc", false},
           {"image-notes-relative-area-size", 0.20000000298023224},
           {"sorting-criterion", "name"},
           {"sorting-direction", "ascending"},
           {"image-title-expr", "{image.title}"},
           {"template-id", ""},
           {"table-spec-id", ""},
           {"vertical-table-titles", false}};
  // A key in changes replaces the default of the same name and a new key is added; the other
  // defaults stay. An empty object therefore gives the plain defaults.
  for (auto it = changes.begin(); it != changes.end(); ++it) pdf[it.key()] = it.value();
  return pdf;
}

// Gives each test loaded configuration files and a store with exactly two templates, A with two
// tables and B with one. The template store is reached through a global accessor and outlives a
// single test, so what SetUp puts there has to be taken out again in TearDown.
class PdfExportPage : public ::testing::Test, public ShellFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ConfigFileRegistry::get_instance().load_all().ok());
    register_template_kinds();
    // The template kinds are registered before the stored templates are loaded, and TearDown goes
    // the other way round: it empties the store first and unregisters the class "custom" after
    // that.
    ASSERT_TRUE(load_stored_templates(sandbox, json::array({stored_template("A", {"a1", "a2"}),
                                                             stored_template("B", {"b1"})})));
    // The table list and the combo box index used further down rest on these two templates, so a
    // wrong count stops the test here.
    ASSERT_EQ(TemplateStore::get()->get_templates_const().size(), 2u);
  }
  void TearDown() override {
    TemplateStore::get()->clear();
    EntityTemplate::unregister_class("custom");
  }
  // Section 16 is shown before its page is fetched. The cast gives null when another kind of page
  // sits at that number, which is why the callers assert the result before using it.
  Page* open(QtDialogPreferences& dialog) {
    dialog.show_section(16);
    return dynamic_cast<Page*>(dialog.page_of(16));
  }
  // Returns null when the section, its "export" group or the "pdf" entry in it is missing, so a
  // caller can tell "nothing written" from written settings.
  json stored_pdf() {
    const json section = stored_preferences_section(sandbox);
    if (!section.is_object() || !section.contains("export")) return json();
    return section.at("export").value("pdf", json());
  }
  // The entry for no table comes first, then the tables by template and by their order within it.
  // Index 3 is therefore table b1 of template B.
  const QStringList all_tables{"---", "Template A - Table a1", "Template A - Table a2", "Template B - Table b1"};
};

// Each case is stored, shown and applied twice, and the file must keep the very same bytes. That
// holds only if every setting survives the way from the file into its widget and back.
TEST_F(PdfExportPage, StoredSettingsShowAndAnUntouchedPageWritesNothing) {
  struct Case {
    const char* what;
    json pdf;
    const char* per_page;
    const char* paper;
    const char* density;
    bool toc;
    const char* title;
    const char* table;
  };
  // The widgets show other texts than the file holds: an "image-dpi" of 0 appears as "Default" and
  // 150 as "150 dpi", while template "A" with table "a2" appears as "Template A - Table a2".
  const Case cases[] = {
      {"the written defaults", written_pdf(json::object()), "2", "A4", "Default", false, "{image.title}", "---"},
      {"four per page with contents, A3, 150 dpi, a table",
       written_pdf({{"num-images-per-page", 4},
                    {"show-toc", true},
                    {"paper-size", "a3"},
                    {"image-dpi", 150},
                    {"template-id", "A"},
                    {"table-spec-id", "a2"},
                    {"vertical-table-titles", true}}),
       "4", "A3", "150 dpi", true, "{image.title}", "Template A - Table a2"},
      {"the user's own title expression", written_pdf({{"image-title-expr", "{image.name} ({image.number})"}}), "2",
       "A4", "Default", false, "{image.name} ({image.number})", "---"},
      {"a table of the other template", written_pdf({{"template-id", "B"}, {"table-spec-id", "b1"}}), "2", "A4",
       "Default", false, "{image.title}", "Template B - Table b1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The settings have to be in place before the dialog is made, and the bytes are taken before
    // it too, so that a write at any later point shows up as a difference.
    load_stored_preferences(sandbox, json{{"export", {{"pdf", c.pdf}}}});
    const std::string before = stored_preferences_bytes(sandbox);
    QtDialogPreferences dialog(nullptr);
    Page* page = open(dialog);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->comboBox_imagesPerPage->currentText(), c.per_page);
    EXPECT_EQ(page->comboBox_pageSize->currentText(), c.paper);
    EXPECT_EQ(page->comboBox_resolution->currentText(), c.density);
    EXPECT_EQ(page->checkBox_printTableOfContent->isChecked(), c.toc);
    EXPECT_EQ(page->lineEdit_image_title_expr->text(), c.title);
    // Without an image set every stored template's tables are offered.
    EXPECT_EQ(items_of(page->comboBox_tableLayout), all_tables);
    EXPECT_TRUE(page->comboBox_tableLayout->isEnabled());
    EXPECT_EQ(page->comboBox_tableLayout->currentText(), c.table);
    EXPECT_TRUE(page->checkBox_verticalColumnTitles->isEnabled());
    // The page is applied once by leaving it and once directly; neither may touch the file.
    dialog.show_section(6);  // leaving applies
    page->apply();
    EXPECT_EQ(stored_preferences_bytes(sandbox), before);
  }
}

// The defaults in memory hold the notes fraction in double precision, which
// the page reads back in single precision: the first leaving writes once.
TEST_F(PdfExportPage, AFreshConfigurationIsWrittenOnceWithItsDefaults) {
  load_stored_preferences(sandbox, json::object());
  QtDialogPreferences dialog(nullptr);
  Page* page = open(dialog);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->comboBox_tableLayout->currentText(), "---");
  // This first leaving must write the full set of defaults although no widget was touched.
  dialog.show_section(6);
  EXPECT_EQ(stored_pdf(), written_pdf(json::object()));
  // The file now holds the fraction as the page reads it, so applying again finds no difference
  // and the bytes stay the same.
  const std::string first = stored_preferences_bytes(sandbox);
  page->apply();
  EXPECT_EQ(stored_preferences_bytes(sandbox), first);
}

TEST_F(PdfExportPage, AChangedSettingIsWrittenUnderExportPdf) {
  struct Case {
    const char* what;
    // Works on the widgets as a user would and must not apply anything itself, since the file is
    // checked between the change and the leaving.
    std::function<void(Page&)> change;
    json expected;  // the changed keys of the written settings
  };
  // The second entry shows that an index is not the stored number: index 2 of the images-per-page
  // box is written as 4. Choosing a table changes two keys at once, the template's id and the
  // table's.
  const Case cases[] = {
      {"table of contents ticked",
       [](Page& p) { QTest::mouseClick(p.checkBox_printTableOfContent, Qt::LeftButton); }, {{"show-toc", true}}},
      {"four images per page", [](Page& p) { p.comboBox_imagesPerPage->setCurrentIndex(2); },
       {{"num-images-per-page", 4}}},
      {"a table chosen", [](Page& p) { p.comboBox_tableLayout->setCurrentIndex(3); },
       {{"template-id", "B"}, {"table-spec-id", "b1"}}},
      {"a custom density typed",
       [](Page& p) {
         // The entry is looked up by its text, so its position may change. If the text is gone,
         // findText gives -1 and the box is left without a selection.
         p.comboBox_resolution->setCurrentIndex(p.comboBox_resolution->findText("Custom"));
         // Emptied first, since the typed digits would otherwise join whatever the field already
         // shows.
         p.lineEdit_resolution_dpi->clear();
         QTest::keyClicks(p.lineEdit_resolution_dpi, "333");
       },
       {{"image-dpi", 333}}},
      {"the title expression typed",
       [](Page& p) {
         p.lineEdit_image_title_expr->clear();
         QTest::keyClicks(p.lineEdit_image_title_expr, "{image.name}");
       },
       {{"image-title-expr", "{image.name}"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting from settings in their written form leaves the change made by the case as the one
    // difference. From an empty configuration the first leaving would write in any case.
    load_stored_preferences(sandbox, json{{"export", {{"pdf", written_pdf(json::object())}}}});
    QtDialogPreferences dialog(nullptr);
    Page* page = open(dialog);
    ASSERT_NE(page, nullptr);
    c.change(*page);
    // Changing a widget alone must not reach the file; it still holds the settings stored above.
    EXPECT_EQ(stored_pdf(), written_pdf(json::object()));
    dialog.show_section(6);
    EXPECT_EQ(stored_pdf(), written_pdf(c.expected));
    // The rest of the export group is written beside it.
    EXPECT_TRUE(stored_preferences_section(sandbox).at("export").contains("zip"));
  }
}

// A settings directory that cannot be written: run unprivileged, since root
// writes anywhere. The error shows; the page keeps its settings.
TEST_F(PdfExportPage, AFailedSaveIsShown) {
  // As root the directory mode would not stop the write, so the test is run again without
  // privileges and just the result of that run is checked here. The steps below are then skipped
  // in this process.
  if (!is_unprivileged_run()) {
    EXPECT_EQ(rerun_unprivileged(), 0);
    return;
  }
  QtDialogPreferences dialog(nullptr);
  Page* page = open(dialog);
  ASSERT_NE(page, nullptr);
  // Gives apply a change to write; without a difference it might not try to save at all.
  QTest::mouseClick(page->checkBox_printFolderNotes, Qt::LeftButton);
  const std::string directory = sandbox.settings_directory().to_string();
  // Without the write bit no file can be created or replaced in the directory. The mode is put
  // back right after the attempt, before the results are read.
  ASSERT_EQ(chmod(directory.c_str(), 0555), 0);
  expect_one_error_box([&] { page->apply(); });
  ASSERT_EQ(chmod(directory.c_str(), 0755), 0);
  // Nothing was stored earlier in this test, so null means that the failed attempt left no
  // settings behind.
  EXPECT_TRUE(stored_pdf().is_null());
  EXPECT_TRUE(page->checkBox_printFolderNotes->isChecked());
}

}  // namespace preferences_page_pdf_export_test
