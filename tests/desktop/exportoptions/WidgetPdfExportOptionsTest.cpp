// The PDF report options and their dialog, with the real desktop preferences
// in a settings sandbox ("preferences.cfg" read back here) and images using
// custom templates, kept in a real "templates.cfg", for the data-table
// choice.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/files/FileIO.h"
#include "desktop/dialogs/Dialog_StringScriptExpr_Info.h"
#include "desktop/export/DialogPdfExport.h"
#include "desktop/exportoptions/WidgetPdfExportOptions.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/support/ModalAnswerer.h"
#include "editcore/document/VNMFile.h"
#include "library/export/ExportImagesSet.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/prefs/ExportPrefs.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/ScratchLibrary.h"
#include "library/support/SettingsSandbox.h"
#include "library/templates/EntityTemplate_Custom.h"
#include "library/templates/TableSpec_Custom.h"
#include "library/templates/TemplateKinds.h"
#include "library/templates/TemplateStore.h"
#include "support/FsScratch.h"

namespace WidgetPdfExportOptionsTest {

// Checks the PDF options form from both ends: what it shows for given settings, and what
// get_pdf_export_settings() returns after entries are chosen or keys typed. The fixture fills the
// process-wide preferences and template store before each test and empties them afterwards. Most
// value tests put a PdfExportSettings into the shared preferences first and build the widget after
// that, because the widget takes its state from there when it is constructed. Tests that open a
// modal window queue a handler in the fixture's answerer before the click, since the click does
// not return until the window closes. The last tests wrap the form in its dialog and look at what
// accepting it leaves in memory and on disk.
std::shared_ptr<EntityTemplate_Custom> make_template(const std::string& id, const std::vector<std::string>& specs) {
  auto t = std::make_shared<EntityTemplate_Custom>();
  t->set_id(id);
  // Names are derived from the ids, so expected entries can be worked out by hand: id "A" with
  // spec "a2" appears in the table layout list as "Template A - Table a2".
  t->set_name("Template " + id);
  for (const std::string& spec_id : specs) {
    auto spec = std::make_shared<TableSpec_Custom>(t);
    spec->set_id(spec_id);
    spec->name = "Table " + spec_id;
    auto column = std::make_shared<TableSpec_Custom_Column>();
    column->expr = "$image_number";
    column->title = "Column " + spec_id;
    spec->add_column(column);
    t->add_table_spec(spec);
  }
  return t;
}

// Collects the entries in index order, so comparing the result with an expected list checks texts,
// count and order at once. A combo box without entries gives an empty list.
QStringList items_of(const QComboBox* combo) {
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

// Shared ground for the tests: fresh preferences, three stored templates and a folder for images.
// Every test gets its own instance, so settings changed in one test do not reach the next, while
// rows inside one test do share the state.
class PdfOptions : public testing::Test {
 protected:
  void SetUp() override {
    const QString config = QString::fromStdString((sandbox.home() / ".config").to_string());
    // QSettings::setPath affects only QSettings objects created later, so both formats are
    // redirected before the first QSettings is constructed and cleared below. In the other order,
    // clear() would work on the settings outside the sandbox.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
    QSettings().clear();
    ASSERT_TRUE(ConfigFileRegistry::get_instance().load_all().ok());
    // The fixture keeps a pointer to the same object it installs. Tests use it to plant stored
    // settings before building a widget, and to read what an accepted dialog left in memory.
    prefs = std::make_shared<AppPreferences_Qt>();
    AppPreferences_Qt::install(prefs);
    register_template_kinds();
    // A and B have two tables and C has one, which makes five table entries plus "---" when every
    // stored template is listed.
    a = make_template("A", {"a1", "a2"});
    b = make_template("B", {"b1", "b2"});
    c = make_template("C", {"c1"});
    // The store as read back from its "templates.cfg".
    TemplateStore::get()->clear();
    // The order matters: the table test expects the full list to run through A, B and C as they
    // were added here and then saved and loaded.
    for (const auto& t : {a, b, c}) TemplateStore::get()->add_template(t);
    ASSERT_TRUE(TemplateStore::get()->save().ok());
    ASSERT_TRUE(fs_exists(sandbox.file("templates.cfg")));
    TemplateStore::get()->clear();
    ASSERT_TRUE(TemplateStore::get()->load().ok());
    // Stops the test early if a template was lost on the way through the file; otherwise the table
    // list checks would fail with a less obvious cause. The store now holds what was loaded, while
    // a, b and c still point to the templates built in memory.
    ASSERT_EQ(TemplateStore::get()->get_templates_const().size(), 3u);
    site = ProjectFolder::create(scratch / "site", "Site").value();
  }
  // The template store, the class registration and the installed preferences are reached through
  // static calls and would outlive the fixture. They are undone in the reverse order of SetUp.
  void TearDown() override {
    TemplateStore::get()->clear();
    EntityTemplate::unregister_class("custom");
    AppPreferences_Qt::install(nullptr);
  }

  // Creates a canvas bundle in the site folder and, when a template is given, assigns it and
  // writes the bundle's file. A null template leaves the image without one. Returns null if the
  // bundle could not be created.
  std::shared_ptr<DataBundle> image(const std::string& title, const std::shared_ptr<EntityTemplate>& t) {
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = site;
    auto made = logic.create_canvas(title);
    EXPECT_TRUE(made.ok());
    // EXPECT_TRUE records a failure but carries on, and ASSERT_TRUE cannot be used in a function
    // that returns a value. This return keeps value() from being called on a failed result.
    if (!made.ok()) return nullptr;
    if (t) {
      made.value()->set_template(t);
      // The call returns an error pointer, so null means success.
      EXPECT_EQ(made.value()->write_vnm_file(), nullptr);
    }
    return made.value();
  }
  // The set of images using the templates (null: none).
  ExportImagesSet set_of(const std::vector<std::shared_ptr<EntityTemplate>>& templates) {
    // One image is made per list entry, so {b, nullptr, a, b} gives four images titled "Bild 1" to
    // "Bild 4", two of them using B. The numbering restarts with each call, so several rows of one
    // test create a "Bild 1" in the same folder, and creation is expected to succeed there too.
    ExportImagesSet set;
    int n = 0;
    for (const auto& t : templates) EXPECT_EQ(set.list_entities_for_export(image("Bild " + std::to_string(++n), t)), nullptr);
    return set;
  }
  // The "pdf" member stored in "preferences.cfg"; null when none.
  nlohmann::json stored_pdf() {
    // A missing file and a file without the member both give a JSON null, so callers can ask
    // is_object() to learn whether PDF settings were written. Text that is not valid JSON makes
    // parse() throw, which fails the test.
    if (!fs_exists(sandbox.file("preferences.cfg"))) return nullptr;
    const nlohmann::json file = nlohmann::json::parse(decoded_file_text(sandbox.file("preferences.cfg")));
    const nlohmann::json::json_pointer at("/preferences/export/pdf");
    // The lookup is guarded because the parsed value is const: operator[] cannot add a missing
    // member there, and reading one that does not exist is not allowed.
    return file.contains(at) ? file[at] : nlohmann::json();
  }

  // Declared first, so it is constructed before the other members and destroyed after them.
  // Members that may touch files when they go away still find the sandbox in place.
  SettingsSandbox sandbox;
  ScopedEnglishTexts texts;
  ScratchLibrary scratch;
  std::shared_ptr<AppPreferences_Qt> prefs;
  std::shared_ptr<EntityTemplate_Custom> a, b, c;
  std::shared_ptr<ProjectFolder> site;
  // Parent for the widgets and dialogs under test. Those are local variables of the tests, so they
  // are destroyed first and detach themselves; if this parent went first, it would delete children
  // that live on the stack.
  QWidget parent;
  ModalAnswerer answers;
};

// What the user reads on the form, and which titled group holds each control.
TEST_F(PdfOptions, TheFormShowsItsTextsInItsGroups) {
  WidgetPdfExportOptions widget(nullptr, &parent);
  EXPECT_EQ(widget.windowTitle(), "PDF Output Options");
  struct Row {
    const char* name;
    const char* group;  // the title of the group holding it; empty for the groups themselves
    const char* text;
  };
  const Row rows[] = {
      {"groupBox_pageSize", "", "Paper"},
      {"label_pageSize", "Paper", "Paper size"},
      {"comboBox_pageSize", "Paper", ""},
      {"label_orientation", "Paper", "Paper orientation"},
      {"comboBox_pageOrientation", "Paper", ""},
      {"label_resolution", "Paper", "Print density"},
      {"comboBox_resolution", "Paper", ""},
      {"lineEdit_resolution_dpi", "Paper", ""},
      {"label_resolution_dpi", "Paper", "dpi"},
      {"groupBox_layout", "", "Layout"},
      {"label_imagesPerPage", "Layout", "Images per page"},
      {"comboBox_imagesPerPage", "Layout", ""},
      {"checkBox_mayRotateImages", "Layout", "Rotate images to fit the page"},
      {"label_sortingOrder", "Layout", "Sorting order:"},
      {"comboBox_sortingOrder", "Layout", ""},
      {"label_pageNumberingStyle", "Layout", "Page numbering"},
      {"comboBox_pageNumberingStyle", "Layout", ""},
      {"groupBox_metadata", "", "Metadata"},
      {"label_imageNotes", "Metadata", "Notes space"},
      {"comboBox_printImageNotes", "Metadata", ""},
      {"checkBox_printTableOfContent", "Metadata", "Print table of contents"},
      {"checkBox_printFolderNotes", "Metadata", "Print folder notes"},
      {"label_imageTitle", "Metadata", "Image title"},
      {"lineEdit_image_title_expr", "Metadata", ""},
      {"button_text_expr_info", "Metadata", "Info"},
      {"groupBox_templates", "", "Data table"},
      {"label_tableLayout", "Data table", "Table layout"},
      {"comboBox_tableLayout", "Data table", ""},
      {"checkBox_verticalColumnTitles", "Data table", "Vertical column titles"},
  };
  // Controls are looked up by object name, so renaming one in the form breaks its row. A missing
  // control ends the whole test through ASSERT_NE, and later rows are then not checked.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    QWidget* w = widget.findChild<QWidget*>(r.name);
    ASSERT_NE(w, nullptr);
    // Looks at the direct parent only. For the groups themselves the parent is not a group box,
    // the cast gives null and the title becomes the empty string that their rows expect.
    auto* holder = qobject_cast<QGroupBox*>(w->parentWidget());
    EXPECT_EQ(holder ? holder->title().toStdString() : std::string(), r.group);
    // Stays empty unless one of the casts below matches, which is why combo boxes and line edits
    // have "" as their text. QAbstractButton covers the check boxes as well as the info button.
    QString text;
    if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
    if (auto* group = qobject_cast<QGroupBox*>(w)) text = group->title();
    EXPECT_EQ(text.toStdString(), r.text);
  }
  // The groups stand one under the other, in this order.
  QStringList order;
  // Layout items without a widget, such as spacers, return null from widget(). qobject_cast passes
  // that null on, so they are skipped.
  for (int i = 0; i < widget.verticalLayout_3->count(); ++i)
    if (auto* group = qobject_cast<QGroupBox*>(widget.verticalLayout_3->itemAt(i)->widget())) order << group->title();
  EXPECT_EQ(order, QStringList({"Paper", "Layout", "Metadata", "Data table"}));
}

// Each entry's text, and the value read back with it chosen.
TEST_F(PdfOptions, TheChoicesListTheirEntriesAndReadBackTheirValues) {
  using Read = std::function<std::string(const PdfExportSettings&)>;
  // texts and values run in parallel: choosing entry i must show texts[i] and read back values[i].
  // The reader turns its field into a string, so enums, numbers and pairs fit one table.
  struct Row {
    const char* combo;
    QStringList texts;
    std::vector<std::string> values;
    Read read;
  };
  const Row rows[] = {
      {"comboBox_pageSize",
       {"US Letter", "US Legal", "A4", "A3", "A2", "A1"},
       {"4", "5", "0", "1", "2", "3"},
       [](const PdfExportSettings& s) { return std::to_string(static_cast<int>(s.paper_size)); }},
      {"comboBox_pageOrientation",
       {"Portrait", "Landscape", "Automatic"},
       {"1", "0", "2"},
       [](const PdfExportSettings& s) { return std::to_string(static_cast<int>(s.page_orientation)); }},
      {"comboBox_resolution",
       {"Default", "Custom", "72 dpi", "96 dpi", "120 dpi", "150 dpi", "200 dpi", "240 dpi", "300 dpi"},
       // The custom field then holds the last value written into it (the stored 0 is below the smallest).
       {"0", "10", "72", "96", "120", "150", "200", "240", "300"},
       [](const PdfExportSettings& s) { return std::to_string(s.image_dpi); }},
      {"comboBox_imagesPerPage",
       {"1", "2", "4", "6"},
       {"1", "2", "4", "6"},
       [](const PdfExportSettings& s) { return std::to_string(s.num_images_per_page); }},
      {"comboBox_sortingOrder",
       {"by name, ascending", "by name, descending", "by creation date, ascending", "by creation date, descending",
        "by number, ascending", "by number, descending"},
       {"1/1", "1/2", "2/1", "2/2", "4/1", "4/2"},
       [](const PdfExportSettings& s) {
         // Joins two fields, because one entry sets both: "by number, descending" reads back as
         // "4/2", criterion 4 with direction 2.
         return std::to_string(s.sorting_criterion) + "/" + std::to_string(s.sorting_direction);
       }},
      {"comboBox_pageNumberingStyle",
       {"None", "Continuous (1, 2, 3, …)", "Roman numerals for the table of contents",
        "Start numbering after the table of contents"},
       {"0", "1", "2", "3"},
       [](const PdfExportSettings& s) { return std::to_string(static_cast<int>(s.page_numbering)); }},
      {"comboBox_printImageNotes",
       {"Do not print notes", "Reserve 10% space", "Reserve 20% space", "Reserve 30% space"},
       {"0.0", "0.10000000149011612", "0.20000000298023224", "0.30000001192092896"},
       [](const PdfExportSettings& s) { return nlohmann::json(s.image_notes_relative_area_size).dump(); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.combo);
    WidgetPdfExportOptions widget(nullptr, &parent);
    auto* combo = widget.findChild<QComboBox*>(r.combo);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(items_of(combo), r.texts);
    // Must stop the test on a mismatch, since the loop below uses the combo's indexes to read
    // r.values.
    ASSERT_EQ(static_cast<size_t>(combo->count()), r.values.size());
    // Going upwards matters for the density list. "Custom" at index 1 is chosen right after
    // "Default", so its field holds 0 and reads back as 10; chosen after "150 dpi" it would read
    // back as 150.
    for (int i = 0; i < combo->count(); ++i) {
      combo->setCurrentIndex(i);
      EXPECT_EQ(r.read(widget.get_pdf_export_settings()), r.values[static_cast<size_t>(i)]) << i;
    }
  }
}

TEST_F(PdfOptions, TheDefaultsAreShownAndReadBack) {
  WidgetPdfExportOptions widget(nullptr, &parent);
  EXPECT_EQ(widget.comboBox_pageSize->currentText(), "A4");
  EXPECT_EQ(widget.comboBox_pageOrientation->currentText(), "Portrait");
  EXPECT_EQ(widget.comboBox_resolution->currentText(), "Default");
  // The widget is never shown, so isVisible() would be false for every control. isHidden() tells
  // whether this control itself was hidden.
  EXPECT_TRUE(widget.lineEdit_resolution_dpi->isHidden());
  EXPECT_TRUE(widget.label_resolution_dpi->isHidden());
  EXPECT_EQ(widget.comboBox_imagesPerPage->currentText(), "2");
  EXPECT_TRUE(widget.checkBox_mayRotateImages->isChecked());
  EXPECT_EQ(widget.comboBox_sortingOrder->currentText(), "by name, ascending");
  EXPECT_EQ(widget.comboBox_pageNumberingStyle->currentText(), "Continuous (1, 2, 3, …)");
  EXPECT_EQ(widget.comboBox_printImageNotes->currentText(), "Reserve 20% space");
  EXPECT_FALSE(widget.checkBox_printTableOfContent->isChecked());
  EXPECT_FALSE(widget.checkBox_printFolderNotes->isChecked());
  EXPECT_EQ(widget.lineEdit_image_title_expr->text(), "{image.title}");
  EXPECT_EQ(widget.comboBox_tableLayout->currentText(), "---");
  EXPECT_FALSE(widget.checkBox_verticalColumnTitles->isChecked());
  PdfExportSettings expected;
  // The notes share passes through single precision on its way back: 0.2 as a float, widened to
  // double, is 0.20000000298023224. An untouched form therefore does not equal a default
  // PdfExportSettings, which the last check pins down and the accepting test builds on.
  expected.image_notes_relative_area_size = 0.20000000298023224;
  EXPECT_TRUE(widget.get_pdf_export_settings() == expected);
  EXPECT_FALSE(widget.get_pdf_export_settings() == PdfExportSettings());
}

// Stored values the lists do not offer, and the values that are rounded or moved.
TEST_F(PdfOptions, StoredValuesAreShownAndReadBackAsTheListsAllow) {
  using Change = std::function<void(PdfExportSettings&)>;
  using Check = std::function<void(const WidgetPdfExportOptions&, const PdfExportSettings&)>;
  // stored changes a default PdfExportSettings before the form opens; check then gets the form and
  // the settings read back from it, so display and result can be compared even where they differ.
  struct Row {
    const char* name;
    Change stored;
    Check check;
  };
  // Builds the check for one notes row. The captures are copies because the returned function
  // outlives this call. The rows cover the rounding to tenths: 0.25 lies between 20% and 30% and
  // goes up, 0.04 would round to nothing but gets 10% because it is positive, and 0.5 ends at the
  // largest entry, 30%.
  auto notes = [](const char* text, double back) -> Check {
    return [=](const WidgetPdfExportOptions& w, const PdfExportSettings& s) {
      EXPECT_EQ(w.comboBox_printImageNotes->currentText().toStdString(), text);
      EXPECT_EQ(s.image_notes_relative_area_size, back);
    };
  };
  const Row rows[] = {
      {"3 images per page", [](PdfExportSettings& s) { s.num_images_per_page = 3; },
       [](const WidgetPdfExportOptions& w, const PdfExportSettings& s) {
         // Three has no entry, so the form falls back to "2" and also returns 2. Reading the form
         // back thus replaces a stored value that the list cannot show.
         EXPECT_EQ(w.comboBox_imagesPerPage->currentText(), "2");
         EXPECT_EQ(s.num_images_per_page, 2);
       }},
      {"6 images per page", [](PdfExportSettings& s) { s.num_images_per_page = 6; },
       [](const WidgetPdfExportOptions& w, const PdfExportSettings& s) {
         EXPECT_EQ(w.comboBox_imagesPerPage->currentText(), "6");
         EXPECT_EQ(s.num_images_per_page, 6);
       }},
      {"notes 0.2", [](PdfExportSettings& s) { s.image_notes_relative_area_size = 0.2; },
       notes("Reserve 20% space", 0.20000000298023224)},
      {"notes 0.04 round to none but are positive", [](PdfExportSettings& s) { s.image_notes_relative_area_size = 0.04; },
       notes("Reserve 10% space", 0.10000000149011612)},
      {"notes 0.5", [](PdfExportSettings& s) { s.image_notes_relative_area_size = 0.5; },
       notes("Reserve 30% space", 0.30000001192092896)},
      {"notes 0.25 round half away from zero", [](PdfExportSettings& s) { s.image_notes_relative_area_size = 0.25; },
       notes("Reserve 30% space", 0.30000001192092896)},
      {"notes 0", [](PdfExportSettings& s) { s.image_notes_relative_area_size = 0; }, notes("Do not print notes", 0)},
      {"notes -1", [](PdfExportSettings& s) { s.image_notes_relative_area_size = -1; }, notes("Do not print notes", 0)},
      {"custom paper", [](PdfExportSettings& s) { s.set_custom_paper_size(300, 400); },
       [](const WidgetPdfExportOptions& w, const PdfExportSettings& s) {
         // A custom size has no entry either. The first entry, US Letter, is taken rather than the
         // default A4, and the custom width is back to 0 in the result.
         EXPECT_EQ(w.comboBox_pageSize->currentText(), "US Letter");
         EXPECT_EQ(s.paper_size, PdfPaperSize::letter);
         EXPECT_EQ(s.custom_paper_width, 0);
       }},
      {"A1 paper", [](PdfExportSettings& s) { s.paper_size = PdfPaperSize::a1; },
       [](const WidgetPdfExportOptions& w, const PdfExportSettings& s) {
         EXPECT_EQ(w.comboBox_pageSize->currentText(), "A1");
         EXPECT_EQ(s.paper_size, PdfPaperSize::a1);
       }},
      {"an unknown orientation", [](PdfExportSettings& s) { s.page_orientation = static_cast<PdfPageOrientation>(7); },
       [](const WidgetPdfExportOptions& w, const PdfExportSettings& s) {
         EXPECT_EQ(w.comboBox_pageOrientation->currentText(), "Portrait");
         EXPECT_EQ(s.page_orientation, PdfPageOrientation::portrait);
       }},
      {"an unknown numbering", [](PdfExportSettings& s) { s.page_numbering = static_cast<PdfPageNumbering>(9); },
       [](const WidgetPdfExportOptions& w, const PdfExportSettings& s) {
         EXPECT_EQ(w.comboBox_pageNumberingStyle->currentText(), "None");
         EXPECT_EQ(s.page_numbering, PdfPageNumbering::none);
       }},
      {"sorting by modification date", [](PdfExportSettings& s) { s.sorting_criterion = 3; },
       [](const WidgetPdfExportOptions& w, const PdfExportSettings& s) {
         // The list offers criteria 1, 2 and 4. Criterion 3 is not among them, so the first entry
         // is selected and both sorting fields read back as 1.
         EXPECT_EQ(w.comboBox_sortingOrder->currentText(), "by name, ascending");
         EXPECT_EQ(std::make_pair(s.sorting_criterion, s.sorting_direction), std::make_pair(1, 1));
       }},
      {"sorting by number, descending",
       [](PdfExportSettings& s) {
         s.sorting_criterion = 4;
         s.sorting_direction = 2;
       },
       [](const WidgetPdfExportOptions& w, const PdfExportSettings& s) {
         EXPECT_EQ(w.comboBox_sortingOrder->currentText(), "by number, descending");
         EXPECT_EQ(std::make_pair(s.sorting_criterion, s.sorting_direction), std::make_pair(4, 2));
       }},
      {"a preset density", [](PdfExportSettings& s) { s.image_dpi = 150; },
       [](const WidgetPdfExportOptions& w, const PdfExportSettings& s) {
         EXPECT_EQ(w.comboBox_resolution->currentText(), "150 dpi");
         EXPECT_TRUE(w.lineEdit_resolution_dpi->isHidden());
         EXPECT_EQ(s.image_dpi, 150);
       }},
      {"density 5", [](PdfExportSettings& s) { s.image_dpi = 5; },
       [](const WidgetPdfExportOptions& w, const PdfExportSettings& s) {
         EXPECT_EQ(w.comboBox_resolution->currentText(), "Custom");
         EXPECT_FALSE(w.lineEdit_resolution_dpi->isHidden());
         EXPECT_FALSE(w.label_resolution_dpi->isHidden());
         // The field shows the stored number unchanged, and the lower limit of 10 is applied only
         // when the settings are read back. The negative density below behaves the same way: "-40"
         // is shown and 10 returned.
         EXPECT_EQ(w.lineEdit_resolution_dpi->text(), "5");
         EXPECT_EQ(s.image_dpi, 10);
       }},
      {"density 9999", [](PdfExportSettings& s) { s.image_dpi = 9999; },
       [](const WidgetPdfExportOptions& w, const PdfExportSettings& s) {
         EXPECT_EQ(w.lineEdit_resolution_dpi->text(), "9999");
         EXPECT_EQ(s.image_dpi, 9999);
       }},
      {"a negative density", [](PdfExportSettings& s) { s.image_dpi = -40; },
       [](const WidgetPdfExportOptions& w, const PdfExportSettings& s) {
         EXPECT_EQ(w.comboBox_resolution->currentText(), "Custom");
         EXPECT_EQ(w.lineEdit_resolution_dpi->text(), "-40");
         EXPECT_EQ(s.image_dpi, 10);
       }},
      {"switches and title",
       [](PdfExportSettings& s) {
         s.may_rotate_images = false;
         s.show_toc = true;
         s.show_folder_notes = true;
         s.vertical_table_titles = true;
         s.image_title_expr = "{image.number} – Ü";
         s.image_caption_expr = "other";
       },
       [](const WidgetPdfExportOptions& w, const PdfExportSettings& s) {
         EXPECT_FALSE(s.may_rotate_images);
         EXPECT_TRUE(s.show_toc);
         EXPECT_TRUE(s.show_folder_notes);
         EXPECT_TRUE(s.vertical_table_titles);
         EXPECT_EQ(w.lineEdit_image_title_expr->text(), QString::fromUtf8("{image.number} – Ü"));
         EXPECT_EQ(s.image_title_expr, "{image.number} – Ü");
         // The caption was stored as "other" but comes back equal to the title: the form has one
         // field for both, so a separately stored caption does not survive reading it back.
         EXPECT_EQ(s.image_caption_expr, "{image.number} – Ü");
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Starting from default settings in every row keeps the change of one row out of the next.
    PdfExportSettings stored;
    r.stored(stored);
    // Has to come before the widget is constructed, which is when the stored settings are taken
    // over.
    prefs->export_prefs().pdf_settings = stored;
    WidgetPdfExportOptions widget(nullptr, &parent);
    r.check(widget, widget.get_pdf_export_settings());
  }
}

TEST_F(PdfOptions, TheCustomDensityFieldTakesWhatTheUserTypes) {
  struct Row {
    const char* name;
    const char* typed;
    const char* shown;
    int32_t returned;
  };
  const Row rows[] = {{"a density", "450", "450", 450},
                      {"below the smallest", "5", "5", 10},
                      {"empty", "", "", 10},
                      {"10000 cannot be typed", "10000", "1000", 1000},
                      {"letters cannot be typed", "1a2", "12", 12}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    WidgetPdfExportOptions widget(nullptr, &parent);
    widget.comboBox_resolution->setCurrentIndex(1);
    EXPECT_FALSE(widget.lineEdit_resolution_dpi->isHidden());
    // The field already holds a number when "Custom" is chosen, and typed keys would be added to
    // it.
    widget.lineEdit_resolution_dpi->clear();
    // Real key events pass through the field's input limits, which setText() could bypass. For
    // "1a2" the letter is refused and "12" remains; for "10000" the fifth digit is refused and
    // "1000" remains.
    QTest::keyClicks(widget.lineEdit_resolution_dpi, r.typed);
    EXPECT_EQ(widget.lineEdit_resolution_dpi->text().toStdString(), r.shown);
    EXPECT_EQ(widget.get_pdf_export_settings().image_dpi, r.returned);
  }
  // Choosing the custom entry starts from the last preset.
  WidgetPdfExportOptions widget(nullptr, &parent);
  widget.comboBox_resolution->setCurrentIndex(widget.comboBox_resolution->findText("150 dpi"));
  EXPECT_TRUE(widget.lineEdit_resolution_dpi->isHidden());
  widget.comboBox_resolution->setCurrentIndex(widget.comboBox_resolution->findText("Custom"));
  EXPECT_FALSE(widget.lineEdit_resolution_dpi->isHidden());
  EXPECT_EQ(widget.lineEdit_resolution_dpi->text(), "150");
  EXPECT_EQ(widget.get_pdf_export_settings().image_dpi, 150);
  // "Default" reads back as 0, whatever density was chosen before it.
  widget.comboBox_resolution->setCurrentIndex(0);
  EXPECT_TRUE(widget.lineEdit_resolution_dpi->isHidden());
  EXPECT_EQ(widget.get_pdf_export_settings().image_dpi, 0);
}

TEST_F(PdfOptions, TheDataTableChoiceListsTheTablesOfTheSetsTemplates) {
  // selected is the expected index in entries, with 0 standing for "---". titles_enabled is the
  // state of the vertical titles box right after opening, before the choice is changed.
  struct Row {
    const char* name;
    std::vector<std::shared_ptr<EntityTemplate>> images;  // one image per entry, null: no template
    bool with_set;
    std::pair<std::string, std::string> stored;
    QStringList entries;
    int selected;
    bool enabled;
    bool titles_enabled;
  };
  const QStringList all{"---", "Template A - Table a1", "Template A - Table a2", "Template B - Table b1",
                        "Template B - Table b2", "Template C - Table c1"};
  // With a set, templates appear in the order the images first use them, and once each: {b,
  // nullptr, a, b} lists B's tables, then A's. The stored table A/a2 is therefore at index 4,
  // after "---", b1, b2 and a1. Without a set the store's order applies, and C/c1 is at index 5.
  const Row rows[] = {
      {"two templates of two tables", {b, nullptr, a, b}, true, {"", ""},
       {"---", "Template B - Table b1", "Template B - Table b2", "Template A - Table a1", "Template A - Table a2"},
       0, true, false},
      {"the stored table chosen", {b, a}, true, {"A", "a2"},
       {"---", "Template B - Table b1", "Template B - Table b2", "Template A - Table a1", "Template A - Table a2"},
       4, true, true},
      {"a template the images do not use", {a}, true, {"C", "c1"},
       {"---", "Template A - Table a1", "Template A - Table a2"}, 0, true, false},
      {"images without template", {nullptr, nullptr}, true, {"A", "a1"}, {"---"}, 0, false, false},
      // The preferences page: every stored template, the check box left alone.
      {"no image set", {}, false, {"", ""}, all, 0, true, true},
      {"no image set, a stored table", {}, false, {"C", "c1"}, all, 5, true, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    PdfExportSettings stored;
    stored.template_id = r.stored.first;
    stored.table_spec_id = r.stored.second;
    prefs->export_prefs().pdf_settings = stored;
    // Declared before the widget, which receives its address, so the set is still alive when the
    // widget is destroyed.
    ExportImagesSet set = set_of(r.images);
    WidgetPdfExportOptions widget(r.with_set ? &set : nullptr, &parent);
    EXPECT_EQ(items_of(widget.comboBox_tableLayout), r.entries);
    EXPECT_EQ(widget.comboBox_tableLayout->currentIndex(), r.selected);
    EXPECT_EQ(widget.comboBox_tableLayout->isEnabled(), r.enabled);
    EXPECT_EQ(widget.checkBox_verticalColumnTitles->isEnabled(), r.titles_enabled);
    const PdfExportSettings back = widget.get_pdf_export_settings();
    // When the stored table is not offered, as with C/c1 for images that use only A, "---" is
    // selected and both ids read back empty.
    if (r.selected == 0) {
      EXPECT_EQ(back.template_id, "");
      EXPECT_EQ(back.table_spec_id, "");
    } else {
      EXPECT_EQ(back.template_id, r.stored.first);
      EXPECT_EQ(back.table_spec_id, r.stored.second);
    }
    // A disabled list holds nothing but "---", so there is no index 1 to choose.
    if (!r.enabled) continue;
    // Choosing a table offers the vertical titles; "---" takes them away.
    widget.comboBox_tableLayout->setCurrentIndex(1);
    EXPECT_TRUE(widget.checkBox_verticalColumnTitles->isEnabled());
    // This holds for the rows without an image set too: their check box starts enabled at "---",
    // but returning to "---" after a real choice disables it.
    widget.comboBox_tableLayout->setCurrentIndex(0);
    EXPECT_FALSE(widget.checkBox_verticalColumnTitles->isEnabled());
  }
}

TEST_F(PdfOptions, TheInfoButtonShowsTheTitleVariables) {
  WidgetPdfExportOptions widget(nullptr, &parent);
  QString help;
  bool parentless = false;
  // Queued before the click, because the modal window runs inside it. The handler copies what the
  // test needs into local variables, so the checks after the click do not touch the info dialog
  // again.
  answers.then([&](QWidget* w) {
    auto* info = dynamic_cast<Dialog_StringScriptExpr_Info*>(w);
    ASSERT_NE(info, nullptr);
    parentless = info->parentWidget() == nullptr;
    help = info->label()->text();
    // Closes the dialog; without it the mouse click below would not return.
    info->button_box()->buttons().front()->click();
  });
  QTest::mouseClick(widget.button_text_expr_info, Qt::LeftButton);
  EXPECT_EQ(answers.answered(), 1);
  EXPECT_TRUE(parentless);
  for (const char* member : {"image", "folder", "now"}) EXPECT_TRUE(help.contains(member)) << member;
}

TEST_F(PdfOptions, TheDialogsTitleFollowsItsMode) {
  struct Row {
    bool print;
    const char* title;
  };
  for (const Row& r : {Row{false, "PDF export"}, Row{true, "Print options"}}) {
    DialogPdfExport dialog(&parent, nullptr, r.print);
    EXPECT_EQ(dialog.windowTitle().toStdString(), r.title);
    ASSERT_NE(dialog.options(), nullptr);
    // The form is a child of the dialog, so Qt deletes it together with the dialog.
    EXPECT_EQ(dialog.options()->parentWidget(), &dialog);
    EXPECT_NE(dialog.buttonBox->button(QDialogButtonBox::Ok), nullptr);
    EXPECT_NE(dialog.buttonBox->button(QDialogButtonBox::Cancel), nullptr);
  }
}

// Accepting stores only settings that differ from the stored ones; the first
// acceptance differs by the single-precision notes share.
TEST_F(PdfOptions, AcceptingStoresTheOptionsOnlyWhenTheyChanged) {
  struct Row {
    const char* name;
    std::function<void(WidgetPdfExportOptions&)> edit;
    QDialogButtonBox::StandardButton button;
    bool written;
  };
  // The rows depend on their order, because they share the fixture's preferences. The cancelled
  // row must leave nothing behind, the first acceptance stores the rounded notes share, the second
  // then finds equal settings and writes nothing, and the last picks index 2, which is 4 images
  // per page.
  const Row rows[] = {
      {"cancelled", [](WidgetPdfExportOptions& w) { w.checkBox_printTableOfContent->setChecked(true); },
       QDialogButtonBox::Cancel, false},
      {"first acceptance without changes", [](WidgetPdfExportOptions&) {}, QDialogButtonBox::Ok, true},
      {"second acceptance without changes", [](WidgetPdfExportOptions&) {}, QDialogButtonBox::Ok, false},
      {"a changed option", [](WidgetPdfExportOptions& w) { w.comboBox_imagesPerPage->setCurrentIndex(2); },
       QDialogButtonBox::Ok, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // What a write makes of the file is seen by its coming back.
    if (fs_exists(sandbox.file("preferences.cfg"))) {
      ASSERT_TRUE(std::filesystem::remove(sandbox.file("preferences.cfg").to_string()));
    }
    // A new dialog per row starts from the settings that the previous rows left in the
    // preferences.
    DialogPdfExport dialog(&parent, nullptr, false);
    r.edit(*dialog.options());
    dialog.buttonBox->button(r.button)->click();
    EXPECT_EQ(dialog.result(), r.button == QDialogButtonBox::Ok ? QDialog::Accepted : QDialog::Rejected);
    const nlohmann::json pdf = stored_pdf();
    EXPECT_EQ(pdf.is_object(), r.written) << pdf;
  }
  const nlohmann::json pdf = stored_pdf();
  ASSERT_TRUE(pdf.is_object());
  // The fallback values are chosen to fail: a missing count would give 0 instead of 4, and a
  // missing "show-toc" would give true instead of false. The second check also shows that the tick
  // made in the cancelled dialog was not kept.
  EXPECT_EQ(pdf.value("num-images-per-page", 0), 4) << pdf;
  EXPECT_EQ(pdf.value("show-toc", true), false) << pdf;
  EXPECT_EQ(prefs->export_prefs().pdf_settings.num_images_per_page, 4);
}

TEST_F(PdfOptions, AFailedSaveIsShownAndTheDialogStaysAccepted) {
  // A directory where the file goes: every write of it fails, root or not.
  fs_mkdir(sandbox.file("preferences.cfg"));
  ConfigFileRegistry::get_instance().reset();
  (void)ConfigFileRegistry::get_instance().load_all();
  QString shown;
  answers.then([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    shown = box->text();
    box->button(QMessageBox::Ok)->click();
  });
  DialogPdfExport dialog(&parent, nullptr, false);
  // Makes the settings differ from the stored ones, so that accepting tries to save, and gives the
  // checks at the end a value to look for.
  dialog.options()->checkBox_printFolderNotes->setChecked(true);
  dialog.buttonBox->button(QDialogButtonBox::Ok)->click();
  EXPECT_EQ(answers.answered(), 1);
  EXPECT_FALSE(shown.isEmpty());
  // A failed save is reported in a message box but does not turn the result into a rejection, so a
  // caller can still go on with the chosen options.
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(dialog.get_pdf_export_settings().show_folder_notes);
  // The change is kept for this run.
  EXPECT_TRUE(prefs->export_prefs().pdf_settings.show_folder_notes);
}

}  // namespace WidgetPdfExportOptionsTest
