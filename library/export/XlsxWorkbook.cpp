#include "library/export/XlsxWorkbook.h"

#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/core/CrashLog.h"
#include "base/files/FileIO.h"
#include "base/files/TemporaryDirectory_Qt.h"
#include "base/files/VNError_CannotCreateTemporaryDirectory.h"
#include "base/files/VNError_ZipError.h"
#include "library/export/VNError_LibXlsxWriter.h"

namespace {

// The bytes of text that hold at most max_units UTF-16 units, ending at a
// character boundary; a four-byte sequence counts two units.
std::size_t cut_at_units(const std::string& text, std::size_t max_units) {
  std::size_t units = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if ((byte & 0xC0) == 0x80) continue;
    units += byte >= 0xF0 ? 2 : 1;
    if (units > max_units) return at;
  }
  return text.size();
}

std::string xml_escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

// Replaces the content of the element tag in xml; false when it is missing.
bool replace_element_text(std::string& xml, const std::string& tag, const std::string& text) {
  const std::string open = "<" + tag + ">", close = "</" + tag + ">";
  const std::size_t begin = xml.find(open);
  if (begin == std::string::npos) return false;
  const std::size_t end = xml.find(close, begin + open.size());
  if (end == std::string::npos) return false;
  xml.replace(begin + open.size(), end - begin - open.size(), xml_escaped(text));
  return true;
}

VNErrorPtr zip_error_of(zip_t* archive) { return std::make_shared<VNError_ZipError>(zip_strerror(archive)); }

}  // namespace

XlsxWorkbook::XlsxWorkbook() : directory_(std::make_unique<TemporaryDirectory_Qt>()) {
  const Path dir = directory_->get_path();
  if (dir.to_string().empty()) {
    error_ = std::make_shared<VNError_CannotCreateTemporaryDirectory>();
    return;
  }
  file_ = dir / "table.xlsx";
  // libxlsxwriter's own scratch files stay in the same directory.
  std::string tmpdir = dir.to_string();
  lxw_workbook_options options = {};
  options.tmpdir = tmpdir.data();
  workbook_ = workbook_new_opt(file_.to_string().c_str(), &options);
  sheet_ = workbook_ ? workbook_add_worksheet(workbook_, nullptr) : nullptr;
  if (!sheet_) error_ = std::make_shared<VNError_LibXlsxWriter>("cannot create workbook");
}

XlsxWorkbook::~XlsxWorkbook() {
  // Never saved: the library frees the workbook only when closing it.
  if (workbook_) workbook_close(workbook_);
}

void XlsxWorkbook::check(int lxw_result) {
  if (lxw_result != LXW_NO_ERROR && !error_)
    error_ = std::make_shared<VNError_LibXlsxWriter>(lxw_strerror(static_cast<lxw_error>(lxw_result)));
}

void XlsxWorkbook::set_creator(const std::string& creator) { creator_ = creator; }

void XlsxWorkbook::set_application(const std::string& application, const std::string& app_version) {
  application_ = application;
  app_version_ = app_version;
}

void XlsxWorkbook::write_string(int row, int column, const std::string& text) {
  if (error_) return;
  const std::size_t keep = cut_at_units(text, kMaxCellTextUnits);
  if (keep < text.size()) {
    soft_warn(false, "XlsxWorkbook::write_string", "cell text cut to the spreadsheet's limit");
    check(worksheet_write_string(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                 text.substr(0, keep).c_str(), nullptr));
    return;
  }
  check(worksheet_write_string(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), text.c_str(),
                               nullptr));
}

void XlsxWorkbook::write_number(int row, int column, double value) {
  if (error_) return;
  check(worksheet_write_number(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), value, nullptr));
}

void XlsxWorkbook::write_boolean(int row, int column, bool value) {
  if (error_) return;
  check(worksheet_write_boolean(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), value ? 1 : 0,
                                nullptr));
}

void XlsxWorkbook::merge(int first_row, int first_column, int last_row, int last_column) {
  if (error_ || (first_row == last_row && first_column == last_column)) return;
  // An empty text without a format adds no cell, so the range's first cell
  // keeps what is written into it, before or after.
  check(worksheet_merge_range(sheet_, static_cast<lxw_row_t>(first_row), static_cast<lxw_col_t>(first_column),
                              static_cast<lxw_row_t>(last_row), static_cast<lxw_col_t>(last_column), "", nullptr));
}

void XlsxWorkbook::freeze_rows(int rows) {
  if (error_ || rows <= 0) return;
  worksheet_freeze_panes(sheet_, static_cast<lxw_row_t>(rows), 0);
}

VNErrorPtr XlsxWorkbook::rewrite_app_properties(const Path& file) const {
  int code = 0;
  zip_t* archive = zip_open(file.to_string().c_str(), 0, &code);
  if (!archive) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    auto failure = std::make_shared<VNError_ZipError>(zip_error_strerror(&error));
    zip_error_fini(&error);
    return failure;
  }
  const zip_int64_t index = zip_name_locate(archive, "docProps/app.xml", 0);
  zip_stat_t stat;
  zip_file_t* member = nullptr;
  if (index < 0 || zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
      !(member = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0))) {
    VNErrorPtr failure = zip_error_of(archive);
    zip_discard(archive);
    return failure;
  }
  std::string xml(static_cast<std::size_t>(stat.size), '\0');
  const zip_int64_t read = zip_fread(member, xml.data(), stat.size);
  zip_fclose(member);
  if (read != static_cast<zip_int64_t>(stat.size)) {
    VNErrorPtr failure = zip_error_of(archive);
    zip_discard(archive);
    return failure;
  }
  if (!replace_element_text(xml, "Application", application_) ||
      !replace_element_text(xml, "AppVersion", app_version_)) {
    zip_discard(archive);
    return std::make_shared<VNError_LibXlsxWriter>("docProps/app.xml without its application");
  }
  // The source frees the copy when the archive is closed or discarded.
  void* copy = malloc(xml.size());
  if (!copy) {
    zip_discard(archive);
    return std::make_shared<VNError_LibXlsxWriter>("out of memory");
  }
  memcpy(copy, xml.data(), xml.size());
  zip_source_t* source = zip_source_buffer(archive, copy, xml.size(), 1);
  if (!source) free(copy);
  if (!source || zip_file_replace(archive, static_cast<zip_uint64_t>(index), source, ZIP_FL_ENC_UTF_8) != 0) {
    if (source) zip_source_free(source);
    VNErrorPtr failure = zip_error_of(archive);
    zip_discard(archive);
    return failure;
  }
  if (zip_close(archive) != 0) {
    VNErrorPtr failure = zip_error_of(archive);
    zip_discard(archive);
    return failure;
  }
  return nullptr;
}

VNResult<void> XlsxWorkbook::save(const Path& target) {
  if (!workbook_) return error_ ? error_ : std::make_shared<VNError_LibXlsxWriter>("workbook saved already");
  if (error_) return error_;
  std::string creator = creator_;
  lxw_doc_properties properties = {};
  properties.author = creator.data();
  check(workbook_set_properties(workbook_, &properties));
  // Closing frees the workbook whatever its result.
  const lxw_error closed = workbook_close(workbook_);
  workbook_ = nullptr;
  sheet_ = nullptr;
  check(closed);
  if (error_) return error_;
  if ((error_ = rewrite_app_properties(file_))) return error_;
  const Path made = file_;
  auto written = write_with_backup_streamed(target, [&made](const ContentSink& sink) -> VNErrorPtr {
    const int fd = ::open(made.to_string().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno_error_for_file(made);
    std::vector<uint8_t> block(1 << 16);
    for (;;) {
      const ssize_t n = ::read(fd, block.data(), block.size());
      if (n < 0) {
        VNErrorPtr failure = errno_error();
        ::close(fd);
        return failure;
      }
      if (n == 0) break;
      if (VNErrorPtr failure = sink(block.data(), static_cast<size_t>(n))) {
        ::close(fd);
        return failure;
      }
    }
    ::close(fd);
    return nullptr;
  }, TemporarySweep::own_target);
  directory_->remove();
  if (!written.ok()) error_ = written.get_error();
  return written;
}
