#pragma once
// Printing library entries: the report PDF of the entries, made with the
// options the user chooses, printed page by page as 300 dpi bitmaps, one
// page bitmap at a time. A job into a file goes through the safe write: the
// file is replaced only by a whole PDF. The printer's configuration is kept
// between runs in the settings store (group "printer", key
// "printer-options"). GUI thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/core/VNResult.h"

class DataEntity;
class PdfReader;
class QPrinter;
class QWidget;

// Shows the print dialog for printer over parent with the page range limited
// to 1..page_count; true when accepted.
using PrintDialogRunner = std::function<bool(QPrinter& printer, QWidget* parent, int page_count)>;
// Replaces the print dialog (tests); an empty runner restores the toolkit's dialog.
void set_print_dialog_runner(PrintDialogRunner runner);

// Stores printer's configuration, replacing the stored one.
void save_printer_settings(QPrinter& printer);
// Applies the stored configuration to printer. A stored block that is no hex
// text, is cut short or runs on is ignored whole; values the printer does not
// know are skipped; the print program is never applied, an output file only
// when its path is absolute. False when nothing was applied.
bool restore_printer_settings(QPrinter& printer);

// The entries' report through the report export's options dialog, printed
// after the print dialog; nothing when a dialog was cancelled.
VNResult<void> print_images(QWidget* parent, const std::vector<std::shared_ptr<DataEntity>>& entries);
// Prints the PDF file at path (UTF-8) on printer as its dialog configured it
// (range, copies, collation, page order); reader replaces the PDF reader
// (tests). A page that cannot be loaded or rendered abandons the job and is
// the error. A file that cannot be written whole (a full disk, a folder gone)
// is VNError_Print_Failed with the write's error as cause, and the file keeps
// what it held before.
VNResult<void> print_pdf_file(QPrinter& printer, const std::string& path, PdfReader* reader = nullptr);
