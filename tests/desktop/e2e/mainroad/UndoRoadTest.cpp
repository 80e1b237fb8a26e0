// Undo after Delete through the real program in this process: a new canvas
// from the library dock, three lengths drawn with F1 and an area with F5,
// Ctrl+S, a click on the middle length, Delete, Ctrl+Z and Ctrl+Shift+Z;
// then a rectangle (F7), an ellipse (F12), a chain (F3), two counters and a
// results list from their buttons, Ctrl+S, a click into the area, Delete,
// Ctrl+Z and Ctrl+Shift+Z. After each key the canvas's pixels show every
// element the document holds (the area's outline and fill included) and
// not the one deleted, and the window title carries " *" exactly while the
// document differs from the saved one. The file sorts after the main road,
// whose element prototypes are read once a process.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QListView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "desktop/editor/EditorWidget.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/library/QListViewWithShortcuts.h"
#include "base/core/CoreConfig.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/toolbars/ToolBarTools.h"
#include "editcore/editor/EditCore.h"
#include "ProgramHome.h"
#include "RoadSteps.h"

namespace undo_road_test {

using road_steps::wait_for;

// A drag with the left button held through the corners, in steps of about
// three pixels, as a mouse gives it.
void drag_through(QWidget* canvas, const std::vector<QPoint>& corners) {
  QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, corners.front());
  for (size_t i = 1; i < corners.size(); ++i) {
    const QPoint from = corners[i - 1], to = corners[i];
    const int steps = std::max(1, (to - from).manhattanLength() / 3);
    for (int k = 1; k <= steps; ++k) {
      const QPoint p = from + (to - from) * k / steps;
      QMouseEvent move(QEvent::MouseMove, p, canvas->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(canvas, &move);
      QTest::qWait(4);
    }
  }
  QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, corners.back());
}

class UndoRoad : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    road_steps::use_home_with_qt_dialogs(root_.path());
  }

  void fail(const std::string& why) {
    ADD_FAILURE() << why;
    if (MainWindow* main = MainWindow::get_instance())
      main->grab().save(QDir::current().absoluteFilePath(QString("undoroad-") + step_.c_str() + ".png"));
    QApplication::exit(3);
  }

  // The canvas's pixels at the points.
  std::vector<QRgb> pixels(const std::vector<QPoint>& points) const {
    const QImage image = canvas_->grab().toImage();
    std::vector<QRgb> out;
    for (const QPoint& p : points) out.push_back(image.pixel(p));
    return out;
  }
  // An element seen at some points of the canvas, and those points' pixels
  // before it was drawn.
  struct Seen {
    std::string name;
    std::vector<QPoint> at;
    std::vector<QRgb> empty;
  };
  Seen seen(const std::string& name, const std::vector<QPoint>& at) const { return {name, at, pixels(at)}; }
  // Every point shows something other than the empty canvas there.
  bool drawn(const Seen& e) const {
    const std::vector<QRgb> now = pixels(e.at);
    for (size_t i = 0; i < now.size(); ++i)
      if (now[i] == e.empty[i]) return false;
    return true;
  }
  bool title_marked() const { return editor_->windowTitle().endsWith(" *"); }
  size_t element_count() const { return editor_->get_editcore()->get_elements().size(); }

  // Waits until every element but the one gone is drawn, the one gone
  // shows the empty canvas, and the title is marked as asked.
  bool shows(const std::string& gone, bool marked) {
    return wait_for([&] {
      for (const Seen& e : elements_)
        if (e.name == gone ? pixels(e.at) != e.empty : !drawn(e)) return false;
      return title_marked() == marked;
    }, 10000);
  }
  std::string state() const {
    std::string out = "(elements " + std::to_string(element_count()) + ", drawn:";
    for (const Seen& e : elements_)
      if (drawn(e)) out += " " + e.name;
    const UndoHistory& history = editor_->get_editcore()->get_undo_history();
    out += ", history " + std::to_string(history.get_current_index()) + "/" +
           std::to_string(history.get_saved_index()) + "/" + std::to_string(history.snapshot_count()) + " focus " +
           (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    return out + ", title \"" + editor_->windowTitle().toStdString() + "\")";
  }
  // Presses the tool key and drags through the points.
  void draw_with(Qt::Key key, const std::vector<QPoint>& through) {
    const size_t before = element_count();
    if (!road_steps::press_tool_key(canvas_, key)) return fail("the tool's key armed no tool " + state());
    drag_through(canvas_, through);
    if (!wait_for([&] { return element_count() == before + 1; }, 10000)) return fail("the drag drew nothing " + state());
  }
  // Clicks the tool bar's button of the tool, accepts the dialog it may
  // ask its settings in as it comes, then clicks the canvas at p.
  void place_with(int tool, const QPoint& p) {
    QToolButton* button = MainWindow::get_instance()->tools_toolbar()->button_of_kind(tool);
    if (!button) return fail("no button of the tool " + std::to_string(tool));
    // The settings dialog is answered while this tool is placed, and only then:
    // a watch that outlived it would answer the next question (the one on
    // closing) in its place.
    QTimer settings;
    QObject::connect(&settings, &QTimer::timeout, [] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog && !qobject_cast<QMessageBox*>(dialog)) dialog->accept();
    });
    settings.start(50);
    const size_t before = element_count();
    QTest::mouseClick(button, Qt::LeftButton);
    if (!wait_for([&] { return editor_->get_editcore()->get_tool_interaction() && !QApplication::activeModalWidget(); },
                  10000))
      return fail("the tool's button armed no tool " + state());
    canvas_->setFocus();
    if (const std::string why = road_steps::wait_ready_for_keys(canvas_); !why.empty())
      return fail("the canvas does not take the input back: " + why);
    QTest::mouseClick(canvas_, Qt::LeftButton, Qt::NoModifier, p);
    if (!wait_for([&] { return element_count() == before + 1; }, 10000)) return fail("the click placed nothing " + state());
  }
  // Clicks p to select what lies there, deletes it, undoes and redoes,
  // checking the picture and the title after each key.
  void delete_undo_redo(const std::string& name, const QPoint& p, size_t count) {
    step_ = name + "-deleted";
    QTest::mouseClick(canvas_, Qt::LeftButton, Qt::NoModifier, p);
    if (!wait_for([&] { return editor_->get_editcore()->get_active_element() != nullptr; }, 10000))
      return fail("the click selected nothing " + state());
    if (const std::string why = road_steps::wait_ready_for_keys(canvas_); !why.empty())
      return fail("before Delete, keys do not reach the canvas: " + why);
    QTest::keyClick(canvas_, Qt::Key_Delete);
    if (!wait_for([&] { return element_count() == count - 1; }, 10000))
      return fail("Delete deleted nothing " + state());
    if (!shows(name, true)) return fail("after Delete " + state());

    step_ = name + "-undone";
    if (const std::string why = road_steps::wait_ready_for_keys(canvas_); !why.empty())
      return fail("before Ctrl+Z, keys do not reach the canvas: " + why);
    QTest::keyClick(canvas_, Qt::Key_Z, Qt::ControlModifier);
    if (!wait_for([&] { return element_count() == count; }, 10000))
      return fail("Ctrl+Z brought nothing back " + state());
    if (!shows("", false)) return fail("after Ctrl+Z " + state());

    step_ = name + "-redone";
    if (const std::string why = road_steps::wait_ready_for_keys(canvas_); !why.empty())
      return fail("before Ctrl+Shift+Z, keys do not reach the canvas: " + why);
    QTest::keyClick(canvas_, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    if (!wait_for([&] { return element_count() == count - 1; }, 10000))
      return fail("Ctrl+Shift+Z did not delete again " + state());
    if (!shows(name, true)) return fail("after Ctrl+Shift+Z " + state());
  }

  void script() {
    MainWindow* main = MainWindow::get_instance();
    if (!main || !main->library_browser()) return fail("no main window with its library dock");
    road_steps::activate(main);
    FileBrowserWidget* dock = main->library_browser();

    step_ = "new-canvas";
    if (!wait_for([&] { return dock->button_newCanvas->isEnabled(); }, 30000))
      return fail("the new canvas button is not enabled");
    QTest::mouseClick(dock->button_newCanvas, Qt::LeftButton);
    QListView* images = dock->listView_images;
    if (!wait_for([&] { return images->model() && images->model()->rowCount() == 1; }, 30000))
      return fail("the new canvas does not show in the library dock");
    const QRect tile = images->visualRect(images->model()->index(0, 0));
    QTest::mouseClick(images->viewport(), Qt::LeftButton, Qt::NoModifier, tile.center());
    QTest::mouseDClick(images->viewport(), Qt::LeftButton, Qt::NoModifier, tile.center());
    if (!road_steps::wait_for_editor(main, editor_, canvas_, 60000)) return fail("the canvas opened no editor");
    if (!road_steps::wait_for_canvas_shown(canvas_)) return fail("the canvas did not show the photo");
    canvas_->setFocus();
    if (!wait_for([&] { return canvas_->hasFocus() && QApplication::activeWindow() == main; }, 10000))
      return fail("the canvas does not take the keys");

    // Three lengths on the left, the area on the right; each seen along its
    // line away from its labels.
    step_ = "drawing";
    const int w = canvas_->width(), h = canvas_->height();
    const auto at = [w, h](double x, double y) { return QPoint(int(w * x), int(h * y)); };
    const double rows[3] = {0.25, 0.5, 0.75};
    std::vector<std::vector<QPoint>> lines;
    for (double y : rows) lines.push_back({at(0.12, y), at(0.14, y), at(0.31, y), at(0.33, y)});
    const QRect square(at(0.55, 0.3), at(0.9, 0.7));
    elements_ = {seen("length 1", lines[0]), seen("length 2", lines[1]), seen("length 3", lines[2]),
                 seen("area", {QPoint(square.left() + square.width() / 4, square.top()),
                               QPoint(square.right(), square.top() + square.height() / 4),
                               QPoint(square.left() + square.width() / 4, square.bottom()),
                               QPoint(square.left(), square.top() + square.height() * 3 / 4),
                               square.center() + QPoint(0, h / 10)})};
    for (double y : rows) draw_with(Qt::Key_F1, {at(0.05, y), at(0.4, y)});
    draw_with(Qt::Key_F5, {square.topLeft(), square.topRight(), square.bottomRight(), square.bottomLeft(),
                           square.topLeft() + QPoint(0, 6)});
    if (!wait_for([&] { return element_count() == 4; }, 10000))
      return fail("F1 and F5 drew " + std::to_string(element_count()) + " elements, not four");
    if (!shows("", true)) return fail("the drawn elements are not all on the canvas " + state());
    step_ = "saved";
    if (const std::string why = road_steps::wait_ready_for_keys(canvas_); !why.empty())
      return fail("before Ctrl+S, keys do not reach the canvas: " + why);
    QTest::keyClick(canvas_, Qt::Key_S, Qt::ControlModifier);
    if (!shows("", false)) return fail("after Ctrl+S " + state());
    // The middle length, clicked left of its label.
    delete_undo_redo("length 2", at(0.18, 0.5), 4);
    if (testing::Test::HasFailure()) return;
    elements_.erase(elements_.begin() + 1);

    // More kinds: a rectangle, an ellipse, a chain, two counters and a
    // results list; then the area goes and comes back among them.
    step_ = "more";
    const QRect frame(at(0.55, 0.06), at(0.9, 0.2));
    const std::vector<Seen> more = {
        seen("rectangle", {QPoint(frame.left() + frame.width() / 4, frame.top()),
                           QPoint(frame.left() + frame.width() / 4, frame.bottom())}),
        seen("ellipse", {at(0.9, 0.88)}),
        seen("chain", {at(0.12, 0.1), at(0.33, 0.1)}),
        seen("counter 1", {at(0.15, 0.9)}),
        seen("counter 2", {at(0.3, 0.9)}),
        seen("results list", {at(0.5, 0.92)})};
    draw_with(Qt::Key_F7, {frame.topLeft(), frame.bottomRight()});
    draw_with(Qt::Key_F12, {at(0.72, 0.88), at(0.9, 0.88)});
    draw_with(Qt::Key_F3, {at(0.05, 0.1), at(0.4, 0.1)});
    place_with(ToolType_Counter, at(0.15, 0.9));
    place_with(ToolType_Counter, at(0.3, 0.9));
    place_with(ToolType_ResultsList, at(0.5, 0.92));
    if (!wait_for([&] { return element_count() == 9; }, 10000))
      return fail("the tools drew " + std::to_string(element_count()) + " elements, not nine " + state());
    elements_.insert(elements_.end(), more.begin(), more.end());
    if (const std::string why = road_steps::wait_ready_for_keys(canvas_); !why.empty())
      return fail("before Escape, keys do not reach the canvas: " + why);
    QTest::keyClick(canvas_, Qt::Key_Escape);
    if (!shows("", true)) return fail("the drawn elements are not all on the canvas " + state());
    step_ = "saved-again";
    if (const std::string why = road_steps::wait_ready_for_keys(canvas_); !why.empty())
      return fail("before Ctrl+S, keys do not reach the canvas: " + why);
    QTest::keyClick(canvas_, Qt::Key_S, Qt::ControlModifier);
    if (!shows("", false)) return fail("after Ctrl+S " + state());
    // The area, clicked inside.
    delete_undo_redo("area", square.center() + QPoint(0, h / 10), 9);
    if (testing::Test::HasFailure()) return;

    finished_ = true;
    // The changed canvas is left unsaved: the question is answered with Discard.
    road_steps::when_shown(
        [] {
          auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
          return box && box->button(QMessageBox::Discard) ? box : nullptr;
        },
        [](QWidget* w) { static_cast<QMessageBox*>(w)->button(QMessageBox::Discard)->click(); }, 10000);
    road_steps::close_soon(main);
  }

  QTemporaryDir root_;
  std::string step_ = "start";
  EditorWindow* editor_ = nullptr;
  EditorWidget* canvas_ = nullptr;
  std::vector<Seen> elements_;
  bool finished_ = false;
};

TEST_F(UndoRoad, DeleteUndoAndRedoShowEveryElementAndTheModifiedMark) {
  const int status = road_steps::run_program_with([this] { script(); });
  EXPECT_TRUE(finished_);
  EXPECT_EQ(status, 0);
}

}  // namespace undo_road_test
