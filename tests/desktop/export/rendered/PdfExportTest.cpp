// The PDF report runner over a scratch library, on the X display with GL, with the real desktop
// preferences in a settings sandbox, the fonts directory of its directories
// and the off-screen back end; reports read with qpdf, pdfinfo and
// pdftotext. Also the report group that printing uses.

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/files/FileIO.h"
#include "base/files/StagedDirectory.h"
#include "base/platform/MallocTuning.h"
#include "desktop/export/DialogPdfExport.h"
#include "desktop/export/PdfFonts.h"
#include "desktop/export/PdfExport.h"
#include "desktop/exportoptions/WidgetPdfExportOptions.h"
#include "desktop/fileio/ExportOperations.h"
#include "desktop/graphics/OpenGLBackend_Qt.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/ProgressCancel.h"
#include "library/export/ExportImagesSet.h"
#include "library/export/VNError_CannotGeneratePdf.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/storage/CachedRenderSpec.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/ScratchLibrary.h"
#include "library/support/SettingsSandbox.h"
#include "render/background/RenderSpec.h"
#include "support/FsScratch.h"
#include "support/ShellCommand.h"

namespace PdfExportTest {

using Entities = std::vector<std::shared_ptr<DataEntity>>;

std::string resource(const std::string& name) {
  QFile file(QString::fromStdString(":/fonts/" + name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll().toStdString();
}

// What a reader prints about path; "" when it fails.
std::string read_with(const std::string& tool, const Path& path) {
  const auto [status, out] = run_shell_command(tool + " '" + path.to_string() + "' 2>&1");
  return status == 0 ? out : "";
}

int page_count(const Path& pdf) {
  std::smatch m;
  const std::string info = read_with("pdfinfo", pdf);
  return std::regex_search(info, m, std::regex("Pages: +([0-9]+)")) ? std::stoi(m[1]) : -1;
}

// Every error of the chain, outermost first.
std::string full_chain(const VNErrorPtr& error) {
  std::string text;
  std::function<void(const VNErrorPtr&)> add = [&](const VNErrorPtr& e) {
    if (!e) return;
    text += e->get_full_message() + "\n";
    for (const VNErrorPtr& cause : e->causes) add(cause);
  };
  add(error);
  return text;
}

// Sets up the options dialog (with edit) and confirms or cancels it.
ModalAnswerer::Answer pdf_options(std::function<void(WidgetPdfExportOptions&)> edit, bool confirm = true) {
  return [edit, confirm](QWidget* w) {
    auto* dialog = qobject_cast<DialogPdfExport*>(w);
    ASSERT_NE(dialog, nullptr);
    if (edit) edit(*dialog->options());
    dialog->buttonBox->button(confirm ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
  };
}

// Small renders: a custom density of 20 dpi.
void low_density(WidgetPdfExportOptions& w) {
  w.comboBox_resolution->setCurrentIndex(1);
  w.lineEdit_resolution_dpi->setText("20");
}

class PdfExport : public testing::Test {
 public:
  void SetUp() override {
    const QString config = QString::fromStdString((sandbox.home() / ".config").to_string());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
    QSettings().clear();
    ASSERT_TRUE(ConfigFileRegistry::get_instance().load_all().ok());
    prefs = std::make_shared<AppPreferences_Qt>();
    AppPreferences_Qt::install(prefs);
    RenderSpec::install_as_default();
    site = ProjectFolder::create(scratch / "site", "Baustelle").value();
  }
  void TearDown() override {
    ExportOperations::uninstall_all();
    CachedRenderSpec::set_default_factory(nullptr);
    AppPreferences_Qt::install(nullptr);
  }

  std::shared_ptr<DataBundle> canvas(const std::string& title, const std::shared_ptr<ProjectFolder>& in = nullptr) {
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = in ? in : site;
    auto made = logic.create_canvas(title);
    EXPECT_TRUE(made.ok());
    return made.ok() ? made.value() : nullptr;
  }
  // The "pdf" member stored in "preferences.cfg"; null when none.
  nlohmann::json stored_pdf() {
    if (!fs_exists(sandbox.file("preferences.cfg"))) return nullptr;
    const nlohmann::json file = nlohmann::json::parse(decoded_file_text(sandbox.file("preferences.cfg")));
    const nlohmann::json::json_pointer at("/preferences/export/pdf");
    return file.contains(at) ? file[at] : nlohmann::json();
  }
  Path fonts() { return Path(sandbox.directories().get_fonts_directory()); }
  Path target(const std::string& name) const { return out / name; }
  // The set of the entities.
  static ExportImagesSet set_of(const Entities& entities) {
    ExportImagesSet set;
    for (const auto& e : entities) EXPECT_EQ(set.list_entities_for_export(e), nullptr);
    return set;
  }

  SettingsSandbox sandbox;
  ScopedEnglishTexts texts;
  ScratchLibrary scratch;
  FsScratchDir out;  // the targets
  std::shared_ptr<AppPreferences_Qt> prefs;
  std::shared_ptr<ProjectFolder> site;
  QWidget parent;
  int releases = 0;  // of the memory malloc holds free
  MallocTuning::ScopedRelease counted_releases{[this] { ++releases; }};
};

TEST_F(PdfExport, CancellingWritesNothing) {
  struct Row {
    const char* name;
    bool confirm;
    bool cancel_file_dialog;
    bool stored;
  };
  const Row rows[] = {{"options dialog cancelled", false, false, false},
                      {"file dialog cancelled", true, true, true}};
  Entities selection{canvas("Bad"), canvas("Flur")};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ModalAnswerer answers;
    answers.then(pdf_options([](WidgetPdfExportOptions& w) { w.checkBox_printTableOfContent->setChecked(true); },
                             r.confirm));
    SeenFileDialog seen;
    if (r.cancel_file_dialog) answers.then_cancel_file_dialog(&seen);
    VNResult<void> result = export_pdf_with_dialog(&parent, selection);
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(answers.answered(), r.cancel_file_dialog ? 2 : 1);
    EXPECT_EQ(answers.pending(), 0);
    if (r.cancel_file_dialog) {
      EXPECT_EQ(seen.name_field.toStdString(), "Baustelle.pdf");
      EXPECT_TRUE(seen.filters.join(";").contains("pdf")) << seen.filters.join(";").toStdString();
    }
    // The accepted options are the new defaults, whatever came after.
    const nlohmann::json pdf = stored_pdf();
    EXPECT_EQ(pdf.is_object(), r.stored) << pdf;
    if (r.stored) {
      EXPECT_EQ(pdf.value("show-toc", false), true) << pdf;
    }
    // The fonts are made ready only past the file dialog.
    EXPECT_FALSE(fs_exists(fonts() / "Roboto-Regular.ttf"));
    EXPECT_TRUE(std::filesystem::is_empty(out.path().to_string()));
  }
}

// Cancelled in its progress window after its first picture, once all are
// rendered or while the document is written, the report writes nothing: an
// earlier report of that name stays as it was, no temporary is left beside
// it, and a message says that it was cancelled.
TEST_F(PdfExport, ACancelledReportKeepsTheEarlierFile) {
  const struct {
    const char* name;
    int done;  // the bar when Cancel is clicked: the pictures rendered, then per cent written
  } rows[] = {{"after the first picture", 1}, {"with the pages still to come", 3}, {"while it is written", 4}};
  Entities selection{canvas("Bad"), canvas("Flur"), canvas("Keller")};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    fs_write_text(target("report.pdf"), "earlier report");
    ModalAnswerer answers;
    answers.then(pdf_options(low_density));
    answers.then_save_name(QString::fromStdString(target("report.pdf").to_string()));
    // The save dialog's own question before the earlier report is replaced.
    answers.then([](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      box->button(QMessageBox::Yes)->click();
    });
    QString said;
    answers.then([&said](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      said = box->text();
      box->button(QMessageBox::Ok)->click();
    });
    ProgressCancel cancel(r.done);
    releases = 0;
    VNResult<void> result = export_pdf_with_dialog(&parent, selection);
    EXPECT_TRUE(result.ok()) << full_chain(result.get_error());
    EXPECT_TRUE(cancel.clicked());
    // A cancelled report gives its memory back too.
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(answers.answered(), 4);
    EXPECT_EQ(said.toStdString(), "The export was cancelled.");
    EXPECT_EQ(fs_read_text(target("report.pdf")), "earlier report");
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out.path().to_string())) {
      (void)entry;
      ++files;
    }
    EXPECT_EQ(files, 1u);
  }
}

TEST_F(PdfExport, AnEntryThatCannotBeListedIsTheOnlyCause) {
  auto gone = ProjectFolder::create(site->get_path() / "gone", "Gone").value();
  Entities selection{canvas("Bad"), gone, canvas("Flur")};
  ASSERT_TRUE(StagedDirectory::remove_tree(gone->get_path()).ok());
  ExportImagesSet alone;
  const VNErrorPtr listing = alone.list_entities_for_export(gone);
  ASSERT_NE(listing, nullptr);
  ModalAnswerer answers;
  VNResult<void> result = export_pdf_with_dialog(&parent, selection);
  ASSERT_FALSE(result.ok());
  EXPECT_NE(dynamic_cast<const VNError_CannotGeneratePdf*>(result.get_error().get()), nullptr);
  ASSERT_EQ(result.get_error()->causes.size(), 1u);
  EXPECT_EQ(result.get_error()->causes[0]->get_full_message(), listing->get_full_message());
  // No dialog opened.
  EXPECT_EQ(answers.answered(), 0);
}

// Four images per page with a table of contents, against one per page.
TEST_F(PdfExport, AReportIsWrittenWithTheConfirmedOptions) {
  struct Row {
    const char* name;
    int per_page_index;  // in the images-per-page list
    int per_page;
  };
  const Row rows[] = {{"four per page", 2, 4}, {"one per page", 0, 1}};
  Entities selection{site};
  for (const char* title : {"Bad", "Flur", "Küche", "Keller", "Dach"}) canvas(title);
  std::vector<int> pages;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const Path pdf = target(std::string("report-") + std::to_string(r.per_page) + ".pdf");
    ModalAnswerer answers;
    answers.then(pdf_options([&](WidgetPdfExportOptions& w) {
      low_density(w);
      w.comboBox_imagesPerPage->setCurrentIndex(r.per_page_index);
      w.checkBox_printTableOfContent->setChecked(true);
    }));
    answers.then_save_name(QString::fromStdString(pdf.to_string()));
    releases = 0;
    VNResult<void> result = export_pdf_with_dialog(&parent, selection);
    ASSERT_TRUE(result.ok()) << full_chain(result.get_error());
    EXPECT_EQ(answers.pending(), 0);
    // The memory the report used goes back once, at its end.
    EXPECT_EQ(releases, 1);
    EXPECT_NE(read_with("qpdf --check", pdf), "");
    pages.push_back(page_count(pdf));
    const std::string text = run_shell_command("pdftotext -layout '" + pdf.to_string() + "' - 2>/dev/null").second;
    for (const char* title : {"Bad", "Flur", "Küche", "Keller", "Dach"})
      EXPECT_NE(text.find(title), std::string::npos) << title << "\n" << text;
    const nlohmann::json stored = stored_pdf();
    EXPECT_EQ(stored.value("num-images-per-page", 0), r.per_page) << stored;
    EXPECT_EQ(stored.value("show-toc", false), true) << stored;
    EXPECT_EQ(stored.value("image-dpi", 0), 20) << stored;
  }
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_GT(pages[0], 2);
  // Five pictures on two pages against five pages; the front matter is the same.
  EXPECT_EQ(pages[1] - pages[0], 5 - 2);
  for (const char* font : {"FreeSans.ttf", "Roboto-Regular.ttf", "Roboto-Bold.ttf"})
    EXPECT_EQ(fs_read_text(fonts() / font), resource(font)) << font;
}

TEST_F(PdfExport, FailuresAreReportedAndWriteNothing) {
  struct Row {
    const char* name;
    std::function<void(PdfExport&)> before;
    std::function<Entities(PdfExport&)> selection;
    std::string target;  // relative to the scratch directory
    bool ok;
    const char* in_chain;  // a part of the error chain; "" any
    int releases;          // of the memory, once the writer ran
  };
  const Row rows[] = {
      {"a selection without images", [](PdfExport&) {}, [](PdfExport&) { return Entities{}; }, "empty.pdf", false,
       "does not contain any images", 0},
      {"a target directory that does not exist", [](PdfExport&) {},
       [](PdfExport& t) { return Entities{t.canvas("Bad")}; }, "nowhere/report.pdf", false, "", 1},
      // Unwritable for root too: the directory is a file.
      {"a target directory that is a file", [](PdfExport& t) { fs_write_text(t.target("plain"), "x"); },
       [](PdfExport& t) { return Entities{t.canvas("Bad")}; }, "plain/report.pdf", false, "", 1},
      // The copies cannot be made: the writer's font error.
      {"a fonts directory that is a file",
       [](PdfExport& t) {
         std::filesystem::remove_all(t.fonts().to_string());
         fs_write_text(t.fonts(), "not a directory");
       },
       [](PdfExport& t) { return Entities{t.canvas("Bad")}; }, "report.pdf", false, "LibHARU", 1},
      {"a damaged font is replaced",
       [](PdfExport& t) {
         std::filesystem::remove_all(t.fonts().to_string());
         fs_mkdir(t.fonts());
         fs_write_text(t.fonts() / "Roboto-Regular.ttf", resource("Roboto-Regular.ttf").substr(0, 200));
         fs_write_text(t.fonts() / "Roboto-Bold.ttf", "");
       },
       [](PdfExport& t) { return Entities{t.canvas("Bad")}; }, "report.pdf", true, "", 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    r.before(*this);
    const Entities selection = r.selection(*this);
    const Path pdf = target(r.target);
    ModalAnswerer answers;
    answers.then(pdf_options(low_density));
    answers.then_save_name(QString::fromStdString(pdf.to_string()));
    releases = 0;
    VNResult<void> result = export_pdf_with_dialog(&parent, selection);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(result.ok(), r.ok) << (result.ok() ? "" : full_chain(result.get_error()));
    EXPECT_EQ(releases, r.releases);
    if (r.ok) {
      EXPECT_NE(read_with("qpdf --check", pdf), "");
      for (const char* font : {"Roboto-Regular.ttf", "Roboto-Bold.ttf"})
        EXPECT_EQ(fs_read_text(fonts() / font), resource(font)) << font;
      continue;
    }
    EXPECT_FALSE(fs_exists(pdf));
    ASSERT_NE(dynamic_cast<const VNError_CannotGeneratePdf*>(result.get_error().get()), nullptr);
    EXPECT_NE(full_chain(result.get_error()).find(r.in_chain), std::string::npos) << full_chain(result.get_error());
  }
}

// The custom paper is the page; every other choice its standard size.
TEST_F(PdfExport, ThePaperOfTheSettingsIsThePage) {
  struct Row {
    const char* name;
    std::function<void(PdfExportSettings&)> paper;
    const char* page;  // pdfinfo's page size
  };
  const Row rows[] = {
      {"custom", [](PdfExportSettings& s) { s.set_custom_paper_size(300, 500); }, "300 x 500 pts"},
      {"A3", [](PdfExportSettings& s) { s.paper_size = PdfPaperSize::a3; }, "842 x 1191 pts"},
      {"letter", [](PdfExportSettings& s) { s.paper_size = PdfPaperSize::letter; }, "612 x 792 pts"},
  };
  const ExportImagesSet set = set_of({canvas("Bad")});
  VNResult<std::string> directory = std::string();
  {
    ExportOperations::uninstall_all();
    install_report_export();
    directory = ExportOperations::report_export()->load_pdf_fonts();
    ASSERT_TRUE(directory.ok());
  }
  auto backend = std::make_shared<OpenGLBackend_Qt>();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    PdfExportSettings settings;
    settings.image_dpi = 20;
    settings.page_orientation = PdfPageOrientation::portrait;
    r.paper(settings);
    const Path pdf = target(std::string(r.name) + ".pdf");
    VNResult<void> written = generate_pdf_file(pdf, set, settings, backend, directory.value());
    ASSERT_TRUE(written.ok()) << full_chain(written.get_error());
    const std::string info = read_with("pdfinfo", pdf);
    EXPECT_NE(info.find(r.page), std::string::npos) << info;
  }
}

// The back end that counts its renders.
class CountingBackend : public OpenGLBackend_Qt {
 public:
  VNErrorPtr beginRendering() override {
    ++renders;
    return OpenGLBackend_Qt::beginRendering();
  }
  int renders = 0;
};

// The pictures of an equal report come from the renders cached beside their spec.
TEST_F(PdfExport, ARepeatedEqualReportRendersNothing) {
  const ExportImagesSet set = set_of({canvas("Bad"), canvas("Flur")});
  VNResult<std::string> fonts = load_pdf_fonts();
  ASSERT_TRUE(fonts.ok());
  PdfExportSettings settings;
  settings.image_dpi = 20;
  auto backend = std::make_shared<CountingBackend>();
  ASSERT_TRUE(generate_pdf_file(target("first.pdf"), set, settings, backend, fonts.value()).ok());
  EXPECT_EQ(backend->renders, 2);
  ASSERT_TRUE(generate_pdf_file(target("second.pdf"), set, settings, backend, fonts.value()).ok());
  EXPECT_EQ(backend->renders, 2);
  EXPECT_EQ(page_count(target("second.pdf")), page_count(target("first.pdf")));
}

TEST_F(PdfExport, ThePrintGroupIsInstalled) {
  ExportOperations::uninstall_all();
  EXPECT_EQ(ExportOperations::report_export(), nullptr);
  install_report_export();
  const ExportOperations::ReportExport* report = ExportOperations::report_export();
  ASSERT_NE(report, nullptr);
  struct Row {
    const char* name;
    std::function<void(PdfExportSettings&)> paper;
    std::pair<double, double> points;
  };
  const Row rows[] = {
      {"A4", [](PdfExportSettings&) {}, {595, 842}},
      {"A1", [](PdfExportSettings& s) { s.paper_size = PdfPaperSize::a1; }, {1684, 2384}},
      {"legal", [](PdfExportSettings& s) { s.paper_size = PdfPaperSize::legal; }, {612, 1008}},
      // The report's page is the custom paper, so the printer's page must be too.
      {"custom", [](PdfExportSettings& s) { s.set_custom_paper_size(300, 500); }, {300, 500}},
      {"landscape A4 is the same paper",
       [](PdfExportSettings& s) { s.page_orientation = PdfPageOrientation::landscape; }, {595, 842}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    PdfExportSettings settings;
    r.paper(settings);
    EXPECT_EQ(report->paper_size_in_points(settings), r.points);
  }

  // The options in print mode: cancelled gives none, accepted the shown options.
  ExportImagesSet set = set_of({canvas("Bad")});
  for (bool confirm : {false, true}) {
    SCOPED_TRACE(confirm);
    ModalAnswerer answers;
    QString title;
    answers.then([&](QWidget* w) {
      title = w->windowTitle();
      pdf_options([](WidgetPdfExportOptions& o) { o.comboBox_imagesPerPage->setCurrentIndex(3); }, confirm)(w);
    });
    VNResult<std::optional<PdfExportSettings>> options = report->run_print_options(&parent, set);
    ASSERT_TRUE(options.ok());
    EXPECT_EQ(title, "Print options");
    EXPECT_EQ(options.value().has_value(), confirm);
    if (confirm) {
      EXPECT_EQ(options.value()->num_images_per_page, 6);
    }
    EXPECT_EQ(stored_pdf().is_object(), confirm);
  }
}

}  // namespace PdfExportTest
