// Saves through real editor windows on the OpenGL canvas: a window closed
// with "Save" closes when the save succeeds and stays open, still modified,
// when the save is cancelled on the way.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include "base/core/Path.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/editor/ImageEditingContext.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/ShellFixture.h"
#include "editcore/fileformat/CoreVersion.h"
#include "editcore/document/VNMFile.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/style/ElementColor.h"
#include "editcore/support/TestElement.h"
#include "library/storage/DataBundle.h"
#include "support/FsScratch.h"
#include "support/QtSpin.h"
#include "support/TestTime.h"

namespace {

ModalAnswerer::Answer click(const QString& text, QString* title = nullptr) {
  return [text, title](QWidget* widget) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (!box) {
      widget->close();
      return;
    }
    if (title) *title = box->windowTitle();
    // Mnemonics differ between platforms' standard buttons.
    for (QAbstractButton* b : box->buttons())
      if (b->text().remove('&') == QString(text).remove('&')) {
        b->click();
        return;
      }
    box->reject();
  };
}

class SaveCanvas : public testing::Test, public ShellFixture {
 protected:
  void SetUp() override {
    main = std::make_unique<MainWindow>();
    main->resize(900, 700);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get(), scaled_ms(20000)));
  }
  void TearDown() override {
    for (EditorWindow* w : std::vector<EditorWindow*>(main->editor_windows())) w->ask_before_closing = false;
    main.reset();
  }
  // Shows context in a new editor window, ready on its canvas, with one more (recoloured) element.
  EditorWindow* show_modified(const std::shared_ptr<ImageEditingContext>& context) {
    main->open_editor_window(context);
    if (main->editor_windows().empty()) return nullptr;
    EditorWindow* w = main->editor_windows().back();
    if (!spin_until([&] { return w->window_state == EditorWindow::Ready; }, 10000)) return nullptr;
    auto element = std::make_shared<TestElement>();
    element->points = {GPoint(2, 2), GPoint(8, 6)};
    w->get_editcore()->add_element(element);
    // A change the undo history records.
    element->set_color(ElementColor::from_index(4));
    return w->is_modified() ? w : nullptr;
  }
  std::unique_ptr<MainWindow> main;
};

TEST_F(SaveCanvas, ClosingWithSaveSavesALibraryImageAndCloses) {
  std::shared_ptr<DataBundle> bundle = library_bundle("saved");
  auto context = std::make_shared<ImageEditingContext>();
  ASSERT_FALSE(context->open_data_bundle(bundle));
  EditorWindow* w = show_modified(context);
  ASSERT_TRUE(w);
  const Path file = library_root() / "saved" / "annotation.vnm";
  const std::string before = fs_read_text(file);
  ModalAnswerer answerer;
  answerer.then(click("&Save"));
  EXPECT_TRUE(w->parentWidget()->close());
  EXPECT_EQ(answerer.answered(), 1);
  ASSERT_TRUE(spin_until([&] { return main->editor_windows().empty(); }, 10000));
  EXPECT_NE(fs_read_text(file), before);
  EXPECT_TRUE(errors.empty());
}

TEST_F(SaveCanvas, ASaveCancelledOnTheWayKeepsTheWindowOpen) {
  struct Row {
    const char* label;
    bool newer;             // a library image written by a newer version
    const char* question;   // the title of the second box
  };
  const Row rows[] = {
      {"image file, destructive overwrite cancelled", false, "Destructive overwrite"},
      {"newer version cancelled", true, "Overwrite with incompletely loaded image"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    auto context = std::make_shared<ImageEditingContext>();
    if (r.newer) {
      std::shared_ptr<DataBundle> bundle = library_bundle("newer");
      bundle->get_vnm_file()->version_info().set_required_version(current_file_format_version() + 1);
      ASSERT_FALSE(bundle->write_vnm_file());
      ASSERT_FALSE(context->open_data_bundle(bundle));
    } else {
      context = make_context("loose", false);
    }
    ModalAnswerer opening;
    if (r.newer) opening.then(click("&Open"));  // the question before a newer image is shown
    EditorWindow* w = show_modified(context);
    ASSERT_TRUE(w);
    ModalAnswerer answerer;
    QString title;
    answerer.then(click("&Save"));
    answerer.then(click("Cancel", &title));
    EXPECT_FALSE(w->parentWidget()->close());
    EXPECT_EQ(answerer.answered(), 2);
    EXPECT_EQ(title, r.question);
    QApplication::processEvents();
    ASSERT_EQ(main->editor_windows().size(), 1u);
    EXPECT_TRUE(w->is_modified());
    EXPECT_TRUE(errors.empty());
    w->ask_before_closing = false;
    w->parentWidget()->close();
    ASSERT_TRUE(spin_until([&] { return main->editor_windows().empty(); }, 10000));
  }
}

}  // namespace
