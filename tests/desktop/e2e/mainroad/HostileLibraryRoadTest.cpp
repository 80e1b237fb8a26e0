// A library as another system brings it, in the library dock of the real
// program in this process: a folder and a photo bundle whose directory names
// hold bytes that are not UTF-8 (renamed behind the program's back, as a USB
// stick or an archive made elsewhere brings them), beside the photo a bundle
// whose annotation cannot be read and one whose photo is a FIFO. The photo's
// thumbnail is rendered once and shown, and it opens in the editor. Another
// program then writes into the photo's bundle an annotation that names a new
// audio note, and the note (a restore from a backup): opened again, the
// editor shows the annotation it loaded before, and closing it keeps the
// note the file on disk names. The
// unreadable bundle shows as a tile with its directory name, the invalid
// bytes replaced visibly, that says why it cannot be opened; opening the
// bundle with the FIFO names the photo first. A bundle whose annotation
// another program overwrites with random bytes while the program runs says
// once that it cannot be opened, with the reading error as the reason, and
// its tile says at once that it cannot be read. The unreadable tile is selected
// as any: its context menu's Move takes it into the folder "Archive" whole;
// Delete there takes it among the deleted images, where "Show recently
// deleted files" lists it and Restore brings it back, its bytes unchanged.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QDialogButtonBox>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QPixmap>
#include <QTest>
#include <QTreeView>

#include <nlohmann/json.hpp>

#include "base/core/Path.h"
#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "base/locks/ChangeOperation.h"
#include "base/locks/DataLocker.h"
#include "base/locks/VNLock.h"
#include "desktop/editor/EditorWidget.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/library/FileBrowserModel.h"
#include "desktop/library/DialogTargetFolder.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/library/QListViewWithShortcuts.h"
#include "desktop/mainwindow/MainWindow.h"
#include "library/storage/BundleDeletionMark.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/ImageLibrary.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/FolderTree.h"
#include "library/support/TaggedPhotos.h"
#include "media/support/TestImages.h"
#include "render/background/ThumbnailRenderingState.h"
#include "support/FsScratch.h"
#include "LibraryRoad.h"
#include "RoadSteps.h"

namespace hostile_library_road_test {

using road_steps::wait_for;

// Each byte of these names that is not UTF-8 shows as one replacement character.
const char kFolderName[] = "site\xff\xfe";
const char kPhotoName[] = "wall\xff\xfeutf8";
const char kBrokenName[] = "broken\xfe";
// The audio note another program brings into the photo's bundle.
const char kOutsideNote[] = "audio-1.m4a";

class HostileLibraryRoad : public road_steps::LibraryRoad {
 protected:
  void SetUp() override {
    LibraryRoad::SetUp();
    if (HasFatalFailure()) return;
    make_folder(site(), "Site");
    make_folder(site() / "archive", "Archive");
    fs_mkdir(site() / kBrokenName);
    write_description(site() / kBrokenName / "annotation.vnm", "not an annotation", 0);
    broken_annotation_ = fs_read_text(site() / kBrokenName / "annotation.vnm");
  }

  void TearDown() override {
    // QTemporaryDir cannot name what lies below these bytes: it goes here.
    EXPECT_TRUE(delete_directory_recursive(site(), true).ok());
    LibraryRoad::TearDown();
  }

  Path site() const { return library_ / kFolderName; }
  Path photo() const { return site() / kPhotoName; }

  void fail(const std::string& why) { road_steps::fail(step_ + ": " + why); }

  // The image list's row index of the entry called name.
  QModelIndex image_row(FileBrowserWidget* dock, const std::string& name) {
    const int row = road_steps::row_named(*dock->image_model(), name);
    return row < 0 ? QModelIndex() : dock->image_model()->index(row, 0);
  }

  void double_click(QListView* view, const QModelIndex& index) {
    const QPoint centre = view->visualRect(index).center();
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
  }

  // The photo imported into the folder, its thumbnail gone (as in a copy
  // without the program's caches), then its directory renamed to bytes that
  // are not UTF-8.
  bool make_photo() {
    auto folder = ProjectFolder::open(site(), false);
    if (!folder.ok()) return false;
    auto made = import_tagged_photo(Path(root_.filePath("wall.jpg").toStdString()), folder.value(), "Wall",
                                    make_test_jpeg(64, 48, 3), {}, nullptr);
    if (!made) return false;
    made->delete_cached_thumbnail();
    return std::rename(made->get_path().to_string().c_str(), photo().to_string().c_str()) == 0;
  }

  // A third photo with its thumbnail, as an earlier run left it: the program
  // reads its annotation's header from disk, and nothing renders it.
  bool make_plan() {
    auto folder = ProjectFolder::open(site(), false);
    if (!folder.ok()) return false;
    auto made = import_tagged_photo(Path(root_.filePath("plan.jpg").toStdString()), folder.value(), "Plan",
                                    make_test_jpeg(64, 48, 3), {}, nullptr);
    if (!made) return false;
    if (made->store_thumbnail(make_test_jpeg(64, 48, 3), 64, 48, "image/jpeg")) return false;
    plan_ = made->get_path();
    DataCache::get_instance().remove_subtree(plan_);
    return true;
  }

  // A second photo whose picture file is then replaced by a FIFO.
  bool make_pipe() {
    auto folder = ProjectFolder::open(site(), false);
    if (!folder.ok()) return false;
    auto made = import_tagged_photo(Path(root_.filePath("pipe.jpg").toStdString()), folder.value(), "Pipe",
                                    make_test_jpeg(64, 48, 3), {}, nullptr);
    if (!made) return false;
    pipe_photo_ = made->get_path() / "image.jpg";
    return std::remove(pipe_photo_.to_string().c_str()) == 0 && ::mkfifo(pipe_photo_.to_string().c_str(), 0600) == 0;
  }

  void script() {
    MainWindow* main = MainWindow::get_instance();
    if (!main || !main->library_browser()) return fail("no main window with its library dock");
    road_steps::activate(main);
    step_ = "fixture";
    if (!make_photo() || !make_pipe() || !make_plan()) return fail("the photos were not made");
    // Every finished thumbnail render of the photo, counted from before the folder shows.
    auto renders = ImageLibrary::get_instance()->entity_operation_listeners.subscribe([this](ChangeOperation op) {
      if (op.operation == ChangeOperation::thumbnail_ready && op.path == photo().to_string()) ++renders_;
    });

    step_ = "folder";
    FileBrowserWidget* dock = main->library_browser();
    if (!road_steps::open_folder_row(dock, "Site")) return fail("the dock does not list the folder");
    if (!wait_for([&] { return image_row(dock, "Wall").isValid() && image_row(dock, kBrokenName).isValid(); }, 30000))
      return fail("the folder's photo and its unreadable image are not both listed");

    step_ = "thumbnail";
    // Asked as the view asks when it paints the tile; the render's notice
    // may come just after the tile has found its file.
    if (!wait_for([&] {
          return !dock->image_model()->data(image_row(dock, "Wall"), Qt::DecorationRole).value<QPixmap>().isNull() &&
                 renders_ > 0;
        }, 60000))
      return fail("the photo's tile never shows its rendered thumbnail");
    renders_when_shown_ = renders_;
    // Shown, nothing more is asked for: no render is queued and none marked.
    render_under_way_ = ThumbnailRenderingState::get_instance().is_under_way(photo().to_string());
    marker_left_ = fs_exists(photo() / DataBundle::kCacheFolderName / DataBundle::kRenderingFlagName);

    step_ = "unreadable tile";
    const QModelIndex broken = image_row(dock, kBrokenName);
    broken_text_ = dock->image_model()->data(broken, Qt::DisplayRole).toString();
    broken_tip_ = dock->image_model()->data(broken, Qt::ToolTipRole).toString();
    broken_selectable_ = dock->image_model()->flags(broken) & Qt::ItemIsSelectable;
    road_steps::answer_next_message_box(QMessageBox::Ok, [this](QMessageBox* box) { reason_ = box->text(); });
    double_click(dock->listView_images, broken);
    if (!wait_for([&] { return !reason_.isEmpty(); }, 30000)) return fail("its double-click says nothing");
    broken_selected_ = dock->listView_images->selectionModel()->isSelected(broken);

    step_ = "photo that is a FIFO";
    road_steps::answer_next_message_box(QMessageBox::Ok, [this](QMessageBox* box) {
      pipe_headline_ = box->text();
      pipe_reason_ = box->informativeText();
    });
    double_click(dock->listView_images, image_row(dock, "Pipe"));
    if (!wait_for([&] { return !pipe_headline_.isEmpty(); }, 30000)) return fail("opening it says nothing");
    if (!main->editor_windows().empty()) return fail("it opened an editor");

    if (!open_the_overwritten_plan(dock)) return;

    step_ = "editor";
    if (!open_and_close_the_photo(main, dock)) return;
    step_ = "outside change";
    if (!write_outside_annotation()) return fail("the other program's annotation was not written");
    if (!open_and_close_the_photo(main, dock)) return;
    outside_note_kept_ = fs_exists(photo() / kOutsideNote);
    outside_annotation_kept_ = read_stored_text(photo() / "annotation.vnm").find(kOutsideNote) != std::string::npos;
    renders.reset();
    if (!move_and_delete_the_unreadable_image(dock)) return;
    if (!restore_the_unreadable_image(main, dock)) return;
    finished_ = true;
    road_steps::close_soon(main);
  }

  // Opens the photo in the editor once its thumbnail rendering has let go
  // of it (it holds the photo a while after its render), and closes the
  // editor without a change; false once the road failed.
  bool open_and_close_the_photo(MainWindow* main, FileBrowserWidget* dock) {
    if (!wait_for([&] {
          return DataLocker::get_instance().lock(photo(), LockMode::Exclusive, true, "lock:delete-entity")->is_held();
        }, 60000)) {
      fail("the thumbnail rendering keeps the photo locked");
      return false;
    }
    double_click(dock->listView_images, image_row(dock, "Wall"));
    EditorWindow* editor = nullptr;
    EditorWidget* canvas = nullptr;
    if (!road_steps::wait_for_editor(main, editor, canvas, 60000)) {
      fail("the photo opened no editor");
      return false;
    }
    editor->parentWidget()->close();
    if (!wait_for([&] { return main->editor_windows().empty(); }, 10000)) {
      fail("the editor did not close");
      return false;
    }
    return true;
  }

  // Another program writes 3000 random bytes over the annotation of "Plan",
  // listed as a readable image; the user double-clicks its tile. False once
  // the road failed.
  bool open_the_overwritten_plan(FileBrowserWidget* dock) {
    step_ = "overwritten annotation";
    const Path& plan = plan_;
    if (!wait_for([&] { return image_row(dock, "Plan").isValid(); }, 30000)) {
      fail("the readable plan is not listed");
      return false;
    }
    // Opened while nothing else holds it, so that only its annotation fails.
    if (!wait_for([&] {
          return DataLocker::get_instance().lock(plan, LockMode::Exclusive, true, "lock:delete-entity")->is_held();
        }, 60000)) {
      fail("something keeps the plan locked");
      return false;
    }
    std::mt19937 random(162);
    std::vector<uint8_t> bytes(3000);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    if (!LocalFile::overwrite(plan / "annotation.vnm", bytes, FileSync::now).ok()) {
      fail("the random bytes were not written");
      return false;
    }
    road_steps::answer_next_message_box(QMessageBox::Ok, [&](QMessageBox* box) {
      plan_text_ = box->text();
      plan_reason_ = box->informativeText();
      plan_details_ = box->detailedText();
      const QModelIndex tile = image_row(dock, plan.get_last_part());
      plan_unreadable_under_box_ = dock->image_model()->unreadable_row(tile) != nullptr;
    });
    double_click(dock->listView_images, image_row(dock, "Plan"));
    if (!wait_for([&] { return !plan_text_.isEmpty(); }, 30000)) {
      fail("opening it says nothing");
      return false;
    }
    const QModelIndex tile = image_row(dock, plan.get_last_part());
    plan_unreadable_after_ = dock->image_model()->unreadable_row(tile) != nullptr;
    plan_tip_ = dock->image_model()->data(tile, Qt::ToolTipRole).toString();
    plan_folder_ = plan.to_string();
    return true;
  }

  // As another program writes it: the photo's annotation with a text box
  // whose audio note is kOutsideNote, and the note beside it.
  bool write_outside_annotation() {
    const Path annotation = photo() / "annotation.vnm";
    nlohmann::json document = nlohmann::json::parse(read_stored_text(annotation), nullptr, false);
    if (!document.is_object()) return false;
    if (!document.contains("elements")) document["elements"] = nlohmann::json::array();
    document["elements"].push_back(
        {{"class", "textbox"},
         {"id", 90},
         {"center", {{"x", 0.0}, {"y", 0.0}}},
         {"width", 200.0},
         {"text", "From the backup"},
         {"arrows", nlohmann::json::array()},
         {"audio-recording", {{"recording-filename", kOutsideNote}, {"recording-duration-msecs", 1000}}}});
    fs_write_text(photo() / kOutsideNote, "a note");
    write_description(annotation, document.dump(), 1);
    return true;
  }

  // The unreadable tile's context menu: Move into "Archive", then there
  // Delete; false once the road failed.
  bool move_and_delete_the_unreadable_image(FileBrowserWidget* dock) {
    step_ = "moving the unreadable image";
    std::string chosen = "no target folder dialog";
    road_steps::when_shown([] { return road_steps::visible_top_level<DialogTargetFolder>(); }, [&chosen](QWidget* d) {
      auto* list = d->findChild<QListView*>("listView");
      QAbstractItemModel* model = list ? list->model() : nullptr;
      for (int r = 0; model && r < model->rowCount(); ++r)
        if (model->index(r, 0).data().toString() == "Archive") {
          QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                            list->visualRect(model->index(r, 0)).center());
          chosen.clear();
        }
      QTest::mouseClick(d->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    if (const std::string why = road_steps::choose_in_context_menu_at(dock->listView_images,
                                                                      image_row(dock, kBrokenName), "", "Move");
        !why.empty())
      {
      fail(why);
      return false;
    }
    if (!chosen.empty()) {
      fail(chosen);
      return false;
    }
    const Path archived = site() / "archive" / kBrokenName;
    if (!wait_for([&] { return fs_exists(archived) && !image_row(dock, kBrokenName).isValid(); }, 30000))
      {
      fail("it did not leave the folder for the archive");
      return false;
    }
    moved_to_ = fs_read_text(archived / "annotation.vnm");

    step_ = "deleting the unreadable image";
    if (!road_steps::open_folder_row(dock, "Archive") ||
        !wait_for([&] { return image_row(dock, kBrokenName).isValid(); }, 30000)) {
      fail("the archive does not list it");
      return false;
    }
    road_steps::answer_next_message_box(QMessageBox::Yes, [this](QMessageBox* box) { question_ = box->text(); });
    if (const std::string why = road_steps::choose_in_context_menu_at(dock->listView_images,
                                                                      image_row(dock, kBrokenName), "", "Delete");
        !why.empty())
      {
      fail(why);
      return false;
    }
    if (!wait_for([&] { return !image_row(dock, kBrokenName).isValid(); }, 30000))
      {
      fail("it did not leave the view (" + question_.toStdString() + ")");
      return false;
    }
    deleted_kept_ = fs_exists(archived) && fs_read_text(archived / "annotation.vnm") == broken_annotation_;
    return true;
  }

  // View > "Show recently deleted files" lists the deleted tile; its context
  // menu's Restore brings it back into the plain view, as it was.
  bool restore_the_unreadable_image(MainWindow* main, FileBrowserWidget* dock) {
    step_ = "listing the deleted images";
    main->action_show_deleted_files->trigger();
    if (!wait_for([&] { return image_row(dock, kBrokenName).isValid(); }, 30000))
      {
      fail("the deleted images do not list it");
      return false;
    }
    listed_deleted_ = dock->image_model()->data(image_row(dock, kBrokenName), Qt::DisplayRole).toString();
    step_ = "restoring the unreadable image";
    if (const std::string why = road_steps::choose_in_context_menu_at(dock->listView_images,
                                                                      image_row(dock, kBrokenName), "", "Restore");
        !why.empty())
      {
      fail(why);
      return false;
    }
    const Path archived = site() / "archive" / kBrokenName;
    if (!wait_for([&] { return !fs_exists(archived / BundleDeletionMark::kFileName); }, 30000))
      {
      fail("Restore left it deleted");
      return false;
    }
    main->action_show_deleted_files->trigger();
    if (!wait_for([&] { return !main->action_show_deleted_files->isChecked() && image_row(dock, kBrokenName).isValid(); },
                  30000))
      {
      fail("the restored tile is not back in the plain view");
      return false;
    }
    restored_ = fs_read_text(archived / "annotation.vnm");
    return true;
  }

  std::string step_ = "start";
  std::string broken_annotation_, moved_to_;  // the unreadable annotation as stored, before and after the move
  std::string restored_;  // the unreadable annotation as stored after the restore
  QString question_, listed_deleted_;
  bool deleted_kept_ = false;
  Path pipe_photo_;  // the picture file of "Pipe", a FIFO
  Path plan_;        // the bundle of "Plan", whose annotation is overwritten
  std::atomic<int> renders_{0};
  int renders_when_shown_ = -1;
  bool render_under_way_ = true, marker_left_ = true;
  QString broken_text_, broken_tip_, reason_, pipe_headline_, pipe_reason_;
  bool broken_selectable_ = false, broken_selected_ = false;
  bool outside_note_kept_ = false, outside_annotation_kept_ = false;
  bool finished_ = false;
  // What opening the overwritten plan showed, and its tile then.
  QString plan_text_, plan_reason_, plan_details_, plan_tip_;
  std::string plan_folder_;
  bool plan_unreadable_under_box_ = false, plan_unreadable_after_ = false;
};

TEST_F(HostileLibraryRoad, ForeignNamesShowTheirThumbnailOnceAndUnreadableImagesSayWhy) {
  const int status = road_steps::run_program_with([this] { script(); });
  EXPECT_TRUE(finished_);
  EXPECT_EQ(status, 0);
  if (!finished_) return;
  EXPECT_EQ(renders_when_shown_, 1);
  // Closing the editor of a bundle another program changed keeps what it brought.
  EXPECT_TRUE(outside_note_kept_);
  EXPECT_TRUE(outside_annotation_kept_);
  EXPECT_FALSE(render_under_way_);
  EXPECT_FALSE(marker_left_);
  const QChar replaced(0xFFFD);
  EXPECT_EQ(broken_text_, QString("broken") + replaced) << broken_text_.toStdString();
  EXPECT_TRUE(broken_tip_.startsWith("Cannot load image")) << broken_tip_.toStdString();
  EXPECT_TRUE(broken_selectable_);
  EXPECT_TRUE(broken_selected_);
  // The box names the image's folder, its foreign bytes replaced visibly.
  EXPECT_TRUE(reason_.startsWith("Cannot load image")) << reason_.toStdString();
  EXPECT_TRUE(reason_.contains(QString("site") + replaced + replaced)) << reason_.toStdString();
  EXPECT_TRUE(reason_.contains(QString("broken") + replaced)) << reason_.toStdString();
  // The photo heads the message, the reason under it.
  EXPECT_TRUE(pipe_headline_.startsWith("Cannot read file")) << pipe_headline_.toStdString();
  EXPECT_EQ(pipe_headline_, QString::fromStdString("Cannot read file '" + pipe_photo_.to_string() + "'."));
  EXPECT_TRUE(pipe_reason_.contains("Illegal seek")) << pipe_reason_.toStdString();
  // Said once that it cannot be opened, the reading error as the reason; its
  // tile says it cannot be read, as after a start, and names that error.
  EXPECT_EQ(plan_text_.toStdString(),
            QString::fromStdString("Cannot open image \"" + plan_folder_ + "\".").toStdString());
  const QString box = plan_text_ + "\n" + plan_reason_ + "\n" + plan_details_;
  EXPECT_EQ(box.count("Cannot open image"), 1) << box.toStdString();
  EXPECT_FALSE(plan_reason_.isEmpty()) << box.toStdString();
  EXPECT_TRUE(plan_details_.startsWith(plan_reason_)) << plan_details_.toStdString();
  EXPECT_TRUE(plan_unreadable_under_box_);
  EXPECT_TRUE(plan_unreadable_after_);
  EXPECT_TRUE(plan_tip_.startsWith("Cannot load image")) << plan_tip_.toStdString();
  EXPECT_TRUE(plan_tip_.contains(plan_reason_)) << plan_tip_.toStdString();
  // Moved whole, its annotation as it was; deleted without a question, kept
  // among the deleted images, and restored as it was.
  EXPECT_EQ(moved_to_, broken_annotation_);
  EXPECT_TRUE(question_.isEmpty()) << question_.toStdString();
  EXPECT_TRUE(deleted_kept_);
  EXPECT_EQ(listed_deleted_, QString("broken") + replaced);
  EXPECT_EQ(restored_, broken_annotation_);
}

}  // namespace hostile_library_road_test
