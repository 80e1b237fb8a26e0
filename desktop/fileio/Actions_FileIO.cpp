/*
 * Creates the File menu's actions, connects them to the main window or to the installed
 * operations, and keeps their enabled states current. Changes of the editor, selection, clipboard
 * or operations are stored in members first, and update_operation_actions then derives the states
 * that depend on an operation from those members. Save, close and the two library imports are set
 * directly where their condition is read. The handlers test their conditions again when triggered,
 * since the enabled state may be older than the click.
 */
#include "desktop/fileio/Actions_FileIO.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QIcon>
#include <QMdiArea>
#include <QMimeData>

#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/ErrorReporting.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/editor/ImageEditingContext.h"
#include "desktop/fileio/ImportImages.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/mainwindow/MainWindow.h"
#include "editcore/editor/EditCoreContext.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ImageLibrary.h"
#include "library/storage/ProjectFolder.h"

// The icons live in the desktop library, which a static link may drop.
static void init_file_menu_icons() { Q_INIT_RESOURCE(icons); }

namespace {

// The id comes without its "pc:" prefix, which is added here: "mainwindow:menu:file:save" is
// looked up as "pc:mainwindow:menu:file:save".
QAction* make_action(const char* id, const char* icon = nullptr) {
  const QString text = QString::fromStdString(translate(std::string("pc:") + id));
  // No Qt parent: the actions end with their Actions_FileIO.
  if (icon) return new QAction(QIcon(QString::fromLatin1(icon)), text, nullptr);
  return new QAction(text, nullptr);
}

// A library that does not exist and one whose state is not 1 both count as unavailable.
bool library_available() {
  ImageLibrary* library = ImageLibrary::get_instance();
  return library && library->get_state() == 1;
}

}  // namespace

Actions_FileIO::Actions_FileIO(MainWindow* owner) : QObject(owner), main_window(owner) {
  init_file_menu_icons();
  action_save = make_action("mainwindow:menu:file:save");
  action_import_image = make_action("mainwindow:menu:file:import-image");
  action_open_image = make_action("mainwindow:menu:file:open-image");
  action_open_from_clipboard = make_action("mainwindow:menu:file:open-image-from-system-clipboard");
  action_import_to_library = make_action("mainwindow:menu:file:import-to-library");
  action_close_image = make_action("mainwindow:menu:file:close-image-editor");
  action_export_image = make_action("mainwindow:menu:file:export-image");
  action_export_vni = make_action("mainwindow:menu:file:export-vni");
  action_print = make_action("mainwindow:menu:file:print", ":/icons/common/icon_printer.svg");
  action_run_cloud_sync = make_action("mainwindow:menu:file:run-cloud-sync", ":/icons/common/cloud_sync.svg");
  // A standard key stands for the platform's own list of shortcuts, hence setShortcuts rather than
  // a fixed key combination.
  action_save->setShortcuts(QKeySequence::Save);
  action_import_image->setShortcuts(QKeySequence::Open);
  // Turned off here because current_editor is already null, which makes
  // set_current_editor(nullptr) below return before it evaluates anything.
  for (QAction* a : {action_save, action_import_to_library, action_close_image, action_export_image,
                     action_export_vni})
    a->setEnabled(false);

  // The actions must exist by now, since connect needs a valid sender.
  connect_actions();

  if (QClipboard* clipboard = QApplication::clipboard()) {
    // With this as the context object, the connection ends together with the actions the handler
    // updates. The mode is ignored because update_clipboard_enabled looks at the ordinary
    // clipboard whichever one changed.
    connect(clipboard, &QClipboard::changed, this, [this](QClipboard::Mode) { update_clipboard_enabled(); });
  }
  update_clipboard_enabled();

  set_current_editor(nullptr);
  update_import_enabled();
  update_operation_actions();
}

// The actions have no Qt parent, so an action added to the class has to be added to this list as
// well or it is leaked.
Actions_FileIO::~Actions_FileIO() {
  for (QAction* a : {action_open_image, action_import_to_library, action_import_image, action_save,
                     action_open_from_clipboard, action_close_image, action_export_image, action_export_vni,
                     action_print, action_run_cloud_sync})
    delete a;
}

// The handlers read operations_ and current_editor when triggered, not when connected. Operations
// installed later therefore work without connecting again, and an empty std::function is skipped
// instead of throwing when called.
void Actions_FileIO::connect_actions() {
  connect(action_open_image, &QAction::triggered, this, [this] {
    if (operations_.open_images_without_import) operations_.open_images_without_import(main_window);
  });
  connect(action_import_to_library, &QAction::triggered, this, [this] {
    if (current_editor) main_window->import_image_to_library(current_editor->get_context());
  });
  connect(action_import_image, &QAction::triggered, this, [this] {
    // The browser's folder may have gone meanwhile: say so rather than import nowhere.
    auto folder = ProjectFolder::open(main_window->library_browser()->get_current_directory(), false);
    if (!folder.ok()) {
      report_error(folder.get_error());
      return;
    }
    import_images_into_folder(main_window, folder.value());
  });
  connect(action_save, &QAction::triggered, this, [this] {
    if (current_editor) (void)main_window->save_image(current_editor);
  });
  connect(action_open_from_clipboard, &QAction::triggered, this, [this] {
    if (operations_.open_clipboard_image) operations_.open_clipboard_image();
  });
  connect(action_close_image, &QAction::triggered, this, [this] {
    if (main_window->mdi_area()->activeSubWindow()) main_window->mdi_area()->closeActiveSubWindow();
  });
  connect(action_export_image, &QAction::triggered, this, [this] { export_current(false); });
  connect(action_export_vni, &QAction::triggered, this, [this] { export_current(true); });
  connect(action_print, &QAction::triggered, this, [this] { print_selection(); });
  connect(action_run_cloud_sync, &QAction::triggered, this, [this] {
    if (operations_.run_cloud_sync) operations_.run_cloud_sync(true);
  });
}

// Exports the image of the active editor as a list of one bundle. Without an editor, an installed
// operation or a DataBundle behind the editor it does nothing and shows no message; an error from
// the operation itself is reported.
void Actions_FileIO::export_current(bool as_vni) {
  const auto& operation = as_vni ? operations_.export_selected_as_vni : operations_.export_selected_images;
  if (!current_editor || !operation) return;
  // The cast gives null when the editor's bundle is of another kind than DataBundle, and the
  // export operations accept no other.
  std::shared_ptr<DataBundle> bundle =
      std::dynamic_pointer_cast<DataBundle>(current_editor->get_editcore_context()->get_data_bundle());
  if (!bundle) return;
  if (VNErrorPtr error = operation(current_editor, {bundle})) report_error(error);
}

void Actions_FileIO::print_selection() {
  if (!operations_.print_images) return;
  // The entries are fetched from the browser at this moment. selection_count_ serves the enabled
  // state alone and may differ from what is selected now.
  std::vector<std::shared_ptr<DataEntity>> entries = main_window->library_browser()->get_selected_entities();
  if (entries.empty()) return;
  if (VNErrorPtr error = operations_.print_images(main_window, entries)) report_error(error);
}

void Actions_FileIO::set_current_editor(EditorWindow* window) {
  if (window == current_editor) return;
  current_editor = window;
  // The modified state is read when the window changes, not while the image is being edited.
  action_save->setEnabled(window && window->is_modified());
  action_close_image->setEnabled(window != nullptr);
  action_import_to_library->setEnabled(window && library_available());
  update_operation_actions();
}

void Actions_FileIO::update_import_enabled() { action_import_image->setEnabled(library_available()); }

void Actions_FileIO::set_selection_count(int count) {
  selection_count_ = count;
  update_operation_actions();
}

// Replaces the whole set: an operation left empty in the new set switches its action off even if
// the old set had it.
void Actions_FileIO::set_operations(Operations operations) {
  operations_ = std::move(operations);
  update_operation_actions();
}

void Actions_FileIO::update_clipboard_enabled() {
  QClipboard* clipboard = QApplication::clipboard();
  // Qt owns the mime data and may replace it when the clipboard changes, so just the answer is
  // kept and not the pointer.
  const QMimeData* data = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
  clipboard_has_image_ = data && data->hasImage();
  update_operation_actions();
}

// Safe to call in any order with the setters, as it reads nothing but stored members. An operation
// is a necessary condition in each rule.
void Actions_FileIO::update_operation_actions() {
  action_open_image->setEnabled(bool(operations_.open_images_without_import));
  action_open_from_clipboard->setEnabled(operations_.open_clipboard_image && clipboard_has_image_);
  action_export_image->setEnabled(current_editor && operations_.export_selected_images);
  action_export_vni->setEnabled(current_editor && operations_.export_selected_as_vni);
  // Print starts enabled and follows the selection from its first report on.
  action_print->setEnabled(operations_.print_images && (!selection_count_ || *selection_count_ > 0));
  action_run_cloud_sync->setEnabled(bool(operations_.run_cloud_sync));
}
