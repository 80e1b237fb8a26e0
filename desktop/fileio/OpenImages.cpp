#include "desktop/fileio/OpenImages.h"

#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QImage>

#include "base/files/Directory.h"
#include "base/files/FileErrors.h"
#include "base/files/VNError_CannotCreateTemporaryDirectory.h"
#include "base/i18n/TranslationPool.h"
#include "base/platform/AppDirectories.h"
#include "desktop/dialogs/ErrorReporting.h"
#include "desktop/dialogs/FileDialogs.h"
#include "desktop/editor/ImageEditingContext.h"
#include "desktop/fileio/VNError_File_UnsupportedFileFormat.h"
#include "desktop/mainwindow/MainWindow.h"
#include "media/image/MimeTypes.h"

namespace {

// Every image type, single-image documents and any file.
constexpr FileTypeMask kOpenWithoutImportMask = 0x81ff;
constexpr const char* kVniMimeType = "application/vnd.vindral.image+zip";

void show_in_editor(const std::shared_ptr<ImageEditingContext>& context) {
  if (MainWindow* main = MainWindow::get_instance()) main->open_editor_window(context);
}

VNErrorPtr open_one_without_import(const std::string& path) {
  const std::string mime_type = mime_type_for_filename(path);
  auto context = std::make_shared<ImageEditingContext>();
  VNErrorPtr error;
  if (mime_type == kVniMimeType)
    error = context->open_vni_document(path);
  else if (mime_type == "image/jpeg" || mime_type == "image/png")
    error = context->open_image_file(path);
  else
    error = std::make_shared<VNError_File_UnsupportedFileFormat>(path);
  if (error) return error;
  show_in_editor(context);
  return nullptr;
}

}  // namespace

void open_images_without_import(QWidget* parent) {
  const std::vector<Path> chosen = ask_open_file_names(
      parent, QString::fromStdString(translate("import:open-image:without-import:file-dialog:title")), true,
      kOpenWithoutImportMask);
  std::vector<std::string> paths;
  for (const Path& path : chosen) paths.push_back(path.to_string());
  open_image_paths(paths);
}

void open_image_paths(const std::vector<std::string>& paths) {
  for (const std::string& path : paths)
    if (VNErrorPtr error = open_one_without_import(path)) report_error(error);
}

void open_clipboard_image() {
  QClipboard* clipboard = QApplication::clipboard();
  const QImage image = clipboard ? clipboard->image(QClipboard::Clipboard) : QImage();
  if (image.isNull()) return;
  // A directory of its own, so that the file carries a name whose suffix
  // says PNG and goes with the directory whatever the opening does.
  AppDirectories* directories = AppDirectories::get_instance();
  if (!directories) {
    report_error(std::make_shared<VNError_CannotCreateTemporaryDirectory>());
    return;
  }
  VNResult<std::string> made = directories->create_unique_temporary_directory();
  if (!made.ok()) {
    report_error(made.get_error());
    return;
  }
  const Path folder(made.value());
  const Path file = folder / "Clipboard.png";
  VNErrorPtr error;
  if (!image.save(QString::fromStdString(file.to_string()), "PNG"))
    error = std::make_shared<VNError_Files_CannotWriteFile>(file.to_string());
  auto context = std::make_shared<ImageEditingContext>();
  if (!error) error = context->open_pasted_image(file.to_string(), "Clipboard");
  // The context holds its own copy in its bundle by now.
  (void)delete_directory_recursive(folder, true);
  if (error) {
    report_error(error);
    return;
  }
  show_in_editor(context);
}
