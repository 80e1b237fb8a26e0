/*
 * Shows one folder of an image library in two views, sub-folders in a tree and images as icons,
 * and turns clicks, keys, buttons and menu entries into navigation, signals or file operations.
 * Each view has its own model, but both models are pointed at the same folder, and
 * current_directory, the breadcrumb and the stored preference move along with them. Library
 * notifications are passed to the GUI thread, where they refresh a tile, reload the listing or
 * change the folder. The constructor opens no folder itself: a call such as open_initial_folder()
 * or set_current_dir() has to follow.
 */
#include "desktop/library/FileBrowserWidget.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QSpacerItem>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

#include "base/files/Directory.h"
#include "base/i18n/TranslationPool.h"
#include "base/platform/GuiThread.h"
#include "desktop/dialogs/Breadcrumbs.h"
#include "desktop/dialogs/ClipboardPasteDialog.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "desktop/library/DialogAboutImage.h"
#include "desktop/library/DialogDuplicateOptions.h"
#include "desktop/library/DialogDuplicateProcess.h"
#include "desktop/library/DialogImageLibraryDirectory.h"
#include "desktop/library/FileBrowserHost.h"
#include "desktop/library/FileBrowserModel.h"
#include "desktop/library/LibraryIcons.h"
#include "desktop/library/QListViewWithShortcuts.h"
#include "desktop/library/LibraryExportOperations.h"
#include "desktop/library/LibraryFileOperations.h"
#include "desktop/library/QtUiFunc_DeleteEntities.h"
#include "desktop/library/QtUiFunc_MoveEntities.h"
#include "desktop/render/RenderingResultBroadcaster.h"
#include "editcore/clipboard/Clipboard.h"
#include "render/background/RenderingPipelineCallbacks.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/prefs/CorePrefs_Company.h"
#include "library/prefs/PreferencesChangeDispatch.h"
#include "library/operations/DuplicateFolderLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/FolderContentEntry.h"
#include "library/storage/ImageLibrary.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/UnreadableBundle.h"

namespace {

// Splitter and column layout are stored under this key; with another value, layouts that users
// have already saved would no longer be found.
const char* const kSettingsGroup = "FileBrowserWidget";
// How soon a folder held by another activity is listed again, in milliseconds.
constexpr int kBusyRetryMs = 500;

// Puts "pc:" before the id, so "image-library:context-menu:open" is looked up as
// "pc:image-library:context-menu:open"; tr_core() passes its ids on unchanged.
QString tr_pc(const char* id) { return QString::fromStdString(translate(std::string("pc:") + id)); }
QString tr_core(const char* id) { return QString::fromStdString(translate(id)); }

// May return null, so test the result before using it.
ImageLibrary* library() { return ImageLibrary::get_instance(); }

// Without a library the path is empty, which lets callers test for an empty root instead of a null
// pointer.
Path library_root() { return library() ? library()->get_root_directory() : Path(); }

QPushButton* icon_button(QWidget* parent, const char* name, const char* icon) {
  auto* button = new QPushButton(parent);
  button->setObjectName(name);
  button->setIcon(QIcon(QString::fromLatin1(icon)));
  button->setIconSize(QSize(24, 24));
  return button;
}

// The selected rows in order; the image list selects column 0 only, so
// selectedRows(), which wants whole rows, would miss them.
std::vector<int> selected_row_numbers(const QAbstractItemView* view) {
  // The set sorts the rows and drops repeats: with rows 4 and 1 selected across both tree columns,
  // four indexes come in and {1, 4} goes out.
  std::set<int> rows;
  for (const QModelIndex& index : view->selectionModel()->selectedIndexes()) rows.insert(index.row());
  return std::vector<int>(rows.begin(), rows.end());
}

// Paths outlive a rebuild of the rows while row numbers do not, so relist() remembers the
// selection in this form. Rows without a path are left out.
std::set<std::string> selected_paths(QAbstractItemView* view, FileBrowserModel* model) {
  std::set<std::string> paths;
  for (int row : selected_row_numbers(view)) {
    const std::string path = model->path_of_row(row);
    if (!path.empty()) paths.insert(path);
  }
  return paths;
}

// The path of the entry at the view's current row (the keyboard's place), or empty.
std::string current_path(QAbstractItemView* view, FileBrowserModel* model) {
  // A view without a current item returns an invalid index whose row is -1, so path_of_row() has
  // to cope with a negative row.
  return model->path_of_row(view->currentIndex().row());
}

// Brings back what a model reset has cleared. Each path is looked up again because its row may
// have moved: an entry selected in row 5 can sit in row 0 once a filter has removed those before
// it.
void reselect(QAbstractItemView* view, FileBrowserModel* model, const std::set<std::string>& paths,
              const std::string& current) {
  const int current_row = current.empty() ? -1 : model->row_of_path(current);
  // NoUpdate moves only the keyboard's place; without it the current row would be selected even if
  // it was not selected before.
  if (current_row >= 0) view->selectionModel()->setCurrentIndex(model->index(current_row, 0), QItemSelectionModel::NoUpdate);
  if (paths.empty()) return;
  QItemSelection selection;
  for (const std::string& path : paths) {
    // A negative row means the entity is no longer listed, being deleted, moved or filtered out,
    // and it silently leaves the selection.
    const int row = model->row_of_path(path);
    if (row >= 0) selection.select(model->index(row, 0), model->index(row, 0));
  }
  // Selecting the collected rows in one call changes the selection once rather than once per row.
  // Only column 0 was collected; the Rows flag extends it to the other columns of the tree.
  view->selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

}  // namespace

// The steps build on one another: build_form() creates the widgets, setModel() gives each view the
// selection model that later connections attach to, and the saved layout is applied once the views
// are complete. The two flags differ between the models so that one lists folders and the other
// images.
FileBrowserWidget::FileBrowserWidget()
    : folder_model_(std::make_unique<FileBrowserModel>(true, false)),
      image_model_(std::make_unique<FileBrowserModel>(false, true)),
      alive_(std::make_shared<FileBrowserWidget*>(this)) {
  init_library_icon_resources();
  build_form();
  breadcrumb->set_root_directory(library_root());
  // The crumb of the folder already shown does nothing, which spares a needless new listing.
  connect(breadcrumb, &Breadcrumbs::item_clicked, this, [this](const Path& path, bool is_current) {
    if (!is_current) set_current_dir(path);
  });
  button_filter->hide();

  treeView_folders->setModel(folder_model_.get());
  treeView_folders->setSelectionMode(QAbstractItemView::ExtendedSelection);
  treeView_folders->header()->setSectionResizeMode(QHeaderView::Interactive);
  treeView_folders->setRootIsDecorated(false);
  listView_images->setModel(image_model_.get());
  // The view does not take ownership of a delegate; this one is a member, so the view has to be
  // gone before the members are destroyed.
  listView_images->setItemDelegate(&delegate_);
  listView_images->setViewMode(QListView::IconMode);
  listView_images->setResizeMode(QListView::Adjust);
  listView_images->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Starting proportions, replaced by restore_settings() when a saved state exists.
  splitter->setSizes({100, 300});

  // Root changes come from the GUI thread (the location is set there); records from any thread.
  std::weak_ptr<FileBrowserWidget*> alive = alive_;
  // The listeners hold a weak pointer because a call may still be waiting in the GUI thread's
  // queue when the widget goes; lock() then fails and the call does nothing. If there is no
  // library at this point, neither listener is subscribed.
  if (ImageLibrary* lib = library()) {
    root_listener_ = lib->path_changed_listeners.subscribe([alive](Path path) {
      run_in_gui_thread([alive, path] {
        auto self = alive.lock();
        if (!self) return;
        // A root that was missing since the start shows the remembered folder once it appears.
        if ((*self)->get_current_directory().empty())
          (*self)->open_initial_folder();
        else
          (*self)->set_current_dir(path);
      });
    });
    operation_listener_ = lib->entity_operation_listeners.subscribe([alive](ChangeOperation op) {
      if (op.operation == ChangeOperation::thumbnail_ready) {
        // The flag file may go on the notifying thread; nothing of the widget is touched.
        auto bundle = DataBundle::open(op.path);
        if (bundle.ok()) bundle.value()->set_thumbnail_rendering_in_progress(false);
      }
      // The operation is captured by value, since the queued call can run after the notifying
      // thread has left this function.
      run_in_gui_thread([alive, op] {
        if (auto self = alive.lock()) (*self)->on_entity_operation(op);
      });
    });
  }

  show_library_state();

  treeView_folders->setContextMenuPolicy(Qt::CustomContextMenu);
  listView_images->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(treeView_folders, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { show_context_menu(treeView_folders, pos); });
  connect(listView_images, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { show_context_menu(listView_images, pos); });

  // Has to come after setModel(), which gives a view a new selection model; putting another model
  // into a view later would leave these connections on the old one.
  connect(treeView_folders->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { selection_changed(); });
  connect(listView_images->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { selection_changed(); });
  // Clicking in one view empties the other, so that an action which reads both views works on the
  // side the user clicked last.
  connect(treeView_folders, &QAbstractItemView::clicked, this, [this] { listView_images->clearSelection(); });
  connect(listView_images, &QAbstractItemView::clicked, this, [this] { treeView_folders->clearSelection(); });
  connect(treeView_folders, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.row() < 0 || index.row() >= folder_model_->rowCount()) return;
    // The shared pointer is copied out of the entry on purpose: open_folder() rebuilds the
    // entries, and a reference into them would not survive that.
    std::shared_ptr<ProjectFolder> folder = folder_model_->entries.entries[static_cast<size_t>(index.row())].folder;
    if (folder) open_folder(folder);
  });
  connect(listView_images, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.row() < 0 || index.row() >= image_model_->rowCount()) return;
    // An image that cannot be opened says why, as opening it would.
    if (const FileBrowserEntry* unreadable = image_model_->unreadable_row(index)) {
      show_error_dialog(unreadable->error, QString());
      return;
    }
    std::shared_ptr<DataBundle> bundle = image_model_->entries.entries[static_cast<size_t>(index.row())].bundle;
    if (bundle) emit onDataBundleOpened(bundle);
  });
  // The tree gets its Return and Delete keys from shortcuts made here, whereas the image list
  // reports the same keys through signals of its own.
  auto* open_key = new QShortcut(QKeySequence(Qt::Key_Return), treeView_folders, nullptr, nullptr, Qt::WidgetShortcut);
  connect(open_key, &QShortcut::activated, this, [this] { open_current_selection(); });
  connect(listView_images, &QListViewWithShortcuts::on_open_pressed, this, [this] { open_current_selection(); });
  for (QWidget* view : {static_cast<QWidget*>(treeView_folders), static_cast<QWidget*>(listView_images)}) {
    // WidgetShortcut limits the key to the view that has the focus. With a wider scope, Backspace
    // could go to the parent folder while the user is correcting text in the filter field.
    auto* back = new QShortcut(QKeySequence(Qt::Key_Backspace), view, nullptr, nullptr, Qt::WidgetShortcut);
    connect(back, &QShortcut::activated, this, [this] { go_to_parent_folder(); });
  }
  auto* delete_key = new QShortcut(QKeySequence::Delete, treeView_folders, nullptr, nullptr, Qt::WidgetShortcut);
  connect(delete_key, &QShortcut::activated, this, [this] { delete_selected(); });
  connect(listView_images, &QListViewWithShortcuts::on_delete_pressed, this, [this] { delete_selected(); });

  connect(button_newFolder, &QPushButton::clicked, this, [this] { new_folder(); });
  connect(button_delete, &QPushButton::clicked, this, [this] { delete_selected(); });
  button_newFolder->setToolTip(tr_pc("image-library:button:new-folder:tooltip"));
  button_newDataBundle->setToolTip(tr_pc("image-library:button:import-image:tooltip"));
  button_newCanvas->setToolTip(tr_pc("image-library:button:new-canvas:tooltip"));
  button_newVideo->setToolTip(tr_pc("image-library:button:new-video:tooltip"));
  button_delete->setToolTip(tr_pc("image-library:button:delete:tooltip"));
  connect(button_newDataBundle, &QPushButton::clicked, this, [this] { add_image(false); });
  connect(button_newCanvas, &QPushButton::clicked, this, [this] { add_image(true); });
  connect(button_newVideo, &QPushButton::clicked, this, [this] { new_live_video(); });

  RenderingResultBroadcaster& rendering = RenderingResultBroadcaster::get_instance();
  // The queued connection runs the handler in this widget's thread, whichever thread reports the
  // task. The widget is also the context object, so the connection ends with it. The last argument
  // tells success (true) from error (false) in the handler below.
  connect(
      &rendering, &RenderingResultBroadcaster::onRenderingTaskCompleted, this,
      [](std::shared_ptr<RenderingTask> task) {
        RenderingPipelineCallbacks::broadcast_thumbnail_op_when_thumbnail_task_finished(task, true);
      },
      Qt::QueuedConnection);
  connect(
      &rendering, &RenderingResultBroadcaster::onRenderingError, this,
      [](std::shared_ptr<RenderingTask> task, std::shared_ptr<const VNError>) {
        RenderingPipelineCallbacks::broadcast_thumbnail_op_when_thumbnail_task_finished(task, false);
      },
      Qt::QueuedConnection);

  // textEdited is emitted for the user's typing only; setting the text from code would not start
  // the filter.
  connect(lineEdit_filter, &QLineEdit::textEdited, this, [this](const QString& text) { apply_name_filter(text); });
  lineEdit_filter->setPlaceholderText(tr_pc("image-library:name-filter:placeholder"));

  // One shot per busy listing: the timeout calls reload(), which ends in show_busy_state(), and
  // that starts the timer again if the folder is still held.
  busy_retry_.setSingleShot(true);
  busy_retry_.setInterval(kBusyRetryMs);
  connect(&busy_retry_, &QTimer::timeout, this, [this] { reload(); });

  // The live-video button follows the camera settings whenever they are applied.
  camera_listener_ = std::make_shared<PreferencesChangedListener>([this](PreferencesChangedItem item) {
    if (item == PreferencesChangedItem::Camera) update_buttons();
  });
  add_preferences_changed_listener(camera_listener_);

  update_buttons();
  // Comes before set_visible_columns(), because a saved header state also carries which columns
  // were hidden and would otherwise override the choice made there.
  restore_settings();
  // 3 is 1 | 2, the flags of both columns. The reload() inside returns at once, as no folder has
  // been set yet.
  set_visible_columns(3);
}

// The shared pointer goes first, so that calls already queued for the GUI thread can no longer
// reach the widget; then the subscriptions end.
FileBrowserWidget::~FileBrowserWidget() {
  *alive_ = nullptr;
  alive_.reset();
  root_listener_.reset();
  operation_listener_.reset();
  // Reads the state of the splitter and the tree header, so it has to run before the splitter is
  // deleted together with the two views inside it. Left to the base class, the views would be
  // deleted only after the members, and so after their models and the delegate.
  save_settings();
  // The views go before the models they show.
  delete splitter;
  splitter = nullptr;
}

// Creates the widgets and layouts but connects nothing and sets no model. The buttons and boxes
// are children of this widget and the two views are children of the splitter, so deleting the
// splitter deletes the views too.
void FileBrowserWidget::build_form() {
  setObjectName("FileBrowserWidget");
  resize(490, 728);
  setWindowTitle("Form");
  auto* outer = new QVBoxLayout(this);
  outer->setObjectName("verticalLayout_2");
  auto* buttons = new QHBoxLayout();
  buttons->setObjectName("horizontalLayout");
  button_newFolder = icon_button(this, "button_newFolder", ":/icons/imageselect/icon_new_folder.svg");
  button_newDataBundle = icon_button(this, "button_newDataBundle", ":/icons/imageselect/icon_add_image.svg");
  button_newCanvas = icon_button(this, "button_newCanvas", ":/icons/imageselect/icon_add_canvas.svg");
  button_newVideo = icon_button(this, "button_newVideo", ":/icons/imageselect/icon_add_livevideo.svg");
  button_delete = icon_button(this, "button_delete", ":/icons/common/trashcan.svg");
  buttons->addWidget(button_newFolder);
  buttons->addWidget(button_newDataBundle);
  buttons->addWidget(button_newCanvas);
  buttons->addWidget(button_newVideo);
  buttons->addItem(new QSpacerItem(16, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
  buttons->addWidget(button_delete);
  buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  outer->addLayout(buttons);
  auto* filter_row = new QHBoxLayout();
  filter_row->setObjectName("horizontalLayout_2");
  lineEdit_filter = new QLineEdit(this);
  lineEdit_filter->setObjectName("lineEdit_filter");
  button_filter = icon_button(this, "button_filter", ":/icons/imageselect/icon_search.svg");
  button_filter->setEnabled(false);
  button_filter->setToolTip("Filter content");
  filter_row->addWidget(lineEdit_filter);
  filter_row->addWidget(button_filter);
  outer->addLayout(filter_row);
  breadcrumb = new Breadcrumbs(this);
  breadcrumb->setObjectName("breadcrumb");
  outer->addWidget(breadcrumb);
  label_busy = new QLabel(this);
  label_busy->setObjectName("label_busy");
  // Plain text keeps angle brackets or ampersands in the message from being read as markup.
  label_busy->setTextFormat(Qt::PlainText);
  label_busy->setWordWrap(true);
  // Stays hidden until show_busy_state() finds a folder held by another activity.
  label_busy->hide();
  outer->addWidget(label_busy);
  splitter = new QSplitter(Qt::Vertical, this);
  splitter->setObjectName("splitter");
  splitter->setHandleWidth(4);
  // Neither view can be dragged down to nothing, so both stay reachable.
  splitter->setChildrenCollapsible(false);
  treeView_folders = new QTreeView(splitter);
  treeView_folders->setObjectName("treeView_folders");
  listView_images = new QListViewWithShortcuts(splitter);
  listView_images->setObjectName("listView_images");
  outer->addWidget(splitter);
  // Left empty here; show_library_state() fills it the first time the root turns out to be unset
  // or missing.
  box_undefinedImageLibrary = new QWidget(this);
  box_undefinedImageLibrary->setObjectName("box_undefinedImageLibrary");
  outer->addWidget(box_undefinedImageLibrary);
}

QSize FileBrowserWidget::sizeHint() const { return QSize(350, 300); }

// Rebuilds both listings without losing the user's place: remember selection and current row by
// path, change and rebuild the models, reset the views, select again. With point_again the folder
// is read anew; without it the entries are rebuilt from what is in memory. An empty change is
// allowed and is skipped.
void FileBrowserWidget::relist(bool point_again, const std::function<void(FileBrowserModel&)>& change) {
  // The selection and the current row are kept by entity: the rows move
  // when the listing is sorted, filtered or read again.
  const std::set<std::string> folders = selected_paths(treeView_folders, folder_model_.get());
  const std::set<std::string> images = selected_paths(listView_images, image_model_.get());
  const std::string current_folder = current_path(treeView_folders, folder_model_.get());
  const std::string current_image = current_path(listView_images, image_model_.get());
  // Counted before the rebuild, to tell afterwards whether the tree's geometry needs an update.
  const int folder_rows = folder_model_->rowCount();
  for (FileBrowserModel* model : {folder_model_.get(), image_model_.get()}) {
    // Runs before the folder is set again and the entries are rebuilt, so that both already work
    // with the changed settings.
    if (change) change(*model);
    // Setting the same folder again is what makes the content read it anew; the null second
    // argument is the place of the error, as there is none.
    if (point_again)
      model->content.set_folder(model->content.get_folder(), nullptr);
    model->entries.rebuild();
  }
  // A rebuild changes the rows without a reset of its own.
  for (FileBrowserModel* model : {folder_model_.get(), image_model_.get()}) {
    // Makes the views drop the indexes they hold for the old rows. It also clears selection and
    // current item, which is why reselect() has to come afterwards.
    model->begin_reset();
    model->end_reset();
  }
  reselect(treeView_folders, folder_model_.get(), folders, current_folder);
  reselect(listView_images, image_model_.get(), images, current_image);
  if (folder_model_->rowCount() != folder_rows) treeView_folders->updateGeometry();
  show_busy_state();
}

// Reads the current folder again and keeps the selection. It does nothing while neither model has
// a folder, for instance before the first one is opened or after opening has failed, so timers and
// notifications may call it at any moment.
void FileBrowserWidget::reload() {
  if (folder_model_->content.get_state() != FileBrowserContent::FolderSet &&
      image_model_->content.get_state() != FileBrowserContent::FolderSet)
    return;
  relist(true);
}

// Applies a setting such as the order of the rows to both models alike. Without a folder there is
// nothing to read or reselect, so the change is only stored in the models and takes effect with
// the first listing.
void FileBrowserWidget::change_listing(const std::function<void(FileBrowserModel&)>& change) {
  if (folder_model_->content.get_state() != FileBrowserContent::FolderSet &&
      image_model_->content.get_state() != FileBrowserContent::FolderSet) {
    for (FileBrowserModel* model : {folder_model_.get(), image_model_.get()}) {
      change(*model);
      model->entries.rebuild();
    }
    return;
  }
  relist(true, change);
}

// Gathers a burst of notifications into one reload: if twenty images are deleted in one go, the
// first call sets the flag and starts the timer, and the other nineteen return at once. The zero
// timeout fires when control is back in the event loop.
void FileBrowserWidget::schedule_reload() {
  if (reload_pending_) return;
  reload_pending_ = true;
  // The flag is cleared before reload(), so that a change announced during the reload can schedule
  // another one. With this widget as context, the timer's call is dropped if the widget goes
  // first.
  QTimer::singleShot(0, this, [this] {
    reload_pending_ = false;
    reload();
  });
}

void FileBrowserWidget::show_busy_state() {
  // The image listing is asked first and the folder listing is the fallback; one busy model is
  // enough to show the message.
  const FileBrowserContent& c = image_model_->content.is_busy() ? image_model_->content : folder_model_->content;
  if (c.is_busy()) {
    label_busy->setText(QString::fromStdString(c.get_busy_text()));
    label_busy->show();
    // Keeps the cycle of reload and check going until a listing is no longer busy.
    busy_retry_.start();
  } else {
    label_busy->hide();
  }
}

// Each set bit of the mask stands for one column, and columns without their bit are hidden. For
// mask 3 the loop tries bits 1 and 2 and stops at 4, which exceeds the mask.
void FileBrowserWidget::set_visible_columns(int mask) {
  std::set<int> shown;
  for (int bit = 1; bit != 0 && bit <= mask; bit <<= 1)
    if (mask & bit) shown.insert(FileBrowserModel::column_for_flag(bit));
  for (int column = 0; column < 2; ++column) treeView_folders->setColumnHidden(column, shown.count(column) == 0);
  reload();
}

// Opens the folder that was shown last, or the root if that folder is no longer usable. Leaving
// early without calling set_current_dir() matters: that method would overwrite the remembered
// folder in the preferences.
void FileBrowserWidget::open_initial_folder() {
  // A missing root keeps the remembered folder for when it comes back.
  if (!library() || library()->get_state() != 1) {
    show_library_state();
    update_buttons();
    return;
  }
  const Path root = library_root();
  AppPreferences* prefs = AppPreferences::get_instance();
  const Path remembered = prefs ? prefs->get_current_image_library_folder() : Path();
  // A stale or edited value must not lead out of the library: resolve "." and
  // ".." and take only what stays at or below the root.
  std::vector<std::string> parts;
  bool escapes = false;
  // Walks the remembered path part by part. "a/../b" pushes a, drops it and pushes b, giving "b";
  // "../b" meets ".." with nothing to drop and is marked as leading outside. The mark stays set,
  // whatever parts follow.
  for (Path rest = remembered; !rest.empty(); rest = rest.remove_first_part()) {
    const std::string part = rest.get_first_part();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.empty()) escapes = true;
      else parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  Path joined = root;
  for (const std::string& part : parts) joined = joined / part;
  // The folder is opened once just to see whether that works; false keeps this test from writing a
  // default description. An empty remembered path makes joined equal to the root, so both branches
  // lead to the same place.
  if (escapes || !joined.is_below_or_equal(root) || !ProjectFolder::open(joined, false).ok()) {
    set_current_dir(root);
  } else {
    set_current_dir(joined);
  }
}

// Moves to the folder that contains the path and selects its entry there. The caller need not say
// whether it is a folder or an image: both models are searched, and the one that does not list it
// is left with an empty selection.
void FileBrowserWidget::show_and_select(const Path& path) {
  set_current_dir(path.get_parent());
  for (auto [view, model] : {std::pair<QAbstractItemView*, FileBrowserModel*>{treeView_folders, folder_model_.get()},
                             std::pair<QAbstractItemView*, FileBrowserModel*>{listView_images, image_model_.get()}}) {
    view->clearSelection();
    const int row = model->row_of_path(path.to_string());
    // Also the case for an entry that the name filter hides: the folder is shown, but nothing is
    // selected.
    if (row < 0) continue;
    view->selectionModel()->setCurrentIndex(model->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(model->index(row, 0));
  }
  // Called by hand because clearing an already empty selection emits no signal, and the count and
  // the buttons have to be right in that case too.
  selection_changed();
}

// Opens a folder by its path and brings everything that depends on it up to date. A folder that
// cannot be opened is still made current: the models then get the error in place of a folder, and
// reload() has nothing to do until another one is opened.
void FileBrowserWidget::set_current_dir(const Path& path) {
  const Path root = library_root();
  breadcrumb->set_root_directory(root);
  breadcrumb->set_current_directory(path);
  current_directory = path;
  // The test for an empty root keeps the path from being taken as inside a library that has no
  // location.
  const bool inside = path.is_below_or_equal(root) && !root.empty();
  // The preference holds the path relative to the root, so it stays valid when the library as a
  // whole is moved. For a folder outside the library it is cleared.
  if (AppPreferences* prefs = AppPreferences::get_instance())
    prefs->set_current_image_library_folder(inside ? path.get_path_below(root, "FileBrowserWidget::set_current_dir")
                                                   : Path());
  // A default description is written only for folders of the library.
  auto opened = ProjectFolder::open(path, inside);
  // Both models get the same result, either the folder or the error, since the rest of the class
  // takes the folder from either of them.
  for (FileBrowserModel* model : {folder_model_.get(), image_model_.get()}) {
    if (opened.ok())
      model->content.set_folder(opened.value(), nullptr);
    else
      model->content.set_folder(nullptr, opened.get_error());
    model->entries.rebuild();
    model->begin_reset();
    model->end_reset();
  }
  // The reset cleared the selection without a selectionChanged signal, so the count in the host
  // and the delete button would otherwise stay as they were.
  selection_changed();
  show_library_state();
  update_buttons();
  treeView_folders->updateGeometry();
  show_busy_state();
}

// Swaps between the two views and a box that asks for a storage directory. It looks at the disk
// each time, so a root that has come back brings the views back at the next call.
void FileBrowserWidget::show_library_state() {
  const Path root = library_root();
  if (!root.empty() && is_directory(root)) {
    splitter->show();
    box_undefinedImageLibrary->hide();
    return;
  }
  // Label and button are created on first need and then reused; a second layout or click
  // connection must not be added to the box.
  if (!label_storage_) {
    auto* layout = new QVBoxLayout(box_undefinedImageLibrary);
    layout->addStretch();
    label_storage_ = new QLabel(box_undefinedImageLibrary);
    label_storage_->setObjectName("label_storage");
    label_storage_->setTextFormat(Qt::PlainText);
    label_storage_->setWordWrap(true);
    label_storage_->setAlignment(Qt::AlignHCenter);
    layout->addWidget(label_storage_);
    button_setDirectory =
        new QPushButton(tr_pc("image-library:storage-directory:set-button"), box_undefinedImageLibrary);
    button_setDirectory->setToolTip(tr_pc("image-library:storage-directory:set-button:tooltip"));
    layout->addWidget(button_setDirectory);
    layout->addStretch();
    connect(button_setDirectory, &QPushButton::clicked, this, [this] { ask_for_image_library_directory(this); });
  }
  // A root that is set but missing (a drive not connected) is named, so
  // that the user can bring it back or choose another.
  label_storage_->setText(
      root.empty()
          ? QStringLiteral("The storage directory for the image library has not been configured yet. Please "
                           "choose a directory.")
          : tr_pc("image-library:storage-directory:missing")
                .replace(QStringLiteral("{}"), QString::fromStdString(root.to_string())));
  // Splitter and box exclude each other, so whoever changes one branch has to keep the other in
  // step.
  splitter->hide();
  box_undefinedImageLibrary->show();
}

// Enters a folder that is already open, taken from a listing, where set_current_dir() opens one
// from a path. Preference, models, breadcrumb and current_directory are set in both methods, so
// anything else that depends on the folder has to be handled in both.
void FileBrowserWidget::open_folder(const std::shared_ptr<ProjectFolder>& folder) {
  const Path root = library_root();
  current_directory = folder->get_path();
  if (AppPreferences* prefs = AppPreferences::get_instance())
    prefs->set_current_image_library_folder(current_directory.get_path_below(root, "FileBrowserWidget::open_folder"));
  for (FileBrowserModel* model : {image_model_.get(), folder_model_.get()}) {
    model->content.set_folder(folder, nullptr);
    model->entries.rebuild();
    model->begin_reset();
    model->end_reset();
  }
  treeView_folders->updateGeometry();
  breadcrumb->set_current_directory(current_directory);
  show_busy_state();
}

// Needs splitter and tree to exist; the destructor calls it for that reason before it deletes
// them.
void FileBrowserWidget::save_settings() {
  QSettings settings;
  settings.beginGroup(kSettingsGroup);
  settings.setValue("splitterSizes", splitter->saveState());
  settings.setValue("treeview-folders-header-geometry", treeView_folders->header()->saveState());
}

void FileBrowserWidget::restore_settings() {
  QSettings settings;
  settings.beginGroup(kSettingsGroup);
  const QByteArray sizes = settings.value("splitterSizes").toByteArray();
  // On a first start nothing has been stored and the array is empty; the sizes given in the
  // constructor then stay.
  if (!sizes.isEmpty()) splitter->restoreState(sizes);
  const QByteArray header = settings.value("treeview-folders-header-geometry").toByteArray();
  if (!header.isEmpty()) treeView_folders->header()->restoreState(header);
}

// Returns copies, folders first and then images, so the result stays usable when an action
// rebuilds the listing. The row check covers a selection that is still older than the current
// entries.
std::vector<FileBrowserEntry> FileBrowserWidget::get_selected_entries() const {
  std::vector<FileBrowserEntry> selected;
  auto add = [&selected](QAbstractItemView* view, FileBrowserModel* model) {
    for (int row : selected_row_numbers(view))
      if (row < model->rowCount()) selected.push_back(model->entries.entries[static_cast<size_t>(row)]);
  };
  add(treeView_folders, folder_model_.get());
  add(listView_images, image_model_.get());
  return selected;
}

// Entries without an entity are dropped, so the result can be shorter than the selection.
std::vector<std::shared_ptr<DataEntity>> FileBrowserWidget::get_selected_entities() const {
  std::vector<std::shared_ptr<DataEntity>> entities;
  for (const FileBrowserEntry& e : get_selected_entries())
    if (e.get_entity()) entities.push_back(e.get_entity());
  return entities;
}

// Differs from get_selected_entities() in that the model decides row by row what may be moved or
// deleted; that takes in images that cannot be read. A null result leaves the row out.
std::vector<std::shared_ptr<DataEntity>> FileBrowserWidget::selected_to_move_or_delete() const {
  std::vector<std::shared_ptr<DataEntity>> entities;
  for (auto [view, model] : {std::pair<QAbstractItemView*, FileBrowserModel*>{treeView_folders, folder_model_.get()},
                             std::pair<QAbstractItemView*, FileBrowserModel*>{listView_images, image_model_.get()}})
    for (int row : selected_row_numbers(view))
      if (std::shared_ptr<DataEntity> entity = model->entity_to_move_or_delete(row)) entities.push_back(entity);
  return entities;
}

// Derives the buttons from the present state alone, so it can be called at any time. Call it after
// changes to the library's state, the selection or the camera settings.
void FileBrowserWidget::update_buttons() {
  const bool usable = library() && library()->get_state() == 1;
  const bool any_selected = treeView_folders->selectionModel()->hasSelection() ||
                            listView_images->selectionModel()->hasSelection();
  button_newFolder->setEnabled(usable);
  button_newDataBundle->setEnabled(usable);
  button_newCanvas->setEnabled(usable);
  button_delete->setEnabled(usable && any_selected);
  // Whatever the library's state: a camera picture can be taken without one.
  AppPreferences_Qt* prefs = dynamic_cast<AppPreferences_Qt*>(AppPreferences::get_instance());
  button_newVideo->setEnabled(prefs && prefs->camera_prefs().selected_camera != nullptr);
}

void FileBrowserWidget::selection_changed() {
  // An image that cannot be read is selected only to be deleted or moved: it
  // counts for nothing the main window does with the selection (printing).
  size_t readable = 0;
  // With three entries selected, one of them unreadable, the host is told 2, while the delete
  // button still counts all three.
  for (const FileBrowserEntry& e : get_selected_entries()) readable += e.is_unreadable() ? 0 : 1;
  if (FileBrowserHost* host = FileBrowserHost::get_instance()) host->set_selection_count(static_cast<int>(readable));
  update_buttons();
}

void FileBrowserWidget::apply_name_filter(const QString& text) {
  // Both models get the same text, so folders and images are filtered together. The entries are
  // rebuilt in relist(), after it has noted the selection.
  for (FileBrowserModel* model : {folder_model_.get(), image_model_.get()}) {
    model->entries.filter_text = text.toStdString();
    model->entries.filter_scope = 2;
  }
  // Filtering works on the listing in memory; no file is read again.
  relist(false);
}

// Stops at the library's root, so Backspace cannot lead out of the library from there, and does
// nothing before a folder has been opened.
void FileBrowserWidget::go_to_parent_folder() {
  if (current_directory != library_root() && !current_directory.empty()) set_current_dir(current_directory.get_parent());
}

// Acts on exactly one entry; with several selected the key does nothing, unlike the menu's open
// entry, which accepts several images. The list holds copies, so open_folder() may rebuild the
// listing while the entry is in use.
void FileBrowserWidget::open_current_selection() {
  const std::vector<FileBrowserEntry> selected = get_selected_entries();
  if (selected.size() != 1) return;
  if (selected[0].bundle)
    emit onDataBundleOpened(selected[0].bundle);
  else if (selected[0].folder)
    open_folder(selected[0].folder);
}

void FileBrowserWidget::delete_selected() {
  if (!library() || library()->get_state() != 1) return;
  // The dock follows through the library's announcements.
  QtUiFunc_DeleteEntities(selected_to_move_or_delete());
}

// One entry point for two buttons and a menu entry: true creates a canvas, false imports images.
// Without a listed folder there is no target and nothing happens; an operation that is not
// installed is skipped as well.
void FileBrowserWidget::add_image(bool canvas) {
  std::shared_ptr<ProjectFolder> folder = image_model_->content.get_folder();
  if (!folder) return;
  // The import and the new canvas ask the company policy themselves.
  const LibraryFileOperations& operations = library_file_operations();
  if (canvas) {
    if (operations.create_canvas) operations.create_canvas(folder);
  } else if (operations.import_images) {
    operations.import_images(this, folder);
  }
}

void FileBrowserWidget::new_live_video() {
  // Without a library there is no folder to keep out of: the picture can be taken.
  std::shared_ptr<ProjectFolder> folder = image_model_->content.get_folder();
  const LibraryFileOperations& operations = library_file_operations();
  // A folder is refused only if a check is installed and says no; with no check installed the
  // signal is sent.
  if (folder && operations.may_add_image && !operations.may_add_image(folder)) return;
  emit onNewLiveVideo();
}

// Creates nothing itself: the receiver of the signal gets the listed folder as the place for the
// new one.
void FileBrowserWidget::new_folder() { emit onNewFolder(image_model_->content.get_folder()); }

// Runs in the GUI thread and decides how much has to be redone: leave the folder, refresh one
// tile, reload or nothing. Reloads go through schedule_reload(), so several operations in a row
// cost one listing.
void FileBrowserWidget::on_entity_operation(const ChangeOperation& op) {
  const Path path(op.path);
  // Leaves a folder before it goes, also when a folder further up is deleted: with root/a/b shown
  // and root/a announced, the widget moves to root.
  if (op.operation == ChangeOperation::will_delete && current_directory.is_below_or_equal(path)) {
    set_current_dir(path.get_parent());
    return;
  }
  // Comes before the test of the parent, because a path that has changed may no longer lie in this
  // folder although the listing still shows it. The checks below may ask for a reload again, which
  // has no further effect.
  if (op.operation == ChangeOperation::path_changed) schedule_reload();
  // From here on only direct children count; changes deeper down or elsewhere do not alter this
  // listing.
  if (path.get_parent() != current_directory) return;
  if (op.operation == ChangeOperation::thumbnail_ready) {
    // Only the tile changes: the row keeps its place, its selection and the focus.
    const int row = image_model_->row_of_path(op.path);
    // Without a row, for example when the image is new to the listing, a single tile cannot be
    // refreshed and the folder is read again.
    if (row >= 0)
      image_model_->refresh_row(row);
    else
      schedule_reload();
    return;
  }
  // The two ranges rely on the numeric order of the ChangeOperation values: a value added between
  // their ends is treated here as a change too.
  if ((op.operation >= ChangeOperation::created && op.operation <= ChangeOperation::deleted) ||
      (op.operation >= ChangeOperation::metadata_changed && op.operation <= ChangeOperation::content_changed)) {
    auto bundle = DataBundle::open(op.path);
    // When the path is not an image bundle that can be opened, this step is skipped and the reload
    // still follows.
    if (bundle.ok()) bundle.value()->set_thumbnail_rendering_in_progress(false);
    schedule_reload();
  } else if (op.operation == ChangeOperation::thumbnail_failed) {
    schedule_reload();
  }
}

// Builds the menu from the clicked view's selection and the state of its entries. What an entry
// acts on is partly captured when the menu is built and partly read from the selection when it
// runs, so the selection has to stay as it is until the chosen action has run.
void FileBrowserWidget::show_context_menu(QAbstractItemView* view, const QPoint& pos) {
  const bool in_tree = view == treeView_folders;
  QAbstractItemView* other = in_tree ? static_cast<QAbstractItemView*>(listView_images) : treeView_folders;
  FileBrowserModel* model = in_tree ? folder_model_.get() : image_model_.get();
  // Has to happen before the entries are collected: get_selected_entries() and most actions read
  // both views, and a leftover selection on the other side would be opened, moved or deleted too.
  other->clearSelection();

  const QModelIndex at = view->indexAt(pos);
  // Looks at the row under the mouse, not at the selection; the row leading to the parent folder
  // must not be renamed, moved or deleted.
  const bool on_parent = at.isValid() && at.row() < model->rowCount() &&
                         model->entries.entries[static_cast<size_t>(at.row())].parent_link == 1;
  const size_t rows = selected_row_numbers(view).size();
  const std::vector<FileBrowserEntry> entries = get_selected_entries();
  const bool has_selection = !entries.empty();
  // An image that cannot be read can only be deleted or moved, and restored
  // or purged once deleted.
  bool all_deleted = true, none_deleted = true, all_images = true, readable = true;
  for (const FileBrowserEntry& e : entries) {
    const bool deleted = e.is_deleted();
    all_deleted = all_deleted && deleted;
    none_deleted = none_deleted && !deleted;
    all_images = all_images && e.kind == static_cast<int32_t>(DirectoryKind::Bundle);
    readable = readable && !e.is_unreadable();
  }
  // What the captured entries act on, taken now.
  std::vector<std::shared_ptr<DataEntity>> captured;
  for (const FileBrowserEntry& e : entries)
    if (e.get_entity()) captured.push_back(e.get_entity());
  // Restore and purge act on unreadable images too, as delete does.
  std::vector<std::shared_ptr<DataEntity>> deleted_entries = captured;
  // Readable entries are already in the captured list; adding only the unreadable ones keeps an
  // entity from being restored or purged twice.
  for (const std::shared_ptr<DataEntity>& entity : selected_to_move_or_delete())
    if (UnreadableBundle::is_unreadable(entity)) deleted_entries.push_back(entity);
  const std::shared_ptr<DataBundle> first_bundle = entries.empty() ? nullptr : entries.front().bundle;
  const Clipboard* clipboard = Clipboard::instance();
  const bool clipboard_full = clipboard && clipboard->content_state() != Clipboard::Content_Empty;
  AppPreferences_Qt* prefs = dynamic_cast<AppPreferences_Qt*>(AppPreferences::get_instance());
  const LibraryExportOperations& exports = library_export_operations();
  const LibraryFileOperations& own = library_file_operations();

  auto* menu = new QMenu(this);
  menu->setObjectName("libraryContextMenu");
  // The chosen entry runs once the menu is gone.
  std::function<void()> chosen;
  // Adds an entry that only notes its action in chosen and closes the menu. Holding chosen by
  // reference works because exec() below blocks, so this function is still running whenever an
  // entry is triggered.
  auto add = [&chosen, menu](QMenu* into, const QString& text, const char* icon, bool enabled,
                             std::function<void()> run) {
    QAction* action = into->addAction(text);
    if (icon) action->setIcon(QIcon(QString::fromLatin1(icon)));
    action->setEnabled(enabled);
    // Ties the keys shown beside an entry to the menu itself; in the views the same keys are
    // handled by the shortcuts set up in the constructor.
    action->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(action, &QAction::triggered, menu, [&chosen, menu, run] {
      chosen = run;
      menu->close();
    });
    return action;
  };
  auto report = [](const VNResult<void>& result) {
    if (!result.ok()) show_error_dialog(result.get_error(), QString());
  };

  add(menu, tr_pc("image-library:context-menu:open"), nullptr,
      has_selection && none_deleted && readable && (rows <= 1 || all_images), [this] { open_selected(); })
      ->setShortcut(QKeySequence(Qt::Key_Return));
  if (in_tree)
    add(menu, tr_pc("image-library:context-menu:new-folder"), nullptr, true, [this] { new_folder(); });
  else
    add(menu, tr_pc("image-library:context-menu:import-image"), nullptr, true, [this] { add_image(false); });
  add(menu, tr_pc("image-library:context-menu:rename-edit"), ":/icons/common/icon32_24_rename.svg",
      !on_parent && has_selection && rows <= 1 && none_deleted && readable, [this] { edit_selected(); });
  add(menu, tr_pc("image-library:context-menu:move"), ":/icons/common/icon24_move_into_folder.svg",
      !on_parent && has_selection, [this] { move_selected(); });
  if (has_selection)
    add(menu, tr_pc("image-library:context-menu:duplicate"), ":/icons/common/icon32_24_duplicate.svg",
        none_deleted && readable, [this] { duplicate_selected(); });
  if (has_selection && all_images) {
    // The action holds the bundle itself, so it does not depend on the listing staying unchanged
    // until it runs.
    add(menu, tr_core("clipboard:action:copy"), ":/icons/common/icon32_24_clipboard_copy.svg", rows <= 1 && readable,
        [first_bundle] {
          if (Clipboard* c = Clipboard::instance(); c && first_bundle) c->copy_entity(first_bundle);
        });
    add(menu, tr_core("clipboard:action:paste-annotation"), ":/icons/common/icon32_24_clipboard_paste.svg",
        rows <= 1 && clipboard_full && readable, [first_bundle] {
          if (!first_bundle) return;
          ClipboardPasteDialog dialog(first_bundle, nullptr);
          dialog.exec();
        });
  }
  menu->addSeparator();
  if (has_selection) {
    QMenu* sub = menu->addMenu(QIcon(QStringLiteral(":/icons/common/icon32_24_share.svg")),
                               tr_pc("image-library:context-menu:export"));
    sub->setObjectName("exportMenu");
    // Disables the whole submenu if a single selected image is unreadable, so the entries inside
    // need not test for it.
    sub->menuAction()->setEnabled(readable);
    // An installed export run on the selection; the export dialogs' entries
    // are enabled only once theirs is installed.
    auto installed = [this, &captured, report](const LibraryExportOperations::Export& operation) {
      return [this, captured, report, operation] {
        if (operation) report(operation(this, captured));
      };
    };
    if (all_images) {
      add(sub, tr_pc("image-library:context-menu:export:image"), nullptr, none_deleted,
          installed(own.export_images));
      add(sub, tr_pc("image-library:context-menu:export:vni"), nullptr, none_deleted,
          installed(own.export_vni));
    }
    add(sub, tr_pc("image-library:context-menu:export:vnf"), nullptr, none_deleted,
        installed(own.export_vnf));
    add(sub, tr_pc("image-library:context-menu:export:pdf"), nullptr, none_deleted && exports.export_pdf != nullptr,
        installed(exports.export_pdf));
    add(sub, tr_pc("image-library:context-menu:export:zip"), nullptr, none_deleted && exports.export_zip != nullptr,
        installed(exports.export_zip));
    // Offered only when the preference is switched on, and for at most one row.
    if (prefs && prefs->experimental_dxf_export)
      add(sub, tr_pc("image-library:context-menu:export:dxf"), nullptr, rows <= 1 && none_deleted,
          [this, captured, report, dxf = own.export_dxf] {
            if (dxf) report(dxf(this, captured, 0.1f));
          });
    add(sub, tr_pc("image-library:context-menu:export:csv"), nullptr, none_deleted && exports.export_csv != nullptr,
        installed(exports.export_csv));
    add(sub, tr_pc("image-library:context-menu:export:xlsx"), nullptr,
        none_deleted && exports.export_xlsx != nullptr, installed(exports.export_xlsx));
  }
  add(menu, tr_pc("image-library:context-menu:delete"), ":/icons/common/trashcan.svg",
      none_deleted && !on_parent && has_selection, [this] { delete_selected(); })
      ->setShortcut(QKeySequence::Delete);
  if (has_selection && all_deleted) {
    add(menu, tr_pc("image-library:context-menu:restore"), ":/icons/common/icon24_undelete.svg", true,
        [this, deleted_entries] {
          // Goes through the captured copy, so the loop is not disturbed if a receiver of the
          // signal changes the listing or the selection.
          for (const std::shared_ptr<DataEntity>& entity : deleted_entries) emit onRestoreDataEntity(entity);
        });
    add(menu, tr_pc("image-library:context-menu:purge"), ":/icons/common/icon24_purge.svg", true,
        [this, deleted_entries] {
          for (const std::shared_ptr<DataEntity>& entity : deleted_entries) emit onPurgeEntity(entity);
        });
  }
  if (has_selection && all_images)
    add(menu, tr_pc("image-library:context-menu:show-info"), ":/icons/common/icon24_info.svg",
        rows <= 1 && !on_parent && readable, [this, first_bundle] {
          if (!first_bundle) return;
          if (std::unique_ptr<DialogAboutImage> dialog = DialogAboutImage::create(first_bundle, this)) dialog->exec();
        });

  // Positions from a scrolling view are relative to its viewport; mapping them from the view
  // itself would shift the menu by frame and header.
  menu->exec(view->viewport()->mapToGlobal(pos));
  delete menu;
  // Stays empty when the menu was closed without a choice.
  if (chosen) chosen();
}

// Collects first and opens afterwards, because open_folder() rebuilds the entries that the rows
// and references belong to. Images are announced after the folders, one signal for each.
void FileBrowserWidget::open_selected() {
  std::vector<std::shared_ptr<ProjectFolder>> folders;
  std::vector<std::shared_ptr<DataBundle>> bundles;
  for (int row : selected_row_numbers(treeView_folders)) {
    if (row >= folder_model_->rowCount()) continue;
    const FileBrowserEntry& e = folder_model_->entries.entries[static_cast<size_t>(row)];
    if (e.kind == static_cast<int32_t>(DirectoryKind::Folder) && !e.parent_link && e.folder) folders.push_back(e.folder);
  }
  for (int row : selected_row_numbers(listView_images)) {
    if (row >= image_model_->rowCount()) continue;
    const FileBrowserEntry& e = image_model_->entries.entries[static_cast<size_t>(row)];
    if (e.bundle) bundles.push_back(e.bundle);
  }
  for (const std::shared_ptr<ProjectFolder>& folder : folders) open_folder(folder);
  for (const std::shared_ptr<DataBundle>& bundle : bundles) emit onDataBundleOpened(bundle);
}

// Gathers everything before the first signal, so a receiver that changes the listing cannot
// invalidate the rows still to be read. Images are announced before folders.
void FileBrowserWidget::edit_selected() {
  std::vector<std::shared_ptr<ProjectFolder>> folders;
  std::vector<std::shared_ptr<DataBundle>> bundles;
  for (int row : selected_row_numbers(listView_images)) {
    if (row >= image_model_->rowCount()) continue;
    const FileBrowserEntry& e = image_model_->entries.entries[static_cast<size_t>(row)];
    if (e.bundle) bundles.push_back(e.bundle);
  }
  for (int row : selected_row_numbers(treeView_folders)) {
    if (row >= folder_model_->rowCount()) continue;
    const FileBrowserEntry& e = folder_model_->entries.entries[static_cast<size_t>(row)];
    if (e.folder) folders.push_back(e.folder);
  }
  for (const std::shared_ptr<DataBundle>& bundle : bundles) emit onEditImage(bundle);
  for (const std::shared_ptr<ProjectFolder>& folder : folders) emit onEditFolder(folder);
}

void FileBrowserWidget::move_selected() {
  const std::vector<std::shared_ptr<DataEntity>> entities = selected_to_move_or_delete();
  // The menu enables moving as soon as something is selected, but the model may refuse every row;
  // then there is nothing to ask the user about.
  if (entities.empty()) return;
  // The listed folder is handed over along with the entities.
  QtUiFunc_MoveEntities(this, entities, folder_model_->content.get_folder());
}

// Copies the selected entries after asking about annotations. Anything from the tree, or more than
// one image, goes through a dialog with progress; a single image is copied directly.
void FileBrowserWidget::duplicate_selected() {
  std::vector<std::shared_ptr<DataEntity>> entities;
  bool from_tree = false;
  // The ".." row stands for the parent folder: duplicating it would copy the folder shown with it.
  for (int row : selected_row_numbers(treeView_folders)) {
    if (row >= folder_model_->rowCount()) continue;
    const FileBrowserEntry& e = folder_model_->entries.entries[static_cast<size_t>(row)];
    if (e.parent_link || !e.get_entity()) continue;
    entities.push_back(e.get_entity());
    from_tree = true;
  }
  for (int row : selected_row_numbers(listView_images)) {
    if (row >= image_model_->rowCount()) continue;
    const FileBrowserEntry& e = image_model_->entries.entries[static_cast<size_t>(row)];
    if (e.get_entity()) entities.push_back(e.get_entity());
  }
  if (entities.empty()) return;
  const std::optional<bool> copy_annotations = DialogDuplicateOptions::ask(this);
  // Tests whether there is an answer, not what it says: cancelling gives an empty optional and
  // stops here, while an answer of false goes on and copies without annotations.
  if (!copy_annotations) return;
  if (from_tree || entities.size() != 1) {
    // The dialog gets a pointer to the local answer, which stays valid because exec() returns
    // before this function does.
    DialogDuplicateProcess dialog(entities, &*copy_annotations, this);
    dialog.exec();
    return;
  }
  // One image is quick: copied here, without progress.
  DuplicateFolderLogic logic;
  const VNResult<void> added = logic.add_entity(entities.front());
  if (!added.ok()) {
    show_error_dialog(added.get_error(), QString());
    return;
  }
  // Has to be set before duplicate_all(), which does the copying.
  logic.copy_annotations = *copy_annotations;
  logic.duplicate_all(nullptr, true);
}
