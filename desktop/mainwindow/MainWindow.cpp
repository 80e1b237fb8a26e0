#include "desktop/mainwindow/MainWindow.h"

#include <algorithm>

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QShowEvent>
#include <QDockWidget>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QSettings>

#include "base/core/AppConfig.h"
#include "base/core/VNError_BluetoothError.h"
#include "base/i18n/TranslationPool.h"
#include "base/locks/DataLocker.h"
#include "bluetooth/devices/BluetoothDevicesManager.h"
#include "desktop/audio/SoundPlayback.h"
#include "desktop/bluetooth/DialogBTDeviceSelection.h"
#include "desktop/dialogs/AboutDialog.h"
#include "desktop/dialogs/Dialog_Feedback.h"
#include "desktop/dialogs/ErrorReporting.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/editor/ImageEditingContext.h"
#include "desktop/editor/PhotoReadFailure.h"
#include "desktop/editor/UnreadableElementsNotice.h"
#include "desktop/fileio/LibraryCopies.h"
#include "desktop/fileio/SaveImage.h"
#include "desktop/imagesettings/DialogImageBundleSettings.h"
#include "desktop/library/FileBrowserModel.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/mainwindow/SyncBusy.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "desktop/setup/SetupWizard.h"
#include "desktop/style/LabelDock.h"
#include "desktop/style/StyleDock.h"
#include "desktop/toolbars/EditorContextToolbar.h"
#include "desktop/toolbars/QtBluetoothToolbar.h"
#include "desktop/toolbars/ToolBarEditing.h"
#include "desktop/toolbars/ToolBarImageEditing.h"
#include "desktop/toolbars/ToolBarTools.h"
#include "desktop/widgets/AppIdentity.h"
#include "editcore/document/VNMFile.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/element/GElement.h"
#include "library/operations/DeleteFolderLogic.h"
#include "library/operations/NewProjectFolder.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataEntity.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/ImageLibrary.h"
#include "render/background/BkgRenderingPipeline.h"

namespace {

MainWindow* g_main_window = nullptr;

QString desktop_text(const char* id) { return QString::fromStdString(translate(std::string("pc:") + id)); }

AppPreferences_Qt* app_prefs() { return dynamic_cast<AppPreferences_Qt*>(AppPreferences::get_instance()); }

}  // namespace

namespace {

// A style page as wide as its widest control would widen its dock and so
// shrink the canvas whenever the active element changes, even mid-stroke:
// the dock starts as wide as the widest page wants, so that no page is cut,
// unless that would take more than a quarter of the window from the canvas;
// a page scrolls inside a narrower dock.
// Logical pixels, at least.
constexpr int kStyleDockWidth = 280;

int style_dock_width(int window_width) {
  const int scroll_bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  return std::max(kStyleDockWidth, std::min(StyleDock::widest_page_width() + scroll_bar, window_width / 4));
}

QScrollArea* in_scroll_area(QWidget* page) {
  auto* area = new QScrollArea();
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setWidget(page);
  return area;
}

}  // namespace

MainWindow* MainWindow::get_instance() { return g_main_window; }

MainWindow::MainWindow() : QMainWindow(nullptr), controller_(this), actions_(this) {
  g_main_window = this;
  FileBrowserHost::set_instance(this);
  setWindowTitle(QString::fromUtf8(app_config ? app_config->product_name.c_str() : "Vindral"));
  if (app_config) setWindowIcon(QIcon(QString::fromStdString(best_icon_for_size(*app_config, 72))));

  library_browser_ = new FileBrowserWidget();

  editing_toolbar_ = new ToolBarEditing(&controller_, nullptr);
  editing_toolbar_->setObjectName("Editing-Toolbar");
  editing_toolbar_->setWindowTitle(desktop_text("mainwindow:toolbar:basic-editing:title"));
  controller_.editing_toolbar = editing_toolbar_;

  image_editing_toolbar_ = new ToolBarImageEditing(&controller_, nullptr);
  image_editing_toolbar_->setObjectName("ImageEditing-Toolbar");
  image_editing_toolbar_->setWindowTitle(desktop_text("mainwindow:toolbar:image-editing:title"));
  controller_.image_editing_toolbar = image_editing_toolbar_;

  tools_toolbar_ = new ToolBarTools(nullptr, this);
  tools_toolbar_->setObjectName("Tools-Toolbar");
  tools_toolbar_->setWindowTitle(desktop_text("mainwindow:toolbar:drawing-tools:title"));

  context_toolbar_ = new EditorContextToolbar(this);
  context_toolbar_->setObjectName("Context-Toolbar");
  context_toolbar_->setWindowTitle(desktop_text("mainwindow:toolbar:contextual-editing:title"));

  bluetooth_toolbar_ = new QtBluetoothToolbar(this);
  bluetooth_toolbar_->setObjectName("Bluetooth-Toolbar");
  bluetooth_toolbar_->setWindowTitle(QStringLiteral("Bluetooth control"));
  QtBluetoothToolbar::set_preferences_opener([](QWidget* parent, int section) {
    QtDialogPreferences dialog(parent);
    dialog.show_section(section);
    dialog.exec();
  });
  controller_.context_toolbar = context_toolbar_;

  library_dock_ = new QDockWidget(desktop_text("mainwindow:dock:image-library:title"), this);
  library_dock_->setObjectName("FileBrowserWidget");
  library_dock_->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  library_dock_->setWidget(library_browser_);
  addDockWidget(Qt::LeftDockWidgetArea, library_dock_);

  style_dock_ = new QDockWidget(desktop_text("mainwindow:dock:style:title"), this);
  style_dock_->setObjectName("Style");
  style_dock_->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  style_page_ = new StyleDock(style_dock_);
  style_dock_->setWidget(in_scroll_area(style_page_));
  addDockWidget(Qt::RightDockWidgetArea, style_dock_);

  label_dock_ = new QDockWidget(desktop_text("mainwindow:dock:label-style:title"), this);
  label_dock_->setObjectName("Label style");
  label_dock_->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  label_page_ = new LabelDock(label_dock_);
  label_dock_->setWidget(in_scroll_area(label_page_));
  addDockWidget(Qt::RightDockWidgetArea, label_dock_);

  mdi_area_ = new QMdiArea();
  setCentralWidget(mdi_area_);

  addToolBar(Qt::TopToolBarArea, editing_toolbar_);
  addToolBar(Qt::TopToolBarArea, image_editing_toolbar_);
  addToolBar(Qt::TopToolBarArea, context_toolbar_);
  addToolBar(Qt::RightToolBarArea, tools_toolbar_);
  addToolBar(Qt::TopToolBarArea, bluetooth_toolbar_);

  create_actions();
  connect_browser();
  connect(mdi_area_, &QMdiArea::subWindowActivated, this,
          [this](QMdiSubWindow* sub_window) { on_subwindow_activated(sub_window); });
  connect_actions();
  create_menus();
  // A first start gets most of the screen and style docks wide enough for
  // the usual page; a stored geometry and layout replace both.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QSize available = screen->availableGeometry().size();
    resize(available.width() * 4 / 5, available.height() * 4 / 5);
  }
  restore_window_settings();
}

MainWindow::~MainWindow() {
  bluetooth_subscription_.reset();
  if (FileBrowserHost::get_instance() == this) FileBrowserHost::set_instance(nullptr);
  // Editor windows still open end here, while the controller they report
  // to exists; the MDI area's last activation notice must not reach us.
  disconnect(mdi_area_, nullptr, this, nullptr);
  editor_windows_.clear();
  delete mdi_area_;
  mdi_area_ = nullptr;
  if (g_main_window == this) g_main_window = nullptr;
}

void MainWindow::connect_browser() {
  FileBrowserWidget* b = library_browser_;
  connect(b, &FileBrowserWidget::onDataBundleOpened, b,
          [this](std::shared_ptr<DataBundle> bundle) { open_data_bundle(bundle); }, Qt::DirectConnection);
  connect(b, &FileBrowserWidget::onDataBundleCopy, b,
          [this](std::shared_ptr<DataBundle> bundle) { copy_data_bundle(bundle); }, Qt::DirectConnection);
  connect(b, &FileBrowserWidget::onNewFolder, b,
          [this](std::shared_ptr<ProjectFolder> folder) { create_new_folder(folder); }, Qt::DirectConnection);
  connect(b, &FileBrowserWidget::onEditFolder, b,
          [this](std::shared_ptr<ProjectFolder> folder) { edit_folder_settings(folder); }, Qt::DirectConnection);
  connect(b, &FileBrowserWidget::onEditImage, b,
          [this](std::shared_ptr<DataBundle> bundle) { edit_image_settings(bundle); }, Qt::DirectConnection);
  connect(b, &FileBrowserWidget::onPurgeEntity, b,
          [this](std::shared_ptr<DataEntity> entity) { purge_entity(entity); }, Qt::DirectConnection);
  connect(b, &FileBrowserWidget::onNewLiveVideo, b, [this] { start_live_camera_image(); }, Qt::DirectConnection);
  connect(b, &FileBrowserWidget::onRestoreDataEntity, b,
          [this](std::shared_ptr<DataEntity> entity) { restore_data_entity(entity); }, Qt::DirectConnection);
}

void MainWindow::init() {
  library_browser_->open_initial_folder();
  if (std::shared_ptr<BluetoothDevicesManager> manager = BluetoothDevicesManager::get_instance()) {
    auto subscription = std::make_shared<std::function<void(BluetoothResponseCPP)>>(
        [this](BluetoothResponseCPP response) { on_bluetooth_response(std::move(response)); });
    manager->response_listeners().add_listener(subscription);
    bluetooth_subscription_ = subscription;
  }
}

// ---------------------------------------------------------------- actions and menus

void MainWindow::create_actions() {
  auto make = [this](const char* id, bool checkable) {
    QAction* a = new QAction(desktop_text(id), this);
    a->setCheckable(checkable);
    return a;
  };
  action_quit = make("mainwindow:menu:file:quit", false);
  action_quit->setShortcuts(QKeySequence::Quit);
  action_tile = make("mainwindow:menu:windows:mdi-arrange-tiled", false);
  action_cascade = make("mainwindow:menu:windows:mdi-arrange-cascaded", false);
  action_sort_by_name = make("mainwindow:menu:view:sorting:by-name", true);
  action_sort_by_creation_date = make("mainwindow:menu:view:sorting:by-creation-date", true);
  action_sort_by_number = make("mainwindow:menu:view:sorting:by-number", true);
  action_ascending = make("mainwindow:menu:view:sorting:ascending", true);
  action_descending = make("mainwindow:menu:view:sorting:descending", true);
  action_show_deleted_files = make("mainwindow:menu:view:show-deleted-files", true);
  action_show_image_numbers = make("mainwindow:menu:view:show-image-numbers", true);
  action_show_users_column = make("mainwindow:menu:view:folder-list:show-column:users", true);
  action_full_screen = make("mainwindow:menu:view:full-screen", true);
  action_feedback = make("mainwindow:menu:help:feedback", false);
  action_about = make("mainwindow:menu:help:about", false);
  action_run_setup_wizard = make("mainwindow:menu:help:run-setup-wizard", false);
  action_test_bluetooth = make("mainwindow:menu:help:test-bluetooth", false);

  sort_criterion_group = new QActionGroup(this);
  sort_criterion_group->setExclusive(true);
  for (QAction* a : {action_sort_by_name, action_sort_by_creation_date, action_sort_by_number})
    sort_criterion_group->addAction(a);
  sort_direction_group = new QActionGroup(this);
  sort_direction_group->setExclusive(true);
  for (QAction* a : {action_ascending, action_descending}) sort_direction_group->addAction(a);
}

void MainWindow::connect_actions() {
  connect(action_quit, &QAction::triggered, this, [this] { close(); });
  connect(action_tile, &QAction::triggered, this, [this] { arrange_windows(true); });
  connect(action_cascade, &QAction::triggered, this, [this] { arrange_windows(false); });
  connect(action_sort_by_name, &QAction::triggered, this, [this] { on_sort_criterion(SortCriterion_Name); });
  connect(action_sort_by_creation_date, &QAction::triggered, this,
          [this] { on_sort_criterion(SortCriterion_CaptureDate); });
  connect(action_sort_by_number, &QAction::triggered, this, [this] { on_sort_criterion(SortCriterion_Number); });
  connect(action_ascending, &QAction::triggered, this, [this] { on_sort_direction(SortDirection_Ascending); });
  connect(action_descending, &QAction::triggered, this, [this] { on_sort_direction(SortDirection_Descending); });
  connect(action_show_deleted_files, &QAction::triggered, this, [this](bool checked) {
    apply_show_deleted(checked);
    if (AppPreferences_Qt* prefs = app_prefs()) prefs->set_show_deleted_files(checked);
  });
  connect(action_show_image_numbers, &QAction::triggered, this, [this](bool checked) {
    apply_show_numbers(checked);
    if (AppPreferences_Qt* prefs = app_prefs()) prefs->set_show_image_numbers(checked);
  });
  connect(action_show_users_column, &QAction::triggered, this, [this](bool checked) {
    const int columns = checked ? 3 : 1;
    library_browser_->set_visible_columns(columns);
    if (AppPreferences_Qt* prefs = app_prefs()) prefs->set_show_folders_columns(columns);
  });
  connect(action_full_screen, &QAction::triggered, this, [this](bool checked) { on_full_screen_toggled(checked); });
  connect(action_about, &QAction::triggered, this, [this] { on_about(); });
  connect(action_feedback, &QAction::triggered, this, [this] { on_feedback(); });
  connect(action_run_setup_wizard, &QAction::triggered, this, [this] { on_run_setup_wizard(); });
  connect(action_test_bluetooth, &QAction::triggered, this, [this] { on_test_bluetooth(); });
  action_sort_by_name->setChecked(true);
  action_ascending->setChecked(true);
}

void MainWindow::create_menus() {
  QMenuBar* bar = menuBar();
  QMenu* file = actions_.add_file_menu(bar);
  file->addAction(controller_.action_preferences);
  file->addSeparator();
  file->addAction(action_quit);

  QMenu* edit = bar->addMenu(desktop_text("mainwindow:menu:edit"));
  for (QAction* a : {controller_.action_undo, controller_.action_redo, controller_.action_cut,
                     controller_.action_copy, controller_.action_paste, controller_.action_lock_element,
                     controller_.action_unlock_element, controller_.action_element_to_front,
                     controller_.action_element_to_back})
    edit->addAction(a);
  edit->addSeparator();
  edit->addAction(controller_.action_image_numbering);

  QMenu* view = bar->addMenu(desktop_text("mainwindow:menu:view"));
  QMenu* sorting = view->addMenu(desktop_text("mainwindow:menu:view:sorting"));
  sorting->addAction(action_sort_by_name);
  sorting->addAction(action_sort_by_creation_date);
  sorting->addAction(action_sort_by_number);
  sorting->addSeparator();
  sorting->addAction(action_ascending);
  sorting->addAction(action_descending);
  for (QAction* a : {action_show_deleted_files, action_show_image_numbers, action_show_users_column,
                     action_full_screen})
    view->addAction(a);

  QMenu* image = bar->addMenu(desktop_text("mainwindow:menu:image"));
  for (QAction* a : {controller_.action_rotate_left, controller_.action_rotate_right,
                     controller_.action_image_settings, controller_.action_element_locking,
                     controller_.action_use_dimformat_from_settings, controller_.action_calibrate_camera})
    image->addAction(a);

  QMenu* windows = bar->addMenu(desktop_text("mainwindow:menu:windows"));
  windows->addAction(action_tile);
  windows->addAction(action_cascade);
  windows->addSeparator();
  for (QDockWidget* dock : {style_dock_, label_dock_, library_dock_}) windows->addAction(dock->toggleViewAction());
  windows->addSeparator();
  for (QToolBar* bar_ : std::initializer_list<QToolBar*>{editing_toolbar_, image_editing_toolbar_, tools_toolbar_,
                                                         context_toolbar_, bluetooth_toolbar_})
    windows->addAction(bar_->toggleViewAction());

  QMenu* help = bar->addMenu(desktop_text("mainwindow:menu:help"));
  help->addAction(action_feedback);
  help->addSeparator();
  help->addAction(action_run_setup_wizard);
  help->addAction(action_test_bluetooth);
  help->addSeparator();
  help->addAction(action_about);
}

void MainWindow::apply_sort_criterion(int criterion) {
  library_browser_->change_listing(
      [criterion](FileBrowserModel& model) { model.entries.sort_criterion = static_cast<SortCriterion>(criterion); });
}

void MainWindow::apply_sort_direction(int direction) {
  library_browser_->change_listing(
      [direction](FileBrowserModel& model) { model.entries.sort_direction = static_cast<SortDirection>(direction); });
}

void MainWindow::apply_show_deleted(bool show) {
  library_browser_->change_listing([show](FileBrowserModel& model) { model.entries.show_deleted = show; });
}

void MainWindow::apply_show_numbers(bool show) {
  FileBrowserModel* images = library_browser_->image_model();
  library_browser_->change_listing([show, images](FileBrowserModel& model) {
    if (&model == images) model.show_numbers = show;
  });
}

void MainWindow::on_sort_criterion(int criterion) {
  apply_sort_criterion(criterion);
  if (AppPreferences_Qt* prefs = app_prefs()) prefs->set_sort_by(static_cast<SortCriterion>(criterion));
}

void MainWindow::on_sort_direction(int direction) {
  apply_sort_direction(direction);
  if (AppPreferences_Qt* prefs = app_prefs()) prefs->set_sorting_direction(static_cast<SortDirection>(direction));
}

void MainWindow::set_sort_criterion(int criterion) {
  apply_sort_criterion(criterion);
  switch (criterion) {
    case 0:
    case SortCriterion_Name:
      action_sort_by_name->setChecked(true);
      break;
    case SortCriterion_CaptureDate:
      action_sort_by_creation_date->setChecked(true);
      break;
    case SortCriterion_Number:
      action_sort_by_number->setChecked(true);
      break;
    case 3: {
      // No entry offers the modification date: none is checked.
      sort_criterion_group->setExclusive(false);
      for (QAction* a : sort_criterion_group->actions()) a->setChecked(false);
      sort_criterion_group->setExclusive(true);
      break;
    }
    default:
      break;
  }
}

void MainWindow::set_sorting_direction(int direction) {
  apply_sort_direction(direction);
  if (direction == SortDirection_Ascending)
    action_ascending->setChecked(true);
  else if (direction == SortDirection_Descending)
    action_descending->setChecked(true);
}

void MainWindow::on_full_screen_toggled(bool checked) {
  if (checked)
    showFullScreen();
  else
    showNormal();
}

void MainWindow::on_about() { (new AboutDialog(this))->exec(); }

void MainWindow::on_feedback() {
  Dialog_Feedback dialog(this);
  dialog.exec();
}

void MainWindow::on_run_setup_wizard() { run_setup_wizard(this); }

void MainWindow::on_test_bluetooth() {
  auto* dialog = new DialogBTDeviceSelection(this);
  dialog->exec();
  delete dialog;
}

void MainWindow::arrange_windows(bool tiled) {
  for (EditorWindow* window : editor_windows_) window->clear_initial_fit();
  if (tiled)
    mdi_area_->tileSubWindows();
  else
    mdi_area_->cascadeSubWindows();
}

// ---------------------------------------------------------------- settings

void MainWindow::save_window_settings() {
  QSettings settings;
  settings.beginGroup("mainwindow");
  settings.setValue("geometry", saveGeometry());
  settings.setValue("window-state", saveState(0));
  settings.setValue("fullscreen", action_full_screen->isChecked());
  settings.endGroup();
  if (library_dock_) library_browser_->save_settings();
  if (AppPreferences* prefs = AppPreferences::get_instance()) prefs->save();
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!dock_widths_pending_) return;
  dock_widths_pending_ = false;
  // The dock layout exists only once the window is shown.
  const int width = style_dock_width(this->width());
  resizeDocks({style_dock_, label_dock_}, {width, width}, Qt::Horizontal);
}

void MainWindow::restore_window_settings() {
  QSettings settings;
  settings.beginGroup("mainwindow");
  // Qt refuses values that do not parse and keeps its defaults then.
  restoreGeometry(settings.value("geometry").toByteArray());
  if (restoreState(settings.value("window-state").toByteArray(), 0)) dock_widths_pending_ = false;
  if (settings.value("fullscreen").toBool()) {
    action_full_screen->setChecked(true);
    showFullScreen();
  }
  settings.endGroup();

  AppPreferences_Qt* prefs = app_prefs();
  if (!prefs) return;
  set_sort_criterion(prefs->get_sort_by());
  set_sorting_direction(prefs->get_sorting_direction());
  action_show_deleted_files->setChecked(prefs->get_show_deleted_files());
  apply_show_deleted(prefs->get_show_deleted_files());
  action_show_image_numbers->setChecked(prefs->get_show_image_numbers());
  apply_show_numbers(prefs->get_show_image_numbers());
  const uint32_t columns = prefs->get_show_folders_columns();
  action_show_users_column->setChecked((columns & 2) != 0);
  library_browser_->set_visible_columns(static_cast<int>(columns));
}

// ---------------------------------------------------------------- editor windows

void MainWindow::open_editor_window(const std::shared_ptr<ImageEditingContext>& context) {
  // A refused image is dropped, and its editor lock with it.
  if (!confirm_opening_newer_version(context)) {
    context->close();
    return;
  }
  auto* window = new EditorWindow(&controller_, context);
  open_editor_window(window);
  // The photo decodes while its window is made: one that fails part way
  // takes its window with it, as a failure before the window would.
  if (VNErrorPtr error = context->wait_for_picture()) {
    window->ask_before_closing = false;
    window->parentWidget()->close();
    report_error(error);
    return;
  }
  // Over the image that opened without them.
  const std::shared_ptr<EditCoreContext>& editing = context->get_editing_context();
  if (editing && editing->get_editcore()) show_unreadable_elements_notice(this, *editing->get_editcore());
}

void MainWindow::open_editor_window(EditorWindow* window) {
  QMdiSubWindow* sub = mdi_area_->addSubWindow(window);
  window->setAttribute(Qt::WA_DeleteOnClose);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  window->clear_initial_fit();
  mdi_area_->tileSubWindows();
  editor_windows_.push_back(window);
}

EditorWindow* MainWindow::find_editor_window(EditCore* core) const {
  for (EditorWindow* window : editor_windows_)
    if (window->get_editcore().get() == core) return window;
  return nullptr;
}

void MainWindow::deactivate_other_editor_windows(EditCore* keep) {
  for (EditorWindow* window : editor_windows_) {
    std::shared_ptr<EditCore> core = window->get_editcore();
    if (core && core.get() != keep) core->deactivateAllGElements(true);
  }
}

void MainWindow::editor_window_closed(EditorWindow* window) {
  editor_windows_.erase(std::remove(editor_windows_.begin(), editor_windows_.end(), window), editor_windows_.end());
  EditCore* core = window->get_editcore().get();
  // The File menu must not keep a window that is going.
  if (actions_.file_io.current_editor == window) actions_.file_io.set_current_editor(nullptr);
  // A tool armed on the closing image must not be reachable from the tool bar.
  if (core && tools_toolbar_->get_editcore().get() == core) {
    tools_toolbar_->set_editor(nullptr);
    tools_toolbar_->select_pointer();
  }
  style_page_->set_element(core, nullptr);
  label_page_->set_element(core, nullptr, -1);
}

void MainWindow::show_element_in_docks(EditCore* core, const std::shared_ptr<GElement>& element) {
  style_page_->set_element(core, element);
  const std::optional<int> label = element ? element->get_active_label() : std::nullopt;
  if (label)
    label_page_->set_element(core, element, *label);
  else
    label_page_->set_element(core, nullptr, -1);
}

void MainWindow::show_label_in_dock(EditCore* core, const std::shared_ptr<GElement>& element, int label_index) {
  if (element)
    label_page_->set_element(core, element, label_index);
  else
    label_page_->set_element(core, nullptr, -1);
}

void MainWindow::on_subwindow_activated(QMdiSubWindow* sub_window) {
  if (sub_window) {
    auto* window = dynamic_cast<EditorWindow*>(sub_window->widget());
    if (!window || window == controller_.active_window) return;
    tools_toolbar_->set_editor(window);
    context_toolbar_->editor_window = window;
    std::shared_ptr<EditCore> core = window->get_editcore();
    context_toolbar_->set_element(core ? core->get_active_element() : nullptr);
    controller_.set_active_editor_window(window);
    tools_toolbar_->select_pointer();
    return;
  }
  if (!controller_.active_window) return;
  tools_toolbar_->set_editor(nullptr);
  context_toolbar_->editor_window = nullptr;
  context_toolbar_->set_element(nullptr);
  controller_.set_active_editor_window(nullptr);
  tools_toolbar_->select_pointer();
}

// ---------------------------------------------------------------- quitting

bool MainWindow::confirm_unsaved_changes() {
  bool any = false;
  for (EditorWindow* window : editor_windows_)
    if (window->is_modified()) {
      any = true;
      break;
    }
  if (!any) return true;
  QMessageBox box(QMessageBox::Warning, desktop_text("mainwindow:quit-program:unsaved-changed:dialog-title"),
                  desktop_text("mainwindow:quit-program:unsaved-changed:description-text"),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box.setInformativeText(desktop_text("mainwindow:quit-program:unsaved-changed:question"));
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  const int answer = box.exec();
  if (answer == QMessageBox::Discard) return true;
  if (answer != QMessageBox::Save) return false;
  // A save that fails or is cancelled keeps the program open, so that
  // nothing is lost; the save has shown why.
  const std::vector<EditorWindow*> windows = editor_windows_;
  bool all_saved = true;
  for (EditorWindow* window : windows)
    if (!save_image(window)) all_saved = false;
  return all_saved;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!confirm_unsaved_changes()) {
    event->ignore();
    return;
  }
  if (is_sync_busy()) {
    report_message(MessageKind::Warning, translate("pc:error:cannot-quit-program:sync-in-progress"), this);
    event->ignore();
    return;
  }
  shut_down();
  event->accept();
}

void MainWindow::shut_down() {
  const std::vector<EditorWindow*> windows = editor_windows_;
  for (EditorWindow* window : windows) {
    window->ask_before_closing = false;
    if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
      sub->close();
    else
      window->close();
  }
  save_window_settings();
  // The pending thumbnails hold their bundles: they render now, so that the
  // purge below finds them free.
  if (std::shared_ptr<BkgRenderingPipeline> pipeline = BkgRenderingPipeline::get_global_instance()) pipeline->stop();
  if (ImageLibrary* library = ImageLibrary::get_instance()) {
    AppPreferences* prefs = AppPreferences::get_instance();
    const int32_t minutes = prefs ? prefs->purge_delay_minutes : kDefaultPurgeDelayMinutes;
    (void)library->purge_deleted_entries(minutes);
  }
}

// ---------------------------------------------------------------- library requests

bool MainWindow::confirm_opening_newer_version(const std::shared_ptr<ImageEditingContext>& image) {
  const std::shared_ptr<EditCoreContext> context = image ? image->get_editing_context() : nullptr;
  if (!context || context->get_annotation_state() != EditCore::kLoadedNewerFormat) return true;
  const std::shared_ptr<VNMFile> file = context->get_vnm_file();
  // The desktop application's kind in the version block.
  const std::string version = file ? file->version_info().get_required_app_version(2) : std::string();
  QMessageBox box(QMessageBox::Warning,
                  QString::fromStdString(translate("editor:loaded-image-has-more-recent-version:title")),
                  QString::fromStdString(VNError::translate_with_arg(
                      "editor:loaded-image-has-more-recent-version:warning", version)),
                  QMessageBox::Open | QMessageBox::Cancel, this);
  box.setDefaultButton(QMessageBox::Open);
  return box.exec() != QMessageBox::Cancel;
}

void MainWindow::open_data_bundle(const std::shared_ptr<DataBundle>& bundle) {
  if (!bundle) return;
  AppPreferences_Qt* prefs = app_prefs();
  const OpenImageMode mode = prefs ? prefs->open_image_in_mode : OpenImageMode::NewWindow;
  const std::string path = std::static_pointer_cast<DataEntity>(bundle)->get_path().to_string();
  QMdiSubWindow* active = mdi_area_->activeSubWindow();
  const std::vector<EditorWindow*> windows = editor_windows_;
  for (EditorWindow* window : windows) {
    std::shared_ptr<AnnotationBundle> open = window->get_editcore_context()->get_data_bundle();
    if (window->get_context()->get_source_kind() != ImageEditingContext::Source_Library) continue;
    if (!open || open->get_path().to_string() != path) continue;
    if (mode == OpenImageMode::ActiveWindow && active && active->widget() == window) return;
    report_message(MessageKind::Warning, translate("image-library:open-image:error:bundle-already-opened"), this);
    return;
  }
  // The active window's image is replaced; a refused close leaves it open
  // beside the new one.
  if (mode == OpenImageMode::ActiveWindow && active) active->close();

  auto context = std::make_shared<ImageEditingContext>();
  if (VNErrorPtr error = context->open_data_bundle(bundle)) {
    // An annotation that no longer reads shows on its tile from now on.
    if (!bundle->is_loaded() && library_browser_) library_browser_->reload();
    // A photo that cannot be read heads the message by its name, with the reason below it.
    if (VNErrorPtr photo = photo_read_failure(error))
      report_error(photo, innermost_message(error));
    else
      report_error(error);
    return;
  }
  open_editor_window(context);
}

void MainWindow::start_live_camera_image() {
  auto context = std::make_shared<ImageEditingContext>();
  if (VNErrorPtr error = context->open_live_video()) {
    report_error(error);
    return;
  }
  open_editor_window(context);
}

void MainWindow::create_new_folder(const std::shared_ptr<ProjectFolder>& parent) {
  AppPreferences* prefs = AppPreferences::get_instance();
  if (!parent || (prefs && !prefs->company_prefs().may_add_folder(parent))) {
    report_message(MessageKind::Warning, translate("image-library:company-policy:may-not-add-folder-here"), this);
    return;
  }
  // The folder is made at once with the default name, so that its settings
  // dialog edits a real folder; cancelling the dialog removes it again.
  std::string name;
  VNResult<std::shared_ptr<ProjectFolder>> made =
      create_new_project_folder(FolderNumberingOptions(), parent, name, true);
  if (!made.ok()) {
    report_error(made.get_error());
    return;
  }
  const std::shared_ptr<ProjectFolder> folder = made.value();
  if (run_folder_settings && run_folder_settings(folder)) {
    library_browser_->reload();
    return;
  }
  (void)DeleteFolderLogic::delete_final_dataEntity(folder);
}

void MainWindow::purge_entity(const std::shared_ptr<DataEntity>& entity) {
  if (VNErrorPtr error = DeleteFolderLogic::delete_final_dataEntity(entity)) report_error(error);
}

void MainWindow::restore_data_entity(const std::shared_ptr<DataEntity>& entity) {
  std::shared_ptr<VNLock> lock =
      DataLocker::get_instance().lock(entity->get_path(), LockMode::Exclusive, true, "lock:undelete-entity");
  if (!lock->is_held()) {
    report_message(MessageKind::Warning, "Data is in use, cannot restore it.", this);
    return;
  }
  VNResult<bool> result = undelete_entity(entity);
  lock->release();
  if (result.get_error())
    report_error(result.get_error());
  else
    library_browser_->reload();
}

void MainWindow::edit_folder_settings(const std::shared_ptr<ProjectFolder>& folder) {
  std::shared_ptr<DataEntity> entity = std::static_pointer_cast<DataEntity>(folder);
  std::shared_ptr<VNLock> lock =
      DataLocker::get_instance().lock(entity->get_path(), LockMode::Shared, true, "lock:qt:dialog-rename-folder");
  if (!lock->is_held()) {
    report_message(MessageKind::Warning, translate("pc:error:cannot-rename-folder:in-use"), this);
    return;
  }
  // The lock keeps renames, moves and deletes off the folder while the dialog
  // runs; the dialog hands it on when it updates the folder's content.
  const bool accepted = run_folder_settings_dialog(folder, {lock});
  lock->release();
  if (accepted) library_browser_->reload();
}

void MainWindow::edit_image_settings(const std::shared_ptr<DataBundle>& bundle) {
  if (run_image_bundle_settings_dialog(bundle, nullptr)) library_browser_->reload();
}

void MainWindow::on_bluetooth_response(BluetoothResponseCPP response) {
  AppPreferences* prefs = AppPreferences::get_instance();
  const bool sounds =
      prefs && prefs->bluetooth_prefs().acoustic_feedback_mode == AcousticFeedbackMode::SuccessError;
  std::shared_ptr<EditCore> core = controller_.get_active_editcore();
  if (!core) return;
  if (response.error) {
    report_error(response.error);
    return;
  }
  VNResult<void> result = core->set_bluetooth_value(response.value);
  VNErrorPtr error = result.get_error();
  if (!error) {
    if (sounds && !(response.flags & BluetoothResponseCPP::flag_from_history))
      play_sound(kSoundBluetoothConfirm);
    return;
  }
  if (auto bt = std::dynamic_pointer_cast<const VNError_BluetoothError>(error)) {
    if (bt->get_code() == VNError_BluetoothError::NoActiveElement) {
      if (sounds) play_sound(kSoundBluetoothError);
      return;
    }
    if (bt->get_code() == VNError_BluetoothError::WrongDimensionUnit &&
        (response.flags & BluetoothResponseCPP::flag_supplementary))
      return;
  }
  if (sounds) play_sound(kSoundBluetoothError);
  report_error(error);
}

bool MainWindow::save_image(EditorWindow* window) {
  return window && ::save_image(this, window->get_context());
}

void MainWindow::import_image_to_library(const std::shared_ptr<ImageEditingContext>& context) {
  if (import_editor_image_into_folder(context, library_browser_folder())) library_browser_->reload();
}

void MainWindow::copy_data_bundle(const std::shared_ptr<DataBundle>& bundle) {
  if (copy_bundle_into_folder(bundle, library_browser_folder())) library_browser_->reload();
}
