// PDF reports of real bundles rendered through the export render job on
// Mesa's off-screen context, read back by poppler and qpdf.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>

#include <QPrinter>

#include "RenderFixtures.h"
#include "desktop/fileio/PrintImages.h"
#include "desktop/graphics/FontProvider_Qt.h"
#include "desktop/graphics/OpenGLBackend_Qt.h"
#include "editcore/document/VNMFile.h"
#include "library/export/ExportImagesSet.h"
#include "library/export/VNError_CannotGeneratePdf.h"
#include "library/storage/CachedRenderSpec.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/StringSortingPredicate.h"
#include "render/background/RenderSpec.h"
#include "render/report/NativePdfWriter.h"
#include "render/report/PdfExportCallback.h"
#include "render/report/PdfImage.h"
#include "support/DeadProcessId.h"
#include "support/FsScratch.h"

namespace PdfReportRenderTest {

class ReportCountingBackend : public OpenGLBackend_Qt {
 public:
  VNErrorPtr beginRendering() override {
    ++renders;
    return OpenGLBackend_Qt::beginRendering();
  }
  std::atomic<int> renders{0};
};

class ReportByteOrder : public StringSortingPredicate {
 public:
  bool less(const std::string& a, const std::string& b) override { return a < b; }
  bool contains(const std::string& text, const std::string& part) override {
    return text.find(part) != std::string::npos;
  }
};

class ReportProgress : public PdfExportCallback {
 public:
  void on_progress(int32_t done, int32_t total) override { calls.emplace_back(done, total); }
  std::vector<std::pair<int32_t, int32_t>> calls;
};

class PdfReport : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    FontProvider::set_instance(std::make_shared<FontProvider_Qt>());
    RenderSpec::install_as_default();
    backend = std::make_shared<ReportCountingBackend>();
    folder = ProjectFolder::create(dir / "Hafen", "Hafen").value();
    for (const auto& [name, w, h] : {std::tuple{"Kai", 400, 300}, {"Turm", 300, 400}, {"Platz", 300, 300}}) {
      auto bundle = make_bundle(name, w, h, "Hafen");
      ASSERT_NE(bundle, nullptr);
      bundle->update_vnm_file([](VNMFile& f) { f.set_user_notes("Grüße vom Kai\nzweite Zeile"); });
    }
    ASSERT_EQ(set.list_entities_for_export(folder), nullptr);
  }
  void TearDown() override {
    CachedRenderSpec::set_default_factory(nullptr);
    FontProvider::set_instance(nullptr);
    LibraryTest::TearDown();
  }
  void configure(NativePdfWriter& writer) {
    writer.font_dir = VINDRAL_ROBOTO_DIR;
    writer.regular_font_name = "Roboto-Regular.ttf";
    writer.bold_font_name = "Roboto-Bold.ttf";
    writer.image_dpi = 30;  // small renders
    writer.show_toc = true;
    ASSERT_EQ(writer.set_export_set(set, &order), nullptr);
  }

  std::shared_ptr<ReportCountingBackend> backend;
  std::shared_ptr<ProjectFolder> folder;
  ExportImagesSet set;
  ReportByteOrder order;
};

TEST_F(PdfReport, RendersOnceAndReadsBack) {
  const std::string pdf = (dir / "report.pdf").to_string();
  ReportProgress progress;
  {
    NativePdfWriter writer;
    configure(writer);
    writer.callback = &progress;
    ASSERT_EQ(writer.write_pdf(pdf, backend), nullptr);
  }
  EXPECT_EQ(backend->renders, 3);
  // the set's root (the library root) has no images of its own: a placeholder, counted but never done
  EXPECT_EQ(progress.calls, (std::vector<std::pair<int32_t, int32_t>>{{1, 4}, {2, 4}, {3, 4}}));
  EXPECT_NE(run("qpdf --check '" + pdf + "'"), "");
  const std::string images = run("pdfimages -list '" + pdf + "'");
  EXPECT_NE(images.find("jpeg"), std::string::npos) << images;
  const std::string text = run("pdftotext -layout '" + pdf + "' -");
  for (const char* part : {"Kai", "Turm", "Platz", "Grüße vom Kai"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  // a second, equal report takes every picture from the caches
  {
    NativePdfWriter writer;
    configure(writer);
    ASSERT_EQ(writer.write_pdf(pdf, backend), nullptr);
  }
  EXPECT_EQ(backend->renders, 3);
}

TEST_F(PdfReport, ARenderFileDeletedAfterRenderingFailsAndKeepsTheOldFile) {
  const std::string pdf = (dir / "report.pdf").to_string();
  fs_write_text(dir / "report.pdf", "old report");
  NativePdfWriter writer;
  configure(writer);
  ASSERT_EQ(writer.render_images(backend), nullptr);
  for (const auto& image : writer.get_images())
    if (!image->file_path.empty()) std::filesystem::remove(image->file_path);
  const VNErrorPtr error = writer.generate_document(pdf);
  ASSERT_NE(std::dynamic_pointer_cast<const VNError_CannotGeneratePdf>(error), nullptr);
  EXPECT_EQ(error->causes.size(), 1u);
  EXPECT_EQ(fs_read_text(dir / "report.pdf"), "old report");
}

// A report printed to a file or exported as PDF into a folder the user
// picked, beside the dead temporaries of another program's file and of the
// target itself: only the target's own goes.
TEST_F(PdfReport, APrintOrExportIntoAUsersFolderRemovesOnlyItsOwnDeadTemporary) {
  const std::string report = (dir / "report.pdf").to_string();
  {
    NativePdfWriter writer;
    configure(writer);
    ASSERT_EQ(writer.write_pdf(report, backend), nullptr);
  }
  struct Row {
    const char* label;
    std::function<bool(const Path& target)> write;
  };
  const Row rows[] = {
      {"print to a file",
       [&](const Path& target) {
         QPrinter printer(QPrinter::HighResolution);
         printer.setOutputFormat(QPrinter::PdfFormat);
         printer.setOutputFileName(QString::fromStdString(target.to_string()));
         return print_pdf_file(printer, report).ok();
       }},
      {"PDF export",
       [&](const Path& target) {
         NativePdfWriter writer;
         configure(writer);
         return writer.write_pdf(target.to_string(), backend) == nullptr;
       }},
  };
  const std::string dead = std::to_string(dead_process_id());
  const std::string foreign = ".notes.txt.tmp-" + dead + "-1";
  const std::string own = ".x.pdf.tmp-" + dead + "-1";
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    const Path folder = dir / "picked";
    std::filesystem::remove_all(folder.to_string());
    fs_mkdir(folder);
    fs_write_text(folder / foreign, "another program's half-written notes");
    fs_write_text(folder / own, "half a report");
    ASSERT_TRUE(r.write(folder / "x.pdf"));
    EXPECT_EQ(fs_names(folder), (std::vector<std::string>{foreign, "x.pdf"}));
    EXPECT_EQ(fs_read_text(folder / foreign), "another program's half-written notes");
    EXPECT_NE(run("qpdf --check '" + (folder / "x.pdf").to_string() + "'"), "");
  }
}

}  // namespace PdfReportRenderTest
