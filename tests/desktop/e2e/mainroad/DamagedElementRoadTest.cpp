// A photo whose first element is a dimension string with unsorted markers,
// opened from the library dock of the real program in this process: the
// photo opens with its other dimension string, a warning names the damaged
// element by class and index, a length drawn with F1 gets an id neither
// stored element holds, Ctrl+S writes the damaged element back unchanged
// in its place, and the photo opens again with the same warning and both
// readable elements.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QListView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <nlohmann/json.hpp>

#include "base/core/Path.h"
#include "base/locks/DataLocker.h"
#include "base/locks/VNLock.h"
#include "base/files/StoredTextCodec.h"
#include "desktop/editor/EditorWidget.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/library/FileBrowserModel.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/library/QListViewWithShortcuts.h"
#include "desktop/mainwindow/MainWindow.h"
#include "editcore/document/VNMFile.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/FolderTree.h"
#include "library/support/TaggedPhotos.h"
#include "media/support/TestImages.h"
#include "ProgramHome.h"
#include "LibraryRoad.h"
#include "RoadSteps.h"

namespace damaged_element_road_test {

using nlohmann::json;
using road_steps::wait_for;

// A dimension string of two markers and one segment along the photo's top.
json dimension_string(int id, double first_marker) {
  json j = json::parse(R"({
    "class": "dimension-string",
    "base-line": [{"x": 4.0, "y": 6.0}, {"x": 60.0, "y": 6.0}],
    "markers": [{"id": 1, "distance": 0.0, "length-top": 3.0, "length-bottom": 1.5},
                {"id": 2, "distance": 1.0, "length-top": 3.0, "length-bottom": 1.5}],
    "chains": [{"id": 1, "segments": [{"id": 1, "from-marker": 1, "to-marker": 2, "label": {"class": "dimension"}}]}]
  })");
  // Only the element's own id is set here. The markers keep ids 1 and 2 in each string, and the
  // segment's from-marker and to-marker refer to those.
  j["id"] = id;
  // The second marker stays at 1.0, so 1.5 gives the distances 1.5, 1.0, which are out of order,
  // while 0.0 gives 0.0, 1.0, which are sorted.
  j["markers"][0]["distance"] = first_marker;
  return j;
}

// Runs script() inside the program and keeps what it saw in members, which the test body compares
// after the program has ended. script() itself compares only what it needs to go on.
class DamagedElementRoad : public road_steps::LibraryRoad {
 protected:
  void SetUp() override {
    LibraryRoad::SetUp();
    // A failed ASSERT in the base class returns from that SetUp alone, so it has to be asked for
    // here before the library is used.
    if (HasFatalFailure()) return;
    make_folder(library_ / "site", "Site");
  }

  // Returns void so that script() can leave with "return fail(...)". Leaving that way keeps
  // finished_ false.
  void fail(const std::string& why) { road_steps::fail(step_ + ": " + why); }

  // The annotation of the photo as its file holds it now.
  json stored_elements() const {
    // The file is read anew at each call. A file that does not open, decode or parse, or has no
    // elements, gives a null json, whose size() is 0, so a wait for a count goes on until a whole
    // file is there.
    QFile in(QString::fromStdString((library_ / "site" / "Wall" / "annotation.vnm").to_string()));
    if (!in.open(QIODevice::ReadOnly)) return json();
    const QByteArray bytes = in.readAll();
    auto text = StoredTextCodec::decode(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    // With exceptions turned off, bad text parses to a discarded value, which the is_object()
    // below rejects.
    const json document = text.ok() ? json::parse(text.value(), nullptr, false) : json();
    return document.is_object() && document.contains("elements") ? document["elements"] : json();
  }

  // Double-clicks the photo's tile, answers the warning that comes with OK
  // and waits for its editor; the warning's text, or why it failed.
  bool open_photo(FileBrowserWidget* dock, QString& warning) {
    // Emptied first, because the last wait takes any text in it as the sign that this opening's
    // warning came.
    warning.clear();
    // The thumbnail rendering holds the photo a while after each change.
    const Path photo = library_ / "site" / "Wall";
    // Getting the exclusive lock shows that nobody else holds the photo. The lock object is a
    // temporary of the predicate and is not kept for the opening.
    if (!wait_for([&] {
          return DataLocker::get_instance().lock(photo, LockMode::Exclusive, true, "lock:delete-entity")->is_held();
        }, 60000))
      return false;
    // Set up before the double-click, so that the answer is waiting when the box appears. The text
    // goes through the caller's reference, which must outlive the wait; script() passes members.
    road_steps::answer_next_message_box(
        QMessageBox::Ok, [&](QMessageBox* box) { warning = box->text(); }, "unreadable-elements", 60000);
    QListView* images = dock->listView_images;
    const int row = road_steps::row_named(*dock->image_model(), "Wall");
    if (row < 0) return false;
    // visualRect gives viewport coordinates, so the mouse events go to the viewport and not to the
    // view.
    const QRect tile = images->visualRect(images->model()->index(row, 0));
    QTest::mousePress(images->viewport(), Qt::LeftButton, Qt::NoModifier, tile.center());
    QTest::mouseDClick(images->viewport(), Qt::LeftButton, Qt::NoModifier, tile.center());
    // Both the editor and the warning are required, and the second wait allows the warning to
    // arrive after the editor.
    return road_steps::wait_for_editor(MainWindow::get_instance(), editor_, canvas_, 60000) &&
           wait_for([&] { return !warning.isEmpty(); }, 30000);
  }

  std::shared_ptr<EditCore> core() const { return editor_ ? editor_->get_editcore() : nullptr; }

  // Goes through fixture, first open, drawing, saving and second open in that order, each building
  // on the one before. The waits are bounded, and step_ is set ahead of each stage so that a
  // failure names where it happened.
  void script() {
    MainWindow* main = MainWindow::get_instance();
    if (!main || !main->library_browser()) return fail("no main window with its library dock");
    road_steps::activate(main);
    step_ = "fixture";
    auto site = ProjectFolder::open(library_ / "site", false);
    if (!site.ok()) return fail("the folder does not open");
    // The callback puts stored_ into the document as plain JSON, so the unsorted markers reach the
    // file as they are.
    if (!import_tagged_photo(Path(root_.filePath("wall.jpg").toStdString()), site.value(), "Wall",
                             make_test_jpeg(64, 48, 3), {}, nullptr,
                             [this](VNMFile& f) { f.document()["elements"] = stored_; }))
      return fail("the photo was not made");
    FileBrowserWidget* dock = main->library_browser();
    if (!road_steps::open_folder_row(dock, "Site")) return fail("the dock does not list the folder");
    if (!wait_for([&] { return road_steps::row_named(*dock->image_model(), "Wall") >= 0; }, 30000))
      return fail("the folder's photo is not listed");

    step_ = "first open";
    if (!open_photo(dock, first_warning_)) return fail("the photo opened no editor with a warning");
    // The two stored elements must split into one readable and one unreadable; any other split
    // ends the run here.
    if (!core() || core()->get_elements().size() != 1 || core()->get_unreadable_elements().size() != 1)
      return fail("the editor does not hold the readable element alone");

    step_ = "drawing";
    if (!road_steps::wait_for_canvas_shown(canvas_)) return fail("the canvas did not show the photo");
    canvas_->setFocus();
    if (const std::string why = road_steps::wait_ready_for_keys(canvas_); !why.empty())
      return fail("the canvas does not take the keys: " + why);
    // The drag is given in fractions of the canvas, so it works at any window size. It runs level
    // at two thirds of the height, while the stored strings lie near the photo's top.
    const int w = canvas_->width(), h = canvas_->height();
    if (!road_steps::press_tool_key(canvas_, Qt::Key_F1)) return fail("F1 armed no tool");
    road_steps::drag(canvas_, QPoint(w / 5, h * 2 / 3), QPoint(w * 4 / 5, h * 2 / 3));
    // Two are the readable string and the new length; the damaged element is not among
    // get_elements().
    if (!wait_for([&] { return core()->get_elements().size() == 2; }, 10000)) return fail("F1 and a drag drew nothing");
    if (const std::string why = road_steps::wait_ready_for_keys(canvas_); !why.empty())
      return fail("before Escape, keys do not reach the canvas: " + why);
    // Escape must leave the drawn length in place, so the count is asked for again afterwards.
    QTest::keyClick(canvas_, Qt::Key_Escape);
    if (!wait_for([&] { return core()->get_elements().size() == 2; }, 10000)) return fail("F1 drew no length");
    // The new element stands behind the readable one at index 0.
    new_id_ = core()->get_elements()[1]->get_id();

    step_ = "saving";
    if (const std::string why = road_steps::wait_ready_for_keys(canvas_); !why.empty())
      return fail("before Ctrl+S, keys do not reach the canvas: " + why);
    QTest::keyClick(canvas_, Qt::Key_S, Qt::ControlModifier);
    // Three are the damaged string, the readable one and the new length. Fewer would mean that the
    // save has not happened or has lost one.
    if (!wait_for([&] { return stored_elements().size() == 3; }, 10000))
      return fail("Ctrl+S did not write the length");
    // Taken before the editor closes and the photo opens again, so the checks see what Ctrl+S
    // wrote.
    saved_ = stored_elements();
    editor_->parentWidget()->close();
    if (!wait_for([&] { return main->editor_windows().empty(); }, 10000)) return fail("the editor did not close");

    step_ = "second open";
    if (!open_photo(dock, second_warning_)) return fail("the saved photo opened no editor with a warning");
    reopened_elements_ = core()->get_elements().size();
    reopened_unreadable_ = core()->get_unreadable_elements().size();
    editor_->parentWidget()->close();
    // Set only when all stages are through; the test stops early without it, before it compares
    // members that were never filled.
    finished_ = true;
    road_steps::close_soon(main);
  }

  std::string step_ = "start";
  // The damaged string has index 0 and id 1, the readable one index 1 and id 3. The braces hold
  // two objects, not key and value pairs, so this is a JSON array.
  const json stored_ = {dimension_string(1, 1.5), dimension_string(3, 0.0)};
  EditorWindow* editor_ = nullptr;
  EditorWidget* canvas_ = nullptr;
  QString first_warning_, second_warning_;
  int32_t new_id_ = 0;
  json saved_;
  size_t reopened_elements_ = 0, reopened_unreadable_ = 0;
  bool finished_ = false;
};

TEST_F(DamagedElementRoad, OpensWithTheOthersWarnsAndSavesTheDamagedElementBack) {
  const int status = road_steps::run_program_with([this] { script(); });
  EXPECT_TRUE(finished_);
  EXPECT_EQ(status, 0);
  if (!finished_) return;
  EXPECT_NE(first_warning_.indexOf("dimension-string at index 0"), -1) << first_warning_.toStdString();
  EXPECT_EQ(second_warning_, first_warning_);
  // The kept element's id 1 stays taken, as does the readable one's 3.
  EXPECT_NE(new_id_, 1);
  EXPECT_NE(new_id_, 3);
  // Asserted, because the lines below index up to 2.
  ASSERT_EQ(saved_.size(), 3u) << saved_;
  // Dumped texts are stricter than comparing the values: 4 and 4.0 are equal as json numbers but
  // differ as text. Key order in the file does not matter, as objects are kept sorted by key.
  EXPECT_EQ(saved_[0].dump(), stored_[0].dump());
  EXPECT_EQ(saved_[1]["id"], 3);
  EXPECT_EQ(saved_[2]["class"], "measure");
  EXPECT_EQ(saved_[2]["id"], new_id_);
  // The readable string and the drawn length; the damaged one is again counted apart.
  EXPECT_EQ(reopened_elements_, 2u);
  EXPECT_EQ(reopened_unreadable_, 1u);
}

}  // namespace damaged_element_road_test
