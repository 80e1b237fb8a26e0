/*
 * Exercises the PDF import dialog through its widgets, from the preferences that fill the form to
 * the bundles left by OK or a double click. A typical test writes a PDF, builds the dialog on its
 * path, selects pages or edits fields, and reads back widgets, bundles or settings. Thumbnails
 * arrive while events are processed and the page model can be reset meanwhile, so tests that need
 * a settled list first wait for the loading bar to hide. Preferences have to be stored before the
 * dialog is built, since its form is filled from them.
 */
#include "desktop/pdf/DialogPdfImport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTest>

#include "PdfImportFixture.h"
#include "base/core/Path.h"
#include "desktop/pdf/PdfImportDpiChoices.h"
#include "desktop/pdf/PdfImportModel.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/widgets/ScaleEntryWidget.h"
#include "library/storage/DataBundle.h"
#include "media/pdf/VNError_PdfReader_CannotReadPdf.h"
#include "support/QtSpin.h"

namespace DialogPdfImportTest {

// A value off the list falls back to index 3, which is 300 dpi, and is not rounded to a neighbour:
// 601 gives 3 and not 6, the index of 600.
TEST(DpiChoiceIndex, StoredValues) {
  EXPECT_EQ(pdf_import_dpi_choices(), (std::vector<int32_t>{50, 100, 200, 300, 400, 500, 600}));
  const struct {
    int32_t dpi;
    int index;
  } cases[] = {{50, 0}, {200, 2}, {300, 3}, {600, 6}, {250, 3}, {0, 3}, {-100, 3}, {601, 3}};
  for (const auto& c : cases) EXPECT_EQ(dpi_choice_index(c.dpi), c.index) << c.dpi;
}

class DialogPdfImportTest : public testing::Test, public PdfImportFixture {
 protected:
  // Stores a value of the group "user-interface" and reads the preferences again.
  void store(const char* key, const QVariant& value) {
    QSettings().setValue(QString("user-interface/") + key, value);
    // The preferences object holds values it read earlier, so a change made directly in QSettings
    // reaches a dialog only after this reload.
    prefs->load();
  }
  // Asks whether the key exists, which tells a setting that was not written from one written with
  // its default value.
  static bool stored(const char* key) { return QSettings().contains(QString("user-interface/") + key); }

  // Waits until every thumbnail arrived (the loading bar hides then).
  static bool loaded(DialogPdfImport& dialog) {
    // isHidden() is used because a child of a dialog that was not shown is not visible either, yet
    // counts as hidden only once it was hidden explicitly. So the wait also works without show().
    return spin_until([&] { return dialog.loading_bar()->isHidden(); }, 120000);
  }
  static void select(DialogPdfImport& dialog, std::initializer_list<int> rows) {
    // The Select flag adds to what is selected already, so successive calls build up a selection
    // in a chosen order.
    for (int row : rows)
      dialog.page_list()->selectionModel()->select(dialog.model()->index(row, 0), QItemSelectionModel::Select);
  }
  static std::vector<int> selected_rows(DialogPdfImport& dialog) {
    std::vector<int> rows;
    for (const QModelIndex& i : dialog.page_list()->selectionModel()->selectedIndexes()) rows.push_back(i.row());
    // The selection model promises no order by row, so the rows are sorted to compare them with a
    // fixed list.
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  static bool ok_enabled(DialogPdfImport& dialog) {
    return dialog.button_box()->button(QDialogButtonBox::Ok)->isEnabled();
  }
  // Space on the group's check box, as the keyboard toggles it.
  static void toggle(QGroupBox* group) {
    QTest::keyPress(group, Qt::Key_Space);
    // A group box toggles when Space is released, so the press alone would change nothing.
    QTest::keyRelease(group, Qt::Key_Space);
  }
  // Replaces the text by key events instead of setText(), so that the field handles it as typed
  // input, including its validator and the signals for edits.
  static void type_into(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
  }
  static void type_image_side(ScaleEntryWidget* entry, const QString& text) { type_into(entry->image_field(), text); }
};

TEST_F(DialogPdfImportTest, TheFormAndItsTexts) {
  DialogPdfImport dialog(Path(three_colours("doc.pdf")), root_folder(), nullptr);
  EXPECT_EQ(dialog.get_load_error(), nullptr);
  EXPECT_EQ(dialog.windowTitle(), "PDF Import");
  EXPECT_EQ(dialog.page_list()->viewMode(), QListView::IconMode);
  EXPECT_EQ(dialog.page_list()->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_EQ(dialog.resolution_box()->count(), 7);
  EXPECT_EQ(dialog.resolution_box()->itemText(6), "600");
  EXPECT_EQ(dialog.findChild<QGroupBox*>("groupBox_rasterization")->title(), "Rasterization");
  EXPECT_TRUE(dialog.calibration_group()->isCheckable());
  // The loading bar counts thumbnails, one for each of the three pages.
  EXPECT_EQ(dialog.loading_bar()->maximum(), 3);
  EXPECT_TRUE(loaded(dialog));
}

// Unreadable files: the dialog built directly stops after its form; the
// import reports the reader's error and shows no dialog at all.
TEST_F(DialogPdfImportTest, UnreadableFiles) {
  const std::string good = three_colours("good.pdf");
  const std::string bytes = read_test_file(good);
  // A third of the file loses its end, where a PDF keeps the trailer that leads to its objects.
  ASSERT_TRUE(write_test_file((inbox() / "truncated.pdf").to_string(), bytes.substr(0, bytes.size() / 3)));
  ASSERT_TRUE(write_test_file((inbox() / "text.pdf").to_string(), "just some text, no PDF at all\n"));
  ASSERT_TRUE(encrypt_test_pdf(good, (inbox() / "locked.pdf").to_string(), "secret"));
  // Well formed as far as its objects go, but with a page count of 0: a document without pages is
  // refused with the same error type as an unreadable one.
  ASSERT_TRUE(write_test_file((inbox() / "empty.pdf").to_string(),
                              "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                              "2 0 obj << /Type /Pages /Kids [] /Count 0 >> endobj\n"
                              "trailer << /Root 1 0 R >>\n%%EOF\n"));
  // No file is written for "missing.pdf", which covers a path that does not exist.
  const char* names[] = {"truncated.pdf", "text.pdf", "locked.pdf", "missing.pdf", "empty.pdf"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::string path = (inbox() / name).to_string();
    ModalAnswerer answerer;
    // Only a safeguard: if a dialog did appear, it would be rejected so that the test goes on, and
    // the count of 0 below would then fail.
    answerer.then([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    auto result = DialogPdfImport::import_pdf(nullptr, path, root_folder());
    // Lets a dialog or box that was only queued appear before the answers are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(answerer.answered(), 0);
    ASSERT_FALSE(result.ok());
    EXPECT_NE(dynamic_cast<const VNError_PdfReader_CannotReadPdf*>(result.get_error().get()), nullptr);
    EXPECT_EQ(root_entries(), std::vector<std::string>{});
    // For the document without pages only import_pdf() is checked, not a dialog built directly.
    if (std::string(name) == "empty.pdf") continue;
    DialogPdfImport dialog(Path(path), root_folder(), nullptr);
    EXPECT_NE(dialog.get_load_error(), nullptr);
    EXPECT_EQ(dialog.model(), nullptr);
    // The title is still the form's raw one, which shows that the set-up stopped before the texts
    // were filled in.
    EXPECT_EQ(dialog.windowTitle(), "DialogPdfImport");
    // Must do nothing when there is no model, instead of using the null pointer.
    dialog.import_selected_pages();
    EXPECT_TRUE(dialog.imported_bundles.empty());
  }
}

TEST_F(DialogPdfImportTest, StoredSettings) {
  const std::string path = three_colours("doc.pdf");
  const struct {
    const char* label;
    const char* key;
    QVariant value;
    QString dpi;
    // A stored width of 200 gives 200 / 5 = 40. The 25 in the other cases belongs to a width of
    // 125, which also replaces 0 and negative widths.
    int step;  // the list's scroll step: a fifth of the thumbnail width
    bool calibrate;
  } cases[] = {
      {"nothing stored", nullptr, QVariant(), "300", 25, true},
      {"a resolution off the list", "pdf-import-dpi", 250, "300", 25, true},
      {"a resolution of 0", "pdf-import-dpi", 0, "300", 25, true},
      {"600 dpi", "pdf-import-dpi", 600, "600", 25, true},
      {"a thumbnail width of 0", "pdf-import-thumbnail-width", 0, "300", 25, true},
      {"a negative thumbnail width", "pdf-import-thumbnail-width", -40, "300", 25, true},
      {"a thumbnail width of 200", "pdf-import-thumbnail-width", 200, "300", 40, true},
      {"no calibration", "pdf-import-calibrate-to-page-size", false, "300", 25, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Removes the key of the case before; store() then reloads the preferences, so a case sees its
    // own value alone.
    QSettings().clear();
    if (c.key) store(c.key, c.value);
    DialogPdfImport dialog(Path(path), root_folder(), nullptr);
    EXPECT_EQ(dialog.resolution_box()->currentText(), c.dpi);
    EXPECT_EQ(dialog.page_list()->verticalScrollBar()->singleStep(), c.step);
    EXPECT_EQ(dialog.calibration_group()->isChecked(), c.calibrate);
  }
}

// OK needs at least one selected page and, while calibration is checked, a valid scale. The steps
// below change one condition at a time.
TEST_F(DialogPdfImportTest, TheOkButton) {
  const std::string one = pdf("one.pdf", {{kA4Width, kA4Height, TestPdfContent::Red}});
  {
    SCOPED_TRACE("one page");
    // Calibration is on by default; storing false makes the toggle below switch it on.
    store("pdf-import-calibrate-to-page-size", false);
    DialogPdfImport dialog(Path(one), root_folder(), nullptr);
    // The only page of a document is selected from the start, whereas with several pages nothing
    // is, and OK stays disabled until a page is picked.
    EXPECT_EQ(selected_rows(dialog), std::vector<int>{0});
    EXPECT_TRUE(ok_enabled(dialog));
    // Calibration with the valid 1 : 1 shown at first keeps OK.
    toggle(dialog.calibration_group());
    EXPECT_TRUE(dialog.calibration_group()->isChecked());
    EXPECT_TRUE(ok_enabled(dialog));
  }
  SCOPED_TRACE("several pages");
  store("pdf-import-calibrate-to-page-size", false);
  DialogPdfImport dialog(Path(three_colours("three.pdf")), root_folder(), nullptr);
  dialog.show();
  EXPECT_FALSE(ok_enabled(dialog));
  select(dialog, {1});
  EXPECT_TRUE(ok_enabled(dialog));
  // The fields take input only while the group is checked.
  toggle(dialog.calibration_group());
  EXPECT_TRUE(ok_enabled(dialog));
  type_into(dialog.scale_entry()->real_field(), "abc");
  EXPECT_FALSE(dialog.scale_entry()->is_valid());
  EXPECT_FALSE(ok_enabled(dialog));
  toggle(dialog.calibration_group());
  EXPECT_TRUE(ok_enabled(dialog));  // the scale counts only with calibration
  // The invalid text is still in the field, so checking the group again disables OK without any
  // new input.
  toggle(dialog.calibration_group());
  EXPECT_FALSE(ok_enabled(dialog));
  type_into(dialog.scale_entry()->real_field(), "50");
  EXPECT_TRUE(ok_enabled(dialog));
  // A valid scale does not make up for an empty selection.
  dialog.page_list()->selectionModel()->clearSelection();
  EXPECT_FALSE(ok_enabled(dialog));
}

TEST_F(DialogPdfImportTest, OutputResolution) {
  DialogPdfImport dialog(Path(pdf("mixed.pdf", {{kA4Width, kA4Height}, {kLetterWidth, kLetterHeight}})),
                         root_folder(), nullptr);
  ASSERT_TRUE(loaded(dialog));
  const struct {
    const char* label;
    std::vector<int> rows;
    int dpi;
    // Megapixels are rounded up to a tenth: Letter at 100 dpi is 850 x 1100 = 935000 pixels and
    // shows as 1.0, and at 300 dpi 2550 x 3300 = 8.415 million shows as 8.5. Pages of different
    // size give a range from smallest to largest.
    const char* text;
  } cases[] = {
      {"nothing selected", {}, 300, "---"},
      {"A4 at 300 dpi", {0}, 300, "8.7 MP"},
      {"A4 and Letter at 300 dpi", {0, 1}, 300, "8.5-8.7 MP"},
      {"A4 at 50 dpi", {0}, 50, "0.3 MP"},
      {"A4 at 600 dpi", {0}, 600, "34.8 MP"},
      {"Letter at 100 dpi", {1}, 100, "1.0 MP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    dialog.page_list()->selectionModel()->clearSelection();
    // The resolution is set before the pages are selected, so here the label is refreshed by the
    // selection; the block after the loop changes the resolution under a standing selection.
    dialog.resolution_box()->setCurrentIndex(dpi_choice_index(c.dpi));
    for (int row : c.rows) select(dialog, {row});
    EXPECT_EQ(dialog.output_resolution_label()->text(), c.text);
  }
  // A new resolution shows at once.
  dialog.page_list()->selectionModel()->clearSelection();
  dialog.resolution_box()->setCurrentIndex(dpi_choice_index(300));
  select(dialog, {0});
  EXPECT_EQ(dialog.output_resolution_label()->text(), "8.7 MP");
  dialog.resolution_box()->setCurrentIndex(dpi_choice_index(600));
  EXPECT_EQ(dialog.output_resolution_label()->text(), "34.8 MP");
}

// A model reset clears the selection of a view, so the dialog has to remember the chosen pages
// itself and select them again.
TEST_F(DialogPdfImportTest, TheSelectionSurvivesModelResets) {
  // One Letter page is followed by 40 A4 pages, which makes 41 rows; rows 2 and 30 used below are
  // both A4.
  std::vector<TestPdfPage> pages{{kLetterWidth, kLetterHeight}};
  for (int i = 0; i < 40; ++i) pages.push_back({kA4Width, kA4Height});
  DialogPdfImport dialog(Path(pdf("long.pdf", pages)), root_folder(), nullptr);
  int resets = 0;
  // OK pressed right after a reset, before the choice is put back in the
  // view, imports the chosen pages all the same (it imported none).
  std::vector<std::vector<int32_t>> chosen_at_reset;
  // Resets that come before the selection is made are counted but not recorded, as no pages are
  // chosen then.
  bool selected = false;
  QObject::connect(dialog.model(), &QAbstractItemModel::modelReset, [&] {
    ++resets;
    // Called from inside the reset signal, the moment at which the view's own selection may be
    // empty.
    if (selected) chosen_at_reset.push_back(dialog.chosen_pages());
  });
  select(dialog, {2, 30});
  selected = true;
  ASSERT_TRUE(loaded(dialog));
  // Runs what is still queued, so that the choice is back in the view before its rows are read.
  QCoreApplication::processEvents();
  // Without a reset the checks below would pass and prove nothing; the same holds for an empty
  // chosen_at_reset.
  ASSERT_GT(resets, 0);
  EXPECT_EQ(selected_rows(dialog), (std::vector<int>{2, 30}));
  EXPECT_TRUE(ok_enabled(dialog));
  ASSERT_FALSE(chosen_at_reset.empty());
  for (const std::vector<int32_t>& chosen : chosen_at_reset) {
    std::vector<int32_t> sorted = chosen;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int32_t>{2, 30}));
  }
}

// OK writes the preferences when the resolution or the calibration
// changed, and nothing when neither did.
TEST_F(DialogPdfImportTest, OkStoresChangedSettingsOnly) {
  const std::string one = pdf("one.pdf", {{kA4Width, kA4Height, TestPdfContent::Red}});
  const struct {
    const char* label;
    int dpi;
    bool calibrate;
    // Both keys are written together: changing only the resolution to 50 also stores the
    // calibration, still true. 300 dpi with calibration is what a dialog shows on cleared
    // settings, so it counts as unchanged.
    bool written;
  } cases[] = {{"unchanged", 300, true, false}, {"another resolution", 50, true, true},
               {"no calibration", 300, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    QSettings().clear();
    prefs->load();
    DialogPdfImport dialog(Path(one), root_folder(), nullptr);
    dialog.resolution_box()->setCurrentIndex(dpi_choice_index(c.dpi));
    if (!c.calibrate) toggle(dialog.calibration_group());
    // No page is selected by hand, since a single page is selected already. The import is over
    // when the click returns, so result and bundles can be read at once.
    QTest::mouseClick(dialog.button_box()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.imported_bundles.size(), 1u);
    EXPECT_EQ(stored("pdf-import-dpi"), c.written);
    EXPECT_EQ(stored("pdf-import-calibrate-to-page-size"), c.written);
    if (c.written) {
      EXPECT_EQ(QSettings().value("user-interface/pdf-import-dpi").toInt(), c.dpi);
      EXPECT_EQ(QSettings().value("user-interface/pdf-import-calibrate-to-page-size").toBool(), c.calibrate);
    }
  }
}

TEST_F(DialogPdfImportTest, ADoubleClickImportsThatPage) {
  DialogPdfImport dialog(Path(three_colours("doc.pdf")), root_folder(), nullptr);
  dialog.show();
  // The tile's position is taken only after loading, since a model reset could still change the
  // layout under the clicks.
  ASSERT_TRUE(loaded(dialog));
  dialog.resolution_box()->setCurrentIndex(dpi_choice_index(50));
  QListView* list = dialog.page_list();
  const QRect tile = list->visualRect(dialog.model()->index(1, 0));
  ASSERT_TRUE(tile.isValid());
  // QTest's double click is the second click's event alone.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, tile.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, tile.center());
  // The double click alone must import the page and close the dialog; OK is not pressed.
  ASSERT_TRUE(spin_until([&] { return !dialog.isVisible(); }, 30000));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(dialog.imported_bundles.size(), 1u);
  EXPECT_EQ(dialog.imported_bundles[0]->get_title(), "doc, page 2");
  EXPECT_EQ(colour_name(jpeg_facts(dialog.imported_bundles[0])), "green");
}

// With two pages selected there is something to import, so the empty folder shows that Cancel
// discards it. No preference is written either.
TEST_F(DialogPdfImportTest, CancelImportsNothing) {
  DialogPdfImport dialog(Path(three_colours("doc.pdf")), root_folder(), nullptr);
  select(dialog, {0, 1});
  QTest::mouseClick(dialog.button_box()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_TRUE(dialog.imported_bundles.empty());
  EXPECT_EQ(root_entries(), std::vector<std::string>{});
  EXPECT_FALSE(stored("pdf-import-dpi"));
}

// Pages 3 and 1 of "Plans.PDF" at 300 dpi, calibrated 1 : 100, in the
// order they were chosen.
TEST_F(DialogPdfImportTest, ThePlansExample) {
  DialogPdfImport dialog(Path(three_colours("Plans.PDF")), root_folder(), nullptr);
  // Two calls, so that page 3 is chosen before page 1; the bundles must come in this order and not
  // in that of the document.
  select(dialog, {2});
  select(dialog, {0});
  dialog.resolution_box()->setCurrentIndex(dpi_choice_index(300));
  // Toggled only when unchecked, because the scale fields take input only while the group is
  // checked and a blind toggle could switch it off.
  if (!dialog.calibration_group()->isChecked()) toggle(dialog.calibration_group());
  type_image_side(dialog.scale_entry(), "1");
  type_into(dialog.scale_entry()->real_field(), "100");
  ASSERT_TRUE(ok_enabled(dialog));
  QTest::mouseClick(dialog.button_box()->button(QDialogButtonBox::Ok), Qt::LeftButton);
  ASSERT_EQ(dialog.imported_bundles.size(), 2u);
  // The extension is cut from the title although it is in capitals.
  const char* titles[] = {"Plans, page 3", "Plans, page 1"};
  const char* colours[] = {"blue", "red"};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(titles[i]);
    const auto& bundle = dialog.imported_bundles[i];
    EXPECT_EQ(bundle->get_title(), titles[i]);
    const JpegFacts facts = jpeg_facts(bundle);
    // The pixel size fits a page of 595 x 842 points: 595 / 72 x 300 = 2479.2 and 842 / 72 x 300 =
    // 3508.3, without the fractions.
    EXPECT_EQ(facts.width, 2479);
    EXPECT_EQ(facts.height, 3508);
    EXPECT_EQ(colour_name(facts), colours[i]);
    const nlohmann::json background = annotation(bundle).value("background", nlohmann::json::object());
    // A missing key reads as 0.0, so the check fails and prints the JSON instead of throwing.
    EXPECT_EQ(background.value("implicit-resolution-dpi", 0.0), 300.0) << background.dump();
    // The numerator is the real side of the scale: 1 on the image stands for 100.
    EXPECT_EQ(background.value("scale-numerator", 0.0), 100.0) << background.dump();
  }
}

// Closing the dialog while thumbnails render stops their thread before
// the reader goes (the sanitizer build sees any use after that).
TEST_F(DialogPdfImportTest, ClosedWhileThumbnailsRender) {
  // With 120 pages rendering is still under way when the dialog goes, which the check of the
  // loading bar confirms in each of the three rounds.
  const std::string path = pdf("long.pdf", uniform_pages(120, kA4Width, kA4Height, TestPdfContent::Red));
  for (int i = 0; i < 3; ++i) {
    auto dialog = std::make_unique<DialogPdfImport>(Path(path), root_folder(), nullptr);
    dialog->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog->loading_bar()->isHidden());
    dialog.reset();
  }
}

}  // namespace DialogPdfImportTest
