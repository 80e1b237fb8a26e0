/*
 * Runs the progress dialog of a PDF import on real documents and checks which pages end up as
 * bundles in the root folder. Where timing matters, a gated reader wraps the loaded one and holds
 * the worker inside a chosen page load, so that a test can cancel or destroy the dialog at a known
 * moment. Message boxes are clicked by an answerer that is set up before the dialog is shown.
 * Outcomes are compared between the dialog's bundles, the gate's list of loads and the folder's
 * entries.
 */
#include "desktop/pdf/DialogPdfImportProgress.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "GatedPdfReader.h"
#include "PdfImportFixture.h"
#include "base/core/Path.h"
#include "desktop/support/ModalAnswerer.h"
#include "library/storage/DataBundle.h"
#include "media/pdf/PdfReader_Poppler.h"
#include "media/support/TestPdfs.h"
#include "support/QtSpin.h"

namespace DialogPdfImportProgressTest {

class DialogPdfImportProgressTest : public testing::Test, public PdfImportFixture {
 protected:
  // The pages are red, green and blue at indexes 0 to 2, so a bundle's colour tells its page. A
  // failed assertion here keeps the test body from running.
  void SetUp() override { ASSERT_TRUE(reader.load_document(Path(three_colours("doc.pdf"))).ok()); }

  // Shown without exec, so that the only modal widget is an error box.
  static bool run_shown(DialogPdfImportProgress& dialog) {
    dialog.show();
    // Returns false if the dialog is still visible when the wait ends, so callers assert on it
    // before they read results.
    return spin_until([&] { return !dialog.isVisible(); }, 120000);
  }

  static std::vector<std::string> titles(const std::vector<std::shared_ptr<DataBundle>>& bundles) {
    std::vector<std::string> out;
    for (const auto& b : bundles) out.push_back(b->get_title());
    return out;
  }

  // Dialogs and gates use this reader through a pointer or reference; as a fixture member it
  // outlives those made in a test body.
  PdfReader_Poppler reader;
};

TEST_F(DialogPdfImportProgressTest, ImportsThePagesInTheirOrder) {
  // Page indexes count from 0 while titles count from 1: {2, 0} becomes "page 3" and "page 1", in
  // the order given and not sorted.
  DialogPdfImportProgress dialog(&reader, {2, 0}, 50, false, ScaleRatio(), "doc.pdf", root_folder(), nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Importing PDF pages");
  EXPECT_EQ(dialog.findChild<QLabel*>("label_title")->text(), "Importing PDF pages ...");
  // The bar's range is the number of chosen pages, 2, not the 3 pages of the document.
  EXPECT_EQ(dialog.progress_bar()->maximum(), 2);
  EXPECT_EQ(dialog.button_box()->buttons().size(), 1);
  EXPECT_NE(dialog.button_box()->button(QDialogButtonBox::Cancel), nullptr);
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  const auto bundles = dialog.imported_bundles();
  EXPECT_EQ(titles(bundles), (std::vector<std::string>{"doc, page 3", "doc, page 1"}));
  ASSERT_EQ(bundles.size(), 2u);
  EXPECT_EQ(colour_name(jpeg_facts(bundles[0])), "blue");
  EXPECT_EQ(colour_name(jpeg_facts(bundles[1])), "red");
  EXPECT_EQ(dialog.progress_bar()->value(), 2);
}

// Cancel only asks: the page in progress is finished whole, no later page
// starts, and the dialog closes as rejected. The bar shows k when page k starts.
TEST_F(DialogPdfImportProgressTest, CancelBetweenPages) {
  const struct {
    const char* label;
    // With 1, the load of page 0 passes and that of page 1 is held with the bar at 2. After Cancel
    // page 1 is still finished, page 2 is not loaded, and 2 bundles remain.
    int passed;        // loads that pass before the gate holds
    size_t imported;
  } cases[] = {{"while the first page renders", 0, 1}, {"during a later page", 1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const size_t before = root_entries().size();
    // The order of declarations matters: the gate outlives the dialog whose worker reads through
    // it, and the opener goes before the dialog, so a failed assertion that returns early does not
    // leave the dialog waiting for a held worker.
    GatedPdfReader gate(reader, c.passed);
    DialogPdfImportProgress dialog(&gate, {0, 1, 2}, 50, false, ScaleRatio(), "doc.pdf", root_folder(), nullptr);
    GateOpener opener(gate);
    dialog.show();
    gate.wait_until_held();
    // A held load does not prove that the bar has moved already, so its value is waited for.
    ASSERT_TRUE(spin_until([&] { return dialog.progress_bar()->value() == c.passed + 1; }));
    QTest::mouseClick(dialog.button_box()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    // Escape rejects and closes an ordinary QDialog; here it must leave the dialog open while the
    // page is in progress.
    press_key(&dialog, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.cancel_requested());
    EXPECT_TRUE(dialog.isVisible());
    gate.open();
    ASSERT_TRUE(spin_until([&] { return !dialog.isVisible(); }, 120000));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.imported_bundles().size(), c.imported);
    EXPECT_EQ(gate.loads().size(), c.imported);
    EXPECT_EQ(root_entries().size(), before + c.imported);
  }
}

// The worker waits while its error box is open; the failed page leaves
// nothing, and the next page comes in after the box is closed, unless
// Cancel was pressed meanwhile.
TEST_F(DialogPdfImportProgressTest, ErrorBoxes) {
  // Without the fixture's sink, errors come up as message boxes; DestroyedWhileTheWorkerRuns keeps
  // the sink and counts them in errors.
  set_error_sink(nullptr);
  const struct {
    const char* label;
    bool cancel_in_box;
    // Page 7 does not exist in a document of three pages, so its load fails and raises the box.
    // Page 1 is good, and the dialog is accepted although a page failed.
    std::vector<int32_t> loads;
    size_t imported;
    int result;
  } cases[] = {{"closed", false, {7, 1}, 1, QDialog::Accepted}, {"cancelled meanwhile", true, {7}, 0, QDialog::Rejected}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<std::string> before = root_entries();
    // A limit of 1000 lets both loads pass; the gate serves only to record them.
    GatedPdfReader gate(reader, 1000);
    DialogPdfImportProgress dialog(&gate, {7, 1}, 50, false, ScaleRatio(), "doc.pdf", root_folder(), nullptr);
    ModalAnswerer answerer;
    QString shown;
    std::vector<int32_t> loads_while_open;
    answerer.then([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      shown = box->text();
      // Gives a worker that does not wait the time to load page 1, which would then show in
      // loads_while_open.
      QTest::qWait(300);
      loads_while_open = gate.loads();
      EXPECT_EQ(root_entries(), before);
      // click() acts directly on the button, so it works although the open box blocks user input
      // to the dialog.
      if (c.cancel_in_box) dialog.button_box()->button(QDialogButtonBox::Cancel)->click();
      box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->accept();
    });
    ASSERT_TRUE(run_shown(dialog));
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(loads_while_open, std::vector<int32_t>{7});
    EXPECT_EQ(gate.loads(), c.loads);
    EXPECT_EQ(dialog.result(), c.result);
    EXPECT_EQ(dialog.imported_bundles().size(), c.imported);
    EXPECT_EQ(root_entries().size(), before.size() + c.imported);
  }
}

// Pages that draw nothing for their errors are not imported as blank pages:
// one box names them at the end; Yes keeps the pages that rendered, Cancel
// takes them away again, and without any the box only tells.
TEST_F(DialogPdfImportProgressTest, PagesThatDoNotRenderAreNamedAndLeftOut) {
  set_error_sink(nullptr);
  const struct {
    const char* label;
    std::vector<int> damaged;  // 0-based
    QMessageBox::StandardButton answer;
    size_t kept;
    // Names count from 1, so damaged {1, 3} reads "2, 4". Of four pages two rendered: Yes keeps
    // both, Cancel leaves 0.
    QString named;
  } cases[] = {
      {"kept", {1, 3}, QMessageBox::Yes, 2, "2, 4"},
      {"none wanted", {1, 3}, QMessageBox::Cancel, 0, "2, 4"},
      {"none rendered", {0, 1, 2, 3}, QMessageBox::Ok, 0, "1, 2, 3, 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string pdf = (inbox() / (std::string("damaged-") + c.label + ".pdf")).to_string();
    ASSERT_TRUE(write_pdf_with_damaged_pages(pdf, 4, c.damaged));
    PdfReader_Poppler damaged;
    ASSERT_TRUE(damaged.load_document(Path(pdf)).ok());
    const std::vector<std::string> before = root_entries();
    DialogPdfImportProgress dialog(&damaged, {0, 1, 2, 3}, 50, false, ScaleRatio(), "plan.pdf", root_folder(), nullptr);
    ModalAnswerer answerer;
    QString text;
    QMessageBox::StandardButtons buttons;
    answerer.then([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      text = box->text();
      buttons = box->standardButtons();
      ASSERT_NE(box->button(c.answer), nullptr);
      box->button(c.answer)->click();
    });
    ASSERT_TRUE(run_shown(dialog));
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_EQ(text.toStdString(),
              "These pages could not be rendered and were not imported: " + c.named.toStdString() + ".");
    // There is a choice only when some page rendered; with all four damaged, the box has Ok alone.
    EXPECT_EQ(buttons, c.answer == QMessageBox::Ok ? QMessageBox::StandardButtons(QMessageBox::Ok)
                                                   : QMessageBox::Yes | QMessageBox::Cancel);
    EXPECT_EQ(dialog.imported_bundles().size(), c.kept);
    EXPECT_EQ(root_entries().size(), before.size() + c.kept);
  }
}

// A dialog that goes while its worker still runs waits for it, answering
// an error box the worker waits on.
TEST_F(DialogPdfImportProgressTest, DestroyedWhileTheWorkerRuns) {
  GatedPdfReader gate(reader, 0);
  std::vector<VNErrorPtr>* seen = &errors;
  {
    auto dialog = std::make_unique<DialogPdfImportProgress>(&gate, std::vector<int32_t>{7, 0, 1}, 50, false,
                                                            ScaleRatio(), "doc.pdf", root_folder(), nullptr);
    GateOpener opener(gate);
    // The dialog is neither shown nor executed, so this returns only because the worker is started
    // by the constructor.
    gate.wait_until_held();
    gate.open();
    // No event loop runs between open() and here, so the error of page 7 has to be served during
    // destruction. Pages 0 and 1 must not be loaded afterwards.
    dialog.reset();
  }
  EXPECT_EQ(seen->size(), 1u);
  EXPECT_EQ(gate.loads(), std::vector<int32_t>{7});
  EXPECT_EQ(root_entries(), std::vector<std::string>{});
}

}  // namespace DialogPdfImportProgressTest
