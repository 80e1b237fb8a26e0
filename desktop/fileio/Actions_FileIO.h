#pragma once
// The File menu's actions: opening, importing, saving, closing, exporting
// and printing images and the cloud sync. Their enabled states follow the
// active editor window, whether the image library is available, the
// library browser's selection and the system clipboard. The operations
// behind some of them (opening without import, the clipboard picture, the
// exports of selected images, printing, the cloud sync) are installed at
// start-up through set_operations; an action whose operation is missing
// stays disabled. GUI thread only.
//
// The rest of this folder: import_images_into_folder (photos by header and EXIF
// capture time, single-image documents, folder archives and PDF files through
// the imports installed in ImportOperations), blank canvases, LibraryCopies (an
// editor's image or library images into the browser's folder), save_image for
// every kind of opened image (in place, back into its document, through
// Dialog_AskWhetherToOverwriteImage and the installed ImageSaveExports, live
// pictures as video or a captured still), each after the question for an image
// written by a newer version; OpenImages (files, documents and the clipboard
// picture without import); ExportImages (images, documents, DXF and folder
// archives after the unsaved-changes question, names from make_export_filename
// kept inside the chosen folder, through what ExportOperations holds,
// VNError_Export_NotAvailable until then); FileFormatsInstall and
// ImageSaveExportsImpl, installed at start-up; and PrintImages, a report PDF
// printed page by page at 300 dpi with the printer settings kept between runs.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>

#include "base/core/VNError.h"

class DataBundle;
class DataEntity;
class EditorWindow;
class MainWindow;
class QAction;
class QWidget;

class Actions_FileIO : public QObject {
 public:
  // The operations of later features; an empty one keeps its action off.
  struct Operations {
    // Opens image files without importing them (parent: the main window).
    std::function<void(QWidget* parent)> open_images_without_import;
    // Opens the image of the system clipboard.
    std::function<void()> open_clipboard_image;
    // Export the bundles as images, or as single-image documents; an error or null.
    std::function<VNErrorPtr(QWidget* parent, const std::vector<std::shared_ptr<DataBundle>>& bundles)>
        export_selected_images;
    std::function<VNErrorPtr(QWidget* parent, const std::vector<std::shared_ptr<DataBundle>>& bundles)>
        export_selected_as_vni;
    // Prints the entries; an error or null.
    std::function<VNErrorPtr(QWidget* parent, const std::vector<std::shared_ptr<DataEntity>>& entries)>
        print_images;
    // Runs the cloud sync; show_progress shows its progress dialog.
    std::function<void(bool show_progress)> run_cloud_sync;
  };

  // Creates and connects the actions; nothing is open, so only the
  // library-dependent, print and always-on entries may start enabled.
  explicit Actions_FileIO(MainWindow* main_window);
  ~Actions_FileIO() override;

  // The active editor window (null: none). Save, close, the exports and
  // import to library are evaluated again, unless window is the stored one.
  void set_current_editor(EditorWindow* window);
  // Import image follows whether the image library is available.
  void update_import_enabled();
  // Print follows the browser's selection (count of selected entries).
  void set_selection_count(int count);
  // Installs the later features' operations and evaluates their actions again.
  void set_operations(Operations operations);
  // The installed operations.
  const Operations& operations() const { return operations_; }

  // The actions, owned here.
  QAction* action_open_image = nullptr;
  QAction* action_import_to_library = nullptr;
  QAction* action_import_image = nullptr;
  QAction* action_save = nullptr;
  QAction* action_open_from_clipboard = nullptr;
  QAction* action_close_image = nullptr;
  QAction* action_export_image = nullptr;
  QAction* action_export_vni = nullptr;
  QAction* action_print = nullptr;
  QAction* action_run_cloud_sync = nullptr;

  MainWindow* main_window;
  // The window given last (null: none).
  EditorWindow* current_editor = nullptr;

 private:
  void connect_actions();
  // The rules of the actions that need an installed operation.
  void update_operation_actions();
  void update_clipboard_enabled();
  void export_current(bool as_vni);
  void print_selection();

  Operations operations_;
  // The browser's selection; unknown until the browser first tells it.
  std::optional<int> selection_count_;
  bool clipboard_has_image_ = false;
};
