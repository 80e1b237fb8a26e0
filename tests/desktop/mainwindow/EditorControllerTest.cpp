#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <filesystem>
#include <fstream>

#include "base/core/EventConsumer.h"
#include "base/platform/AppDirectories.h"
#include "desktop/dialogs/ClipboardPasteDialog.h"
#include "desktop/dialogs/ElementLockingDialog.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/ShellFixture.h"
#include "editcore/clipboard/Clipboard_CXX.h"
#include "editcore/editor/EditCore.h"
#include "library/operations/LibraryBundleOperations.h"
#include "editcore/elements/flatref/GFlatRef.h"
#include "editcore/element/GElement.h"
#include "editcore/graphics/backgrounds/BkgImage_Camera.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/support/SyntheticCamera.h"
#include "editcore/support/TestElement.h"

namespace {

class Controller : public testing::Test, public ShellFixture {
 protected:
  EditorWindow* open(MainWindow& w, const std::string& title) {
    auto* window = new EditorWindow(&w.controller(), make_context(title));
    w.open_editor_window(window);
    return window;
  }
  void activate(MainWindow& w, EditorWindow* e) {
    w.mdi_area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(e->parentWidget()));
  }
};

struct StateRow {
  const char* name;
  bool element;        // an element is active
  bool locked;         // its geometry is locked
  bool top;            // it is the topmost element
  bool del, lock, unlock, copy, front, back;
};

TEST_F(Controller, ActionsFollowTheActiveElement) {
  MainWindow w;
  EditorWindow* e = open(w, "a");
  activate(w, e);
  const std::shared_ptr<EditCore> core = e->get_editcore();
  auto second = std::make_shared<TestElement>();
  second->points = {GPoint(1, 1), GPoint(5, 5)};
  core->add_element(second);
  EditorController& c = w.controller();
  const StateRow rows[] = {
      {"no element", false, false, false, false, false, false, false, false, false},
      {"top element", true, false, true, true, true, false, true, false, true},
      {"bottom element", true, false, false, true, true, false, true, true, false},
      {"locked element", true, true, true, false, false, true, true, false, true},
  };
  for (const StateRow& r : rows) {
    SCOPED_TRACE(r.name);
    core->deactivateAllGElements(true);
    for (const auto& el : core->get_elements()) el->set_locks(3, false);
    if (r.element) {
      auto el = r.top ? core->get_elements().back() : core->get_elements().front();
      if (r.locked) el->set_locks(3, true);
      core->activateGElement(el->get_id());
    }
    c.update_actions(core.get());
    EXPECT_EQ(c.action_delete_element->isEnabled(), r.del);
    EXPECT_EQ(c.action_lock_element->isEnabled(), r.lock);
    EXPECT_EQ(c.action_unlock_element->isEnabled(), r.unlock);
    EXPECT_EQ(c.action_copy->isEnabled(), r.copy);
    EXPECT_EQ(c.action_cut->isEnabled(), r.copy);
    EXPECT_EQ(c.action_element_to_front->isEnabled(), r.front);
    EXPECT_EQ(c.action_element_to_back->isEnabled(), r.back);
    EXPECT_TRUE(c.action_rotate_left->isEnabled());
    EXPECT_FALSE(c.action_flip_horizontally->isVisible());
  }
  c.update_actions(nullptr);
  EXPECT_FALSE(c.action_rotate_left->isEnabled());
}

// The two image commands are reached through their actions: units from
// settings on any image, the camera calibration only on a live camera with
// exactly one reference.
TEST_F(Controller, TheImageCommandsAreEnabledForTheirImagesAndRunOnTheActiveOne) {
  MainWindow w;
  EditorWindow* e = open(w, "units");
  activate(w, e);
  const std::shared_ptr<EditCore> core = e->get_editcore();
  EditorController& c = w.controller();
  auto reference = std::make_shared<GFlatRef>();
  core->add_element(reference);
  reference->set_point(0, GPoint(0, 0));
  reference->set_point(1, GPoint(40, 0));

  c.update_actions(core.get());
  EXPECT_TRUE(c.action_use_dimformat_from_settings->isEnabled());
  EXPECT_FALSE(c.action_calibrate_camera->isEnabled());  // a photo
  auto camera = std::make_shared<BkgImage_Camera>();
  ASSERT_TRUE(camera->set_camera_spec(SyntheticCamera::spec(16, 12)));
  core->set_background(camera);
  c.update_actions(core.get());
  EXPECT_TRUE(c.action_calibrate_camera->isEnabled());
  auto second = std::make_shared<GFlatRef>();
  core->add_element(second);
  c.update_actions(core.get());
  EXPECT_FALSE(c.action_calibrate_camera->isEnabled());  // two references
  c.update_actions(nullptr);
  EXPECT_FALSE(c.action_use_dimformat_from_settings->isEnabled());
  EXPECT_FALSE(c.action_calibrate_camera->isEnabled());

  // Triggered, units from settings formats the active image's labels.
  prefs->set_label_shows_unit(false);
  c.update_actions(core.get());
  c.action_use_dimformat_from_settings->trigger();
  EXPECT_FALSE(reference->get_main_label()->is_show_unit());
  EXPECT_FALSE(second->get_main_label()->is_show_unit());
}

// "Capture image" acts only on a live camera; a capture that cannot be made
// (here: no picture yet, or no library folder shown) ends in the error dialog
// and adds nothing to the library.
TEST_F(Controller, CaptureImageActsOnALiveCameraAndShowsWhyItFailed) {
  MainWindow w;
  EditorWindow* e = open(w, "live");
  activate(w, e);
  const std::shared_ptr<EditCore> core = e->get_editcore();
  EditorController& c = w.controller();
  const auto library_entries = [this] {
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(library_root().to_string())) {
      (void)entry;
      ++n;
    }
    return n;
  };
  const size_t before = library_entries();
  c.action_capture_video_frame->trigger();  // a photo: nothing happens
  EXPECT_TRUE(errors.empty());
  auto camera = std::make_shared<BkgImage_Camera>();
  ASSERT_TRUE(camera->set_camera_spec(SyntheticCamera::spec(16, 12)));
  core->set_background(camera);
  c.update_actions(core.get());
  EXPECT_TRUE(c.action_capture_video_frame->isVisible());
  EXPECT_TRUE(c.action_capture_video_frame->isEnabled());
  c.action_capture_video_frame->trigger();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0]);
  EXPECT_EQ(library_entries(), before);
}

TEST_F(Controller, LockingAndUndoGoThroughTheActions) {
  MainWindow w;
  EditorWindow* e = open(w, "a");
  activate(w, e);
  const std::shared_ptr<EditCore> core = e->get_editcore();
  EditorController& c = w.controller();
  auto element = core->get_elements().front();
  core->activateGElement(element->get_id());
  EXPECT_FALSE(c.action_undo->isEnabled());
  c.action_lock_element->trigger();
  EXPECT_TRUE(element->is_locked(1));
  EXPECT_TRUE(element->is_locked(2));
  EXPECT_TRUE(c.action_unlock_element->isEnabled());
  element->set_color(ElementColor::from_index(2));
  EXPECT_TRUE(c.action_undo->isEnabled());
  EXPECT_TRUE(e->windowTitle().endsWith(" *"));
  EXPECT_TRUE(w.file_actions().file_io.action_save->isEnabled());
  c.action_undo->trigger();
  EXPECT_TRUE(c.action_redo->isEnabled());
}

// Image › Element locking runs its dialog over the active image, with the
// main window as parent, and is enabled exactly when an image is active.
TEST_F(Controller, ElementLockingRunsOverTheActiveImage) {
  MainWindow w;
  EditorWindow* e = open(w, "a");
  activate(w, e);
  const std::shared_ptr<EditCore> core = e->get_editcore();
  EditorController& c = w.controller();
  c.update_actions(core.get());
  EXPECT_TRUE(c.action_element_locking->isEnabled());
  c.update_actions(nullptr);
  EXPECT_FALSE(c.action_element_locking->isEnabled());
  c.update_actions(core.get());
  ASSERT_FALSE(core->get_elements().empty());

  ModalAnswerer answerer;
  bool parent_is_window = false;
  answerer.then([&](QWidget* dialog) {
    auto* locking = qobject_cast<ElementLockingDialog*>(dialog);
    ASSERT_TRUE(locking);
    parent_is_window = locking->parentWidget() == &w;
    locking->position_box()->setCheckState(Qt::Checked);
    locking->button_box()->button(QDialogButtonBox::Ok)->click();
  });
  c.action_element_locking->trigger();
  EXPECT_EQ(answerer.answered(), 1);
  EXPECT_TRUE(parent_is_window);
  for (const auto& element : core->get_elements()) {
    if (element->can_lock(1)) {
      EXPECT_TRUE(element->is_locked(1));
    }
  }
  EXPECT_TRUE(c.action_undo->isEnabled());
}

// Image › "Image settings..." runs its dialog over the main window for the
// active image as one undo entry, and is enabled exactly when an image is active.
TEST_F(Controller, ImageSettingsRunOverTheActiveImage) {
  MainWindow w;
  EditorController& c = w.controller();
  c.update_actions(nullptr);
  EXPECT_FALSE(c.action_image_settings->isEnabled());
  EditorWindow* e = open(w, "a");
  activate(w, e);
  const std::shared_ptr<EditCore> core = e->get_editcore();
  c.update_actions(core.get());
  EXPECT_TRUE(c.action_image_settings->isEnabled());
  ASSERT_FALSE(core->get_undo_history().can_undo());

  ModalAnswerer answerer;
  QString seen;
  bool parent_is_window = false;
  answerer.then([&](QWidget* dialog) {
    seen = dialog->objectName();
    parent_is_window = dialog->parentWidget() == &w;
    dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
  });
  c.action_image_settings->trigger();
  EXPECT_EQ(seen, "DialogImageSettings");
  EXPECT_TRUE(parent_is_window);
  EXPECT_TRUE(core->get_undo_history().can_undo());
  EXPECT_TRUE(c.action_undo->isEnabled());
  // The preferences need no image.
  c.update_actions(nullptr);
  EXPECT_TRUE(c.action_preferences->isEnabled());
}

struct ClipboardRow {
  const char* name;
  bool cut;
  bool copy_fails;  // no temporary directory can be made (a file in place of the private one)
  bool held;        // the clipboard holds the element afterwards
  bool removed;     // the element left the image
};

TEST_F(Controller, CopyAndCutGoThroughTheElementClipboard) {
  LibraryBundleOperations::install();
  const ClipboardRow rows[] = {
      {"copy", false, false, true, false},
      {"cut", true, false, true, true},
      {"copy that fails", false, true, false, false},
      {"cut whose copy fails keeps the element", true, true, false, false},
  };
  for (const ClipboardRow& r : rows) {
    SCOPED_TRACE(r.name);
    Clipboard_CXX clipboard;
    Clipboard::set_instance(&clipboard);
    const std::string temp = AppDirectories::get_instance()->get_temporary_directory();
    MainWindow w;
    EditorWindow* e = open(w, r.name);
    activate(w, e);
    const std::shared_ptr<EditCore> core = e->get_editcore();
    const std::shared_ptr<GElement> element = core->get_elements().front();
    core->activateGElement(element->get_id());
    if (r.copy_fails) {
      std::filesystem::rename(temp, temp + ".aside");
      std::ofstream(temp) << "x";
    }
    EditorController& c = w.controller();
    (r.cut ? c.action_cut : c.action_copy)->trigger();
    EXPECT_EQ(clipboard.content_state() == Clipboard::Content_Element, r.held);
    if (r.held) {
      EXPECT_EQ(clipboard.get_element_id(), element->get_id());
    }
    EXPECT_EQ(!core->has_element_with_id(element->get_id()), r.removed);
    // Paste follows what the clipboard holds.
    EXPECT_EQ(c.action_paste->isEnabled(), r.held);
    EXPECT_EQ(c.action_copy->isEnabled(), !r.removed);
    if (r.copy_fails) {
      std::filesystem::remove(temp);
      std::filesystem::rename(temp + ".aside", temp);
    }
    clipboard.clear();
    Clipboard::set_instance(nullptr);
  }
}

// Edit > Paste opens the paste options for the active image; OK pastes the
// clipboard's element there as one undo step, Cancel pastes nothing.
TEST_F(Controller, PasteAsksForItsOptionsAndPastesIntoTheActiveImage) {
  LibraryBundleOperations::install();
  Clipboard_CXX clipboard;
  Clipboard::set_instance(&clipboard);
  MainWindow w;
  EditorWindow* source = open(w, "source");
  EditorWindow* target = open(w, "target");
  EditorController& c = w.controller();
  activate(w, source);
  c.update_actions(source->get_editcore().get());
  EXPECT_FALSE(c.action_paste->isEnabled());  // nothing to paste yet
  const std::shared_ptr<GElement> element = source->get_editcore()->get_elements().front();
  source->get_editcore()->activateGElement(element->get_id());
  c.action_copy->trigger();
  ASSERT_EQ(clipboard.content_state(), Clipboard::Content_Element);
  activate(w, target);
  const std::shared_ptr<EditCore> core = target->get_editcore();
  ASSERT_EQ(c.get_active_editcore(), core);
  EXPECT_TRUE(c.action_paste->isEnabled());

  struct Row {
    const char* name;
    QDialogButtonBox::StandardButton button;
    size_t elements;  // in the target afterwards
  };
  const Row rows[] = {{"Cancel", QDialogButtonBox::Cancel, 1}, {"OK", QDialogButtonBox::Ok, 2}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ModalAnswerer answerer;
    answerer.then([&](QWidget* dialog) {
      auto* paste = qobject_cast<ClipboardPasteDialog*>(dialog);
      ASSERT_TRUE(paste);
      paste->button_box()->button(r.button)->click();
    });
    c.action_paste->trigger();
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_EQ(core->get_elements().size(), r.elements);
  }
  EXPECT_TRUE(c.action_undo->isEnabled());
  core->undo();
  EXPECT_EQ(core->get_elements().size(), 1u);
  clipboard.clear();
  Clipboard::set_instance(nullptr);
}

TEST_F(Controller, SwitchingWindowsEndsInteractionsAndTellsTheSubscribersOnce) {
  MainWindow w;
  EditorWindow* a = open(w, "a");
  EditorWindow* b = open(w, "b");
  std::vector<EditCore*> told;
  EventConsumer consumer;
  w.controller().editcore_changed.subscribe(consumer, [&](EditCore* core) { told.push_back(core); });
  activate(w, a);
  activate(w, a);  // already active: nothing
  activate(w, b);
  EXPECT_EQ(told, (std::vector<EditCore*>{a->get_editcore().get(), b->get_editcore().get()}));
  EXPECT_TRUE(a->parentWidget()->close());
  EXPECT_TRUE(b->parentWidget()->close());
  QApplication::processEvents();
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.back(), nullptr);
  EXPECT_EQ(w.controller().get_active_editcore(), nullptr);
}

}  // namespace
