// The canvas's overlay message: made on the first call, filled, placed at
// the top-right corner, kept there on resizes, forgotten when it closes
// itself, and deleted when the canvas closes it.

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>

#include <gtest/gtest.h>

#include "desktop/editor/EditorWidget.h"
#include "desktop/editor/ImageEditingContext.h"
#include "desktop/support/ShellFixture.h"
#include "desktop/widgets/OverlayMessageWidget.h"
#include "support/QtSpin.h"

namespace {

class CanvasOverlay : public testing::Test, public ShellFixture {};

TEST_F(CanvasOverlay, ShownPlacedAndClosed) {
  EditorWidget canvas(nullptr, make_context("overlay"));
  canvas.resize(900, 700);
  EXPECT_EQ(canvas.overlay_message(), nullptr);
  canvas.close_overlay_message();  // nothing to close

  canvas.show_overlay_message("Compute Measure", "Click on the reference.", 0);
  QPointer<OverlayMessageWidget> panel = canvas.overlay_message();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->parentWidget(), &canvas);
  EXPECT_EQ(panel->title_label()->text(), "Compute Measure");
  EXPECT_EQ(panel->text_label()->text(), "Click on the reference.");
  EXPECT_EQ(panel->close_timer(), nullptr);  // 0: no closing by itself
  EXPECT_EQ(panel->pos(), QPoint(900 - panel->width() - 8, 8));
  EXPECT_FALSE(panel->isHidden());

  // A second message reuses the panel; resizing the canvas moves it.
  canvas.show_overlay_message("Title", "Other text", 0);
  EXPECT_EQ(canvas.overlay_message(), panel.data());
  EXPECT_EQ(panel->text_label()->text(), "Other text");
  // The canvas is not shown: the resize is delivered by hand (the GL
  // widget's own handling makes its framebuffer, hence this program).
  canvas.resize(600, 500);
  QResizeEvent resized(QSize(600, 500), QSize(900, 700));
  QCoreApplication::sendEvent(&canvas, &resized);
  EXPECT_EQ(panel->pos(), QPoint(600 - panel->width() - 8, 8));

  canvas.close_overlay_message();
  EXPECT_TRUE(panel.isNull());
  EXPECT_EQ(canvas.overlay_message(), nullptr);

  // A message that closes itself is forgotten, then deleted.
  canvas.show_overlay_message("Compute Measure", "Measure is computed based on the reference you provided.", 40);
  panel = canvas.overlay_message();
  ASSERT_TRUE(panel);
  ASSERT_TRUE(panel->close_timer());
  EXPECT_TRUE(spin_until([&] { return panel.isNull(); }, 5000));
  EXPECT_EQ(canvas.overlay_message(), nullptr);
  // The close button does the same.
  canvas.show_overlay_message("T", "X", 0);
  panel = canvas.overlay_message();
  ASSERT_TRUE(panel);
  panel->close_button()->click();
  EXPECT_EQ(canvas.overlay_message(), nullptr);
  // Clicked from the test, outside any event handler: the deletion it
  // posted is delivered as an event loop's own would be.
  EXPECT_TRUE(spin_until([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return panel.isNull();
  }, 5000));
  canvas.close_overlay_message();
}

}  // namespace
