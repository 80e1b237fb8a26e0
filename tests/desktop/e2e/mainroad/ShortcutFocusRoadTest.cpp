// Delete acts on what has the focus, in the real program in this process: a
// new canvas opened from the library dock, a length drawn with F1, then a
// library tile clicked and Delete pressed (the tile's image is deleted, the
// length stays), the editing tool bar's "Delete element" with the library
// focused (the length goes, the selected tile stays), and in the canvas
// Delete and that button (each deletes a length, never the library's
// selection), Ctrl+S, closed.
// The file sorts after the main road, whose element prototypes are read once
// a process.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "base/core/Path.h"
#include "base/locks/DataLocker.h"
#include "base/locks/VNLock.h"
#include "desktop/editor/EditorWidget.h"
#include "desktop/editor/ImageEditingContext.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/library/FileBrowserModel.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/library/QListViewWithShortcuts.h"
#include "desktop/mainwindow/MainWindow.h"
#include "editcore/editor/EditCore.h"
#include "library/storage/DataBundle.h"
#include "library/support/FolderTree.h"
#include "ProgramHome.h"
#include "RoadSteps.h"

namespace delete_focus_road_test {

using road_steps::wait_for;

// A row of the image list that is neither of the two prepared images.
int row_of_new_image(const FileBrowserModel& model) {
  for (size_t i = 0; i < model.entries.entries.size(); ++i) {
    const std::string& name = model.entries.entries[i].name;
    if (name != "Spare" && name != "Keep") return static_cast<int>(i);
  }
  return -1;
}

class ShortcutFocusRoad : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    road_steps::use_home_with_qt_dialogs(root_.path());
    library_ = Path(root_.filePath("library").toStdString());
    make_bundle(library_ / "spare", "Spare");
    make_bundle(library_ / "keep", "Keep");
  }

  void fail(const std::string& why) { road_steps::fail(why); }

  bool marked(const Path& path) {
    auto b = DataBundle::open(path.to_string());
    return b.ok() && b.value()->get_deletion_timestamp() != 0;
  }
  bool unlocked(const Path& path) {
    return DataLocker::get_instance().lock(path, LockMode::Exclusive, true, "lock:delete-entity")->is_held();
  }

  // Clicks the tile of row in the image list, as a user selects it.
  void click_tile(FileBrowserWidget* dock, int row) {
    QListView* list = dock->listView_images;
    const QRect tile = list->visualRect(dock->image_model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, tile.center());
  }

  // The editing tool bar's "Delete element" button, clicked.
  bool click_delete_element_button(MainWindow* main) {
    QAction* entry = main->controller().action_delete_element;
    for (QToolButton* button : main->findChildren<QToolButton*>())
      if (button->defaultAction() == entry && button->isVisible()) {
        if (!button->isEnabled()) return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
      }
    return false;
  }

  // F1 and a drag: a new length, active once drawn.
  bool draw_length(EditorWidget* canvas, EditCore& core, int lane) {
    const size_t before = core.get_elements().size();
    if (!road_steps::press_tool_key(canvas, Qt::Key_F1)) return false;
    const int w = canvas->width(), h = canvas->height();
    road_steps::drag(canvas, QPoint(w / 4, h * lane / 5), QPoint(w * 3 / 4, h * lane / 5));
    return wait_for([&] { return core.get_elements().size() == before + 1 && core.get_active_element(); }, 10000);
  }

  void script() {
    MainWindow* main = MainWindow::get_instance();
    if (!main || !main->library_browser()) return fail("no main window with its library dock");
    if (!road_steps::activate(main)) return fail("the main window never became active");
    FileBrowserWidget* dock = main->library_browser();
    FileBrowserModel& images = *dock->image_model();
    if (!wait_for([&] { return road_steps::row_named(images, "Spare") >= 0 && road_steps::row_named(images, "Keep") >= 0; }, 30000))
      return fail("the dock does not list the prepared images");

    // A new canvas from the dock's button, opened from its tile.
    QTest::mouseClick(dock->button_newCanvas, Qt::LeftButton);
    if (!wait_for([&] { return row_of_new_image(images) >= 0; }, 30000)) return fail("the new canvas has no tile");
    const QRect tile = dock->listView_images->visualRect(images.index(row_of_new_image(images), 0));
    // The view takes a double click only on the tile its press went to.
    QTest::mousePress(dock->listView_images->viewport(), Qt::LeftButton, Qt::NoModifier, tile.center());
    QTest::mouseDClick(dock->listView_images->viewport(), Qt::LeftButton, Qt::NoModifier, tile.center());
    EditorWindow* editor = nullptr;
    EditorWidget* canvas = nullptr;
    if (!road_steps::wait_for_editor(main, editor, canvas, 60000)) return fail("the canvas did not open");
    std::shared_ptr<EditCore> core = editor->get_editcore();
    if (!road_steps::wait_for_canvas_shown(canvas)) return fail("the canvas did not show the photo");
    if (!draw_length(canvas, *core, 1)) return fail("F1 and a drag drew no active length");
    if (!wait_for([&] { return unlocked(library_ / "spare") && unlocked(library_ / "keep"); }, 60000))
      return fail("the thumbnail rendering keeps the images locked");

    // The library focused: Delete deletes its selection, not the element.
    click_tile(dock, road_steps::row_named(images, "Spare"));
    if (const std::string why = road_steps::wait_ready_for_keys(dock->listView_images); !why.empty())
      return fail("the tile took no focus: " + why);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    if (!wait_for([&] { return marked(library_ / "spare"); }, 10000))
      return fail("Delete in the library did not delete its selected image");
    if (core->get_elements().size() != 1) return fail("Delete in the library deleted the editor's element");
    if (!core->get_active_element()) return fail("Delete in the library took the element's activation");

    // The library focused: the button deletes the element it names.
    click_tile(dock, road_steps::row_named(images, "Keep"));
    if (!dock->listView_images->hasFocus()) return fail("the second tile took no focus");
    if (!click_delete_element_button(main)) return fail("no enabled \"Delete element\" button to click");
    if (!wait_for([&] { return core->get_elements().empty(); }, 10000))
      return fail("the \"Delete element\" button with the library focused left the element");
    if (marked(library_ / "keep")) return fail("the \"Delete element\" button deleted the library's selection");

    // The canvas focused, the library's tile still selected: Delete, then the button.
    if (!draw_length(canvas, *core, 2)) return fail("a second length was not drawn");
    if (!canvas->hasFocus()) return fail("the canvas has no focus after drawing");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    if (!wait_for([&] { return core->get_elements().empty(); }, 10000))
      return fail("Delete in the canvas did not delete the active element");
    if (!draw_length(canvas, *core, 3)) return fail("a third length was not drawn");
    if (!click_delete_element_button(main)) return fail("no enabled \"Delete element\" button to click");
    if (!wait_for([&] { return core->get_elements().empty(); }, 10000))
      return fail("the \"Delete element\" button with the canvas focused left the element");
    if (marked(library_ / "keep")) return fail("a delete in the canvas deleted the library's selection");
    // Saved, so that closing asks nothing.
    if (const std::string why = road_steps::wait_ready_for_keys(canvas); !why.empty())
      return fail("before Ctrl+S, keys do not reach the canvas: " + why);
    QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier);
    if (!wait_for([&] { return !editor->get_context()->is_modified(); }, 10000))
      return fail("Ctrl+S did not save the canvas");
    finished_ = true;
    road_steps::close_soon(main);
  }

  QTemporaryDir root_;
  Path library_;
  bool finished_ = false;
};

TEST_F(ShortcutFocusRoad, DeleteActsOnTheLibraryOrTheCanvasByFocusAndTheButtonOnTheElement) {
  const int status = road_steps::run_program_with([this] { script(); });
  EXPECT_TRUE(finished_);
  EXPECT_EQ(status, 0);
}

}  // namespace delete_focus_road_test
