// The paste dialog through the real element clipboard: a measure copied
// from one image pasted into open images (photo, blank canvas) and into
// library images that are closed, open in an editor, locked by another
// thread, gone or unreadable; the options it offers per target and the
// preferences it writes.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QtTest/QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/locks/DataLocker.h"
#include "base/locks/VNError_CannotLockPath.h"
#include "desktop/dialogs/ClipboardPasteDialog.h"
#include "desktop/editor/ImageEditingContext.h"
#include "desktop/support/ShellFixture.h"
#include "editcore/clipboard/Clipboard_CXX.h"
#include "editcore/document/VNMFile.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/operations/LibraryBundleOperations.h"
#include "library/storage/DataBundle.h"

namespace ClipboardPasteDialogTest {

// ShellFixture supplies the contexts, the library, the preferences and the list of shown errors;
// this class adds a clipboard that already holds one measure.
class PasteDialog : public ::testing::Test, public ShellFixture {
 protected:
  // The measure runs from (10, 10) to (30, 20). These numbers return in the checks below: an
  // uncentred paste keeps them, and a centred one keeps the width of 20.
  void SetUp() override {
    LibraryBundleOperations::install();
    Clipboard::set_instance(&clipboard);
    source = make_context("source");
    const auto core = source->get_editing_context()->get_editcore();
    auto measure = std::make_shared<GMeasure>();
    core->add_element(measure);
    measure->set_point(0, GPoint(10, 10));
    measure->set_point(1, GPoint(30, 20));
    clipboard.copy_from_editcore(core, measure->get_id());
    ASSERT_EQ(clipboard.content_state(), Clipboard::Content_Element);
  }
  // The global instance points at a member of this fixture, so it is unset before that member is
  // destroyed.
  void TearDown() override {
    clipboard.clear();
    Clipboard::set_instance(nullptr);
    AnnotationBundle::install_operations(nullptr, nullptr);
  }

  // A library bundle on a blank canvas.
  std::shared_ptr<DataBundle> canvas_bundle(const std::string& name) {
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::at_path;
    logic.target_path = (library_root() / name).to_string();
    auto made = logic.create_canvas(name);
    // A failed creation gives null, which the test on closed canvases catches before it uses the
    // bundle.
    return made.ok() ? made.value() : nullptr;
  }
  std::shared_ptr<ImageEditingContext> open_bundle(const std::shared_ptr<DataBundle>& bundle) {
    auto context = std::make_shared<ImageEditingContext>();
    // open_data_bundle() returns an error object, so null means success.
    EXPECT_EQ(context->open_data_bundle(bundle), nullptr);
    return context;
  }
  // The settings file as written, "" when there is none.
  static std::string settings_text() {
    std::ifstream in(QSettings().fileName().toStdString());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The elements stored in the bundle's annotation file, read afresh.
  static size_t stored_elements(DataBundle& bundle) {
    // A returned error or a missing annotation counts as no elements.
    if (bundle.read_vnm_file() || !bundle.get_vnm_file()) return 0;
    const nlohmann::json& doc = bundle.get_vnm_file()->document();
    return doc.contains("elements") ? doc["elements"].size() : 0;
  }

  Clipboard_CXX clipboard;
  std::shared_ptr<ImageEditingContext> source;
};

// The first two are pasted into through an open editing core, the others through their bundle.
// That includes OpenInEditor, whose bundle is in use by an editor at the same time.
enum Target { OpenPhoto, OpenCanvas, ClosedPhoto, ClosedCanvas, OpenInEditor, LockedByThread, Vanished, Unreadable };
enum Close { Ok, Cancel };

struct Case {
  const char* what;
  Target target;
  bool pref_copy, pref_center;      // the stored defaults before
  bool click_copy, click_center;    // boxes the user clicks
  Close close;
  // Whether the centring box can be used; a blank canvas and a vanished folder do not offer it.
  bool center_enabled;
  bool pasted;                      // one element more in the target
  // Compared only for targets pasted into through a core. For closed bundles only the number of
  // elements is checked, so "closed photo" has false here although centring is ticked.
  bool centred;                     // the pasted measure sits on the picture's centre
  int errors;                       // errors shown
  // Both values are written as soon as one was changed and confirmed. Null covers Cancel as well
  // as an OK that leaves the boxes as they were.
  const char* saved;                // the settings' "copy,center" after, null when nothing was saved
};

TEST_F(PasteDialog, OptionsPerTargetAndWhatIsStored) {
  // In "canvas, centring clicked" the centring box is disabled, so the click on it does nothing.
  // Ticking the copy box causes a save, and the stored centring default stays true: "true,true".
  const Case cases[] = {
      {"photo, defaults", OpenPhoto, false, false, false, false, Ok, true, true, false, 0, nullptr},
      {"photo, centred by the stored default", OpenPhoto, false, true, false, false, Ok, true, true, true, 0, nullptr},
      {"photo, centring ticked", OpenPhoto, false, false, false, true, Ok, true, true, true, 0, "false,true"},
      {"photo, copy ticked", OpenPhoto, false, false, true, false, Ok, true, true, false, 0, "true,false"},
      {"photo, both unticked", OpenPhoto, true, true, true, true, Ok, true, true, false, 0, "false,false"},
      {"photo, Cancel", OpenPhoto, false, false, true, true, Cancel, true, false, false, 0, nullptr},
      // A blank canvas offers no centring and leaves its stored default alone.
      {"canvas, centring stored", OpenCanvas, false, true, false, false, Ok, false, true, false, 0, nullptr},
      {"canvas, centring clicked", OpenCanvas, false, true, true, true, Ok, false, true, false, 0, "true,true"},
      {"closed photo", ClosedPhoto, false, false, false, true, Ok, true, true, false, 0, "false,true"},
      {"closed canvas", ClosedCanvas, false, false, false, false, Ok, false, true, false, 0, nullptr},
      {"closed, Cancel", ClosedPhoto, false, false, false, false, Cancel, true, false, false, 0, nullptr},
      // The editor would overwrite a paste with its next save.
      {"open in an editor", OpenInEditor, false, false, false, false, Ok, true, false, false, 1, nullptr},
      {"locked by another thread", LockedByThread, false, false, false, false, Ok, true, false, false, 1, nullptr},
      {"folder gone", Vanished, false, false, false, false, Ok, false, false, false, 1, nullptr},
      // Centring follows the annotation as last read; the paste reads it again.
      {"annotation unreadable", Unreadable, false, false, false, false, Ok, true, false, false, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    errors.clear();
    // Emptied for each row, so that a key found in the file afterwards was written by this row's
    // dialog.
    QSettings().clear();
    QSettings().sync();
    // Set in memory only; the settings file stays empty until the dialog saves.
    prefs->paste_copy_measurements = c.pref_copy;
    prefs->paste_center_in_image = c.pref_center;
    // The row's index makes the name unique, as all rows share one library.
    const std::string name = std::string("target-") + std::to_string(&c - cases);

    std::shared_ptr<ImageEditingContext> editor;  // an open target
    std::shared_ptr<DataBundle> bundle;           // a closed target (or one open elsewhere)
    std::shared_ptr<EditCore> core;
    switch (c.target) {
      case OpenPhoto: editor = make_context(name); break;
      case OpenCanvas: editor = open_bundle(canvas_bundle(name)); break;
      case ClosedPhoto:
      case LockedByThread:
      case Vanished:
      case Unreadable: bundle = library_bundle(name); break;
      case ClosedCanvas: bundle = canvas_bundle(name); break;
      case OpenInEditor:
        editor = make_context(name);
        bundle = std::dynamic_pointer_cast<DataBundle>(editor->get_editing_context()->get_editcore()->get_data_bundle());
        break;
    }
    // For OpenInEditor both editor and bundle are set, and core stays null so that the paste goes
    // through the bundle.
    if (editor && !bundle) core = editor->get_editing_context()->get_editcore();
    ASSERT_TRUE(core || bundle);
    const Path folder = bundle ? bundle->get_path() : Path();
    // For a closed target this also reads the annotation, so the "Unreadable" row has a good copy
    // in memory before its file is overwritten.
    size_t elements_before = core ? core->get_elements().size() : stored_elements(*bundle);
    if (core) {
      // The history's newest step is the state before the dialog.
      UndoOp start = core->get_undo_history().begin_step(false, "start", nullptr);
      // The step ends with this block, so it is already in the history when the snapshots are
      // counted below.
      start.set_changed(true);
    }
    const int steps_before = core ? core->get_undo_history().snapshot_count() : 0;

    // A lock held by a thread of its own for as long as the dialog runs.
    std::promise<void> taken, done;
    std::thread holder;
    if (c.target == LockedByThread) {
      holder = std::thread([&] {
        auto lock = DataLocker::get_instance().lock(folder, LockMode::Update, false, "lock:syncer");
        taken.set_value();
        done.get_future().wait();
      });
      // Waits until the other thread really holds the lock; otherwise the dialog could paste
      // first.
      taken.get_future().wait();
    }
    if (c.target == Vanished) std::filesystem::remove_all(folder.to_string());
    // The temporary stream closes at the end of the statement, so the broken text is on disk
    // before the dialog is constructed.
    if (c.target == Unreadable) std::ofstream((folder / DataBundle::kAnnotationFileName).to_string()) << "{ not json";

    {
      std::unique_ptr<ClipboardPasteDialog> dialog =
          core ? std::make_unique<ClipboardPasteDialog>(core, nullptr)
               : std::make_unique<ClipboardPasteDialog>(std::static_pointer_cast<AnnotationBundle>(bundle), nullptr);
      dialog->show();
      EXPECT_EQ(dialog->center_in_image_box()->isEnabled(), c.center_enabled);
      EXPECT_EQ(dialog->copy_measurements_box()->isChecked(), c.pref_copy);
      // A disabled box is shown unticked even when the stored default is true.
      EXPECT_EQ(dialog->center_in_image_box()->isChecked(), c.center_enabled && c.pref_center);
      if (c.click_copy) QTest::mouseClick(dialog->copy_measurements_box(), Qt::LeftButton);
      if (c.click_center) QTest::mouseClick(dialog->center_in_image_box(), Qt::LeftButton);
      dialog->button_box()->button(c.close == Ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
      // OK gives Accepted even if the paste is refused; the failure appears only in the errors.
      EXPECT_EQ(dialog->result(), c.close == Ok ? QDialog::Accepted : QDialog::Rejected);
    }
    // Joined before the ASSERTs below, since leaving the test with a joinable std::thread would
    // terminate the program.
    if (holder.joinable()) {
      done.set_value();
      holder.join();
    }

    EXPECT_EQ(static_cast<int>(errors.size()), c.errors);
    if (c.target == OpenInEditor || c.target == LockedByThread) {
      ASSERT_FALSE(errors.empty());
      const auto* refused = dynamic_cast<const VNError_CannotLockPath*>(errors.front().get());
      ASSERT_TRUE(refused);
      // The tag names the holder of the lock, which tells a refusal caused by the editor from one
      // caused by the thread.
      EXPECT_EQ(refused->get_blocking_tag(), c.target == OpenInEditor ? "lock:editor" : "lock:syncer");
    }
    if (core) {
      ASSERT_EQ(core->get_elements().size(), elements_before + (c.pasted ? 1 : 0));
      // A paste is exactly one step in the history, and a cancelled one adds none.
      EXPECT_EQ(core->get_undo_history().snapshot_count(), steps_before + (c.pasted ? 1 : 0));
      if (c.pasted) {
        const auto pasted = core->get_elements().back();
        GPoint a = pasted->get_point(0), b = pasted->get_point(1);
        if (c.centred) {
          const BoundingBox area = core->get_background()->get_image_area();
          EXPECT_DOUBLE_EQ((a.x + b.x) / 2, area.x + area.width / 2);
          EXPECT_DOUBLE_EQ((a.y + b.y) / 2, area.y + area.height / 2);
          // The distance between the points is unchanged, so centring moves the measure and does
          // not scale it.
          EXPECT_DOUBLE_EQ(b.x - a.x, 20);
        } else {
          EXPECT_EQ(a, GPoint(10, 10));
          EXPECT_EQ(b, GPoint(30, 20));
        }
        // One undo takes the whole paste back.
        core->undo();
        EXPECT_EQ(core->get_elements().size(), elements_before);
      }
    } else if (c.target != Vanished && c.target != Unreadable) {
      // A refused or cancelled paste must leave the file's count alone. A vanished or unreadable
      // annotation has no count to compare.
      EXPECT_EQ(stored_elements(*bundle), elements_before + (c.pasted ? 1 : 0));
    }
    if (c.target == OpenInEditor) {
      // The refused paste must not show up in the open editor either.
      EXPECT_EQ(editor->get_editing_context()->get_editcore()->get_elements().size(), 1u);
    }

    const std::string text = settings_text();
    if (c.saved) {
      const std::string expected(c.saved);
      // Splits at the comma: "false,true" gives copy "false" and center "true".
      const std::string copy = expected.substr(0, expected.find(','));
      const std::string center = expected.substr(expected.find(',') + 1);
      EXPECT_NE(text.find("default-clipboard-paste-option-copy-measurements=" + copy), std::string::npos) << text;
      EXPECT_NE(text.find("default-clipboard-paste-option-center-in-image=" + center), std::string::npos) << text;
      EXPECT_EQ(prefs->paste_copy_measurements, copy == "true");
      EXPECT_EQ(prefs->paste_center_in_image, center == "true");
    } else {
      // The common prefix of both keys, so neither of them may have been written.
      EXPECT_EQ(text.find("default-clipboard-paste-option"), std::string::npos) << text;
      EXPECT_EQ(prefs->paste_copy_measurements, c.pref_copy);
      EXPECT_EQ(prefs->paste_center_in_image, c.pref_center);
    }
  }
}

// The caption is both window title and heading, and the two boxes carry the English texts.
TEST_F(PasteDialog, FormAndTexts) {
  auto editor = make_context("texts");
  ClipboardPasteDialog dialog(editor->get_editing_context()->get_editcore(), nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Clipboard paste options");
  auto* title = dialog.findChild<QLabel*>("label_title");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text(), "Clipboard paste options");
  EXPECT_EQ(title->font().pointSize(), 18);
  EXPECT_EQ(dialog.copy_measurements_box()->text(), "Copy measurements");
  EXPECT_EQ(dialog.center_in_image_box()->text(), "Center on image");
  EXPECT_EQ(dialog.button_box()->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
}

// The paste into a closed bundle holds a lock only while it pastes.
TEST_F(PasteDialog, TheBundleIsFreeAgainAfterThePaste) {
  auto bundle = library_bundle("free");
  {
    ClipboardPasteDialog dialog(std::static_pointer_cast<AnnotationBundle>(bundle), nullptr);
    dialog.button_box()->button(QDialogButtonBox::Ok)->click();
  }
  // Opening an editor on the bundle needs it to be free, so a lock left over from the paste would
  // make open_bundle() fail.
  auto editor = open_bundle(bundle);
  EXPECT_TRUE(errors.empty());
}

}  // namespace ClipboardPasteDialogTest
