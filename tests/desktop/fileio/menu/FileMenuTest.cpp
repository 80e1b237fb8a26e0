// The File menu: its entries in order with texts, keys and icons, and the
// enabling rules of every action over the active editor, the library, the
// browser's selection and the system clipboard. The operations of later
// features are fakes that record their calls.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QItemSelectionModel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>

#include <algorithm>
#include <filesystem>

#include "base/core/VNError_InternalError.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/editor/ImageEditingContext.h"
#include "desktop/fileio/Actions.h"
#include "desktop/fileio/ExportOperations.h"
#include "desktop/fileio/FileOperationsInstall.h"
#include "desktop/fileio/ImageSaveExports.h"
#include "desktop/library/FileBrowserModel.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/library/QListViewWithShortcuts.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/support/ShellFixture.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/element/GElement.h"
#include "library/storage/DataBundle.h"
#include "library/support/TestImageLibrary.h"

namespace {

QStringList entries(QMenu* menu) {
  QStringList out;
  for (QAction* a : menu->actions()) out << (a->isSeparator() ? QString("-") : a->text());
  return out;
}

// What the fakes were called with.
struct Calls {
  int open_images = 0;
  int open_clipboard = 0;
  std::vector<std::vector<std::shared_ptr<DataBundle>>> exports;
  std::vector<std::vector<std::shared_ptr<DataBundle>>> vni_exports;
  std::vector<std::vector<std::shared_ptr<DataEntity>>> prints;
  std::vector<bool> syncs;
  VNErrorPtr result;  // what the export and print fakes return
};

Actions_FileIO::Operations fakes(Calls& calls) {
  Actions_FileIO::Operations ops;
  ops.open_images_without_import = [&calls](QWidget*) { ++calls.open_images; };
  ops.open_clipboard_image = [&calls] { ++calls.open_clipboard; };
  ops.export_selected_images = [&calls](QWidget*, const std::vector<std::shared_ptr<DataBundle>>& b) {
    calls.exports.push_back(b);
    return calls.result;
  };
  ops.export_selected_as_vni = [&calls](QWidget*, const std::vector<std::shared_ptr<DataBundle>>& b) {
    calls.vni_exports.push_back(b);
    return calls.result;
  };
  ops.print_images = [&calls](QWidget*, const std::vector<std::shared_ptr<DataEntity>>& e) {
    calls.prints.push_back(e);
    return calls.result;
  };
  ops.run_cloud_sync = [&calls](bool show) { calls.syncs.push_back(show); };
  return ops;
}

class FileMenuTest : public testing::Test, public ShellFixture {
 protected:
  ~FileMenuTest() override {
    TestImageLibrary::install().set_root(library_root());
    QApplication::clipboard()->clear();
  }
  EditorWindow* open(MainWindow& w, const std::string& title) {
    auto* window = new EditorWindow(&w.controller(), make_context(title));
    w.open_editor_window(window);
    return window;
  }
  void activate(MainWindow& w, EditorWindow* e) {
    w.mdi_area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(e->parentWidget()));
  }
  void modify(EditorWindow* e) { e->get_editcore()->get_elements().front()->set_color(ElementColor::from_index(3)); }
  static std::shared_ptr<DataBundle> bundle_of(EditorWindow* e) {
    return std::dynamic_pointer_cast<DataBundle>(e->get_editcore_context()->get_data_bundle());
  }
};

TEST_F(FileMenuTest, EntriesInTheirOrderBeforeTheMainWindowsOwn) {
  MainWindow w;
  QMenu* file = w.menuBar()->actions().front()->menu();
  EXPECT_EQ(w.menuBar()->actions().front()->text(), "&File");
  EXPECT_TRUE(file->toolTipsVisible());
  EXPECT_EQ(entries(file),
            (QStringList{"&Open and import image...", "Open image without import...", "Open image from system clipboard",
                         "Import to &library", "&Close image", "-", "&Save", "&Export image...", "Export V&NI...", "-",
                         "&Print...", "-", "Run &cloud sync...", "-", "Preferences", "-", "&Quit"}));
  const Actions_FileIO& io = w.file_actions().file_io;
  EXPECT_EQ(io.action_import_image->shortcuts(), QKeySequence::keyBindings(QKeySequence::Open));
  EXPECT_EQ(io.action_save->shortcuts(), QKeySequence::keyBindings(QKeySequence::Save));
  for (QAction* a : {io.action_open_image, io.action_import_to_library, io.action_open_from_clipboard,
                     io.action_close_image, io.action_export_image, io.action_export_vni, io.action_print,
                     io.action_run_cloud_sync})
    EXPECT_TRUE(a->shortcuts().isEmpty()) << a->text().toStdString();
  EXPECT_FALSE(io.action_print->icon().pixmap(16, 16).isNull());
  EXPECT_FALSE(io.action_run_cloud_sync->icon().pixmap(16, 16).isNull());
  EXPECT_TRUE(io.action_save->icon().isNull());
  // The actions have no Qt parent: they end with the File menu's object.
  EXPECT_EQ(io.action_save->parent(), nullptr);
}

// Without their operations the later entries stay disabled whatever the
// state. The product's own installs opening, the clipboard and the document
// export, and the image export and printing only with their export groups.
TEST_F(FileMenuTest, WithoutTheirOperationsTheLaterEntriesStayDisabled) {
  MainWindow w;
  EditorWindow* e = open(w, "a");
  activate(w, e);
  QMimeData* data = new QMimeData;
  data->setImageData(QImage(4, 4, QImage::Format_RGB32));
  QApplication::clipboard()->setMimeData(data);
  w.set_selection_count(3);
  Actions_FileIO& io = w.file_actions().file_io;
  for (QAction* a : {io.action_open_image, io.action_open_from_clipboard, io.action_export_image,
                     io.action_export_vni, io.action_print, io.action_run_cloud_sync})
    EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
  EXPECT_TRUE(io.action_close_image->isEnabled());
  EXPECT_TRUE(io.action_import_image->isEnabled());
  EXPECT_TRUE(io.action_import_to_library->isEnabled());

  install_file_operations(io);
  EXPECT_TRUE(ImageSaveExports::get_instance());
  for (QAction* a : {io.action_open_image, io.action_open_from_clipboard, io.action_export_vni})
    EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
  for (QAction* a : {io.action_export_image, io.action_print, io.action_run_cloud_sync})
    EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();

  ExportOperations::ImageExport images;
  images.run_dialog = [](QWidget*, const std::vector<std::shared_ptr<DataEntity>>&, bool,
                         const std::string&) -> VNResult<std::optional<ImageExportSpec>> { return std::optional<ImageExportSpec>(); };
  images.render_image_for_export = [](const std::shared_ptr<DataBundle>&, const ImageExportSpec&,
                                      const std::string&) -> VNErrorPtr { return nullptr; };
  ExportOperations::install_image_export(images);
  ExportOperations::ReportExport report;
  report.run_print_options = [](QWidget*, ExportImagesSet&) -> VNResult<std::optional<PdfExportSettings>> {
    return std::optional<PdfExportSettings>();
  };
  report.load_pdf_fonts = []() -> VNResult<std::string> { return std::string(); };
  report.generate_pdf_file = [](ExportImagesSet&, const PdfExportSettings&, const std::shared_ptr<OpenGLBackend>&,
                                const std::string&, const std::string&) -> VNErrorPtr { return nullptr; };
  report.paper_size_in_points = [](const PdfExportSettings&) { return std::make_pair(595.0, 842.0); };
  ExportOperations::install_report_export(report);
  install_file_operations(io);
  EXPECT_TRUE(io.action_export_image->isEnabled());
  EXPECT_TRUE(io.action_print->isEnabled());
  ExportOperations::uninstall_all();
  ImageSaveExports::set_instance(nullptr);
}

TEST_F(FileMenuTest, EnablingRulesByEditorLibraryAndSelection) {
  struct Row {
    const char* name;
    bool editor, modified, library;
    int selection;  // -1: never told
    bool import_image, import_to_library, save, close, exports, print;
  };
  const Row rows[] = {
      {"nothing open", false, false, true, -1, true, false, false, false, false, true},
      {"unmodified editor", true, false, true, -1, true, true, false, true, true, true},
      {"modified editor", true, true, true, 0, true, true, true, true, true, false},
      {"no library, editor", true, true, false, 2, false, false, true, true, true, true},
      {"no library, nothing open", false, false, false, 0, false, false, false, false, false, false},
      {"selection of one", false, false, true, 1, true, false, false, false, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TestImageLibrary::install().set_root(library_root(), r.library ? 1 : 0);
    MainWindow w;
    Calls calls;
    Actions_FileIO& io = w.file_actions().file_io;
    io.set_operations(fakes(calls));
    if (r.editor) {
      EditorWindow* e = open(w, r.name);
      if (r.modified) modify(e);
      activate(w, e);
    }
    if (r.selection >= 0) w.set_selection_count(r.selection);
    EXPECT_EQ(io.action_import_image->isEnabled(), r.import_image);
    EXPECT_EQ(io.action_import_to_library->isEnabled(), r.import_to_library);
    EXPECT_EQ(io.action_save->isEnabled(), r.save);
    EXPECT_EQ(io.action_close_image->isEnabled(), r.close);
    EXPECT_EQ(io.action_export_image->isEnabled(), r.exports);
    EXPECT_EQ(io.action_export_vni->isEnabled(), r.exports);
    EXPECT_EQ(io.action_print->isEnabled(), r.print);
    EXPECT_TRUE(io.action_open_image->isEnabled());
    EXPECT_TRUE(io.action_run_cloud_sync->isEnabled());
    for (EditorWindow* e : std::vector<EditorWindow*>(w.editor_windows())) e->ask_before_closing = false;
  }
}

TEST_F(FileMenuTest, SaveFollowsTheActiveEditorsDocument) {
  MainWindow w;
  EditorWindow* a = open(w, "a");
  EditorWindow* b = open(w, "b");
  Actions_FileIO& io = w.file_actions().file_io;
  activate(w, a);
  EXPECT_FALSE(io.action_save->isEnabled());
  modify(a);
  EXPECT_TRUE(io.action_save->isEnabled());
  activate(w, b);
  EXPECT_FALSE(io.action_save->isEnabled());
  // A change in the window behind leaves the active one's Save alone.
  modify(a);
  EXPECT_FALSE(io.action_save->isEnabled());
  activate(w, a);
  EXPECT_TRUE(io.action_save->isEnabled());
  // The stored editor again changes nothing.
  io.action_save->setEnabled(false);
  io.set_current_editor(a);
  EXPECT_FALSE(io.action_save->isEnabled());
  io.set_current_editor(b);
  EXPECT_FALSE(io.action_save->isEnabled());
  io.set_current_editor(a);
  EXPECT_TRUE(io.action_save->isEnabled());

  // Save writes the active image and the entry goes off.
  io.action_save->trigger();
  EXPECT_FALSE(a->is_modified());
  EXPECT_FALSE(io.action_save->isEnabled());
  EXPECT_TRUE(errors.empty());
  b->ask_before_closing = false;
}

TEST_F(FileMenuTest, TheLibraryComingBackEnablesImportAtOnceAndImportToLibraryAtTheNextEditorChange) {
  TestImageLibrary& library = TestImageLibrary::install();
  library.set_root(library_root(), 0);
  MainWindow w;
  EditorWindow* a = open(w, "a");
  EditorWindow* b = open(w, "b");
  activate(w, a);
  Actions_FileIO& io = w.file_actions().file_io;
  EXPECT_FALSE(io.action_import_image->isEnabled());
  EXPECT_FALSE(io.action_import_to_library->isEnabled());
  library.set_root(library_root(), 1);
  library.path_changed_listeners.dispatch(library_root());
  EXPECT_TRUE(io.action_import_image->isEnabled());
  EXPECT_FALSE(io.action_import_to_library->isEnabled());
  activate(w, b);
  EXPECT_TRUE(io.action_import_to_library->isEnabled());
}

TEST_F(FileMenuTest, TheClipboardEntryFollowsImagesOnTheClipboard) {
  MainWindow w;
  Calls calls;
  Actions_FileIO& io = w.file_actions().file_io;
  io.set_operations(fakes(calls));
  QClipboard* clipboard = QApplication::clipboard();
  struct Row {
    const char* name;
    bool image;
  };
  for (Row r : {Row{"image", true}, Row{"text", false}, Row{"image again", true}, Row{"cleared", false}}) {
    SCOPED_TRACE(r.name);
    if (std::string(r.name) == "cleared") {
      clipboard->clear();
    } else if (r.image) {
      clipboard->setImage(QImage(8, 8, QImage::Format_ARGB32));
    } else {
      clipboard->setText("some text");
    }
    QApplication::processEvents();
    EXPECT_EQ(io.action_open_from_clipboard->isEnabled(), r.image);
  }
  clipboard->setImage(QImage(8, 8, QImage::Format_ARGB32));
  QApplication::processEvents();
  io.action_open_from_clipboard->trigger();
  EXPECT_EQ(calls.open_clipboard, 1);
  // An operation installed while an image waits is enabled at once.
  MainWindow other;
  EXPECT_FALSE(other.file_actions().file_io.action_open_from_clipboard->isEnabled());
  other.file_actions().file_io.set_operations(fakes(calls));
  EXPECT_TRUE(other.file_actions().file_io.action_open_from_clipboard->isEnabled());
}

TEST_F(FileMenuTest, ExportsTakeTheActiveEditorsBundleAndShowTheirErrors) {
  MainWindow w;
  Calls calls;
  Actions_FileIO& io = w.file_actions().file_io;
  io.set_operations(fakes(calls));
  EditorWindow* a = open(w, "a");
  EditorWindow* b = open(w, "b");
  activate(w, b);
  io.action_export_image->trigger();
  io.action_export_vni->trigger();
  ASSERT_EQ(calls.exports.size(), 1u);
  ASSERT_EQ(calls.vni_exports.size(), 1u);
  ASSERT_EQ(calls.exports[0].size(), 1u);
  EXPECT_EQ(calls.exports[0][0], bundle_of(b));
  EXPECT_EQ(calls.vni_exports[0], calls.exports[0]);
  EXPECT_TRUE(errors.empty());
  calls.result = std::make_shared<VNError_InternalError>("export failed");
  activate(w, a);
  io.action_export_image->trigger();
  ASSERT_EQ(calls.exports.size(), 2u);
  EXPECT_EQ(calls.exports[1][0], bundle_of(a));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], calls.result);
}

TEST_F(FileMenuTest, PrintTakesTheBrowsersSelectionNotTheEditor) {
  std::shared_ptr<DataBundle> first = library_bundle("p1");
  std::shared_ptr<DataBundle> second = library_bundle("p2");
  MainWindow w;
  w.library_browser()->set_current_dir(library_root());
  Calls calls;
  Actions_FileIO& io = w.file_actions().file_io;
  io.set_operations(fakes(calls));
  EditorWindow* e = open(w, "editor");
  activate(w, e);
  FileBrowserWidget* browser = w.library_browser();
  browser->listView_images->clearSelection();
  EXPECT_FALSE(io.action_print->isEnabled());
  // Triggered anyway with nothing selected, it prints nothing.
  io.action_print->setEnabled(true);
  io.action_print->trigger();
  EXPECT_TRUE(calls.prints.empty());
  for (int row = 0; row < browser->image_model()->rowCount(); ++row) {
    const FileBrowserEntry& entry = browser->image_model()->entries.entries[static_cast<size_t>(row)];
    if (entry.name == "p1" || entry.name == "p2")
      browser->listView_images->selectionModel()->select(browser->image_model()->index(row, 0),
                                                         QItemSelectionModel::Select);
  }
  EXPECT_TRUE(io.action_print->isEnabled());
  io.action_print->trigger();
  ASSERT_EQ(calls.prints.size(), 1u);
  std::vector<std::string> printed;
  for (const auto& entity : calls.prints[0]) printed.push_back(entity->get_path().get_last_part());
  std::sort(printed.begin(), printed.end());
  EXPECT_EQ(printed, (std::vector<std::string>{"p1", "p2"}));
  calls.result = std::make_shared<VNError_InternalError>("printer jammed");
  io.action_print->trigger();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], calls.result);
}

TEST_F(FileMenuTest, OpenSyncAndCloseCallTheirOperations) {
  MainWindow w;
  Calls calls;
  Actions_FileIO& io = w.file_actions().file_io;
  io.set_operations(fakes(calls));
  io.action_open_image->trigger();
  io.action_run_cloud_sync->trigger();
  EXPECT_EQ(calls.open_images, 1);
  EXPECT_EQ(calls.syncs, std::vector<bool>{true});
  EditorWindow* a = open(w, "a");
  EditorWindow* b = open(w, "b");
  activate(w, a);
  io.action_close_image->trigger();
  QApplication::processEvents();
  ASSERT_EQ(w.editor_windows().size(), 1u);
  EXPECT_EQ(w.editor_windows().front(), b);
}

TEST_F(FileMenuTest, AClosedEditorIsForgottenAndItsActionsGoOff) {
  MainWindow w;
  Calls calls;
  Actions_FileIO& io = w.file_actions().file_io;
  io.set_operations(fakes(calls));
  EditorWindow* a = open(w, "a");
  activate(w, a);
  modify(a);
  a->ask_before_closing = false;
  EXPECT_TRUE(a->parentWidget()->close());
  QApplication::processEvents();
  EXPECT_EQ(io.current_editor, nullptr);
  for (QAction* x : {io.action_save, io.action_close_image, io.action_export_image, io.action_export_vni,
                     io.action_import_to_library})
    EXPECT_FALSE(x->isEnabled()) << x->text().toStdString();
  // Handlers that need an editor do nothing without one.
  for (QAction* x : {io.action_save, io.action_export_image, io.action_export_vni, io.action_import_to_library,
                     io.action_close_image})
    x->trigger();
  EXPECT_TRUE(calls.exports.empty());
  EXPECT_TRUE(calls.vni_exports.empty());
  EXPECT_TRUE(errors.empty());
}

}  // namespace
