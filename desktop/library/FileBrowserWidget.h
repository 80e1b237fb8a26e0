#pragma once
// The image library dock: one library folder at a time, its subfolders in a
// list with a ".." row and its images as tiles, a name filter and buttons.
// It follows the library: a new root, changed entries (records from any
// thread are handled on the GUI thread) and rendered thumbnails. A folder
// held by another activity shows who holds it and is listed again shortly.
//
// The dock's records of one event-loop turn make one reload that keeps the
// selection; a rendered thumbnail updates its tile only. The rest of this
// folder: FileBrowserModel with the users column, Predicate_Alphabetically_Qt
// and tinted folder icons; FileBrowserItemDelegate; the image list with its
// keys; thumbnails from the installed ThumbnailCache_Qt; FileBrowserHost, the
// main window's side; ImageLibrary_Qt with its default directories and the
// library directory dialog; QtUiFunc_MoveEntities (the leaving policy,
// DialogTargetFolder, no folder into itself, access lists adapted by
// adapt_access_rights as the company preference or
// DialogAdaptPermissionsDuringMove says, each right after its move);
// UnreadableBundle, what Move and Delete act on for an image that cannot be read;
// DialogFolderSettings (name, data scheme, FolderColorPad, notes, users); the
// context menu, whose ZIP, CSV, XLSX and PDF exports come through the
// installable LibraryExportOperations; DialogDuplicateOptions and
// DialogDuplicateProcess, which duplicates on its own worker and stops after
// the entry being copied.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QTimer>
#include <QWidget>

#include "base/core/Path.h"
#include "base/locks/ChangeOperation.h"
#include "desktop/library/FileBrowserItemDelegate.h"
#include "library/browsing/FileBrowserEntry.h"
#include "library/prefs/PreferencesChangedItem.h"

class Breadcrumbs;
class DataBundle;
class QAbstractItemView;
class DataEntity;
class FileBrowserModel;
class ProjectFolder;
class QLabel;
class QLineEdit;
class QPushButton;
class QListViewWithShortcuts;
class QSplitter;
class QTreeView;
class QVBoxLayout;

class FileBrowserWidget : public QWidget {
  Q_OBJECT

 public:
  FileBrowserWidget();
  ~FileBrowserWidget() override;

  QSize sizeHint() const override;

  // Lists the shown folder again in both views; the selection is kept.
  void reload();
  // Applies change to both models' listing settings (sorting, deleted
  // entries, numbers) and lists again; selection and current row stay with
  // their entities.
  void change_listing(const std::function<void(FileBrowserModel&)>& change);
  // Shows the folder-tree columns of bit mask (1 name, 2 users), then reloads.
  void set_visible_columns(int mask);
  // Shows the remembered folder when it lies in the library, else the root;
  // with the root missing, the storage directory box until it appears.
  void open_initial_folder();
  // Stores the splitter and header state in the settings store.
  void save_settings();
  // The selected entries: folder rows first, then images.
  std::vector<FileBrowserEntry> get_selected_entries() const;
  // Their entities (bundle, else folder); an image that cannot be read has none.
  std::vector<std::shared_ptr<DataEntity>> get_selected_entities() const;
  // Shows folder (not empty).
  void open_folder(const std::shared_ptr<ProjectFolder>& folder);
  // Shows the folder at path.
  void set_current_dir(const Path& path);
  // Shows the folder holding path, listed anew, with path's row (a folder
  // or an image) selected and current.
  void show_and_select(const Path& path);
  // The reaction to a library change; called on the GUI thread.
  void on_entity_operation(const ChangeOperation& op);
  // Enables the buttons by library state and selection.
  void update_buttons();
  // Backspace: the parent of the shown folder, nothing at the root.
  void go_to_parent_folder();
  // Return: opens the one selected entry (an image in an editor, a folder here).
  void open_current_selection();
  // The library path of the folder shown.
  const Path& get_current_directory() const { return current_directory; }
  // The context menu of view (one of the two views) at pos (viewport
  // coordinates): its entries follow view's selection, the other view's
  // selection is cleared. Runs the chosen entry; returns when it has run.
  void show_context_menu(QAbstractItemView* view, const QPoint& pos);

  // The form's widgets.
  QPushButton* button_newFolder;
  QPushButton* button_newDataBundle;
  QPushButton* button_newCanvas;
  QPushButton* button_newVideo;
  QPushButton* button_delete;
  QLineEdit* lineEdit_filter;
  QPushButton* button_filter;
  Breadcrumbs* breadcrumb;
  QSplitter* splitter;
  QTreeView* treeView_folders;
  QListViewWithShortcuts* listView_images;
  QWidget* box_undefinedImageLibrary;
  QPushButton* button_setDirectory = nullptr;  // only once the library had no usable directory
  QLabel* label_busy;                          // who holds the shown folder

  FileBrowserModel* folder_model() const { return folder_model_.get(); }
  FileBrowserModel* image_model() const { return image_model_.get(); }

 signals:
  void onDataBundleOpened(std::shared_ptr<DataBundle> bundle);
  void onDataBundleCopy(std::shared_ptr<DataBundle> bundle);
  void onPurgeEntity(std::shared_ptr<DataEntity> entity);
  void onRestoreDataEntity(std::shared_ptr<DataEntity> entity);
  void onEditFolder(std::shared_ptr<ProjectFolder> selectedFolder);
  void onEditImage(std::shared_ptr<DataBundle> selectedImage);
  void onNewFolder(std::shared_ptr<ProjectFolder> currentFolder);
  // The live-video button was pressed and the company policy allows a new image here.
  void onNewLiveVideo();

 private:
  void build_form();
  void restore_settings();
  void apply_name_filter(const QString& text);
  void delete_selected();
  // What Delete and Move act on: the selected entries but the ".." row,
  // folders first, an image that cannot be read as an UnreadableBundle.
  std::vector<std::shared_ptr<DataEntity>> selected_to_move_or_delete() const;
  // The context menu's actions on the selection.
  void open_selected();
  void edit_selected();
  void move_selected();
  void duplicate_selected();
  void new_folder();
  void new_live_video();
  // The import (or with canvas the new-canvas) button: into the shown folder
  // when the company policy allows it.
  void add_image(bool canvas);
  void selection_changed();
  // Relists both models after change (may be empty), keeping the selected
  // paths selected and the current one current.
  void relist(bool point_again, const std::function<void(FileBrowserModel&)>& change = nullptr);
  // One reload for all records of one turn of the event loop.
  void schedule_reload();
  void show_busy_state();
  // The folder views when the library's root is usable, else the storage
  // directory box: not configured yet, or the missing root named.
  void show_library_state();

  Path current_directory;
  std::unique_ptr<FileBrowserModel> folder_model_;
  std::unique_ptr<FileBrowserModel> image_model_;
  FileBrowserItemDelegate delegate_;
  std::shared_ptr<std::function<void(Path)>> root_listener_;
  std::shared_ptr<std::function<void(ChangeOperation)>> operation_listener_;
  // Held while the dock lives: the preferences keep only a weak reference.
  std::shared_ptr<std::function<void(PreferencesChangedItem)>> camera_listener_;
  // Cleared on destruction, so that records still on their way to the GUI thread are dropped.
  std::shared_ptr<FileBrowserWidget*> alive_;
  QLabel* label_storage_ = nullptr;  // the storage directory box's text, made with the box
  bool reload_pending_ = false;
  QTimer busy_retry_;
};
