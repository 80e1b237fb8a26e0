#include "desktop/export/PdfFonts.h"

#include <vector>

#include <QFile>

#include "base/core/Path.h"
#include "base/files/FileIO.h"
#include "base/platform/AppDirectories.h"

namespace {

// The whole file at path, or nothing when it cannot be read.
std::optional<QByteArray> file_bytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

}  // namespace

VNResult<std::string> load_pdf_fonts() {
  AppDirectories* directories = AppDirectories::get_instance();
  const std::string directory = directories ? directories->get_fonts_directory() : std::string();
  for (const char* name : {"FreeSans.ttf", "Roboto-Regular.ttf", "Roboto-Bold.ttf"})
    (void)copy_font_if_missing(directory, name);
  return directory;
}

bool copy_font_if_missing(const std::string& directory, const std::string& name) {
  const std::optional<QByteArray> resource = file_bytes(QString::fromStdString(":/fonts/" + name));
  if (!resource) return false;
  const Path target = Path(directory) / name;
  // An existing file is kept only when it is the resource byte for byte.
  const std::optional<QByteArray> present = file_bytes(QString::fromStdString(target.to_string()));
  if (present && *present == *resource) return true;
  // The fonts folder is the program's own.
  return write_with_backup(target, reinterpret_cast<const uint8_t*>(resource->constData()),
                           static_cast<size_t>(resource->size()), TemporarySweep::whole_directory)
      .ok();
}
