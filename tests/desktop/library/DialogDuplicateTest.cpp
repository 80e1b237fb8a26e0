// The duplicate dialogs over a real library: the options dialog and its
// preferences, and the progress dialog whose worker really duplicates while
// the test presses Cancel, Escape or the close button from the GUI thread.
// A gate holds the worker's first file copy, so that an input lands while
// an entry is being copied.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QPushButton>
#include <QtTest/QTest>

#include <nlohmann/json.hpp>

#include "LibraryFixture.h"
#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "base/files/SysCalls.h"
#include "desktop/library/DialogDuplicateOptions.h"
#include "desktop/library/DialogDuplicateProcess.h"
#include "desktop/support/ModalAnswerer.h"
#include "editcore/document/VNMFile.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/FolderTree.h"
#include "support/QtSpin.h"
#include "support/TestTime.h"

namespace DialogDuplicateTest {

using Entities = std::vector<std::shared_ptr<DataEntity>>;

// Holds the first file copy made by another thread than the test's until
// released; later copies pass.
class CopyGate {
 public:
  CopyGate() : scoped_(make_calls()) {}
  ~CopyGate() { release(); }
  // Waits until a copy is held; false after a few seconds without one.
  bool wait_until_held() {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, scaled(std::chrono::seconds(10)), [this] { return held_; });
  }
  void release() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  SysCalls make_calls() {
    SysCalls calls = SysCalls::real();
    auto real = calls.copy_file_range;
    calls.copy_file_range = [this, real](int in, int out, size_t count) {
      if (std::this_thread::get_id() != test_thread_) {
        std::unique_lock<std::mutex> lock(mutex_);
        held_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
      }
      return real(in, out, count);
    };
    return calls;
  }

  const std::thread::id test_thread_ = std::this_thread::get_id();
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  bool open_ = false;
  SysCalls::Scoped scoped_;
};

class DuplicateDialogs : public LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    // A folder with three images, and an image beside it.
    make_folder(root / "Site", "Site");
    for (const char* name : {"a", "b", "c"}) make_bundle(root / "Site" / name, std::string("Wall ") + name);
    make_bundle(root / "Other", "Other");
  }
  Entities site_and_other() { return {folder(root / "Site"), bundle(root / "Other")}; }
  // The names inside directory, sorted ("" entries of the description included).
  std::vector<std::string> names_in(const Path& directory) { return fs_names(directory); }
  // Gives the bundle at path one element the copies keep or lose.
  void add_element(const Path& path) {
    auto b = bundle(path);
    ASSERT_TRUE(b);
    ASSERT_FALSE(b->read_vnm_file());
    b->get_vnm_file()->document()["elements"] = nlohmann::json::array({{{"class", "unknown-x"}}});
    ASSERT_FALSE(b->write_vnm_file());
  }
  size_t stored_elements(const Path& path) {
    DataCache::get_instance().remove_subtree(path);
    auto b = bundle(path);
    if (!b || b->read_vnm_file() || !b->get_vnm_file()) return 99;
    const nlohmann::json& doc = b->get_vnm_file()->document();
    return doc.contains("elements") ? doc["elements"].size() : 0;
  }
  template <class W>
  static W* child(QWidget* dialog, const char* name) {
    return dialog->findChild<W*>(name);
  }
  // Clicks the box where its indicator and text are (a wide box ignores clicks beside them).
  static void click_box(QCheckBox* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier,
                      box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box).center());
  }
};

// --- The options dialog ---

struct AskCase {
  const char* name;
  bool show_options;     // stored "show options"
  bool stored_copy;      // stored "with annotations"
  bool toggle_copy;      // the user clicks "Copy annotations"
  bool dont_ask;         // the user checks "Don't ask again"
  int button;            // 0 OK, 1 Cancel, 2 Escape
  bool shown;
  std::optional<bool> result;
  bool stored_copy_after, show_options_after;
};

TEST_F(DuplicateDialogs, TheOptionsDialogAnswersAndStoresBothBoxesHoweverItEnds) {
  const AskCase cases[] = {
      {"not shown: the stored choice", false, false, false, false, 0, false, false, false, false},
      {"not shown, with annotations", false, true, false, false, 0, false, true, true, false},
      {"OK as it opens", true, true, false, false, 0, true, true, true, true},
      {"OK without annotations, don't ask again", true, true, true, true, 0, true, false, false, false},
      {"cancelled: nothing, boxes stored", true, true, true, true, 1, true, std::nullopt, false, false},
      {"Escape: nothing, box stored", true, false, true, false, 2, true, std::nullopt, true, true},
  };
  for (const AskCase& c : cases) {
    SCOPED_TRACE(c.name);
    prefs->duplicate_show_options = c.show_options;
    prefs->duplicate_with_annotations = c.stored_copy;
    const int saves = prefs->saves;
    ModalAnswerer answerer;
    bool initial_copy = !c.stored_copy, initial_dont_ask = true;
    answerer.then([&](QWidget* d) {
      auto* copy = child<QCheckBox>(d, "checkBox_copyAnnotations");
      auto* dont_ask = child<QCheckBox>(d, "checkBox_dontShowAgain");
      ASSERT_TRUE(copy && dont_ask);
      initial_copy = copy->isChecked();
      initial_dont_ask = dont_ask->isChecked();
      if (c.toggle_copy) click_box(copy);
      if (c.dont_ask) click_box(dont_ask);
      auto* buttons = child<QDialogButtonBox>(d, "buttonBox");
      if (c.button == 0) QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
      if (c.button == 1) QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
      if (c.button == 2) press_key(d, Qt::Key_Escape);
    });
    EXPECT_EQ(DialogDuplicateOptions::ask(nullptr), c.result);
    EXPECT_EQ(answerer.answered(), c.shown ? 1 : 0);
    if (c.shown) {
      EXPECT_EQ(initial_copy, c.stored_copy);
      EXPECT_FALSE(initial_dont_ask);
    }
    EXPECT_EQ(prefs->duplicate_with_annotations, c.stored_copy_after);
    EXPECT_EQ(prefs->duplicate_show_options, c.show_options_after);
    // Stored in the preferences object; the settings store follows with its next save.
    EXPECT_EQ(prefs->saves, saves);
  }
}

TEST_F(DuplicateDialogs, DontAskAgainSkipsTheNextOptionsDialog) {
  prefs->duplicate_show_options = true;
  ModalAnswerer answerer;
  answerer.then([](QWidget* d) {
    click_box(child<QCheckBox>(d, "checkBox_dontShowAgain"));
    QTest::mouseClick(child<QDialogButtonBox>(d, "buttonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  answerer.then([](QWidget* d) { press_key(d, Qt::Key_Escape); });  // a second dialog would be a fault
  EXPECT_EQ(DialogDuplicateOptions::ask(nullptr), std::optional<bool>(true));
  EXPECT_EQ(DialogDuplicateOptions::ask(nullptr), std::optional<bool>(true));
  EXPECT_EQ(answerer.answered(), 1);
}

TEST_F(DuplicateDialogs, TheOptionsDialogShowsItsTexts) {
  DialogDuplicateOptions dialog(nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Duplicate images");
  EXPECT_EQ(child<QGroupBox>(&dialog, "groupBox_options")->title(), "Duplicate options");
  EXPECT_EQ(child<QCheckBox>(&dialog, "checkBox_copyAnnotations")->text(), "Copy annotations");
  EXPECT_EQ(child<QCheckBox>(&dialog, "checkBox_dontShowAgain")->text(), "Don't ask again");
}

// --- The progress dialog ---

TEST_F(DuplicateDialogs, BeforeTheFirstReportTheDialogShowsNoneOfOne) {
  CopyGate gate;
  DialogDuplicateProcess dialog(site_and_other(), nullptr, nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Duplicate images");
  EXPECT_EQ(child<QLabel>(&dialog, "label_message")->text(), "Duplicating images (copied 0 of 1 images found).");
  EXPECT_EQ(child<QProgressBar>(&dialog, "progressBar")->maximum(), 100);
  EXPECT_EQ(child<QProgressBar>(&dialog, "progressBar")->value(), 24);
  auto* buttons = child<QDialogButtonBox>(&dialog, "buttonBox");
  EXPECT_TRUE(buttons->button(QDialogButtonBox::Cancel));
  EXPECT_EQ(buttons->buttons().size(), 1);
  ASSERT_TRUE(gate.wait_until_held());
  gate.release();
}

struct RunCase {
  const char* name;
  std::optional<bool> copy_annotations;  // none: no pointer given
  size_t elements;                       // in the copy of "Other"
};

// The whole run on the worker: the dialog closes itself and shows the final count.
TEST_F(DuplicateDialogs, ARunCopiesEverythingAndClosesItself) {
  const RunCase cases[] = {
      {"with annotations", true, 1},
      {"without annotations", false, 0},
      {"no choice given", std::nullopt, 1},
  };
  int round = 0;
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    add_element(root / "Other");
    const bool choice = c.copy_annotations.value_or(false);
    DialogDuplicateProcess dialog(site_and_other(), c.copy_annotations ? &choice : nullptr, nullptr);
    ModalAnswerer answerer;
    for (int i = 0; i < 3; ++i)
      answerer.then([](QWidget* w) {
        if (qobject_cast<QMessageBox*>(w)) {
          ADD_FAILURE() << "an error box: " << qobject_cast<QMessageBox*>(w)->text().toStdString();
          press_key(w, Qt::Key_Escape);
        }
      });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(child<QLabel>(&dialog, "label_message")->text(), "Duplicating images (copied 5 of 5 images found).");
    EXPECT_EQ(child<QProgressBar>(&dialog, "progressBar")->maximum(), 5);
    EXPECT_EQ(child<QProgressBar>(&dialog, "progressBar")->value(), 5);
    const std::string suffix = round == 0 ? "" : "-" + std::to_string(round + 1);
    const Path site_copy = root / ("Site-copy" + suffix);
    DataCache::get_instance().remove_subtree(root);
    EXPECT_EQ(names_in(site_copy),
              (std::vector<std::string>{"Wall_a", "Wall_b", "Wall_c", ProjectFolder::default_ifd_filename}));
    EXPECT_EQ(folder(site_copy)->get_title(), "Site-copy" + suffix);
    const Path other_copy = root / ("Other-copy" + suffix);
    EXPECT_EQ(bundle(other_copy)->get_title(), "Other-copy" + suffix);
    EXPECT_EQ(stored_elements(other_copy), c.elements);
    ++round;
  }
}

struct CancelCase {
  const char* name;
  int input;  // 0 the Cancel button, 1 Escape, 2 the window's close button
};

// Any of the three inputs while an entry is being copied cancels: the dialog
// stays until that entry is finished, and nothing after it is copied.
TEST_F(DuplicateDialogs, CancelEscapeAndTheCloseButtonLetTheCurrentEntryFinishAndStopTheRest) {
  const CancelCase cases[] = {{"Cancel", 0}, {"Escape", 1}, {"close button", 2}};
  int round = 0;
  for (const CancelCase& c : cases) {
    SCOPED_TRACE(c.name);
    CopyGate gate;
    DialogDuplicateProcess dialog(site_and_other(), nullptr, nullptr);
    ModalAnswerer answerer;
    bool open_after_input = false;
    answerer.then([&](QWidget* d) {
      ASSERT_TRUE(gate.wait_until_held());
      if (c.input == 0)
        QTest::mouseClick(child<QDialogButtonBox>(d, "buttonBox")->button(QDialogButtonBox::Cancel), Qt::LeftButton);
      if (c.input == 1) press_key(d, Qt::Key_Escape);
      if (c.input == 2) d->close();
      QApplication::processEvents();
      open_after_input = d->isVisible();
      gate.release();
    });
    dialog.exec();
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_TRUE(open_after_input);
    // The folder being copied when the input came is whole without its content; the image after it is not copied.
    const std::string suffix = round == 0 ? "" : "-" + std::to_string(round + 1);
    EXPECT_EQ(names_in(root / ("Site-copy" + suffix)), std::vector<std::string>{ProjectFolder::default_ifd_filename});
    EXPECT_FALSE(fs_exists(root / ("Other-copy" + suffix)));
    ++round;
  }
}

// A copy that fails shows one error box; the run stops and the dialog closes.
TEST_F(DuplicateDialogs, AFailingCopyShowsOneErrorAndEndsTheRun) {
  auto lost = bundle(root / "Other");
  ASSERT_TRUE(delete_directory_recursive(root / "Other", true).ok());
  make_bundle(root / "Kept", "Kept");
  DialogDuplicateProcess dialog({lost, bundle(root / "Kept")}, nullptr, nullptr);
  ModalAnswerer answerer;
  int boxes = 0;
  for (int i = 0; i < 3; ++i)
    answerer.then([&boxes](QWidget* w) {
      if (!qobject_cast<QMessageBox*>(w)) return;  // the progress dialog closes itself
      ++boxes;
      press_key(w, Qt::Key_Escape);
    });
  dialog.exec();
  EXPECT_EQ(boxes, 1);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(fs_exists(root / "Kept-copy"));
  EXPECT_FALSE(fs_exists(root / "Other-copy"));
}

// Destroyed while its worker copies: the dialog waits for the worker, and
// what the worker posted is dropped.
TEST_F(DuplicateDialogs, DestroyedDuringTheRunItWaitsForItsWorkerAndDropsWhatItPosted) {
  CopyGate gate;
  auto dialog = std::make_unique<DialogDuplicateProcess>(site_and_other(), nullptr, nullptr);
  ASSERT_TRUE(gate.wait_until_held());
  std::thread releaser([&gate] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    gate.release();
  });
  dialog.reset();
  releaser.join();
  // The run ended with the dialog: the folder being copied is published, nothing after it.
  EXPECT_EQ(names_in(root / "Site-copy"), std::vector<std::string>{ProjectFolder::default_ifd_filename});
  EXPECT_FALSE(fs_exists(root / "Other-copy"));
  // Posted progress and close find no dialog.
  QApplication::processEvents();
  QApplication::processEvents();
}

}  // namespace DialogDuplicateTest
