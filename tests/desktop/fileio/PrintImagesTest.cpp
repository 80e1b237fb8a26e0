// Printing a report PDF: the printed pages for range, copies, collation and
// page order, turned pages, a report that cannot be read, the stored printer
// settings with their damaged forms, and the whole print with its dialogs
// answered and its temporary folder gone. The printer writes a PDF file,
// read back with poppler-utils.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QDataStream>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSettings>

#include "FileioFixture.h"
#include "base/files/SysCalls.h"
#include "desktop/fileio/ExportOperations.h"
#include "desktop/fileio/PrintImages.h"
#include "library/export/ExportImagesSet.h"
#include "desktop/fileio/VNError_Print_Failed.h"
#include "library/export/VNError_CannotGeneratePdf.h"
#include "library/storage/DataBundle.h"
#include "media/image/BitmapImage.h"
#include "media/pdf/PdfReader_Poppler.h"
#include "support/FsScratch.h"

namespace print_images_test {

// The flat colours of report pages, by index.
const QColor kColours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
const char kNames[] = "RGBYCM";

// One report page: its size in points, a flat colour, or two colours split
// along its longer side (first colour top or left).
struct ReportPage {
  double width;
  double height;
  int colour;
  int second = -1;
};

bool write_report(const std::string& path, const std::vector<ReportPage>& pages) {
  QPdfWriter writer(QString::fromStdString(path));
  writer.setResolution(72);
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter painter;
  for (size_t i = 0; i < pages.size(); ++i) {
    const ReportPage& p = pages[i];
    writer.setPageSize(QPageSize(QSizeF(p.width, p.height), QPageSize::Point, QString(), QPageSize::ExactMatch));
    if (i == 0) {
      if (!painter.begin(&writer)) return false;
    } else if (!writer.newPage()) {
      return false;
    }
    const QRectF all(0, 0, p.width, p.height);
    painter.fillRect(all, kColours[p.colour]);
    if (p.second >= 0) {
      const QRectF half = p.width > p.height ? QRectF(p.width / 2, 0, p.width / 2, p.height)
                                             : QRectF(0, p.height / 2, p.width, p.height / 2);
      painter.fillRect(half, kColours[p.second]);
    }
  }
  return painter.end();
}

std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// One printed sheet as poppler-utils see it.
struct Sheet {
  bool landscape = false;
  char colour = '?';  // the centre's colour letter
  char first = '?';   // the colour at a quarter along the longer side (top or left)
  char second = '?';  // and at three quarters
  bool gray = false;  // the centre has as much red as green and blue
};

char name_of(int r, int g, int b) {
  for (int i = 0; i < 6; ++i) {
    const QColor& c = kColours[i];
    if (std::abs(c.red() - r) < 60 && std::abs(c.green() - g) < 60 && std::abs(c.blue() - b) < 60) return kNames[i];
  }
  return '?';
}

std::vector<Sheet> read_printed(const Path& pdf, const Path& scratch) {
  std::vector<Sheet> sheets;
  std::filesystem::remove_all(scratch.to_string());
  std::filesystem::create_directories(scratch.to_string());
  run("pdftoppm -r 8 " + pdf.to_string() + " " + (scratch / "p").to_string());
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(scratch.to_string())) files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    in.get();
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    auto at = [&](int x, int y) {
      const size_t i = (static_cast<size_t>(y) * w + x) * 3;
      return name_of(rgb[i], rgb[i + 1], rgb[i + 2]);
    };
    Sheet s;
    s.landscape = w > h;
    s.colour = at(w / 2, h / 2);
    const size_t centre = (static_cast<size_t>(h / 2) * w + w / 2) * 3;
    s.gray = rgb[centre] == rgb[centre + 1] && rgb[centre + 1] == rgb[centre + 2];
    s.first = s.landscape ? at(w / 4, h / 2) : at(w / 2, h / 4);
    s.second = s.landscape ? at(3 * w / 4, h / 2) : at(w / 2, 3 * h / 4);
    sheets.push_back(s);
  }
  return sheets;
}

// The page count pdfinfo reports.
int page_count(const Path& pdf) {
  std::istringstream info(run("pdfinfo " + pdf.to_string()));
  std::string line;
  while (std::getline(info, line))
    if (line.rfind("Pages:", 0) == 0) return std::stoi(line.substr(6));
  return -1;
}

std::string colours(const std::vector<Sheet>& sheets) {
  std::string out;
  for (const Sheet& s : sheets) out += s.colour;
  return out;
}

// A reader that fails at one page, loading or rendering.
class FailingReader : public PdfReader {
 public:
  VNResult<void> load_document(const Path& path) override { return real.load_document(path); }
  int32_t get_page_count() override { return real.get_page_count(); }
  VNResult<void> load_page(int32_t index) override {
    if (index == fail_load) return VNErrorPtr(std::make_shared<VNError_CannotGeneratePdf>());
    current = index;
    return real.load_page(index);
  }
  PdfPageSize get_page_size() override { return real.get_page_size(); }
  VNResult<std::shared_ptr<BitmapImage>> render_page(int32_t w, int32_t h, int32_t x, int32_t y, int32_t rw, int32_t rh,
                                                     bool bgra) override {
    if (current == fail_render) return VNErrorPtr(std::make_shared<VNError_CannotGeneratePdf>());
    return real.render_page(w, h, x, y, rw, rh, bgra);
  }
  PdfReader_Poppler real;
  int fail_load = -1;
  int fail_render = -1;
  int current = -1;
};

class PrintTest : public testing::Test, public FileioFixture {
 protected:
  void TearDown() override {
    set_print_dialog_runner(nullptr);
    ExportOperations::uninstall_all();
  }
  // A printer writing a small-paper PDF into out.
  void make_pdf_printer(QPrinter& printer, const Path& out) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(out.to_string()));
    // Small sheets keep the 300 dpi bitmaps small.
    printer.setPageSize(QPageSize(QSizeF(72, 96), QPageSize::Point, QString(), QPageSize::ExactMatch));
  }
  Path scratch() { return sandbox.home() / "scratch"; }
  std::string report(const std::vector<ReportPage>& pages) {
    const std::string path = (inbox() / "report.pdf").to_string();
    EXPECT_TRUE(write_report(path, pages));
    return path;
  }
};

// The printed page orders for range, copies, collation and page order; the
// ranges "selection" and "current page" print nothing and say nothing.
TEST_F(PrintTest, PagesPrintInTheOrderTheDialogChose) {
  const std::string pdf = report({{60, 80, 0}, {60, 80, 1}, {60, 80, 2}});
  struct Row {
    const char* label;
    QPrinter::PrintRange range;
    int from, to;
    int copies;
    bool collate;
    bool last_first;
    const char* printed;  // "" when nothing is printed
  };
  const Row rows[] = {
      {"all pages", QPrinter::AllPages, 0, 0, 1, false, false, "RGB"},
      {"a range", QPrinter::PageRange, 2, 3, 1, false, false, "GB"},
      {"a range beyond the report", QPrinter::PageRange, 2, 9, 1, false, false, "GB"},
      {"a range wholly beyond the report", QPrinter::PageRange, 5, 9, 1, false, false, ""},
      {"collated copies", QPrinter::AllPages, 0, 0, 3, true, false, "RGBRGBRGB"},
      {"uncollated copies", QPrinter::AllPages, 0, 0, 3, false, false, "RRRGGGBBB"},
      {"last page first, collated", QPrinter::AllPages, 0, 0, 3, true, true, "BGRBGRBGR"},
      {"last page first, one copy", QPrinter::AllPages, 0, 0, 1, false, true, "BGR"},
      {"selection", QPrinter::Selection, 0, 0, 1, false, false, ""},
      {"current page", QPrinter::CurrentPage, 0, 0, 1, false, false, ""},
  };
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    const Path out = sandbox.home() / ("printed" + std::to_string(++n) + ".pdf");
    QPrinter printer(QPrinter::HighResolution);
    make_pdf_printer(printer, out);
    printer.setPrintRange(r.range);
    if (r.range == QPrinter::PageRange) printer.setFromTo(r.from, r.to);
    printer.setCopyCount(r.copies);
    printer.setCollateCopies(r.collate);
    printer.setPageOrder(r.last_first ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
    ASSERT_FALSE(printer.supportsMultipleCopies());
    VNResult<void> printed = print_pdf_file(printer, pdf);
    EXPECT_TRUE(printed.ok());
    if (!*r.printed) {
      EXPECT_FALSE(std::filesystem::exists(out.to_string()));
      continue;
    }
    EXPECT_EQ(page_count(out), static_cast<int>(std::string(r.printed).size()));
    EXPECT_EQ(colours(read_printed(out, scratch())), r.printed);
  }
}

// A page whose orientation differs from the first page's is printed turned
// on the first page's sheet, filling it; a landscape first page makes the
// whole job landscape.
TEST_F(PrintTest, PagesOfTheOtherOrientationAreTurned) {
  struct Row {
    const char* label;
    std::vector<ReportPage> pages;
    std::vector<bool> landscape_sheets;
    std::string halves;  // per sheet: top-or-left then bottom-or-right colour
  };
  const Row rows[] = {
      {"portrait, then landscape", {{60, 80, 0, 2}, {80, 60, 0, 2}}, {false, false}, "RBRB"},
      {"landscape first", {{80, 60, 1, 3}, {60, 80, 1, 3}}, {true, true}, "GYYG"},
  };
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    const std::string pdf = report(r.pages);
    const Path out = sandbox.home() / ("turned" + std::to_string(++n) + ".pdf");
    QPrinter printer(QPrinter::HighResolution);
    make_pdf_printer(printer, out);
    ASSERT_TRUE(print_pdf_file(printer, pdf).ok());
    const std::vector<Sheet> sheets = read_printed(out, scratch());
    ASSERT_EQ(sheets.size(), r.landscape_sheets.size());
    std::string halves;
    for (size_t i = 0; i < sheets.size(); ++i) {
      EXPECT_EQ(sheets[i].landscape, r.landscape_sheets[i]) << i;
      halves += sheets[i].first;
      halves += sheets[i].second;
    }
    EXPECT_EQ(halves, r.halves);
  }
}

// A job the print dialog set to grayscale prints the red page gray, a colour
// job red.
TEST_F(PrintTest, AGrayscaleJobPrintsGray) {
  const std::string pdf = report({{60, 80, 0}});
  for (const bool gray : {true, false}) {
    SCOPED_TRACE(gray ? "grayscale" : "colour");
    const Path out = sandbox.home() / (gray ? "gray.pdf" : "colour.pdf");
    QPrinter printer(QPrinter::HighResolution);
    make_pdf_printer(printer, out);
    printer.setColorMode(gray ? QPrinter::GrayScale : QPrinter::Color);
    ASSERT_TRUE(print_pdf_file(printer, pdf).ok());
    const std::vector<Sheet> sheets = read_printed(out, scratch());
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].colour, gray ? '?' : 'R');
    EXPECT_EQ(sheets[0].gray, gray);
  }
}

// A report page that cannot be loaded or rendered abandons the job: its
// error comes back and no printed file is left.
TEST_F(PrintTest, AnUnreadablePageAbandonsTheJob) {
  const std::string pdf = report({{60, 80, 0}, {60, 80, 1}, {60, 80, 2}});
  struct Row {
    const char* label;
    int fail_load, fail_render;
  };
  const Row rows[] = {{"load", 1, -1}, {"render", -1, 2}, {"render of the first page", -1, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    const Path out = sandbox.home() / "abandoned.pdf";
    QPrinter printer(QPrinter::HighResolution);
    make_pdf_printer(printer, out);
    FailingReader reader;
    reader.fail_load = r.fail_load;
    reader.fail_render = r.fail_render;
    VNResult<void> printed = print_pdf_file(printer, pdf, &reader);
    EXPECT_FALSE(printed.ok());
    EXPECT_FALSE(std::filesystem::exists(out.to_string()));
  }
  QPrinter printer(QPrinter::HighResolution);
  make_pdf_printer(printer, sandbox.home() / "none.pdf");
  EXPECT_FALSE(print_pdf_file(printer, (inbox() / "missing.pdf").to_string()).ok());
}

// The write system calls of a disk that takes room bytes and then refuses:
// the write that reaches the end is short, the next fails with ENOSPC;
// failing_call makes one other call fail with errno instead.
SysCalls disk_with_room(size_t room, const std::string& failing_call = "", int error = 0) {
  SysCalls calls = SysCalls::real();
  auto taken = std::make_shared<size_t>(0);
  calls.write = [room, taken, real = calls.write](int fd, const void* buffer, size_t count) -> ssize_t {
    if (*taken >= room) {
      errno = ENOSPC;
      return -1;
    }
    const ssize_t n = real(fd, buffer, std::min(count, room - *taken));
    if (n > 0) *taken += static_cast<size_t>(n);
    return n;
  };
  if (failing_call == "fsync")
    calls.fsync = [error](int) {
      errno = error;
      return -1;
    };
  if (failing_call == "rename")
    calls.rename = [error](const char*, const char*) {
      errno = error;
      return -1;
    };
  return calls;
}

// A print file that cannot be written whole (a folder gone, a full disk,
// one that takes nothing, a network folder gone at the synchronisation, a
// name that cannot be given) is reported with where it was to go and why,
// never as printed; the file keeps what it held, and no temporary is left.
TEST_F(PrintTest, AFileThatCannotBeWrittenWholeIsReportedAndKeepsWhatItHeld) {
  const std::string pdf = report({{60, 80, 0}, {60, 80, 1}});
  constexpr size_t kAll = size_t(1) << 30;
  struct Row {
    const char* label;
    bool folder_missing;
    size_t room;                 // bytes the disk takes
    const char* failing_call;    // "", "fsync" or "rename"
    int error;                   // errno of the failing call
    const char* earlier;         // what the file held before; null: no file
    std::vector<std::string> chain;
    int chain_errno;             // at the end of the chain; 0: none
  };
  const Row rows[] = {
      {"the folder is gone", true, kAll, "", 0, nullptr, {"Print_Failed", "CannotWriteFile", "Errno"}, ENOENT},
      {"a short write, then a full disk", false, 1000, "", 0, nullptr,
       {"Print_Failed", "CannotWriteFile", "Errno"}, ENOSPC},
      {"a full disk over an earlier print", false, 0, "", 0, "earlier print",
       {"Print_Failed", "CannotWriteFile", "Errno"}, ENOSPC},
      {"the synchronisation fails", false, kAll, "fsync", EIO, nullptr,
       {"Print_Failed", "CannotWriteFile", "Errno"}, EIO},
      {"the rename fails", false, kAll, "rename", EACCES, "earlier print",
       {"Print_Failed", "CannotWriteFile", "CannotRenameFile", "Errno"}, EACCES},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    const Path folder = sandbox.home() / "prints";
    std::filesystem::remove_all(folder.to_string());
    if (!r.folder_missing) fs_mkdir(folder);
    const Path out = folder / "printed.pdf";
    if (r.earlier) fs_write_text(out, r.earlier);
    QPrinter printer(QPrinter::HighResolution);
    make_pdf_printer(printer, out);
    VNResult<void> printed;
    {
      SysCalls::Scoped disk(disk_with_room(r.room, r.failing_call, r.error));
      printed = print_pdf_file(printer, pdf);
    }
    ASSERT_FALSE(printed.ok());
    auto* error = dynamic_cast<const VNError_Print_Failed*>(printed.get_error().get());
    ASSERT_NE(error, nullptr) << printed.get_error();
    EXPECT_EQ(error->printer, out.to_string());
    EXPECT_EQ(fs_chain_kinds(printed.get_error()), r.chain);
    EXPECT_EQ(fs_chain_errno(printed.get_error()), r.chain_errno);
    if (r.folder_missing) {
      EXPECT_FALSE(fs_exists(folder));
      continue;
    }
    EXPECT_EQ(fs_names(folder), r.earlier ? std::vector<std::string>{"printed.pdf"} : std::vector<std::string>{});
    if (r.earlier) EXPECT_EQ(fs_read_text(out), r.earlier);
  }
  // With room on the disk the same print is whole, and replaces the earlier one.
  QPrinter printer(QPrinter::HighResolution);
  make_pdf_printer(printer, sandbox.home() / "prints" / "printed.pdf");
  ASSERT_TRUE(print_pdf_file(printer, pdf).ok());
  EXPECT_EQ(page_count(sandbox.home() / "prints" / "printed.pdf"), 2);
  EXPECT_EQ(fs_names(sandbox.home() / "prints"), std::vector<std::string>{"printed.pdf"});
}

// The stored block: lower-case hex of the fields in their order, applied
// back to a new printer; the print program is never applied and an output
// file only by an absolute path.
TEST_F(PrintTest, StoredSettingsComeBackOnANewPrinter) {
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName("/somewhere/out.pdf");
    printer.setCopyCount(4);
    printer.setCollateCopies(false);
    printer.setPageOrder(QPrinter::LastPageFirst);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageSize(QPageSize(QPageSize::A3));
    printer.setDocName("Report");
    printer.setPrintProgram("/bin/evil");
    save_printer_settings(printer);
  }
  QSettings settings;
  const QByteArray hex = settings.value("printer/printer-options").toByteArray();
  ASSERT_FALSE(hex.isEmpty());
  EXPECT_EQ(hex, hex.toLower());
  QDataStream in(QByteArray::fromHex(hex));
  QString name, creator, doc;
  qint32 page_size = 0, collate = 0, colour = 0, copies = 0;
  in >> name >> page_size >> collate >> colour >> copies >> creator >> doc;
  EXPECT_EQ(in.status(), QDataStream::Ok);
  EXPECT_EQ(page_size, QPageSize::A3);
  EXPECT_EQ(collate, 0);
  EXPECT_EQ(copies, 4);
  EXPECT_EQ(doc, "Report");

  QPrinter restored(QPrinter::HighResolution);
  restored.setOutputFormat(QPrinter::PdfFormat);
  EXPECT_TRUE(restore_printer_settings(restored));
  EXPECT_EQ(restored.copyCount(), 4);
  EXPECT_FALSE(restored.collateCopies());
  EXPECT_EQ(restored.pageOrder(), QPrinter::LastPageFirst);
  EXPECT_EQ(restored.pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(restored.pageLayout().pageSize().id(), QPageSize::A3);
  EXPECT_EQ(restored.docName(), "Report");
  EXPECT_EQ(restored.outputFileName(), "/somewhere/out.pdf");
  EXPECT_NE(restored.printProgram(), "/bin/evil");
}

// Damaged blocks are ignored whole and leave the printer's defaults; values
// the printer does not know are skipped; a relative output file is not applied.
TEST_F(PrintTest, DamagedStoredSettingsKeepThePrintersDefaults) {
  QByteArray good;
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setCopyCount(3);
    save_printer_settings(printer);
    good = QSettings().value("printer/printer-options").toByteArray();
  }
  // A block written field by field, with a wrong value where asked.
  auto block = [](qint32 page_size, qint32 copies, qint32 orientation, const QString& output, qint32 resolution) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << QString() << page_size << qint32(1) << qint32(1) << copies << QString() << QString("doc") << qint32(0)
        << qint32(0) << qint32(1) << qint32(0) << orientation << output << qint32(1) << qint32(0) << page_size
        << qint32(0) << QString() << qint32(0) << QString() << resolution << qint32(0) << 10.0 << 10.0 << 10.0
        << 10.0;
    return bytes.toHex();
  };
  struct Row {
    const char* label;
    QByteArray stored;
    bool applied;   // anything applied
    int copies;     // afterwards
  };
  const Row rows[] = {
      {"the good block", good, true, 3},
      {"odd length", good.left(good.size() - 1), false, 1},
      {"foreign characters", QByteArray(good).replace(4, 2, "zz"), false, 1},
      {"cut short", good.left(good.size() / 2), false, 1},
      {"running on", good + "00", false, 1},
      {"zero copies", block(0, 0, 0, QString(), 300), true, 1},
      {"unknown enumerations", block(9999, 2, 77, QString(), -5), true, 2},
      {"a relative output file", block(0, 2, 0, "relative/out.pdf", 300), true, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    QSettings().setValue("printer/printer-options", r.stored);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QPageLayout before = printer.pageLayout();
    const int resolution = printer.resolution();
    EXPECT_EQ(restore_printer_settings(printer), r.applied);
    EXPECT_EQ(printer.copyCount(), r.copies);
    EXPECT_GT(printer.resolution(), 0);
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    if (!r.applied) {
      EXPECT_TRUE(printer.pageLayout().isEquivalentTo(before));
      EXPECT_EQ(printer.resolution(), resolution);
      EXPECT_EQ(printer.docName(), QString());
    }
    EXPECT_FALSE(printer.outputFileName().startsWith("relative"));
    EXPECT_NE(printer.pageLayout().orientation(), 77);
  }
}

// The whole print over a fake report: the options dialog, the print dialog
// limited to the report's pages, the paper of the report settings, the
// settings stored, the pages printed; cancelled dialogs print nothing; the
// temporary folder is gone after every outcome.
TEST_F(PrintTest, PrintingSelectedEntriesPrintsTheirReport) {
  std::shared_ptr<DataBundle> bundle = library_bundle("printed");
  std::vector<std::string> calls;
  bool options_cancelled = false;
  VNErrorPtr generate_error;
  ExportOperations::ReportExport report;
  report.run_print_options = [&](QWidget*, ExportImagesSet& set) -> VNResult<std::optional<PdfExportSettings>> {
    calls.push_back("options " + std::to_string(set.get_image_count()));
    if (options_cancelled) return std::optional<PdfExportSettings>();
    PdfExportSettings settings;
    settings.paper_size = PdfPaperSize::letter;
    return std::optional<PdfExportSettings>(settings);
  };
  report.load_pdf_fonts = [&]() -> VNResult<std::string> { return (sandbox.home() / "fonts").to_string(); };
  report.generate_pdf_file = [&](ExportImagesSet&, const PdfExportSettings&, const std::shared_ptr<OpenGLBackend>&,
                                 const std::string& fonts, const std::string& path) -> VNErrorPtr {
    calls.push_back("generate " + Path(path).get_last_part() + " " + Path(fonts).get_last_part());
    if (generate_error) return generate_error;
    EXPECT_TRUE(write_report(path, {{60, 80, 0}, {60, 80, 1}, {80, 60, 2}}));
    return nullptr;
  };
  report.paper_size_in_points = [](const PdfExportSettings&) { return std::make_pair(612.0, 792.0); };
  ExportOperations::install_report_export(report);

  const Path out = sandbox.home() / "whole.pdf";
  bool dialog_cancelled = false;
  int limit = 0;
  set_print_dialog_runner([&](QPrinter& printer, QWidget*, int page_count) {
    limit = page_count;
    calls.push_back("print dialog " + std::to_string(printer.fromPage()) + "-" + std::to_string(printer.toPage()));
    if (dialog_cancelled) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(out.to_string()));
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    printer.setCopyCount(2);
    printer.setCollateCopies(true);
    return true;
  });
  struct Row {
    const char* label;
    bool cancel_options, cancel_dialog, fail_generate;
    bool ok;
    std::vector<std::string> calls;
    int printed_pages;  // -1: no file
  };
  const Row rows[] = {
      {"options cancelled", true, false, false, true, {"options 1"}, -1},
      {"print dialog cancelled", false, true, false, true,
       {"options 1", "generate output.pdf fonts", "print dialog 1-3"}, -1},
      {"report fails", false, false, true, false, {"options 1", "generate output.pdf fonts"}, -1},
      {"printed", false, false, false, true, {"options 1", "generate output.pdf fonts", "print dialog 1-3"}, 4},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    calls.clear();
    std::filesystem::remove(out.to_string());
    options_cancelled = r.cancel_options;
    dialog_cancelled = r.cancel_dialog;
    generate_error = r.fail_generate ? std::make_shared<VNError_CannotGeneratePdf>() : nullptr;
    VNResult<void> printed = print_images(main.get(), {bundle});
    EXPECT_EQ(printed.ok(), r.ok);
    EXPECT_EQ(calls, r.calls);
    EXPECT_TRUE(temporary_entries().empty());
    if (r.printed_pages < 0) {
      EXPECT_FALSE(std::filesystem::exists(out.to_string()));
      continue;
    }
    EXPECT_EQ(limit, 3);
    EXPECT_EQ(page_count(out), r.printed_pages);
    EXPECT_EQ(colours(read_printed(out, scratch())), "GBGB");
    // The report's paper, and the dialog's choices, are what the next print starts with.
    QPrinter next(QPrinter::HighResolution);
    next.setOutputFormat(QPrinter::PdfFormat);
    ASSERT_TRUE(restore_printer_settings(next));
    EXPECT_EQ(next.pageLayout().pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(next.copyCount(), 2);
  }
}

}  // namespace print_images_test
