// The real canvas of a real editor window in a real main window, on the X
// display with Mesa's software renderer: the photo drawn, mouse, wheel and
// key input turned into the core's calls, the old-OpenGL path, and a
// window closed while calls for it are still pending.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "base/locks/VNLock.h"
#include "desktop/editor/EditorWidget.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/editor/ImageEditingContext.h"
#include "desktop/editor/VNError_OpenGLVersionTooLow.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/support/ShellFixture.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/element/GElement.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/support/ScriptedInteraction.h"
#include "editcore/support/TestElement.h"
#include "support/TestTime.h"

namespace {

using Event = ScriptedInteraction::Event;

// Keeps the event loop running while it waits, since the awaited changes come through events and a
// plain sleep would hold them back. The condition is called many times, and once more at the end,
// so one that comes true in the last turn still counts.
bool spin_until(const std::function<bool()>& done, int ms = 10000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

// Each test gets its own shown main window. Exposure is awaited first, because the canvas can draw
// only in a window that is on the display.
class Canvas : public testing::Test, public ShellFixture {
 protected:
  void SetUp() override {
    main = std::make_unique<MainWindow>();
    main->resize(1000, 800);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get(), scaled_ms(20000)));
  }
  void TearDown() override {
    // Some tests leave an edited image behind; with the flag cleared, no question about it can
    // hold up the teardown.
    for (EditorWindow* w : std::vector<EditorWindow*>(main->editor_windows())) w->ask_before_closing = false;
    main.reset();
  }
  // Opens a library bundle as the browser's open request does.
  EditorWindow* open_ready(const std::string& name) {
    // Returns null if no editor window came up. Otherwise it waits until the window leaves
    // Created, which may end in Ready or in a failed state or run out of time, so callers check
    // for Ready themselves.
    main->open_data_bundle(library_bundle(name));
    if (main->editor_windows().empty()) return nullptr;
    EditorWindow* w = main->editor_windows().back();
    spin_until([&] { return w->window_state != EditorWindow::Created; });
    main->mdi_area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    QApplication::processEvents();
    return w;
  }

  std::unique_ptr<MainWindow> main;
};

TEST_F(Canvas, ABundleOpenedFromTheLibraryDrawsItsPhoto) {
  EditorWindow* w = open_ready("photo");
  ASSERT_TRUE(w);
  ASSERT_EQ(w->window_state, EditorWindow::Ready);
  // The open window holds the editor lock; the tests at the end of the file check that it is given
  // back.
  EXPECT_TRUE(w->get_context()->get_editor_lock()->is_held());
  EXPECT_EQ(w->windowTitle(), "photo");
  // The next resize fits the image to the canvas.
  main->resize(1100, 850);
  ASSERT_TRUE(spin_until([&] { return w->get_canvas()->is_initially_fitted(); }));
  QImage frame;
  // The photo is a flat dark cyan; llvmpipe and scaling vary, so only the
  // centre's colour is compared, loosely.
  ASSERT_TRUE(spin_until([&] {
    frame = w->get_canvas()->grabFramebuffer();
    const QColor c = frame.pixelColor(frame.width() / 2, frame.height() / 2);
    // Each channel may be off by less than 40 from (0, 128, 128): (20, 110, 150) passes, while (0,
    // 128, 170) fails because blue is off by 42.
    return std::abs(c.red() - 0) < 40 && std::abs(c.green() - 128) < 40 && std::abs(c.blue() - 128) < 40;
  }));
}

TEST_F(Canvas, LeftButtonDragsBecomeTouchesAndOtherButtonsSendNothing) {
  EditorWindow* w = open_ready("drag");
  ASSERT_TRUE(w && w->window_state == EditorWindow::Ready);
  // A global interaction that records the touches it is given, so the test sees what the core
  // receives and not what the widget was sent.
  auto probe = std::make_shared<ScriptedInteraction>("probe");
  w->get_editcore()->add_global_interaction(probe);
  EditorWidget* canvas = w->get_canvas();

  QTest::mousePress(canvas, Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
  QTest::mouseRelease(canvas, Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
  EXPECT_TRUE(probe->calls_of(Event::down).empty());

  QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
  // A move has no button of its own, hence NoButton, but it carries the buttons held down. Left
  // among those is what makes this a drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(30, 25), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(canvas, &move);
  QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(30, 25));
  const std::vector<int32_t> downs = probe->ids_of(Event::down);
  ASSERT_EQ(downs.size(), 1u);
  // Move and up must carry the id of the down, because that id ties them together as one touch.
  EXPECT_EQ(probe->ids_of(Event::move), std::vector<int32_t>{downs[0]});
  EXPECT_EQ(probe->ids_of(Event::up), std::vector<int32_t>{downs[0]});
  // The view position of the press is the logical one from the centre.
  const GPoint expected = EditorWidget::view_position(QPointF(20, 20), canvas->get_pixel_ratio(),
                                                      canvas->get_device_width(), canvas->get_device_height(), true);
  // The probe records positions in image coordinates, so the expected view position goes through
  // the core's own mapping before the two are compared.
  const GPoint image = w->get_editcore()->get_graphics()->map_display_to_image(expected);
  EXPECT_NEAR(probe->calls_of(Event::down)[0].position.x, image.x, 1e-6);
}

TEST_F(Canvas, OneWheelEventIsOneZoomStep) {
  EditorWindow* w = open_ready("wheel");
  ASSERT_TRUE(w && w->window_state == EditorWindow::Ready);
  EditorWidget* canvas = w->get_canvas();
  const std::shared_ptr<EditCore> core = w->get_editcore();
  struct Row {
    int delta;
    double factor;
  };
  // Only the sign of the delta counts, not its size: 240 and 100000 both zoom by 1.1, and 0
  // changes nothing. From a scale of 1.0 the rows give 1.1, 1.1, 1.0 and 1.1, as long as the
  // limits allow it.
  for (Row r : {Row{240, 1.1}, Row{0, 1.0}, Row{-120, 1 / 1.1}, Row{100000, 1.1}}) {
    const double before = core->get_view_scale();
    QWheelEvent wheel(QPointF(50, 50), canvas->mapToGlobal(QPoint(50, 50)), QPoint(), QPoint(0, r.delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &wheel);
    const auto limits = core->get_scale_limits();
    // A step that would pass a limit stops at it, so the expected value is clamped in the same
    // way.
    const double expected = std::min(std::max(before * r.factor, limits.first), limits.second);
    EXPECT_NEAR(core->get_view_scale(), expected, expected * 1e-6) << r.delta;
  }
}

TEST_F(Canvas, DeleteAndEscapeReachTheCore) {
  EditorWindow* w = open_ready("keys");
  ASSERT_TRUE(w && w->window_state == EditorWindow::Ready);
  EditorWidget* canvas = w->get_canvas();
  const std::shared_ptr<EditCore> core = w->get_editcore();
  std::shared_ptr<TestElement> elements[2];
  for (auto& e : elements) {
    e = std::make_shared<TestElement>();
    e->points = {GPoint(0, 0), GPoint(10, 5)};
    core->add_element(e);
  }
  // Escape only ends the activity and the element stays in the document; Delete removes the active
  // element. That is why the first one must still exist at the end.
  core->activateGElement(elements[0]->get_id());
  QTest::keyClick(canvas, Qt::Key_Escape);
  EXPECT_EQ(core->get_active_element(), nullptr);
  core->activateGElement(elements[1]->get_id());
  QTest::keyClick(canvas, Qt::Key_Delete);
  EXPECT_FALSE(core->has_element_with_id(elements[1]->get_id()));
  EXPECT_TRUE(core->has_element_with_id(elements[0]->get_id()));
  QTest::keyClick(canvas, Qt::Key_Enter);  // the keypad's Enter is not handled
}

TEST_F(Canvas, OpenGLBelowTwoIsReportedWithItsVersionAndReleasesTheLock) {
  auto context = make_context("old-gl");
  EditorWindow* w = new EditorWindow(&main->controller(), context);
  // Must come before the window is opened, because the version is judged while the window starts
  // up.
  w->get_canvas()->set_gl_version_override(1, 4);
  main->open_editor_window(w);
  ASSERT_TRUE(spin_until([&] { return w->window_state != EditorWindow::Created; }));
  EXPECT_EQ(w->window_state, EditorWindow::OpenGLTooLow);
  ASSERT_EQ(errors.size(), 1u);
  auto error = std::dynamic_pointer_cast<const VNError_OpenGLVersionTooLow>(errors[0]);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->get_version(), "1.4");
  EXPECT_NE(error->get_message().find("1.4"), std::string::npos);
  // The lock is given back although the window is still open, so the failed editor does not keep
  // the image to itself.
  EXPECT_FALSE(context->get_editor_lock()->is_held());
  // Input is ignored, and the window closes without a question.
  QTest::keyClick(w->get_canvas(), Qt::Key_Tab);
  EXPECT_EQ(w->get_editcore()->get_active_element(), nullptr);
  // Edits the image first, so that the close is tried on a document with a change in it.
  w->get_editcore()->get_elements().front()->set_color(ElementColor::from_index(4));
  EXPECT_TRUE(w->parentWidget()->close());
}

TEST_F(Canvas, AWindowClosedWithCallsPendingLeavesNothingBehind) {
  EditorWindow* w = open_ready("pending");
  ASSERT_TRUE(w && w->window_state == EditorWindow::Ready);
  // Held apart from the window, so the lock can still be asked about once the window is gone.
  std::shared_ptr<ImageEditingContext> context = w->get_context();
  // Leaves a rendering, a timer and a redraw outstanding, each of which could arrive after the
  // window has closed.
  w->ui_control().issueRendering();
  w->ui_control().start_timer(0.02);
  w->ui_control().needsRedraw(1);
  EXPECT_TRUE(w->parentWidget()->close());
  // The condition is never true, so this runs the event loop for the full 200 ms and gives late
  // calls time to arrive. The result is ignored on purpose.
  spin_until([] { return false; }, 200);
  EXPECT_TRUE(main->editor_windows().empty());
  EXPECT_FALSE(context->get_editor_lock()->is_held());
}

}  // namespace
