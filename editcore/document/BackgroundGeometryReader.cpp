#include "editcore/document/BackgroundGeometryReader.h"

namespace {
BackgroundGeometryReader& reader_slot() {
  static BackgroundGeometryReader reader;
  return reader;
}
BackgroundFilesReader& files_slot() {
  static BackgroundFilesReader reader;
  return reader;
}
}  // namespace

void set_background_geometry_reader(BackgroundGeometryReader reader) { reader_slot() = std::move(reader); }

const BackgroundGeometryReader& get_background_geometry_reader() { return reader_slot(); }

void set_background_files_reader(BackgroundFilesReader reader) { files_slot() = std::move(reader); }

const BackgroundFilesReader& get_background_files_reader() { return files_slot(); }
