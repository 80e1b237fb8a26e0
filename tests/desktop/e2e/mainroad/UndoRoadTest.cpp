// Undo after Delete through the real program in this process: a new canvas
// from the library dock, three lengths drawn with F1 and an area with F5,
// Ctrl+S, a click on the middle length, Delete, Ctrl+Z and Ctrl+Shift+Z.
// After each key the canvas's pixels show every element the document holds
// (the area's outline and fill included) and none it lost, and the window
// title carries " *" exactly while the document differs from the saved one.
// The file sorts after the main road, whose element prototypes are read
// once a process.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QListView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "desktop/editor/EditorWidget.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/mainwindow/MainWindow.h"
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
    use_program_home(root_.path());
    qunsetenv("XDG_CURRENT_DESKTOP");
    qunsetenv("QT_QPA_PLATFORMTHEME");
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
  // Every point shows something other than the empty canvas there.
  bool drawn(const std::vector<QPoint>& points, const std::vector<QRgb>& empty) const {
    const std::vector<QRgb> now = pixels(points);
    for (size_t i = 0; i < now.size(); ++i)
      if (now[i] == empty[i]) return false;
    return true;
  }
  // Every point shows the empty canvas.
  bool gone(const std::vector<QPoint>& points, const std::vector<QRgb>& empty) const {
    return pixels(points) == empty;
  }
  bool title_marked() const { return editor_->windowTitle().endsWith(" *"); }
  size_t element_count() const { return editor_->get_editcore()->get_elements().size(); }

  // Waits until the picture and the title are as the step says.
  bool shows(bool length_drawn, bool marked) {
    return wait_for([&] {
      const bool length = length_drawn ? drawn(length_, length_empty_) : gone(length_, length_empty_);
      bool others = drawn(area_, area_empty_);
      for (size_t i = 0; i < others_.size(); ++i) others = others && drawn(others_[i], others_empty_[i]);
      return length && others && title_marked() == marked;
    }, 10000);
  }
  std::string state() const {
    return "(elements " + std::to_string(element_count()) + ", area drawn " +
           std::to_string(drawn(area_, area_empty_)) + ", middle length drawn " +
           std::to_string(drawn(length_, length_empty_)) + ", title \"" + editor_->windowTitle().toStdString() + "\")";
  }

  void script() {
    MainWindow* main = MainWindow::get_instance();
    if (!main || !main->library_browser()) return fail("no main window with its library dock");
    main->activateWindow();
    QTest::qWaitForWindowActive(main, 10000);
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
    QTest::qWait(500);
    canvas_->setFocus();
    if (!wait_for([&] { return canvas_->hasFocus() && QApplication::activeWindow() == main; }, 10000))
      return fail("the canvas does not take the keys");

    // Three lengths across the canvas, on the left; the area on the right.
    step_ = "drawing";
    const int w = canvas_->width(), h = canvas_->height();
    const int rows[3] = {h / 4, h / 2, h * 3 / 4};
    std::vector<std::vector<QPoint>> lines;
    for (int y : rows) {
      std::vector<QPoint> on_line;
      for (double t : {0.2, 0.25, 0.75, 0.8}) on_line.emplace_back(int(w * (0.05 + 0.35 * t)), y);
      lines.push_back(on_line);
    }
    const QRect square(int(w * 0.55), int(h * 0.3), int(w * 0.35), int(h * 0.4));
    // An outline point on each side, away from the edge labels, and the middle.
    area_ = {QPoint(square.left() + square.width() / 4, square.top()),
             QPoint(square.right(), square.top() + square.height() / 4),
             QPoint(square.left() + square.width() / 4, square.bottom()),
             QPoint(square.left(), square.top() + square.height() * 3 / 4), square.center() + QPoint(0, h / 10)};
    area_empty_ = pixels(area_);
    for (const auto& l : lines) others_empty_.push_back(pixels(l));
    for (int y : rows) {
      QTest::keyClick(canvas_, Qt::Key_F1);
      QTest::qWait(200);
      drag_through(canvas_, {QPoint(int(w * 0.05), y), QPoint(int(w * 0.40), y)});
      QTest::qWait(300);
    }
    QTest::keyClick(canvas_, Qt::Key_F5);
    QTest::qWait(200);
    drag_through(canvas_, {square.topLeft(), square.topRight(), square.bottomRight(), square.bottomLeft(),
                           square.topLeft() + QPoint(0, 6)});
    if (!wait_for([&] { return element_count() == 4; }, 10000))
      return fail("F1 and F5 drew " + std::to_string(element_count()) + " elements, not four");
    length_ = lines[1];
    length_empty_ = others_empty_[1];
    others_ = {lines[0], lines[2]};
    others_empty_ = {others_empty_[0], others_empty_[2]};
    if (!shows(true, true)) return fail("the drawn elements are not all on the canvas " + state());

    step_ = "saved";
    QTest::keyClick(canvas_, Qt::Key_S, Qt::ControlModifier);
    if (!shows(true, false)) return fail("after Ctrl+S " + state());

    // A click on the middle length selects it; Delete takes it away.
    step_ = "deleted";
    const QPoint on_middle((length_[1].x() + length_[2].x()) / 2 - w / 20, length_[1].y());
    QTest::mouseClick(canvas_, Qt::LeftButton, Qt::NoModifier, on_middle);
    QTest::qWait(300);
    QTest::keyClick(canvas_, Qt::Key_Delete);
    if (!wait_for([&] { return element_count() == 3; }, 10000)) return fail("Delete deleted nothing " + state());
    if (!shows(false, true)) return fail("after Delete " + state());

    step_ = "undone";
    QTest::keyClick(canvas_, Qt::Key_Z, Qt::ControlModifier);
    if (!wait_for([&] { return element_count() == 4; }, 10000)) return fail("Ctrl+Z brought nothing back " + state());
    if (!shows(true, false)) return fail("after Ctrl+Z " + state());

    step_ = "redone";
    QTest::keyClick(canvas_, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    if (!wait_for([&] { return element_count() == 3; }, 10000)) return fail("Ctrl+Shift+Z did not delete again " + state());
    if (!shows(false, true)) return fail("after Ctrl+Shift+Z " + state());

    finished_ = true;
    // The changed canvas is left unsaved: the question is answered with Discard.
    road_steps::when_shown([] { return qobject_cast<QWidget*>(QApplication::activeModalWidget()); },
                           [](QWidget* w) {
                             auto* box = qobject_cast<QMessageBox*>(w);
                             if (QAbstractButton* discard = box ? box->button(QMessageBox::Discard) : nullptr)
                               discard->click();
                           }, 10000);
    QTimer::singleShot(200, main, [main] { main->close(); });
  }

  QTemporaryDir root_;
  std::string step_ = "start";
  EditorWindow* editor_ = nullptr;
  EditorWidget* canvas_ = nullptr;
  std::vector<QPoint> area_, length_;
  std::vector<QRgb> area_empty_, length_empty_;
  std::vector<std::vector<QPoint>> others_;
  std::vector<std::vector<QRgb>> others_empty_;
  bool finished_ = false;
};

TEST_F(UndoRoad, DeleteUndoAndRedoShowEveryElementAndTheModifiedMark) {
  const int status = road_steps::run_program_with([this] { script(); });
  EXPECT_TRUE(finished_);
  EXPECT_EQ(status, 0);
}

}  // namespace undo_road_test
