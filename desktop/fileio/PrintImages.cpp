#include "desktop/fileio/PrintImages.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>

#include <QDataStream>
#include <QDir>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>

#include "base/core/Path.h"
#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "base/files/VNError_CannotCreateTemporaryDirectory.h"
#include "base/platform/AppDirectories.h"
#include "desktop/fileio/ContentSinkDevice.h"
#include "desktop/fileio/ExportOperations.h"
#include "library/export/VNError_CannotGeneratePdf.h"
#include "desktop/fileio/VNError_Export_NotAvailable.h"
#include "desktop/fileio/VNError_Print_Failed.h"
#include "desktop/graphics/OpenGLBackend_Qt.h"
#include "library/export/ExportImagesSet.h"
#include "media/image/BitmapImage.h"
#include "media/pdf/PdfReader_Poppler.h"

namespace {

constexpr int kPrintDpi = 300;
// Far above any printer's; a larger stored value is damage.
constexpr int kMaxStoredResolution = 10000;
constexpr int kMaxStoredCopies = 10000;

PrintDialogRunner& dialog_runner() {
  static PrintDialogRunner runner;
  return runner;
}

bool run_print_dialog(QPrinter& printer, QWidget* parent, int page_count) {
  printer.setFromTo(1, page_count);
  if (const PrintDialogRunner& runner = dialog_runner()) return runner(printer, parent, page_count);
  QPrintDialog dialog(&printer, parent);
  dialog.setMinMax(1, page_count);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  return dialog.exec() == QDialog::Accepted;
}

VNErrorPtr cannot_generate(const VNErrorPtr& cause) {
  auto error = std::make_shared<VNError_CannotGeneratePdf>();
  error->set_cause(cause);
  return error;
}

// Every field of the stored block in its order.
struct StoredPrinter {
  QString name;
  qint32 page_size = 0;
  qint32 collate = 0;
  qint32 color_mode = 0;
  qint32 copies = 0;
  QString creator;
  QString document_name;
  qint32 double_sided = 0;
  qint32 duplex = 0;
  qint32 font_embedding = 0;
  qint32 full_page = 0;
  qint32 orientation = 0;
  QString output_file;
  qint32 output_format = 0;
  qint32 page_order = 0;
  qint32 paper_size = 0;
  qint32 paper_source = 0;
  QString print_program;
  qint32 print_range = 0;
  QString name_again;
  qint32 resolution = 0;
  qint32 windows_page_size = 0;
  double margins[4] = {0, 0, 0, 0};  // left, top, right, bottom in millimetres
};

bool is_hex_text(const QByteArray& text) {
  if (text.size() % 2 != 0) return false;
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// The block read from hex text; false when it is no hex text, ends early or runs on.
bool read_stored_printer(const QByteArray& hex, StoredPrinter& s) {
  if (!is_hex_text(hex)) return false;
  const QByteArray block = QByteArray::fromHex(hex);
  QDataStream in(block);
  in >> s.name >> s.page_size >> s.collate >> s.color_mode >> s.copies >> s.creator >> s.document_name >>
      s.double_sided >> s.duplex >> s.font_embedding >> s.full_page >> s.orientation >> s.output_file >>
      s.output_format >> s.page_order >> s.paper_size >> s.paper_source >> s.print_program >> s.print_range >>
      s.name_again >> s.resolution >> s.windows_page_size;
  for (double& margin : s.margins) in >> margin;
  return in.status() == QDataStream::Ok && in.atEnd();
}

bool in_range(qint32 value, qint32 low, qint32 high) { return value >= low && value <= high; }

void apply_stored_printer(QPrinter& printer, const StoredPrinter& s) {
  // The name first: it may switch the output format, which the stored one then sets.
  if (!s.name.isEmpty()) printer.setPrinterName(s.name);
  if (in_range(s.page_size, 0, QPageSize::LastPageSize - 1))
    printer.setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(s.page_size)));
  printer.setCollateCopies(s.collate != 0);
  if (in_range(s.color_mode, QPrinter::GrayScale, QPrinter::Color))
    printer.setColorMode(static_cast<QPrinter::ColorMode>(s.color_mode));
  if (in_range(s.copies, 1, kMaxStoredCopies)) printer.setCopyCount(s.copies);
  printer.setCreator(s.creator);
  printer.setDocName(s.document_name);
  // The duplex mode below says whether both sides are printed.
  if (in_range(s.duplex, QPrinter::DuplexNone, QPrinter::DuplexShortSide))
    printer.setDuplex(static_cast<QPrinter::DuplexMode>(s.duplex));
  printer.setFontEmbeddingEnabled(s.font_embedding != 0);
  printer.setFullPage(s.full_page != 0);
  if (in_range(s.orientation, QPageLayout::Portrait, QPageLayout::Landscape))
    printer.setPageOrientation(static_cast<QPageLayout::Orientation>(s.orientation));
  // A relative name would land wherever the program happens to run; the
  // print program is never taken from the store.
  if (!s.output_file.isEmpty() && QDir::isAbsolutePath(s.output_file)) printer.setOutputFileName(s.output_file);
  if (in_range(s.output_format, QPrinter::NativeFormat, QPrinter::PdfFormat))
    printer.setOutputFormat(static_cast<QPrinter::OutputFormat>(s.output_format));
  if (in_range(s.page_order, QPrinter::FirstPageFirst, QPrinter::LastPageFirst))
    printer.setPageOrder(static_cast<QPrinter::PageOrder>(s.page_order));
  if (in_range(s.paper_source, QPrinter::OnlyOne, QPrinter::LastPaperSource))
    printer.setPaperSource(static_cast<QPrinter::PaperSource>(s.paper_source));
  if (in_range(s.print_range, QPrinter::AllPages, QPrinter::CurrentPage))
    printer.setPrintRange(static_cast<QPrinter::PrintRange>(s.print_range));
  if (in_range(s.resolution, 1, kMaxStoredResolution)) printer.setResolution(s.resolution);
  bool margins_usable = true;
  for (double margin : s.margins) margins_usable = margins_usable && std::isfinite(margin) && margin >= 0;
  if (margins_usable)
    printer.setPageMargins(QMarginsF(s.margins[0], s.margins[1], s.margins[2], s.margins[3]),
                           QPageLayout::Millimeter);
}

// The 0-based pages to print in their order, copies made here when the printer does not.
std::vector<int32_t> pages_to_print(const QPrinter& printer, int32_t count) {
  std::vector<int32_t> pages;
  if (printer.printRange() == QPrinter::AllPages) {
    for (int32_t i = 0; i < count; ++i) pages.push_back(i);
  } else if (printer.printRange() == QPrinter::PageRange) {
    for (int32_t p = std::max(printer.fromPage(), 1); p <= printer.toPage(); ++p)
      if (p <= count) pages.push_back(p - 1);
  }
  if (printer.pageOrder() == QPrinter::LastPageFirst) std::reverse(pages.begin(), pages.end());
  const int copies = printer.copyCount();
  if (copies <= 1 || printer.supportsMultipleCopies()) return pages;
  std::vector<int32_t> copied;
  copied.reserve(pages.size() * static_cast<size_t>(copies));
  if (printer.collateCopies()) {
    for (int c = 0; c < copies; ++c) copied.insert(copied.end(), pages.begin(), pages.end());
  } else {
    for (int32_t page : pages) copied.insert(copied.end(), static_cast<size_t>(copies), page);
  }
  return copied;
}

// Ends a started job without letting it reach the printer.
void abandon(QPrinter& printer, QPainter& painter) {
  printer.abort();
  if (painter.isActive()) painter.end();
}

// Whether the job goes into a file (then a PDF file) rather than to a printer.
bool prints_to_file(const QPrinter& printer) { return !printer.outputFileName().isEmpty(); }

// Where the job goes, as the user chose it in the print dialog.
VNErrorPtr print_failed(const QPrinter& printer, const VNErrorPtr& cause = nullptr) {
  const QString target = prints_to_file(printer) ? printer.outputFileName() : printer.printerName();
  auto error = std::make_shared<VNError_Print_Failed>(target.toStdString());
  if (cause) error->set_cause(cause);
  return error;
}

// The sizes of the report's pages by index, those to print loaded once, so
// that a damaged report stops before anything reaches the printer.
VNResult<std::vector<PdfPageSize>> load_page_sizes(PdfReader& reader, const std::vector<int32_t>& pages) {
  std::vector<PdfPageSize> sizes(static_cast<size_t>(reader.get_page_count()));
  for (int32_t index = 0; index < static_cast<int32_t>(sizes.size()); ++index) {
    if (std::find(pages.begin(), pages.end(), index) == pages.end()) continue;
    VNResult<void> loaded = reader.load_page(index);
    if (!loaded.ok()) return loaded.get_error();
    sizes[static_cast<size_t>(index)] = reader.get_page_size();
  }
  return sizes;
}

// Draws the page bitmap onto a sheet of w by h pixels, turned a quarter when
// the page's orientation is not the sheet's, so that it fills the sheet.
void draw_on_sheet(QPainter& painter, const QImage& image, int w, int h, bool turned) {
  painter.save();
  if (!turned) {
    painter.drawImage(QRect(0, 0, w, h), image);
  } else {
    const int cx = w / 2;
    const int cy = h / 2;
    painter.translate(cx, cy);
    painter.rotate(90);
    painter.translate(-cx, -cy);
    painter.drawImage(QRect(cx - cy, cy - cx, h, w), image);
  }
  painter.restore();
}

// What stopped the pages from being drawn; neither when all were.
struct DrawnPages {
  VNErrorPtr page_error;        // a page that could not be loaded or rendered
  bool device_refused = false;  // the device did not start the job or a new sheet
};

// Draws the pages, one sheet each, onto device (a QPrinter or a QPdfWriter),
// opening painter on it for the first; the sheets take the first page's
// orientation. Stops at the first failure, and after a page once stop holds.
template <typename Device>
DrawnPages draw_pages(Device& device, QPainter& painter, PdfReader& reader, const std::vector<int32_t>& pages,
                      const std::vector<PdfPageSize>& sizes, bool grayscale, const std::function<bool()>& stop) {
  DrawnPages drawn;
  bool job_portrait = true;
  for (size_t n = 0; n < pages.size(); ++n) {
    const int32_t index = pages[n];
    VNResult<void> loaded = reader.load_page(index);
    if (!loaded.ok()) {
      drawn.page_error = loaded.get_error();
      return drawn;
    }
    const PdfPageSize size = sizes[static_cast<size_t>(index)];
    const bool portrait = size.height > size.width;
    if (n == 0) {
      job_portrait = portrait;
      device.setPageOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
      drawn.device_refused = !painter.begin(&device);
    } else {
      drawn.device_refused = !device.newPage();
    }
    if (drawn.device_refused) return drawn;
    const QRect sheet = device.pageLayout().paintRectPixels(device.resolution());
    const bool turned = portrait != job_portrait;
    // A turned page is rendered in its own aspect.
    const int render_w = turned ? sheet.height() : sheet.width();
    const int render_h = turned ? sheet.width() : sheet.height();
    VNResult<std::shared_ptr<BitmapImage>> bitmap =
        reader.render_page(render_w, render_h, 0, 0, render_w, render_h, true);
    if (!bitmap.ok()) {
      drawn.page_error = bitmap.get_error();
      return drawn;
    }
    const BitmapImage& pixels = *bitmap.value();
    // Opaque paper: without an alpha channel the printer gets no soft mask to compose.
    const QImage image(pixels.data, pixels.width, pixels.height, pixels.bytes_per_row, QImage::Format_RGB32);
    draw_on_sheet(painter, grayscale ? image.convertToFormat(QImage::Format_Grayscale8) : image, sheet.width(),
                  sheet.height(), turned);
    if (stop && stop()) return drawn;
  }
  return drawn;
}

VNResult<void> print_on_printer(QPrinter& printer, PdfReader& reader, const std::vector<int32_t>& pages,
                                const std::vector<PdfPageSize>& sizes) {
  QPainter painter;
  const DrawnPages drawn = draw_pages(printer, painter, reader, pages, sizes, false, nullptr);
  if (drawn.page_error || drawn.device_refused) {
    if (painter.isActive()) abandon(printer, painter);
    if (drawn.page_error) return drawn.page_error;
    return print_failed(printer);
  }
  // Ending the painter hands the job over; a job the printer refused ends in its error state.
  if (!painter.end() || printer.printerState() == QPrinter::Error) return print_failed(printer);
  return {};
}

// The job as a PDF file through the safe write: the toolkit's PDF engine
// ignores failed writes, so it writes into a device that keeps the first
// failure, streamed into a temporary beside the file that replaces the file
// only when it is whole. A failure leaves the file as it was, and no
// temporary.
VNResult<void> print_to_file(QPrinter& printer, PdfReader& reader, const std::vector<int32_t>& pages,
                             const std::vector<PdfPageSize>& sizes) {
  const QPageLayout layout = printer.pageLayout();
  VNErrorPtr page_error;
  VNErrorPtr device_refused;
  VNResult<void> written =
      write_with_backup_streamed(Path(printer.outputFileName().toStdString()), [&](const ContentSink& sink) -> VNErrorPtr {
        ContentSinkDevice device(sink);
        QPdfWriter writer(&device);
        writer.setCreator(printer.creator());
        writer.setTitle(printer.docName());
        writer.setResolution(printer.resolution());
        // The report's own layout holds the margins.
        writer.setPageLayout(QPageLayout(layout.pageSize(), layout.orientation(), QMarginsF()));
        QPainter painter;
        const DrawnPages drawn = draw_pages(writer, painter, reader, pages, sizes,
                                            printer.colorMode() == QPrinter::GrayScale,
                                            [&device] { return device.error() != nullptr; });
        const bool ended = !painter.isActive() || painter.end();
        if (drawn.page_error) {
          page_error = drawn.page_error;
          return page_error;
        }
        if (VNErrorPtr error = device.finish()) return error;
        if (drawn.device_refused || !ended) {
          device_refused = print_failed(printer);
          return device_refused;
        }
        return nullptr;
      }, TemporarySweep::own_target);
  if (written.ok()) return {};
  const VNErrorPtr error = written.get_error();
  if (error == page_error || error == device_refused) return error;
  return print_failed(printer, error);
}

VNResult<void> print_pages(QPrinter& printer, PdfReader& reader, const std::vector<int32_t>& pages) {
  VNResult<std::vector<PdfPageSize>> sizes = load_page_sizes(reader, pages);
  if (!sizes.ok()) return sizes.get_error();
  if (prints_to_file(printer)) return print_to_file(printer, reader, pages, sizes.value());
  return print_on_printer(printer, reader, pages, sizes.value());
}

}  // namespace

void set_print_dialog_runner(PrintDialogRunner runner) { dialog_runner() = std::move(runner); }

void save_printer_settings(QPrinter& printer) {
  QByteArray block;
  {
    QDataStream out(&block, QIODevice::WriteOnly);
    const QPageLayout layout = printer.pageLayout();
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    const qint32 page_size = layout.pageSize().id();
    out << printer.printerName() << page_size << qint32(printer.collateCopies()) << qint32(printer.colorMode())
        << qint32(printer.copyCount()) << printer.creator() << printer.docName()
        << qint32(printer.duplex() != QPrinter::DuplexNone) << qint32(printer.duplex())
        << qint32(printer.fontEmbeddingEnabled()) << qint32(printer.fullPage()) << qint32(layout.orientation())
        << printer.outputFileName() << qint32(printer.outputFormat()) << qint32(printer.pageOrder()) << page_size
        << qint32(printer.paperSource()) << printer.printProgram() << qint32(printer.printRange())
        << printer.printerName() << qint32(printer.resolution()) << qint32(layout.pageSize().windowsId())
        << margins.left() << margins.top() << margins.right() << margins.bottom();
  }
  QSettings settings;
  settings.beginGroup("printer");
  settings.setValue("printer-options", block.toHex());
  settings.endGroup();
}

bool restore_printer_settings(QPrinter& printer) {
  QSettings settings;
  settings.beginGroup("printer");
  if (!settings.contains("printer-options")) return false;
  const QByteArray hex = settings.value("printer-options").toByteArray();
  StoredPrinter stored;
  if (!read_stored_printer(hex, stored)) return false;
  apply_stored_printer(printer, stored);
  return true;
}

VNResult<void> print_pdf_file(QPrinter& printer, const std::string& path, PdfReader* reader) {
  PdfReader_Poppler poppler;
  PdfReader& pdf = reader ? *reader : poppler;
  VNResult<void> loaded = pdf.load_document(Path(path));
  if (!loaded.ok()) return loaded;
  // The report's own layout holds the margins.
  printer.setFullPage(true);
  printer.setResolution(kPrintDpi);
  const std::vector<int32_t> pages = pages_to_print(printer, pdf.get_page_count());
  if (pages.empty()) return {};
  return print_pages(printer, pdf, pages);
}

VNResult<void> print_images(QWidget* parent, const std::vector<std::shared_ptr<DataEntity>>& entries) {
  const ExportOperations::ReportExport* report = ExportOperations::report_export();
  if (!report) return VNErrorPtr(std::make_shared<VNError_Export_NotAvailable>("print report"));
  ExportImagesSet set;
  for (const std::shared_ptr<DataEntity>& entry : entries)
    if (VNErrorPtr error = set.list_entities_for_export(entry)) return cannot_generate(error);
  VNResult<std::optional<PdfExportSettings>> options = report->run_print_options(parent, set);
  if (!options.ok()) return options.get_error();
  if (!options.value()) return {};
  const PdfExportSettings settings = *options.value();
  VNResult<std::string> fonts = report->load_pdf_fonts();
  if (!fonts.ok()) return cannot_generate(fonts.get_error());
  std::shared_ptr<OpenGLBackend> backend = std::make_shared<OpenGLBackend_Qt>();
  AppDirectories* directories = AppDirectories::get_instance();
  if (!directories) return cannot_generate(std::make_shared<VNError_CannotCreateTemporaryDirectory>());
  VNResult<std::string> folder = directories->create_unique_temporary_directory();
  if (!folder.ok()) return cannot_generate(folder.get_error());

  auto run = [&]() -> VNResult<void> {
    const std::string pdf_path = (Path(folder.value()) / "output.pdf").to_string();
    if (VNErrorPtr error = report->generate_pdf_file(set, settings, backend, fonts.value(), pdf_path)) return error;
    int page_count = 0;
    {
      PdfReader_Poppler reader;
      VNResult<void> opened = reader.load_document(Path(pdf_path));
      if (!opened.ok()) return opened;
      page_count = reader.get_page_count();
    }
    QPrinter printer(QPrinter::ScreenResolution);
    (void)restore_printer_settings(printer);
    if (!run_print_dialog(printer, parent, page_count)) return {};
    const std::pair<double, double> paper = report->paper_size_in_points(settings);
    printer.setPageSize(QPageSize(QSizeF(paper.first, paper.second), QPageSize::Point, QString(),
                                  QPageSize::FuzzyMatch));
    save_printer_settings(printer);
    return print_pdf_file(printer, pdf_path);
  };
  VNResult<void> result = run();
  (void)delete_directory_recursive(Path(folder.value()), true);
  return result;
}
