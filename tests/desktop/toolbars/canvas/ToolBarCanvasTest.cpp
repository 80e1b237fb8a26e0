// The tools tool bar over a real editor window on the OpenGL canvas, on the
// X display with Mesa's software renderer: a tool picked by its key or its
// keep-selected menu, lines dragged with the mouse, and the pointer after
// the finished element, Escape and a change of the active window; and the
// image tool bar's zoom control following the canvas's wheel zoom, zooming
// it by Fit and taking new Fit and Fill levels when the window is resized.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include "desktop/editor/EditorWidget.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/ShellFixture.h"
#include "desktop/contexttoolbars/ContextToolbar_GMeasure.h"
#include "desktop/toolbars/EditorContextToolbar.h"
#include "desktop/toolbars/ToolBarEditing.h"
#include "desktop/toolbars/ToolBarImageEditing.h"
#include "desktop/toolbars/ToolBarTools.h"
#include "desktop/widgets/OverlayMessageWidget.h"
#include "desktop/widgets/ZoomWidget.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/elements/counter/GCounter.h"
#include "editcore/elements/flatref/GFlatRef.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/element/GElement.h"
#include "support/QtSpin.h"
#include "support/TestTime.h"

namespace {

// Each test gets its own visible main window from SetUp and drives it with synthetic mouse and key
// events. The tests follow one pattern: open_ready gives an active editor window, a tool is armed
// through the tool bar, drag or clicks act on the canvas, and the editing core is asked what came
// of it.
class ToolBarCanvas : public testing::Test, public ShellFixture {
 protected:
  void SetUp() override {
    // The window is built before the assertion below because TearDown runs even after a fatal
    // failure in SetUp, and it uses this pointer without a check.
    main = std::make_unique<MainWindow>();
    main->resize(1200, 1000);
    main->show();
    main->activateWindow();
    // Keys and focus depend on an active window, so a test that never gets one stops here instead
    // of failing later on a missing key press.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get(), scaled_ms(20000)));
  }
  void TearDown() override {
    // The tests leave drawn elements behind, so the question on closing is switched off before the
    // windows are destroyed; nobody is there to answer it. The loop walks a copy of the window
    // list.
    for (EditorWindow* w : std::vector<EditorWindow*>(main->editor_windows())) w->ask_before_closing = false;
    main.reset();
  }
  // Gives null when no editor window came up. The result of the wait is not passed on, and leaving
  // Created is not the same as reaching Ready, so each caller asserts both the pointer and the
  // Ready state before it touches the canvas.
  EditorWindow* open_ready(const std::string& name) {
    main->open_data_bundle(library_bundle(name));
    if (main->editor_windows().empty()) return nullptr;
    // The window just opened is taken to be the last in the list.
    EditorWindow* w = main->editor_windows().back();
    spin_until([&] { return w->window_state != EditorWindow::Created; });
    // The tools tool bar works on the active editor, so the new window is made active explicitly.
    // With two windows opened in turn, the second one is therefore the active one afterwards.
    main->mdi_area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    QApplication::processEvents();
    return w;
  }
  // A left-button drag across the canvas, the moves with the button held.
  static void drag(EditorWidget* canvas, QPoint from, QPoint to) {
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
    // The last step lands exactly on the end point. A drag from (0, 0) to (240, 80) moves through
    // (30, 10), (60, 20) and so on up to (240, 80). Dividing by 8.0 matters: an integer division
    // would give 0 for the first seven steps.
    for (int i = 1; i <= 8; ++i) {
      const QPointF at = from + (to - from) * (i / 8.0);
      // A move event names no button that caused it, but lists the left one among those held down;
      // without that the canvas would be told of a plain hover.
      QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(canvas, &move);
    }
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);
  }
  static size_t count_of(EditCore& core, const std::string& class_name) {
    size_t n = 0;
    // The comparison yields 0 or 1, which is added to the count.
    for (const auto& e : core.get_elements()) n += e->get_class_name() == class_name;
    return n;
  }

  std::unique_ptr<MainWindow> main;
};

TEST_F(ToolBarCanvas, F1DrawsOneMeasureThenThePointerIsBack) {
  EditorWindow* w = open_ready("f1");
  ASSERT_TRUE(w && w->window_state == EditorWindow::Ready);
  ToolBarTools* bar = main->tools_toolbar();
  const std::shared_ptr<EditCore> core = w->get_editcore();
  EditorWidget* canvas = w->get_canvas();
  canvas->setFocus();
  QTest::keyClick(canvas, Qt::Key_F1);
  // The key clicks the button after a short animation, so the tool is not yet armed when keyClick
  // returns. Dragging without this wait could reach the canvas while it still has the pointer.
  ASSERT_TRUE(spin_until([&] { return core->get_tool_interaction() != nullptr; }));
  EXPECT_TRUE(bar->button_of_kind(1)->isChecked());
  const QPoint c = canvas->rect().center();
  drag(canvas, c - QPoint(120, 40), c + QPoint(120, 40));
  // The finished element brings the pointer back. Waiting for that comes before counting, so that
  // the count is taken once the drawing is complete.
  ASSERT_TRUE(spin_until([&] { return bar->pointer_button()->isChecked(); }));
  EXPECT_EQ(count_of(*core, "measure"), 1u);
  EXPECT_FALSE(core->get_tool_interaction());
  // A second drag draws nothing new: the tool was armed once.
  drag(canvas, c + QPoint(-100, 100), c + QPoint(100, 120));
  EXPECT_EQ(count_of(*core, "measure"), 1u);
}

TEST_F(ToolBarCanvas, TheCounterButtonAsksForANewGroupThenPlacesNumberedCounters) {
  EditorWindow* w = open_ready("counters");
  ASSERT_TRUE(w && w->window_state == EditorWindow::Ready);
  ToolBarTools* bar = main->tools_toolbar();
  const std::shared_ptr<EditCore> core = w->get_editcore();
  EditorWidget* canvas = w->get_canvas();
  ModalAnswerer answers;
  // The answer is queued before the button is clicked: the dialog is modal, so the click does not
  // return until the dialog has been closed.
  answers.then([](QWidget* dialog) {
    QTest::keyClicks(dialog->findChild<QLineEdit*>("lineEdit_new_name"), "Bolts");
    auto* start = dialog->findChild<QLineEdit*>("lineEdit_start_value");
    // Selecting the whole field makes the typed 5 replace what stands there instead of being added
    // to it.
    start->selectAll();
    QTest::keyClicks(start, "5");
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
  });
  QTest::mouseClick(bar->button_of_kind(21), Qt::LeftButton);
  // Exactly one dialog was answered; the tool checked next can be armed only after the group has
  // been accepted.
  ASSERT_EQ(answers.answered(), 1);
  ASSERT_TRUE(core->get_tool_interaction());
  const QPoint c = canvas->rect().center();
  // The three clicks fall 150 pixels apart, at -150, 0 and 150 from the centre, so that no click
  // lands on the counter placed before it.
  for (int i = 0; i < 3; ++i) QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, c + QPoint(-150 + 150 * i, 0));
  std::vector<std::shared_ptr<GCounter>> counters;
  for (const auto& e : core->get_elements())
    if (auto counter = std::dynamic_pointer_cast<GCounter>(e)) counters.push_back(counter);
  ASSERT_EQ(counters.size(), 3u);
  std::vector<int32_t> numbers;
  for (const auto& counter : counters) {
    const CounterTag tag = counter->get_counter_tag();
    EXPECT_EQ(tag.id_type, GCounter::kIdName);
    EXPECT_EQ(tag.id_name, "Bolts");
    numbers.push_back(counter->get_number());
  }
  // The vectors are compared in order, so this checks the sequence too: the typed start value 5
  // goes to the first counter in the core's list, then 6 and 7 follow.
  EXPECT_EQ(numbers, (std::vector<int32_t>{5, 6, 7}));
  // The tool stays armed for more counters.
  EXPECT_TRUE(bar->button_of_kind(21)->isChecked());
  EXPECT_TRUE(core->get_tool_interaction());
}

TEST_F(ToolBarCanvas, KeptLineDrawsSeveralUntilEscape) {
  EditorWindow* w = open_ready("kept");
  ASSERT_TRUE(w && w->window_state == EditorWindow::Ready);
  ToolBarTools* bar = main->tools_toolbar();
  const std::shared_ptr<EditCore> core = w->get_editcore();
  EditorWidget* canvas = w->get_canvas();
  QToolButton* line = bar->button_of_kind(17);
  // The button's menu has the single entry that keeps the tool selected. Triggering the action
  // directly arms the tool without opening the popup.
  line->menu()->actions().front()->trigger();
  ASSERT_TRUE(core->get_keep_tool_armed());
  const QPoint c = canvas->rect().center();
  const size_t before = core->get_elements().size();
  // The lines are nearly horizontal and 60 pixels apart: they start at heights -100, -40 and 20
  // relative to the centre, so none begins on an earlier one.
  for (int i = 0; i < 3; ++i) drag(canvas, c + QPoint(-150, -100 + 60 * i), c + QPoint(150, -90 + 60 * i));
  // All elements are counted here, whatever their class, so anything drawn in addition to the
  // three lines would show as well.
  EXPECT_EQ(core->get_elements().size(), before + 3);
  EXPECT_TRUE(line->isChecked());
  EXPECT_TRUE(core->get_tool_interaction());
  canvas->setFocus();
  QTest::keyClick(canvas, Qt::Key_Escape);
  EXPECT_TRUE(bar->pointer_button()->isChecked());
  EXPECT_FALSE(core->get_keep_tool_armed());
  // This drag runs well below the three lines. With the tool gone it must leave the number of
  // elements as it was.
  drag(canvas, c + QPoint(-150, 200), c + QPoint(150, 210));
  EXPECT_EQ(core->get_elements().size(), before + 3);
}

TEST_F(ToolBarCanvas, AKeptToolEndsWhenAnotherWindowBecomesActive) {
  EditorWindow* a = open_ready("a");
  EditorWindow* b = open_ready("b");
  ASSERT_TRUE(a && b && a->window_state == EditorWindow::Ready && b->window_state == EditorWindow::Ready);
  ToolBarTools* bar = main->tools_toolbar();
  // Opening b made it the active window, so a has to be activated again before the tool is armed;
  // otherwise the tool would go to b's core.
  main->mdi_area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(a->parentWidget()));
  bar->button_of_kind(1)->menu()->actions().front()->trigger();
  ASSERT_TRUE(a->get_editcore()->get_keep_tool_armed());
  // The expectations follow without a wait: the tool bar has to change over within this call.
  main->mdi_area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(b->parentWidget()));
  EXPECT_TRUE(bar->pointer_button()->isChecked());
  EXPECT_FALSE(a->get_editcore()->get_tool_interaction());
  // A drag in b draws nothing: no tool came along.
  const size_t before = b->get_editcore()->get_elements().size();
  const QPoint c = b->get_canvas()->rect().center();
  drag(b->get_canvas(), c - QPoint(60, 0), c + QPoint(60, 0));
  EXPECT_EQ(b->get_editcore()->get_elements().size(), before);
}

TEST_F(ToolBarCanvas, TheZoomControlFollowsTheCanvasAndFitZoomsIt) {
  EditorWindow* w = open_ready("zoom");
  ASSERT_TRUE(w && w->window_state == EditorWindow::Ready);
  const std::shared_ptr<EditCore> core = w->get_editcore();
  const std::shared_ptr<EditCoreContext> context = w->get_editcore_context();
  ZoomWidget* zoom = main->image_editing_toolbar()->zoom();
  // The scale that counts as zoom level 1. It is read anew at each call because resizing the
  // window changes it; a value stored at the start would be wrong for the checks at the end.
  const auto base = [&] { return context->get_fit_transform().scale_factor(); };
  ASSERT_TRUE(spin_until([&] { return zoom->isEnabled(); }));

  // One wheel notch: the control shows the new level and zooms no further.
  EditorWidget* canvas = w->get_canvas();
  const double before = core->get_view_scale();
  const QPoint c = canvas->rect().center();
  // An angle delta of 120 is one notch of an ordinary wheel, as Qt counts in eighths of a degree
  // and a notch is 15 degrees.
  QWheelEvent wheel(c, canvas->mapToGlobal(c), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(canvas, &wheel);
  ASSERT_TRUE(spin_until([&] { return core->get_view_scale() != before; }));
  // Anything still queued runs before the scale is checked, so a control that answered the canvas
  // by zooming it again would be caught here.
  QApplication::processEvents();
  // The factor is a float, so it differs from 1.1 by about 2e-8, far inside the tolerance of one
  // millionth of the old scale.
  EXPECT_NEAR(core->get_view_scale(), before * 1.1f, 1e-6 * before);
  EXPECT_NEAR(zoom->get_zoom_level(), core->get_view_scale() / base(), 1e-9);

  // Fit zooms the canvas to the whole picture (level 1 is the photo's
  // own fit, between fitting and filling the view).
  const double fit_scale = context->compute_fit_transform(EditCoreContext::Fit_Fit, false).scale_factor();
  // Fit is picked by its position, the second entry of the menu, so a changed order of the entries
  // needs a change here.
  zoom->findChild<QToolButton*>("toolButton")->menu()->actions().at(1)->trigger();
  EXPECT_NEAR(core->get_view_scale(), fit_scale, 1e-6 * fit_scale);
  EXPECT_NEAR(zoom->get_zoom_level(), zoom->fit_zoom, 1e-6);
  EXPECT_EQ(zoom->findChild<QToolButton*>("toolButton")->text(), ZoomWidget::level_text(zoom->fit_zoom));

  // A much wider window: new Fit and Fill levels, filling still above fitting.
  const double fit_before = zoom->fit_zoom, fill_before = zoom->fill_zoom;
  main->resize(1900, 500);
  // Both levels must have moved before they are compared; waiting for one alone could catch the
  // control halfway through its update.
  ASSERT_TRUE(spin_until([&] { return zoom->fill_zoom != fill_before && zoom->fit_zoom != fit_before; }));
  EXPECT_GT(zoom->fill_zoom, zoom->fit_zoom);
  // The control's level is relative to level 1, so multiplying it by the new base gives an
  // absolute scale that can be compared with the context's own.
  EXPECT_NEAR(zoom->fit_zoom * base(),
              context->compute_fit_transform(EditCoreContext::Fit_Fit, false).scale_factor(), 1e-6);
}

TEST_F(ToolBarCanvas, MoveLabelLetsTheMeasuresLabelBeDragged) {
  EditorWindow* w = open_ready("move-label");
  ASSERT_TRUE(w && w->window_state == EditorWindow::Ready);
  const std::shared_ptr<EditCore> core = w->get_editcore();
  EditorWidget* canvas = w->get_canvas();
  canvas->setFocus();
  QTest::keyClick(canvas, Qt::Key_F1);
  ASSERT_TRUE(spin_until([&] { return core->get_tool_interaction() != nullptr; }));
  const QPoint c = canvas->rect().center();
  drag(canvas, c - QPoint(200, 0), c + QPoint(200, 0));
  // While the tool is armed a drag would draw, so the label can be grabbed only after the pointer
  // is back.
  ASSERT_TRUE(spin_until([&] { return main->tools_toolbar()->pointer_button()->isChecked(); }));
  // The measure just drawn is the active element, which is also why the context tool bar holds the
  // commands for measures.
  const auto measure = std::dynamic_pointer_cast<GMeasure>(core->get_active_element());
  ASSERT_TRUE(measure);
  auto* set = dynamic_cast<ContextToolbar_GMeasure*>(main->context_toolbar()->get_command_set());
  ASSERT_TRUE(set);
  set->move_label_action()->trigger();
  ASSERT_TRUE(GMeasure::get_label_move_mode());

  // Grab the label where it is drawn and pull it along the line.
  const auto label = measure->get_label_dimension(0);
  // The layout is brought up to date first, because the anchor position read next depends on it.
  label->update_layout();
  const GPoint anchor = w->get_editcore_context()->get_graphics()->get_view_port().displayTransform.apply(
      label->get_anchor_position());
  // The transformed anchor is measured from the middle of the view, widget positions from the top
  // left corner, hence the added halves. On a canvas 1000 pixels wide, an anchor at x = -50 is
  // grabbed at 450.
  const QPoint at(static_cast<int>(anchor.x + canvas->width() / 2), static_cast<int>(anchor.y + canvas->height() / 2));
  const double before = measure->get_position_along_line();
  const GPoint p0 = measure->get_point(0), p1 = measure->get_point(1);
  drag(canvas, at, at + QPoint(120, 0));
  // The mode is static, shared by all measures and not tied to this window, so it is switched off
  // again before the results are checked; left on, it would reach into later tests.
  GMeasure::set_label_move_mode(false);
  EXPECT_NE(measure->get_position_along_line(), before);
  EXPECT_EQ(measure->get_point(0), p0);  // the line itself stayed
  EXPECT_EQ(measure->get_point(1), p1);
}

TEST_F(ToolBarCanvas, AttachingToTheOnlyReferenceTellsSoOverTheCanvasForAWhile) {
  EditorWindow* w = open_ready("attach");
  ASSERT_TRUE(w && w->window_state == EditorWindow::Ready);
  const std::shared_ptr<EditCore> core = w->get_editcore();
  auto reference = std::make_shared<GFlatRef>();
  core->add_element(reference);
  reference->set_point(0, GPoint(4, 30));
  reference->set_point(1, GPoint(50, 30));
  auto measure = std::make_shared<GMeasure>();
  core->add_element(measure);
  measure->set_point(0, GPoint(5, 10));
  measure->set_point(1, GPoint(40, 10));
  // With id 0 the measure starts without a reference, which the unchecked attach button confirms
  // below.
  measure->set_reference_id(0);
  // The attach button works on the active element, so the measure has to be activated before the
  // button is expected to be enabled.
  core->activateGElement(measure->get_id());
  ToolBarEditing* bar = main->editing_toolbar();
  ASSERT_TRUE(bar->attach_action()->isEnabled());
  ASSERT_FALSE(bar->attach_action()->isChecked());

  QTest::mouseClick(bar->widgetForAction(bar->attach_action()), Qt::LeftButton);
  EXPECT_EQ(measure->get_reference_id(), reference->get_id());
  // The guarded pointer becomes null if the message is deleted when it closes. The wait at the end
  // tests for null first and so accepts both a hidden and a deleted message.
  QPointer<OverlayMessageWidget> overlay = w->get_canvas()->overlay_message();
  ASSERT_TRUE(overlay);
  EXPECT_TRUE(overlay->isVisible());
  EXPECT_EQ(overlay->parentWidget(), w->get_canvas());
  EXPECT_EQ(overlay->text_label()->text().toStdString(), "Measure is computed based on the reference you provided.");
  // It closes by itself once its time is up.
  EXPECT_TRUE(spin_until([&] { return overlay.isNull() || !overlay->isVisible(); }));
}

}  // namespace
