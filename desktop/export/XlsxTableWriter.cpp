#include "desktop/export/XlsxTableWriter.h"

namespace {

XlsxTableWriter::Write& installed_writer() {
  static XlsxTableWriter::Write write;
  return write;
}

}  // namespace

void XlsxTableWriter::install(Write write) { installed_writer() = std::move(write); }

const XlsxTableWriter::Write& XlsxTableWriter::installed() { return installed_writer(); }
