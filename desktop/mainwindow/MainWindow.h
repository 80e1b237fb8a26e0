#pragma once
// The application's only top-level window: the editor windows in an MDI
// area, the library dock on the left, the style docks on the right, the
// tool bars and the menus. It points the tool bars and docks at the active
// editor window, answers the library browser and the Bluetooth tool, keeps
// its layout in the settings store and runs the questions of quitting.
// GUI thread only.
//
// It has five tool bars, keeps its layout and full-screen state, answers the
// library browser's requests (a new folder is made at once and kept or removed
// by the folder-settings answer), passes Bluetooth values on and runs
// shut-down. EditorController in this folder holds the Edit and Image actions
// that follow the active editor window and its active element, copy and cut
// through the element clipboard, and the two event dispatchers; is_sync_busy
// (SyncBusy.h) asks the background sync whether a task runs.

#include <functional>
#include <memory>
#include <vector>

#include <QMainWindow>

#include "desktop/fileio/Actions.h"
#include "desktop/library/DialogFolderSettings.h"
#include "desktop/library/FileBrowserHost.h"
#include "desktop/mainwindow/EditorController.h"

class DataBundle;
class DataEntity;
class EditCore;
class EditCoreContext;
class ImageEditingContext;
class EditorContextToolbar;
class EditorWindow;
class FileBrowserWidget;
class GElement;
class LabelDock;
class ProjectFolder;
class QActionGroup;
class QDockWidget;
class QMdiArea;
class QMdiSubWindow;
class QtBluetoothToolbar;
class StyleDock;
class ToolBarEditing;
class ToolBarImageEditing;
class ToolBarTools;
struct BluetoothResponseCPP;

class MainWindow : public QMainWindow, public FileBrowserHost {
  Q_OBJECT

 public:
  // Builds the window: docks, tool bars, actions, menus, restored layout.
  MainWindow();
  ~MainWindow() override;

  // The process-wide main window; null before the first is built.
  static MainWindow* get_instance();

  // Opens the remembered library folder and listens to the Bluetooth tool.
  void init();

  // Shows the opened image in a new editor window, unless the user refuses
  // an image written by a newer version.
  void open_editor_window(const std::shared_ptr<ImageEditingContext>& context);
  // Shows window as a new sub-window (the window is taken over).
  void open_editor_window(EditorWindow* window);
  // Opens bundle in an editor window (or the active one, as the preference
  // says). A failure is shown; when the annotation no longer reads, the
  // library dock lists the image as one that cannot be read first.
  void open_data_bundle(const std::shared_ptr<DataBundle>& bundle);
  // Opens the configured camera's live picture in a new editor window; shows its error.
  void start_live_camera_image();
  // A new folder in parent, as the company policy allows, kept when its
  // settings dialog is accepted and removed again when it is not.
  void create_new_folder(const std::shared_ptr<ProjectFolder>& parent);
  // Runs the folder settings dialog for a new folder; whether it was
  // accepted (tests may answer in its place).
  std::function<bool(const std::shared_ptr<ProjectFolder>&)> run_folder_settings =
      [](const std::shared_ptr<ProjectFolder>& folder) { return run_folder_settings_dialog(folder); };
  // Asks before an image written by a newer version is shown; false: not.
  bool confirm_opening_newer_version(const std::shared_ptr<ImageEditingContext>& context);
  // The first open editor window that edits core; null when none.
  EditorWindow* find_editor_window(EditCore* core) const;
  // Deactivates every element of every other open editor window.
  void deactivate_other_editor_windows(EditCore* keep);
  // A closing editor window leaves the list; the docks forget its image.
  void editor_window_closed(EditorWindow* window);
  // The docks show element of core and its active label.
  void show_element_in_docks(EditCore* core, const std::shared_ptr<GElement>& element);
  // The label dock shows label label_index of element (empty: nothing).
  void show_label_in_dock(EditCore* core, const std::shared_ptr<GElement>& element, int label_index);

  // The layout and the preferences into the settings store, and back.
  void save_window_settings();
  void restore_window_settings();
  // Apply a stored sort criterion or direction to the view menu and browser.
  void set_sort_criterion(int criterion);
  void set_sorting_direction(int direction);

  // Asks about unsaved images when quitting; false: stay.
  bool confirm_unsaved_changes();
  // Closes every editor window, saves the layout, stops the background
  // rendering and purges old deleted entries.
  void shut_down();

  // Library browser requests.
  void purge_entity(const std::shared_ptr<DataEntity>& entity);
  void restore_data_entity(const std::shared_ptr<DataEntity>& entity);
  void edit_folder_settings(const std::shared_ptr<ProjectFolder>& folder);
  void edit_image_settings(const std::shared_ptr<DataBundle>& bundle);
  // A value or an error of the Bluetooth tool.
  void on_bluetooth_response(BluetoothResponseCPP response);

  // Saves the image of window; whether it was saved (it shows its errors).
  bool save_image(EditorWindow* window);
  // Copies the image of context into the folder the library browser shows
  // (a library image after a question), then lists that folder again.
  void import_image_to_library(const std::shared_ptr<ImageEditingContext>& context);
  // Copies bundle into the folder the library browser shows, its title
  // tagged as a copy, then lists that folder again.
  void copy_data_bundle(const std::shared_ptr<DataBundle>& bundle);

  EditorController& controller() { return controller_; }
  Actions& file_actions() { return actions_; }
  ToolBarTools* tools_toolbar() const { return tools_toolbar_; }
  ToolBarEditing* editing_toolbar() const { return editing_toolbar_; }
  ToolBarImageEditing* image_editing_toolbar() const { return image_editing_toolbar_; }
  EditorContextToolbar* context_toolbar() const { return context_toolbar_; }
  QtBluetoothToolbar* bluetooth_toolbar() const { return bluetooth_toolbar_; }
  StyleDock* style_dock_page() const { return style_page_; }
  LabelDock* label_dock_page() const { return label_page_; }
  QDockWidget* library_dock() const { return library_dock_; }
  QDockWidget* style_dock() const { return style_dock_; }
  QDockWidget* label_style_dock() const { return label_dock_; }
  QMdiArea* mdi_area() const { return mdi_area_; }
  FileBrowserWidget* library_browser() const { return library_browser_; }

  // FileBrowserHost.
  void set_selection_count(int count) override { actions_.file_io.set_selection_count(count); }
  const std::vector<EditorWindow*>& editor_windows() const { return editor_windows_; }

  // The own actions, in order of creation.
  QAction* action_quit = nullptr;
  QAction* action_tile = nullptr;
  QAction* action_cascade = nullptr;
  QAction* action_sort_by_name = nullptr;
  QAction* action_sort_by_creation_date = nullptr;
  QAction* action_sort_by_number = nullptr;
  QAction* action_ascending = nullptr;
  QAction* action_descending = nullptr;
  QAction* action_show_deleted_files = nullptr;
  QAction* action_show_image_numbers = nullptr;
  QAction* action_show_users_column = nullptr;
  QAction* action_full_screen = nullptr;
  QAction* action_feedback = nullptr;
  QAction* action_about = nullptr;
  QAction* action_run_setup_wizard = nullptr;
  QAction* action_test_bluetooth = nullptr;
  QActionGroup* sort_criterion_group = nullptr;
  QActionGroup* sort_direction_group = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // At the first show without a stored layout: the style docks' default width.
  void showEvent(QShowEvent* event) override;

 private:
  void create_actions();
  void connect_actions();
  void create_menus();
  void on_subwindow_activated(QMdiSubWindow* sub_window);
  void connect_browser();
  void apply_sort_criterion(int criterion);
  void apply_sort_direction(int direction);
  void apply_show_deleted(bool show);
  void apply_show_numbers(bool show);
  void on_sort_criterion(int criterion);
  void on_sort_direction(int direction);
  void on_full_screen_toggled(bool checked);
  // Help > About: the about dialog, modal over this window; it deletes itself.
  void on_about();
  // Runs the feedback dialog over the window.
  void on_feedback();
  // Runs the setup wizard over the window; its result changes nothing here.
  void on_run_setup_wizard();
  // Help > Test Bluetooth: the device selection dialog for trying out tools,
  // modal over this window; it changes no preference.
  void on_test_bluetooth();
  void arrange_windows(bool tiled);

  EditorController controller_;
  Actions actions_;

  FileBrowserWidget* library_browser_ = nullptr;
  QDockWidget* library_dock_ = nullptr;
  QDockWidget* style_dock_ = nullptr;
  StyleDock* style_page_ = nullptr;
  bool dock_widths_pending_ = true;  // false once shown or a stored layout was restored
  QDockWidget* label_dock_ = nullptr;
  LabelDock* label_page_ = nullptr;
  ToolBarEditing* editing_toolbar_ = nullptr;
  ToolBarImageEditing* image_editing_toolbar_ = nullptr;
  ToolBarTools* tools_toolbar_ = nullptr;
  QtBluetoothToolbar* bluetooth_toolbar_ = nullptr;
  EditorContextToolbar* context_toolbar_ = nullptr;
  QMdiArea* mdi_area_ = nullptr;
  std::vector<EditorWindow*> editor_windows_;
  std::shared_ptr<std::function<void(BluetoothResponseCPP)>> bluetooth_subscription_;
};
