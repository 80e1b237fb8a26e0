// The library dock's own exports and the folder archive import, on the real
// program in this process: File › "Preferences" switches the DXF export on,
// a right-click on the folder exports it as a folder archive, right-clicks
// on a photo of it export a DXF drawing and an annotated image, and
// File › "&Open and import image..." imports the archive into the folder.
// The files are read with unzip, ezdxf and ImageMagick's identify, the
// imported folder with diff and base's stored-text codec.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <nlohmann/json.hpp>

#include "base/core/Path.h"
#include "base/files/StoredTextCodec.h"
#include "desktop/export/DialogImageExport.h"
#include "desktop/exportoptions/ImageExportOptionsWidget.h"
#include "desktop/library/FileBrowserModel.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/library/QListViewWithShortcuts.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/prefs/PrefTopicsTreeModel.h"
#include "desktop/prefs/PreferencesPage_UserInterface.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/PopupMenuAnswer.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/FolderTree.h"
#include "library/support/TaggedPhotos.h"
#include "media/support/TestImages.h"
#include "support/ShellCommand.h"
#include "ProgramHome.h"
#include "LibraryRoad.h"
#include "RoadSteps.h"

namespace library_archives_road_test {

using road_steps::visible_top_level;
using road_steps::wait_for;
using road_steps::when_shown;

// The topic of the user-interface preferences page.
constexpr int32_t kUserInterfaceTopic = 18;

// What a shell command printed, or its failure with what it printed.
std::string output_of(const std::string& command) {
  const auto [status, text] = run_shell_command(command + " 2>&1");
  return status == 0 ? text : "failed (" + std::to_string(status) + "): " + text;
}

// Moves the highlight down until it is on text; false when it never gets there.
bool highlight(QMenu* menu, const QString& text) {
  for (int i = 0; i < 30; ++i) {
    if (menu->activeAction() && menu->activeAction()->text() == text) return true;
    QTest::keyClick(menu, Qt::Key_Down);
  }
  return false;
}

class LibraryArchivesRoad : public road_steps::LibraryRoad {
 protected:
  void SetUp() override {
    LibraryRoad::SetUp();
    if (HasFatalFailure()) return;
    out_ = Path(root_.filePath("out").toStdString());
    QDir().mkpath(QString::fromStdString(out_.to_string()));
    make_folder(library_ / "site", "Site");
  }
  void TearDown() override {
    LibraryRoad::TearDown();
    // The preferences object outlives the program's run in this process.
    if (auto* prefs = dynamic_cast<AppPreferences_Qt*>(AppPreferences::get_instance()))
      prefs->experimental_dxf_export = false;
  }

  void fail(const std::string& why) {
    if (problem_.empty()) problem_ = why;
  }

  // "Wall" with an open rounded polyline of two corners, and "Door" without elements.
  bool make_photos() {
    auto site = ProjectFolder::open(library_ / "site", false);
    if (!site.ok()) return false;
    auto polyline = std::make_shared<GRoundedPolyline>();
    polyline->add_corners({{GPoint(0, 0), 0, true}, {GPoint(40, 0), 0, true}}, false);
    return import_tagged_photo(out_ / "wall-source.jpg", site.value(), "Wall", make_test_jpeg(64, 48, 3), {polyline},
                               nullptr) &&
           import_tagged_photo(out_ / "door-source.jpg", site.value(), "Door", make_test_jpeg(64, 48, 3), {},
                               nullptr);
  }

  // File › "Preferences", the user-interface page's DXF switch ticked, OK.
  void switch_dxf_export_on(MainWindow* main) {
    QAction* preferences = nullptr;
    for (QAction* menu : main->menuBar()->actions())
      if (menu->menu())
        for (QAction* a : menu->menu()->actions())
          if (a->text().remove('&').startsWith("Preferences")) preferences = a;
    if (!preferences) return fail("no Preferences entry");
    bool ticked = false;
    when_shown([] { return visible_top_level<QtDialogPreferences>(); }, [&](QWidget* w) {
      auto* dialog = static_cast<QtDialogPreferences*>(w);
      QTreeView* tree = dialog->tree_view();
      const QModelIndex index = dialog->topics_model()->index_of_id(kUserInterfaceTopic);
      tree->scrollTo(index);
      QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
      auto* page = dynamic_cast<PreferencesPage_UserInterface*>(dialog->page_on_display());
      if (!page) return dialog->reject();
      QCheckBox* box = page->dxf_export();
      QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
      ticked = box->isChecked();
      // Nobody touched the language or the scale: OK owes no restart notice.
      QTimer notice;
      QObject::connect(&notice, &QTimer::timeout, [this] {
        if (QMessageBox* shown = visible_top_level<QMessageBox>()) {
          fail("OK on the preferences showed: " + shown->text().toStdString());
          shown->accept();
        }
      });
      notice.start(50);
      QTest::mouseClick(dialog->button_box()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    preferences->trigger();
    if (!wait_for([] { return !visible_top_level<QtDialogPreferences>() && !visible_top_level<QMessageBox>(); }, 30000))
      return fail("preferences stayed open");
    if (!ticked) fail("the DXF switch could not be ticked");
  }

  // A right-click on the row called name (the folder tree, else the image
  // list), then the Export submenu's entry, chosen by keyboard; whatever it
  // opens is answered by what the caller queued.
  void export_through_context_menu(FileBrowserWidget* dock, bool tree, const std::string& name, const QString& entry) {
    QAbstractItemView* view = tree ? static_cast<QAbstractItemView*>(dock->treeView_folders)
                                   : static_cast<QAbstractItemView*>(dock->listView_images);
    FileBrowserModel* model = tree ? dock->folder_model() : dock->image_model();
    const int row = road_steps::row_named(*model, name);
    if (row < 0) return fail("the dock does not list " + name);
    const QModelIndex index = model->index(row, 0);
    view->scrollTo(index);
    QWidget* window = view->window();
    const QPoint at = view->viewport()->mapTo(window, view->visualRect(index).center());
    bool chosen = false;
    answer_next_popup_menu([&](QMenu* menu) {
      if (!highlight(menu, "Export")) return void(menu->close());
      QTest::keyClick(menu, Qt::Key_Right);
      auto* sub = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!sub || sub == menu || !highlight(sub, entry) || !sub->activeAction()->isEnabled())
        return void(menu->close());
      chosen = true;
      QTest::keyClick(sub, Qt::Key_Return);
    });
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
    if (!chosen) fail(entry.toStdString() + " could not be chosen on " + name);
  }

  // Closes and records any message box but an export's closing message
  // (the exports road reads those) and the archive import's closing word:
  // no other should come on these roads.
  void watch_message_boxes(MainWindow* main) {
    auto* timer = new QTimer(main);
    QObject::connect(timer, &QTimer::timeout, [this] {
      if (QMessageBox* box = visible_top_level<QMessageBox>()) {
        const std::string text = box->text().toStdString();
        if (text.rfind("The folder archive was imported", 0) == 0)
          import_word_ = text;
        else if (box->objectName() != "ExportFinishedMessage")
          boxes_.push_back(text);
        box->reject();
      }
    });
    timer->start(50);
  }

  void script() {
    MainWindow* main = MainWindow::get_instance();
    if (!main || !main->library_browser()) return fail("no main window with its library dock");
    road_steps::activate(main);
    if (!make_photos()) return fail("the fixture photos were not made");
    FileBrowserWidget* dock = main->library_browser();
    if (!road_steps::wait_for_folder_row(dock, "Site"))
      return fail("the dock does not list the folder");
    switch_dxf_export_on(main);
    watch_message_boxes(main);

    {  // The folder as a folder archive.
      ModalAnswerer answerer;
      answerer.then_save_name(QString::fromStdString((out_ / "site.vnf").to_string()), &archive_dialog_);
      export_through_context_menu(dock, true, "Site", "Vindral folder (VNF)…");
      if (!wait_for([&] { return answerer.pending() == 0; }, 30000)) fail("the archive's save dialog did not show");
    }

    // Into the folder, where its photos are listed.
    QTreeView* tree = dock->treeView_folders;
    const QModelIndex site = dock->folder_model()->index(road_steps::row_named(*dock->folder_model(), "Site"), 0);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(site).center());
    if (!wait_for([&] { return road_steps::row_named(*dock->image_model(), "Wall") >= 0; }, 30000))
      return fail("the folder's photos are not listed");

    {  // The photo with the polyline as a DXF drawing.
      ModalAnswerer answerer;
      answerer.then_save_name(QString::fromStdString((out_ / "wall.dxf").to_string()));
      export_through_context_menu(dock, false, "Wall", "CAD drawing (DXF)…");
      if (!wait_for([&] { return answerer.pending() == 0; }, 30000)) fail("the drawing's save dialog did not show");
    }

    {  // The same photo as an annotated JPEG, through the options dialog.
      std::string options_problem;
      ModalAnswerer answerer;
      road_steps::answer_image_export_with_jpeg(answerer, &options_problem);
      answerer.then_save_name(QString::fromStdString((out_ / "wall.jpg").to_string()));
      export_through_context_menu(dock, false, "Wall", "Image (JPEG/PNG)…");
      if (!wait_for([&] { return answerer.pending() == 0; }, 30000)) fail("the image's save dialog did not show");
      if (!wait_for([&] { return QFile::exists(QString::fromStdString((out_ / "wall.jpg").to_string())); }, 60000))
        fail("no image was written");
      if (!options_problem.empty()) fail(options_problem);
    }

    {  // The archive imported into the folder the dock shows.
      QAction* import = road_steps::menu_entry("Open and import image...");
      if (!import || !import->isEnabled()) return fail("no enabled import entry");
      ModalAnswerer answerer;
      answerer.then_files({QString::fromStdString((out_ / "site.vnf").to_string())});
      import->trigger();
      if (!road_steps::wait_for_folder_row(dock, "Site"))
        fail("the dock does not list the imported folder");
    }
    finished_ = true;
    road_steps::close_soon(main);
  }

  Path out_;
  SeenFileDialog archive_dialog_;
  std::string problem_;
  std::vector<std::string> boxes_;
  std::string import_word_;
  bool finished_ = false;
};

TEST_F(LibraryArchivesRoad, TheDocksArchiveDrawingAndImageExportsAndTheArchiveImport) {
  const int status = road_steps::run_program_with([this] {
    script();
    if (!finished_) QApplication::exit(3);
  });
  EXPECT_EQ(problem_, "");
  EXPECT_EQ(boxes_, std::vector<std::string>{});
  // The import ends with a word naming the new folder.
  EXPECT_NE(import_word_.find("imported as the folder \"Site\""), std::string::npos) << import_word_;
  EXPECT_TRUE(finished_);
  EXPECT_EQ(status, 0);
  if (!finished_) return;

  // The archive: the folder's description, then each photo's annotation and image, as on disk.
  EXPECT_EQ(archive_dialog_.name_field, "Site.vnf");
  const std::string archive = (out_ / "site.vnf").to_string();
  EXPECT_EQ(run_shell_command("unzip -tq '" + archive + "' > /dev/null 2>&1").first, 0);
  const std::string listing = output_of("unzip -Z1 '" + archive + "' | sort");
  EXPECT_EQ(listing, "site/Door/annotation.vnm\nsite/Door/image.jpg\nsite/Wall/annotation.vnm\nsite/Wall/image.jpg\n"
                     "site/project.ifd\n");
  EXPECT_EQ(output_of("unzip -p '" + archive + "' site/Wall/image.jpg | cmp - '" +
                      (library_ / "site" / "Wall" / "image.jpg").to_string() + "'"),
            "");

  // The drawing: the polyline's one line, the y axis turned.
  EXPECT_EQ(output_of("/usr/bin/python3 -c 'import sys, ezdxf\n"
                      "for e in ezdxf.readfile(sys.argv[1]).modelspace():\n"
                      "    print(e.dxftype(), tuple(e.dxf.start)[:2], tuple(e.dxf.end)[:2])' '" +
                      (out_ / "wall.dxf").to_string() + "'"),
            "LINE (0.0, -0.0) (40.0, -0.0)\n");

  // The image: a JPEG of the photo's size.
  EXPECT_EQ(output_of("identify -format '%m %w %h\\n' '" + (out_ / "wall.jpg").to_string() + "'"), "JPEG 64 48\n");

  // The imported folder: the photos as they were, the description renamed
  // to "project.ifd" with the archive's folder name and identity.
  const Path imported = library_ / "site" / "Site";
  // (the program's own thumbnail caches, which the archive leaves out, aside).
  EXPECT_EQ(output_of("diff -r -x cache '" + (library_ / "site" / "Wall").to_string() + "' '" +
                      (imported / "Wall").to_string() + "' && diff -r -x cache '" +
                      (library_ / "site" / "Door").to_string() + "' '" + (imported / "Door").to_string() + "'"),
            "");
  auto decoded = [](const Path& file) {
    QFile in(QString::fromStdString(file.to_string()));
    if (!in.open(QIODevice::ReadOnly)) return nlohmann::json();
    const QByteArray bytes = in.readAll();
    auto text = StoredTextCodec::decode(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    return text.ok() ? nlohmann::json::parse(text.value(), nullptr, false) : nlohmann::json();
  };
  const nlohmann::json source = decoded(library_ / "site" / "project.ifd");
  const nlohmann::json copy = decoded(imported / "project.ifd");
  ASSERT_TRUE(copy.is_object()) << copy;
  EXPECT_EQ(copy.value("folder-name", ""), "Site") << copy;
  EXPECT_FALSE(source.value("id", "").empty()) << source;
  EXPECT_EQ(copy.value("id", ""), source.value("id", "")) << copy;
}

}  // namespace library_archives_road_test
