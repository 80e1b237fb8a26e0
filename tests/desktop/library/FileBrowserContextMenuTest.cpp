// The library dock's context menu as the user meets it: right-clicks on
// rows, on the ".." row and on empty space of both views, the entries and
// their enabled states per selection, and the chosen entries' actions, by
// keyboard and by mouse, over a real library.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>
#include <QtTest/QTest>

#include <nlohmann/json.hpp>

#include "LibraryFixture.h"
#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "base/core/VNError.h"
#include "base/i18n/TranslationPool.h"
#include "desktop/export/ImageExport.h"
#include "desktop/fileio/ExportOperations.h"
#include "desktop/fileio/FileFormatsInstall.h"
#include "desktop/library/FileBrowserModel.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/library/LibraryExportOperations.h"
#include "desktop/library/QListViewWithShortcuts.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/PopupMenuAnswer.h"
#include "editcore/clipboard/Clipboard_CXX.h"
#include "editcore/document/AnnotationBundle.h"
#include "editcore/document/VNMFile.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/operations/LibraryBundleOperations.h"
#include "library/storage/BundleDeletionMark.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/UnreadableBundle.h"
#include "library/support/FolderTree.h"
#include "support/QtSpin.h"
#include "support/ShellCommand.h"
#include "support/TestTime.h"

namespace FileBrowserContextMenuTest {

using Entities = std::vector<std::shared_ptr<DataEntity>>;

class ExportError : public VNError {
 public:
  std::string get_message() const override { return "export failed"; }
};

// The entries as shown: disabled ones marked, separators as "-", a submenu's entries in brackets.
QStringList describe(QMenu* menu) {
  QStringList out;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) {
      out << "-";
      continue;
    }
    QString text = a->text();
    if (!a->isEnabled()) text += " (off)";
    if (a->menu()) text += " [" + describe(a->menu()).join(", ") + "]";
    out << text;
  }
  return out;
}

QAction* action_named(QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions())
    if (a->text() == text) return a;
  return nullptr;
}

// Moves the highlight down until it is on text; false when it never gets there.
bool highlight(QMenu* menu, const QString& text) {
  for (int i = 0; i < 30; ++i) {
    if (menu->activeAction() && menu->activeAction()->text() == text) return true;
    QTest::keyClick(menu, Qt::Key_Down);
  }
  return false;
}

// Records the dialogs that are shown, by object name.
class ShownDialogs : public QObject {
 public:
  ShownDialogs() { qApp->installEventFilter(this); }
  ~ShownDialogs() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && qobject_cast<QDialog*>(watched)) names << watched->objectName();
    return false;
  }
  QStringList names;
};

// One export of the export dialogs that records its calls.
struct RecordedExport {
  int calls = 0;
  QWidget* parent = nullptr;
  std::vector<std::string> paths;
  VNErrorPtr error;  // returned when set
  LibraryExportOperations::Export operation() {
    return [this](QWidget* p, const Entities& entities) -> VNResult<void> {
      ++calls;
      parent = p;
      paths.clear();
      for (const auto& e : entities) paths.push_back(e->get_path().to_string());
      if (error) return error;
      return VNResult<void>();
    };
  }
};

class ContextMenu : public LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    make_folder(root / "a", "Alpha");
    make_folder(root / "a" / "b", "Beta");
    make_folder(root / "a" / "d", "Delta");
    make_folder(root / "a" / "g", "Gamma", -1, 1000);
    canvas(root / "a" / "one", "One");
    canvas(root / "a" / "two", "Two");
    make_bundle(root / "a" / "gone", "Gone", 1000);
    make_bundle(root / "a" / "lost", "Lost", 2000);
    // An image whose annotation cannot be read: its tile is named after its directory.
    fs_mkdir(root / "a" / "broken");
    write_description(root / "a" / "broken" / "annotation.vnm", "not an annotation", 0);
    LibraryBundleOperations::install();
    Clipboard::set_instance(&clipboard);
    w = std::make_unique<FileBrowserWidget>();
    w->resize(500, 700);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get(), scaled_ms(20000)));
    w->set_current_dir(root / "a");
    w->change_listing([](FileBrowserModel& m) { m.entries.set_show_deleted(true); });
  }
  void TearDown() override {
    w.reset();
    set_library_export_operations({});
    ExportOperations::uninstall_all();
    clipboard.clear();
    Clipboard::set_instance(nullptr);
    AnnotationBundle::install_operations(nullptr, nullptr);
    LibraryFixture::TearDown();
  }
  void canvas(const Path& path, const std::string& title) {
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::at_path;
    logic.target_path = path.to_string();
    ASSERT_TRUE(logic.create_canvas(title).ok());
  }

  QAbstractItemView* view(bool tree) const {
    return tree ? static_cast<QAbstractItemView*>(w->treeView_folders) : w->listView_images;
  }
  FileBrowserModel* model(bool tree) const { return tree ? w->folder_model() : w->image_model(); }
  // The middle of the row named name, or an empty spot below the rows for "".
  QPoint spot(bool tree, const std::string& name) const {
    QAbstractItemView* v = view(tree);
    if (name.empty()) return QPoint(v->viewport()->width() - 4, v->viewport()->height() - 4);
    for (int row = 0; row < model(tree)->rowCount(); ++row)
      if (model(tree)->entries.entries[static_cast<size_t>(row)].name == name) {
        v->scrollTo(model(tree)->index(row, 0));
        return v->visualRect(model(tree)->index(row, 0)).center();
      }
    ADD_FAILURE() << "no row " << name;
    return QPoint();
  }
  // Clicks the rows named names, the first alone and the others with Ctrl.
  void select(bool tree, const std::vector<std::string>& names) {
    bool first = true;
    for (const std::string& name : names) {
      QTest::mouseClick(view(tree)->viewport(), Qt::LeftButton, first ? Qt::NoModifier : Qt::ControlModifier,
                        spot(tree, name));
      first = false;
    }
  }
  // A right-click as the window system delivers it: the press selects and opens the menu.
  void right_click(bool tree, const std::string& name) {
    QWidget* viewport = view(tree)->viewport();
    QTest::mouseClick(w->windowHandle(), Qt::RightButton, Qt::NoModifier, viewport->mapTo(w.get(), spot(tree, name)));
  }
  // The menu a right-click on name opens, closed again with Escape.
  QStringList menu_at(bool tree, const std::string& name) {
    QStringList seen;
    answer_next_popup_menu([&seen](QMenu* menu) {
      seen = describe(menu);
      QTest::keyClick(menu, Qt::Key_Escape);
    });
    right_click(tree, name);
    return seen;
  }
  // Chooses entry (inside the export submenu when exported) from the menu at name,
  // by keyboard or with the mouse; false when the entry was not there to choose.
  bool choose(bool tree, const std::string& name, const QString& entry, bool by_keyboard = true,
              bool exported = false) {
    bool found = false;
    answer_next_popup_menu([&](QMenu* menu) {
      QMenu* target = menu;
      if (exported) {
        if (!highlight(menu, "Export")) return QTest::keyClick(menu, Qt::Key_Escape);
        QTest::keyClick(menu, Qt::Key_Right);
        target = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!target || target == menu) return QTest::keyClick(menu, Qt::Key_Escape);
      }
      QAction* action = action_named(target, entry);
      found = action && action->isEnabled();
      if (!found) {
        menu->close();
        return;
      }
      if (by_keyboard) {
        highlight(target, entry);
        QTest::keyClick(target, Qt::Key_Return);
      } else {
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->actionGeometry(action).center());
      }
    });
    right_click(tree, name);
    return found;
  }
  std::shared_ptr<DataBundle> shown_bundle(const std::string& name) {
    for (const FileBrowserEntry& e : w->image_model()->entries.entries)
      if (e.name == name) return e.bundle;
    return nullptr;
  }

  Clipboard_CXX clipboard;
  std::unique_ptr<FileBrowserWidget> w;
};

const QString kExportsUninstalled = "PDF document… (off), ZIP archive… (off), Spreadsheet table (CSV)… (off), "
                                    "Excel table (XLSX)… (off)";

struct MenuCase {
  const char* name;
  bool tree;                        // the folder tree, else the image list
  std::vector<std::string> select;  // clicked before
  std::string clicked;              // right-clicked row ("" empty space)
  bool clipboard_full, exports_installed, dxf;
  QStringList entries;
};

TEST_F(ContextMenu, EntriesAndTheirStatesFollowTheSelection) {
  const MenuCase cases[] = {
      {"image list, empty space, nothing selected", false, {}, "", false, false, false,
       {"Open (off)", "Import image", "Rename / Edit notes (off)", "Move (off)", "-", "Delete (off)"}},
      {"folder tree, empty space, nothing selected", true, {}, "", false, false, false,
       {"Open (off)", "New folder", "Rename / Edit notes (off)", "Move (off)", "-", "Delete (off)"}},
      {"the \"..\" row", true, {}, "..", false, false, false,
       {"Open", "New folder", "Rename / Edit notes (off)", "Move (off)", "Duplicate", "-",
        "Export [Vindral folder (VNF)…, " + kExportsUninstalled + "]", "Delete (off)"}},
      {"two images", false, {"One", "Two"}, "Two", false, false, false,
       {"Open", "Import image", "Rename / Edit notes (off)", "Move", "Duplicate", "Copy to clipboard (off)",
        "Paste annotation (off)", "-",
        "Export [Image (JPEG/PNG)…, Vindral image (VNI)…, Vindral folder (VNF)…, " + kExportsUninstalled + "]",
        "Delete", "Image Info… (off)"}},
      {"two folders", true, {"Beta", "Delta"}, "Delta", false, false, false,
       {"Open (off)", "New folder", "Rename / Edit notes (off)", "Move", "Duplicate", "-",
        "Export [Vindral folder (VNF)…, " + kExportsUninstalled + "]", "Delete"}},
      {"one deleted image", false, {"Gone"}, "Gone", false, true, false,
       {"Open (off)", "Import image", "Rename / Edit notes (off)", "Move", "Duplicate (off)", "Copy to clipboard",
        "Paste annotation (off)", "-",
        "Export [Image (JPEG/PNG)… (off), Vindral image (VNI)… (off), Vindral folder (VNF)… (off), PDF document… "
        "(off), ZIP archive… (off), Spreadsheet table (CSV)… (off), Excel table (XLSX)… (off)]",
        "Delete (off)", "Restore", "Purge deleted item now", "Image Info…"}},
      {"a deleted folder", true, {"Gamma"}, "Gamma", false, false, false,
       {"Open (off)", "New folder", "Rename / Edit notes (off)", "Move", "Duplicate (off)", "-",
        "Export [Vindral folder (VNF)… (off), " + kExportsUninstalled + "]", "Delete (off)", "Restore",
        "Purge deleted item now"}},
      {"deleted and not deleted", false, {"Gone", "One"}, "One", true, true, false,
       {"Open (off)", "Import image", "Rename / Edit notes (off)", "Move", "Duplicate (off)",
        "Copy to clipboard (off)", "Paste annotation (off)", "-",
        "Export [Image (JPEG/PNG)… (off), Vindral image (VNI)… (off), Vindral folder (VNF)… (off), PDF document… "
        "(off), ZIP archive… (off), Spreadsheet table (CSV)… (off), Excel table (XLSX)… (off)]",
        "Delete (off)", "Image Info… (off)"}},
      {"one image, empty clipboard", false, {}, "One", false, false, false,
       {"Open", "Import image", "Rename / Edit notes", "Move", "Duplicate", "Copy to clipboard",
        "Paste annotation (off)", "-",
        "Export [Image (JPEG/PNG)…, Vindral image (VNI)…, Vindral folder (VNF)…, " + kExportsUninstalled + "]",
        "Delete", "Image Info…"}},
      {"one image, clipboard, exports and DXF", false, {}, "One", true, true, true,
       {"Open", "Import image", "Rename / Edit notes", "Move", "Duplicate", "Copy to clipboard", "Paste annotation",
        "-",
        "Export [Image (JPEG/PNG)…, Vindral image (VNI)…, Vindral folder (VNF)…, PDF document…, ZIP archive…, CAD "
        "drawing (DXF)…, Spreadsheet table (CSV)…, Excel table (XLSX)…]",
        "Delete", "Image Info…"}},
      {"an image that cannot be read", false, {}, "broken", false, true, true,
       {"Open (off)", "Import image", "Rename / Edit notes (off)", "Move", "Duplicate (off)",
        "Copy to clipboard (off)", "Paste annotation (off)", "-",
        "Export (off) [Image (JPEG/PNG)…, Vindral image (VNI)…, Vindral folder (VNF)…, PDF document…, ZIP "
        "archive…, CAD drawing (DXF)…, Spreadsheet table (CSV)…, Excel table (XLSX)…]",
        "Delete", "Image Info… (off)"}},
      {"an image that cannot be read and one that can", false, {"broken", "One"}, "One", true, false, false,
       {"Open (off)", "Import image", "Rename / Edit notes (off)", "Move", "Duplicate (off)",
        "Copy to clipboard (off)", "Paste annotation (off)", "-",
        "Export (off) [Image (JPEG/PNG)…, Vindral image (VNI)…, Vindral folder (VNF)…, " + kExportsUninstalled + "]",
        "Delete", "Image Info… (off)"}},
      {"two images with DXF", false, {"One", "Two"}, "One", false, false, true,
       {"Open", "Import image", "Rename / Edit notes (off)", "Move", "Duplicate", "Copy to clipboard (off)",
        "Paste annotation (off)", "-",
        "Export [Image (JPEG/PNG)…, Vindral image (VNI)…, Vindral folder (VNF)…, PDF document… (off), ZIP "
        "archive… (off), CAD drawing (DXF)… (off), Spreadsheet table (CSV)… (off), Excel table (XLSX)… (off)]",
        "Delete", "Image Info… (off)"}},
  };
  RecordedExport recorded;
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.name);
    clipboard.clear();
    if (c.clipboard_full) {
      clipboard.copy_entity(shown_bundle("Two"));
      ASSERT_EQ(clipboard.content_state(), Clipboard::Content_Image);
    }
    LibraryExportOperations exports;
    if (c.exports_installed)
      exports = {recorded.operation(), recorded.operation(), recorded.operation(), recorded.operation()};
    set_library_export_operations(exports);
    prefs->experimental_dxf_export = c.dxf;
    // A selection in the other view goes with the right-click.
    select(!c.tree, {c.tree ? "One" : "Beta"});
    view(c.tree)->clearSelection();
    select(c.tree, c.select);
    EXPECT_EQ(menu_at(c.tree, c.clicked), c.entries);
    EXPECT_FALSE(view(!c.tree)->selectionModel()->hasSelection());
  }
  EXPECT_EQ(recorded.calls, 0);
}

TEST_F(ContextMenu, OpenShowsFoldersAndOpensImagesButSkipsTheParentRow) {
  std::vector<std::string> opened;
  QObject::connect(w.get(), &FileBrowserWidget::onDataBundleOpened,
                   [&opened](std::shared_ptr<DataBundle> b) { opened.push_back(b->get_title()); });
  ASSERT_TRUE(choose(false, "One", "Open"));
  EXPECT_EQ(opened, std::vector<std::string>{"One"});
  ASSERT_TRUE(choose(true, "..", "Open", false));
  EXPECT_EQ(w->get_current_directory(), root / "a");
  ASSERT_TRUE(choose(true, "Beta", "Open"));
  EXPECT_EQ(w->get_current_directory(), root / "a" / "b");
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(ContextMenu, RenameNewFolderRestoreAndPurgeAskTheMainWindow) {
  std::vector<std::string> seen;
  auto title = [](const std::shared_ptr<DataEntity>& e) { return e ? e->get_path().get_last_part() : "null"; };
  QObject::connect(w.get(), &FileBrowserWidget::onEditImage,
                   [&](std::shared_ptr<DataBundle> b) { seen.push_back("edit image " + title(b)); });
  QObject::connect(w.get(), &FileBrowserWidget::onEditFolder,
                   [&](std::shared_ptr<ProjectFolder> f) { seen.push_back("edit folder " + title(f)); });
  QObject::connect(w.get(), &FileBrowserWidget::onNewFolder,
                   [&](std::shared_ptr<ProjectFolder> f) { seen.push_back("new folder in " + title(f)); });
  QObject::connect(w.get(), &FileBrowserWidget::onRestoreDataEntity,
                   [&](std::shared_ptr<DataEntity> e) { seen.push_back("restore " + title(e)); });
  QObject::connect(w.get(), &FileBrowserWidget::onPurgeEntity,
                   [&](std::shared_ptr<DataEntity> e) { seen.push_back("purge " + title(e)); });
  ASSERT_TRUE(choose(false, "One", "Rename / Edit notes"));
  ASSERT_TRUE(choose(true, "Beta", "Rename / Edit notes", false));
  ASSERT_TRUE(choose(true, "", "New folder"));
  select(false, {"Gone", "Lost"});
  ASSERT_TRUE(choose(false, "Lost", "Restore"));
  ASSERT_TRUE(choose(false, "Gone", "Purge deleted item now", false));
  select(true, {"Gamma"});
  ASSERT_TRUE(choose(true, "Gamma", "Restore"));
  EXPECT_EQ(seen, (std::vector<std::string>{"edit image one", "edit folder b", "new folder in a", "restore gone",
                                            "restore lost", "purge gone", "purge lost", "restore g"}));
}

struct ExportCase {
  const char* entry;
  int which;  // the installed export that runs: 0 PDF, 1 ZIP, 2 CSV, 3 XLSX
  bool fails;
};

TEST_F(ContextMenu, TheExportsOfTheExportDialogsGetTheDockAndTheSelection) {
  const ExportCase cases[] = {
      {"PDF document…", 0, false},
      {"ZIP archive…", 1, true},
      {"Spreadsheet table (CSV)…", 2, false},
      {"Excel table (XLSX)…", 3, true},
  };
  for (const ExportCase& c : cases) {
    SCOPED_TRACE(c.entry);
    RecordedExport recorded[4];
    recorded[c.which].error = c.fails ? std::make_shared<ExportError>() : nullptr;
    set_library_export_operations(
        {recorded[0].operation(), recorded[1].operation(), recorded[2].operation(), recorded[3].operation()});
    ModalAnswerer answerer;
    QStringList boxes;
    answerer.then([&boxes](QWidget* box) {
      if (auto* b = qobject_cast<QMessageBox*>(box)) boxes << b->text();
      press_key(box, Qt::Key_Escape);
    });
    select(false, {"One", "Two"});
    ASSERT_TRUE(choose(false, "Two", c.entry, c.which % 2 == 0, true));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(recorded[i].calls, i == c.which ? 1 : 0) << i;
    EXPECT_EQ(recorded[c.which].parent, w.get());
    EXPECT_EQ(recorded[c.which].paths,
              (std::vector<std::string>{(root / "a" / "one").to_string(), (root / "a" / "two").to_string()}));
    EXPECT_EQ(boxes, c.fails ? QStringList{"export failed"} : QStringList{});
  }
}

// What a shell command printed, or its failure with what it printed.
std::string output_of(const std::string& command) {
  const auto [status, text] = run_shell_command(command + " 2>&1");
  return status == 0 ? text : "failed (" + std::to_string(status) + "): " + text;
}

std::string zip_listing(const Path& file) { return output_of("unzip -Z1 '" + file.to_string() + "'"); }

std::string dxf_entities(const Path& file) {
  return output_of(
      "/usr/bin/python3 -c 'import sys, ezdxf\n"
      "for e in ezdxf.readfile(sys.argv[1]).modelspace():\n"
      "    print(e.dxftype(), e.dxf.handle, tuple(e.dxf.start)[:2], tuple(e.dxf.end)[:2])' '" +
      file.to_string() + "'");
}

struct OwnExportCase {
  const char* entry;
  const char* clicked;           // the image right-clicked
  const char* saved_as;          // typed into the save dialog; null: no file dialog comes
  QStringList shown;             // what opened, in order: dialog classes, and message boxes by their text
  std::string (*read_back)(const Path&);  // the written file as an outside reader sees it
  std::string expected;
};

// The dock's own exports over what the program installs at start-up: the
// image export's options dialog opens (its render needs GL, which the road
// through the program has), the single-image document, the folder archive
// and the drawing are written and read back with unzip and ezdxf, and an
// image without geometry gets the DXF warning instead of a file.
TEST_F(ContextMenu, TheDocksOwnExportsWriteTheirFiles) {
  install_image_export();
  install_archive_export();
  install_dxf_export();
  prefs->experimental_dxf_export = true;
  // "Two" gets an open rounded polyline of two corners: one line in the drawing.
  GRoundedPolyline polyline;
  polyline.add_corners({{GPoint(0, 0), 0, true}, {GPoint(100, 0), 0, true}}, false);
  FileVersionInfo version;
  std::shared_ptr<DataBundle> two = bundle(root / "a" / "two");
  ASSERT_TRUE(two);
  std::shared_ptr<VNMFile> annotation = two->get_vnm_file();
  annotation->document()["elements"] = nlohmann::json::array({polyline.writeJson(version, 0xffffffffu)});
  annotation->mark_modified();
  ASSERT_EQ(two->write_vnm_file(), nullptr);

  const QString no_entities = QString::fromStdString(translate("pc:export:dxf:error:no-entities"));
  const OwnExportCase cases[] = {
      {"Image (JPEG/PNG)…", "One", nullptr, {"DialogImageExport"}, nullptr, ""},
      {"Vindral image (VNI)…", "One", "one.vni", {"QFileDialog"}, zip_listing, "one/annotation.vnm\n"},
      {"Vindral folder (VNF)…", "One", "one.vnf", {"QFileDialog"}, zip_listing,
       "a/project.ifd\na/one/annotation.vnm\n"},
      {"CAD drawing (DXF)…", "One", nullptr, {no_entities}, nullptr, ""},
      {"CAD drawing (DXF)…", "Two", "two.dxf", {"QFileDialog"}, dxf_entities,
       "LINE 200 (0.0, -0.0) (100.0, -0.0)\n"},
  };
  FsScratchDir out;
  for (const OwnExportCase& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " " + c.clicked);
    ModalAnswerer answerer;
    QStringList shown;
    SeenFileDialog seen;
    if (c.saved_as) {
      answerer.then_save_name(QString::fromStdString((out / c.saved_as).to_string()), &seen);
    } else {
      answerer.then([&shown](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        shown << (box ? box->text() : QString(widget->metaObject()->className()));
        press_key(widget, Qt::Key_Escape);
      });
    }
    ASSERT_TRUE(choose(false, c.clicked, c.entry, true, true));
    if (seen.was_file_dialog) shown << "QFileDialog";
    EXPECT_EQ(shown, c.shown);
    if (!c.read_back) continue;
    ASSERT_TRUE(fs_exists(out / c.saved_as));
    EXPECT_EQ(c.read_back(out / c.saved_as), c.expected);
  }
  // Nothing but the files asked for.
  EXPECT_EQ(fs_names(out.path()), (std::vector<std::string>{"one.vnf", "one.vni", "two.dxf"}));
}

TEST_F(ContextMenu, CopyPasteAndImageInfoWorkOnTheClickedImage) {
  ASSERT_TRUE(choose(false, "One", "Copy to clipboard", false));
  ASSERT_EQ(clipboard.content_state(), Clipboard::Content_Image);
  // The clipboard holds its own copy of the clicked image.
  auto held = DataBundle::open(clipboard.get_bundle_path().to_string());
  ASSERT_TRUE(held.ok());
  EXPECT_EQ(held.value()->get_title(), "One");

  ModalAnswerer answerer;
  QStringList dialogs;
  std::vector<QWidget*> parents;
  for (int i = 0; i < 2; ++i)
    answerer.then([&](QWidget* d) {
      dialogs << d->objectName();
      parents.push_back(d->parentWidget());
      press_key(d, Qt::Key_Escape);
    });
  ASSERT_TRUE(choose(false, "Two", "Paste annotation"));
  ASSERT_TRUE(choose(false, "Two", "Image Info…", false));
  EXPECT_EQ(dialogs, (QStringList{"ClipboardPasteDialog", "DialogAboutImage"}));
  EXPECT_EQ(parents, (std::vector<QWidget*>{nullptr, w.get()}));
}

TEST_F(ContextMenu, DeleteDeletesTheSelection) {
  prefs->purge_delay_minutes = 60;
  ASSERT_TRUE(choose(false, "Two", "Delete"));
  DataCache::get_instance().remove_subtree(root / "a" / "two");
  EXPECT_NE(bundle(root / "a" / "two")->get_deletion_timestamp(), 0);
  EXPECT_EQ(bundle(root / "a" / "one")->get_deletion_timestamp(), 0);
}

// An image that cannot be read is selected by a click, as any tile, though
// nothing the main window prints takes it; Move takes it into the folder
// chosen, where it is listed again, and Delete (the key, or the menu's
// entry) takes it among the deleted entries.
TEST_F(ContextMenu, AnImageThatCannotBeReadIsSelectedMovedAndDeleted) {
  prefs->purge_delay_minutes = 60;
  w->change_listing([](FileBrowserModel& model) { model.entries.show_deleted = false; });
  const std::string unreadable = fs_read_text(root / "a" / "broken" / "annotation.vnm");
  select(false, {"broken"});
  const int row = w->image_model()->row_of_path((root / "a" / "broken").to_string());
  ASSERT_GE(row, 0);
  EXPECT_TRUE(w->listView_images->selectionModel()->isSelected(w->image_model()->index(row, 0)));
  EXPECT_TRUE(w->get_selected_entities().empty());

  {  // Move into Beta, chosen in the target folder dialog.
    ModalAnswerer answerer;
    answerer.then([](QWidget* dialog) {
      auto* list = dialog->findChild<QListView*>("listView");
      QAbstractItemModel* model = list ? list->model() : nullptr;
      for (int r = 0; model && r < model->rowCount(); ++r)
        if (model->index(r, 0).data().toString() == "Beta")
          QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                            list->visualRect(model->index(r, 0)).center());
      QTest::mouseClick(dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok),
                        Qt::LeftButton);
    });
    ASSERT_TRUE(choose(false, "broken", "Move"));
    EXPECT_EQ(answerer.answered(), 1);
  }
  EXPECT_FALSE(fs_exists(root / "a" / "broken"));
  EXPECT_EQ(fs_read_text(root / "a" / "b" / "broken" / "annotation.vnm"), unreadable);
  EXPECT_TRUE(spin_until([&] { return w->image_model()->row_of_path((root / "a" / "broken").to_string()) < 0; }));

  // Deleted without a question, as any image: out of the view, its
  // annotation as it was, marked beside it.
  struct Case {
    const char* name;
    bool by_key;
  };
  const Case cases[] = {{"the Delete key", true}, {"the menu's Delete", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs_mkdir(root / "a" / "broken2");
    write_description(root / "a" / "broken2" / "annotation.vnm", "not an annotation either", 0);
    const std::string stored = fs_read_text(root / "a" / "broken2" / "annotation.vnm");
    w->reload();
    QStringList questions;
    ModalAnswerer answerer;
    answerer.then([&questions](QWidget* widget) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (!box) return press_key(widget, Qt::Key_Escape);
      questions << box->text();
      box->button(QMessageBox::No)->click();
    });
    if (c.by_key) {
      select(false, {"broken2"});
      QTest::keyClick(w->listView_images, Qt::Key_Delete);
    } else {
      ASSERT_TRUE(choose(false, "broken2", "Delete"));
    }
    EXPECT_TRUE(questions.isEmpty()) << questions.join("|").toStdString();
    EXPECT_EQ(fs_read_text(root / "a" / "broken2" / "annotation.vnm"), stored);
    EXPECT_NE(BundleDeletionMark::read(root / "a" / "broken2"), 0);
    EXPECT_TRUE(spin_until([&] { return w->image_model()->row_of_path((root / "a" / "broken2").to_string()) < 0; }));
    // The next case deletes a fresh one.
    ASSERT_TRUE(delete_directory_recursive(root / "a" / "broken2", true).ok());
  }
}

// Among the deleted entries an image that cannot be read is listed and
// offers Restore and Purge, which reach the main window with the image.
TEST_F(ContextMenu, ADeletedImageThatCannotBeReadIsListedRestoredAndPurged) {
  fs_mkdir(root / "a" / "broken2");
  write_description(root / "a" / "broken2" / "annotation.vnm", "not an annotation either", 0);
  ASSERT_FALSE(BundleDeletionMark::write(root / "a" / "broken2", 1000));
  w->change_listing([](FileBrowserModel& model) { model.entries.show_deleted = false; });
  w->reload();
  const std::string path = (root / "a" / "broken2").to_string();
  EXPECT_LT(w->image_model()->row_of_path(path), 0);
  w->change_listing([](FileBrowserModel& model) { model.entries.show_deleted = true; });
  ASSERT_GE(w->image_model()->row_of_path(path), 0);
  std::vector<std::string> seen;
  auto name = [](const std::shared_ptr<DataEntity>& e) {
    return e ? e->get_path().get_last_part() + (UnreadableBundle::is_unreadable(e) ? " unreadable" : "") : "null";
  };
  QObject::connect(w.get(), &FileBrowserWidget::onRestoreDataEntity,
                   [&](std::shared_ptr<DataEntity> e) { seen.push_back("restore " + name(e)); });
  QObject::connect(w.get(), &FileBrowserWidget::onPurgeEntity,
                   [&](std::shared_ptr<DataEntity> e) { seen.push_back("purge " + name(e)); });
  ASSERT_TRUE(choose(false, "broken2", "Restore"));
  ASSERT_TRUE(choose(false, "broken2", "Purge deleted item now"));
  EXPECT_EQ(seen, (std::vector<std::string>{"restore broken2 unreadable", "purge broken2 unreadable"}));
}

struct DuplicateCase {
  const char* name;
  bool tree;
  std::vector<std::string> select;
  std::string clicked;
  bool options_ok;
  QStringList dialogs;              // shown, by object name
  std::vector<std::string> copies;  // new directories in the folder
};

TEST_F(ContextMenu, OneImageIsDuplicatedAtOnceAndAnythingElseBehindTheProgressDialog) {
  const DuplicateCase cases[] = {
      {"one image", false, {}, "One", true, {"DialogDuplicateOptions"}, {"One-copy"}},
      {"two images", false, {"One", "Two"}, "Two", true,
       {"DialogDuplicateOptions", "DialogDuplicateProcess"}, {"One-copy-2", "Two-copy"}},
      {"one folder", true, {}, "Beta", true, {"DialogDuplicateOptions", "DialogDuplicateProcess"}, {"Beta-copy"}},
      {"options cancelled", false, {}, "One", false, {"DialogDuplicateOptions"}, {}},
  };
  for (const DuplicateCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> before = fs_names(root / "a");
    ShownDialogs shown;
    ModalAnswerer answerer;
    const bool ok = c.options_ok;
    answerer.then([ok](QWidget* d) {
      auto* buttons = d->findChild<QDialogButtonBox*>("buttonBox");
      QTest::mouseClick(buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    // The progress dialog closes by itself.
    answerer.then([](QWidget*) {});
    select(c.tree, c.select);
    ASSERT_TRUE(choose(c.tree, c.clicked, "Duplicate"));
    EXPECT_EQ(shown.names, c.dialogs);
    std::vector<std::string> added;
    for (const std::string& name : fs_names(root / "a"))
      if (std::find(before.begin(), before.end(), name) == before.end()) added.push_back(name);
    EXPECT_EQ(added, c.copies);
  }
}

}  // namespace FileBrowserContextMenuTest
