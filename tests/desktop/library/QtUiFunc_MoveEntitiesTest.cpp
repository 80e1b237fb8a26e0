#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <QDialogButtonBox>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "LibraryFixture.h"
#include "base/files/FileIO.h"
#include "base/files/SysCalls.h"
#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/Breadcrumbs.h"
#include "desktop/library/DialogAdaptPermissionsDuringMove.h"
#include "desktop/library/DialogTargetFolder.h"
#include "desktop/library/FileBrowserModel.h"
#include "desktop/library/QtUiFunc_MoveEntities.h"
#include "library/storage/UnreadableBundle.h"
#include "desktop/support/ModalAnswerer.h"
#include "library/prefs/AdaptAccessMode.h"
#include "library/prefs/CompanyAction.h"
#include "library/prefs/CorePrefs_Company.h"
#include "library/storage/AccessRights.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/FolderTree.h"
#include "support/TestTime.h"

namespace QtUiFunc_MoveEntitiesTest {

using Entities = std::vector<std::shared_ptr<DataEntity>>;
using Entry = AccessRights::Entry;

}  // namespace QtUiFunc_MoveEntitiesTest

// Found by the test macros for access list entries (AccessRights lives in the global namespace).
static void PrintTo(const AccessRights::Entry& entry, std::ostream* out) {
  *out << entry.user << (entry.may_read ? " r" : " -") << (entry.may_write ? "w" : "-");
}

namespace QtUiFunc_MoveEntitiesTest {

// What the user does in the target folder dialog, one step at a time.
struct Step {
  enum Kind { Click, DoubleClick, Crumb, Ok, Cancel, Escape, Close, Remove, RemoveAndRelist } kind;
  std::string row;  // the row's title (Click, DoubleClick), or the folder removed below root (Remove...)
  int crumb = 0;    // the breadcrumb link (Crumb)
};
using Steps = std::vector<Step>;

Step click(const std::string& row) { return {Step::Click, row, 0}; }
Step double_click(const std::string& row) { return {Step::DoubleClick, row, 0}; }
Step crumb(int link) { return {Step::Crumb, {}, link}; }
Step remove(const std::string& below_root) { return {Step::Remove, below_root, 0}; }
Step remove_and_relist(const std::string& below_root) { return {Step::RemoveAndRelist, below_root, 0}; }
const Step ok{Step::Ok, {}, 0};
const Step cancel{Step::Cancel, {}, 0};
const Step escape{Step::Escape, {}, 0};
const Step close_window{Step::Close, {}, 0};

const AccessRights kSourceRights({{"u1", true, true}, {"u2", true, false}});
const AccessRights kTargetRights({{"u2", true, true}, {"u3", true, false}});
// kTargetRights in another order: equal as a multiset.
const AccessRights kTargetRightsReordered({{"u3", true, false}, {"u2", true, true}});
// kSourceRights with kTargetRights added: u2's read-only becomes read-write.
const AccessRights kMergedRights({{"u1", true, true}, {"u2", true, true}, {"u3", true, false}});

std::vector<Entry> entries_of(const AccessRights& rights) { return rights.entries; }

// The tree every case starts from:
//   Src (kSourceRights): img1, img2, F (kSourceRights: FSub (kSourceRights), fimg), G (kSourceRights), Equal
//   (kTargetRightsReordered)
//   Dst (kTargetRights): Inner, Other
class MoveEntities : public LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    prefs->company_prefs().adapt_access_when_moving_in_folder = AdaptAccessMode::Ask;
    make_folder(root / "Src", "Src");
    make_bundle(root / "Src" / "img1", "Img1");
    make_bundle(root / "Src" / "img2", "Img2");
    make_folder(root / "Src" / "F", "F");
    make_folder(root / "Src" / "F" / "FSub", "FSub");
    make_bundle(root / "Src" / "F" / "fimg", "Fimg");
    make_folder(root / "Src" / "G", "G");
    make_folder(root / "Src" / "Equal", "Equal");
    make_folder(root / "Dst", "Dst");
    make_folder(root / "Dst" / "Inner", "Inner");
    make_folder(root / "Dst" / "Other", "Other");
    for (const char* path : {"Src", "Src/F", "Src/F/FSub", "Src/G"}) folder(root / path)->set_access_rights(kSourceRights);
    folder(root / "Src" / "Equal")->set_access_rights(kTargetRightsReordered);
    folder(root / "Dst")->set_access_rights(kTargetRights);
  }
  void TearDown() override {
    prefs->company_prefs().clear_permissions(CompanyAction::DeleteAnything);
    LibraryFixture::TearDown();
  }

  // A new library with the starting tree, for the next case of a table.
  void reset() {
    TearDown();
    std::filesystem::remove_all(root.to_string());
    SetUp();
  }
  std::shared_ptr<DataEntity> entity(const std::string& below_root) {
    const Path path = root / below_root;
    if (fs_exists(path / "project.ifd")) return folder(path);
    return bundle(path);
  }
  Entities entities(const std::vector<std::string>& below_root) {
    Entities list;
    for (const std::string& path : below_root) list.push_back(entity(path));
    return list;
  }
  // The list stored on disk, read past the entity cache.
  std::vector<Entry> stored_rights(const std::string& below_root) {
    DataCache::get_instance().remove_subtree(Path());
    auto opened = ProjectFolder::open(root / below_root, false);
    EXPECT_TRUE(opened.ok()) << below_root;
    return opened.ok() ? opened.value()->get_access_rights().entries : std::vector<Entry>{};
  }

  static QListView* list_of(QWidget* dialog) { return dialog->findChild<QListView*>("listView"); }
  static Breadcrumbs* crumbs_of(QWidget* dialog) { return dialog->findChild<Breadcrumbs*>("breadcrumbs"); }
  static QStringList rows_of(QWidget* dialog) {
    QStringList rows;
    QAbstractItemModel* model = list_of(dialog)->model();
    for (int r = 0; r < model->rowCount(); ++r) rows << model->index(r, 0).data().toString();
    return rows;
  }
  static QRect row_rect(QWidget* dialog, const std::string& title) {
    const int row = rows_of(dialog).indexOf(QString::fromStdString(title));
    EXPECT_GE(row, 0) << title;
    QListView* list = list_of(dialog);
    return list->visualRect(list->model()->index(row, 0));
  }
  // Runs steps in the target dialog as the user does them.
  void run_steps(QWidget* dialog, const Steps& steps) {
    QListView* list = list_of(dialog);
    for (const Step& step : steps) {
      switch (step.kind) {
        case Step::Click:
          QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row_rect(dialog, step.row).center());
          break;
        case Step::DoubleClick: {
          // As the mouse sends it: a click, then the second press as a double-click.
          const QPoint at = row_rect(dialog, step.row).center();
          QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
          QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
          QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
          break;
        }
        case Step::Crumb:
          emit crumbs_of(dialog)->linkActivated(QString::number(step.crumb));
          break;
        case Step::Ok:
          QTest::mouseClick(dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok),
                            Qt::LeftButton);
          break;
        case Step::Cancel:
          QTest::mouseClick(dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel),
                            Qt::LeftButton);
          break;
        case Step::Escape:
          press_key(dialog, Qt::Key_Escape);
          break;
        case Step::Close:
          dialog->close();
          break;
        case Step::Remove:
          // The folder goes while the dialog is open (moved away by sync, say).
          std::filesystem::remove_all((root / step.row).to_string());
          DataCache::get_instance().remove_subtree(Path());
          break;
        case Step::RemoveAndRelist: {
          // The folder goes while the dialog is open and the list is read again.
          std::filesystem::remove_all((root / step.row).to_string());
          auto* model = qobject_cast<FileBrowserModel*>(list->model());
          ASSERT_TRUE(model);
          model->content.reload();
          model->entries.rebuild();
          model->begin_reset();
          model->end_reset();
          break;
        }
      }
    }
  }

  // Answers up to count modal widgets: the target dialog by steps, the
  // permission question by permission_choice (a radio button's object name,
  // then OK; empty: Escape), message boxes with Escape, each recorded.
  void answer(ModalAnswerer& answerer, const Steps& steps, const std::string& permission_choice = {},
              int count = 6) {
    for (int i = 0; i < count; ++i)
      answerer.then([this, steps, permission_choice](QWidget* widget) {
        if (qobject_cast<DialogTargetFolder*>(widget)) {
          seen.push_back("target");
          target_rows = rows_of(widget);
          run_steps(widget, steps);
          if (widget->isVisible()) {
            ADD_FAILURE() << "the steps left the target dialog open";
            press_key(widget, Qt::Key_Escape);
          }
          return;
        }
        if (qobject_cast<DialogAdaptPermissionsDuringMove*>(widget)) {
          seen.push_back("permissions");
          if (permission_choice.empty()) return press_key(widget, Qt::Key_Escape);
          QTest::mouseClick(widget->findChild<QRadioButton*>(QString::fromStdString(permission_choice)),
                            Qt::LeftButton);
          QTest::mouseClick(widget->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok),
                            Qt::LeftButton);
          return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(widget)) {
          seen.push_back("box");
          boxes.push_back({box->text(), box->icon()});
          return press_key(box, Qt::Key_Escape);
        }
        ADD_FAILURE() << "unexpected " << widget->metaObject()->className();
        press_key(widget, Qt::Key_Escape);
      });
  }

  struct Box {
    QString text;
    QMessageBox::Icon icon;
  };
  std::vector<std::string> seen;  // "target", "permissions", "box", in order
  std::vector<Box> boxes;
  QStringList target_rows;
};

// The dialog as built: its texts, the folders of the start folder
// below the parent link (images not listed), and the breadcrumbs.
TEST_F(MoveEntities, TheTargetDialogListsTheFoldersOfTheStartFolder) {
  DialogTargetFolder dialog(nullptr, folder(root / "Src"));
  EXPECT_EQ(dialog.windowTitle(), "Move into folder");
  EXPECT_EQ(dialog.findChild<QLabel*>("label_descr")->text(), "Select the destination folder:");
  EXPECT_EQ(list_of(&dialog)->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_EQ(list_of(&dialog)->resizeMode(), QListView::Adjust);
  EXPECT_EQ(rows_of(&dialog), QStringList({"..", "Equal", "F", "G"}));
  ASSERT_EQ(crumbs_of(&dialog)->items().size(), 2u);
  EXPECT_EQ(crumbs_of(&dialog)->items()[1].path, root / "Src");
  EXPECT_EQ(dialog.get_selected_folder()->get_path(), root / "Src");
}

// What get_selected_folder gives after the user's steps in a dialog that
// starts in Src; an empty path stands for no folder.
TEST_F(MoveEntities, TheChosenFolderIsTheRowClickedLastSinceTheFolderShownChanged) {
  struct Case {
    const char* name;
    Steps steps;
    std::string chosen;  // below root; "-" for no folder
    std::string shown;   // the last breadcrumb's folder, below root
  };
  const std::vector<Case> cases = {
      {"nothing clicked", {}, "Src", "Src"},
      {"a folder clicked", {click("F")}, "Src/F", "Src"},
      {"the last click counts", {click("F"), click("G")}, "Src/G", "Src"},
      {"the parent link", {click("F"), click("..")}, "", "Src"},
      {"a double-click opens and forgets the click", {click("G"), double_click("F")}, "Src/F", "Src/F"},
      {"a click inside the opened folder", {double_click("F"), click("FSub")}, "Src/F/FSub", "Src/F"},
      {"the parent link opened", {double_click("..")}, "", ""},
      {"a breadcrumb opens its folder", {double_click("F"), click("FSub"), crumb(1)}, "Src", "Src"},
      {"the root breadcrumb", {crumb(0)}, "", ""},
      {"the last breadcrumb is the folder shown", {double_click("F"), click("FSub"), crumb(2)}, "Src/F/FSub", "Src/F"},
      {"a link that is no breadcrumb", {click("G"), crumb(7)}, "Src/G", "Src"},
      {"the clicked row is no longer listed", {click("G"), remove_and_relist("Src/G")}, "-", "Src"},
      // A breadcrumb whose folder went away since the links were made opens
      // nothing: the folder shown and the clicked row stay.
      {"a breadcrumb that does not open",
       {double_click("F"), click("FSub"), remove("Src"), crumb(1)},
       "Src/F/FSub",
       "Src/F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    DialogTargetFolder dialog(nullptr, folder(root / "Src"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, scaled_ms(20000)));
    run_steps(&dialog, c.steps);
    std::shared_ptr<ProjectFolder> chosen = dialog.get_selected_folder();
    if (c.chosen == "-") {
      EXPECT_FALSE(chosen);
    } else {
      ASSERT_TRUE(chosen);
      EXPECT_EQ(chosen->get_path(), root / c.chosen);
    }
    EXPECT_EQ(crumbs_of(&dialog)->items().back().path, root / c.shown);
  }
}

// The move's road from the selection to the disk, with the dialogs it
// opened: refusals before anything moves, cancelling, and the destinations.
TEST_F(MoveEntities, TheMoveRefusesCancelsOrMovesIntoTheChosenFolder) {
  const QString policy = "Your company policy does not allow to delete items at this place.";
  struct Case {
    const char* name;
    std::vector<std::string> selection;  // below root, in Src
    Steps steps;
    bool forbid_source;  // the policy forbids deleting in Src
    std::vector<std::string> seen;
    std::vector<QString> boxes;
    std::string moved_to;  // below root; empty: nothing moves
  };
  const std::vector<Case> cases = {
      {"the policy refuses before the dialog", {"Src/img1"}, {}, true, {"box"}, {policy}, ""},
      {"cancelled", {"Src/img1"}, {click("G"), cancel}, false, {"target"}, {}, ""},
      {"Escape", {"Src/img1"}, {click("G"), escape}, false, {"target"}, {}, ""},
      {"the close button", {"Src/img1"}, {click("G"), close_window}, false, {"target"}, {}, ""},
      // Equal's list differs from Src's, but what stays is not asked about.
      {"OK in the folder they are in", {"Src/img1", "Src/Equal"}, {ok}, false, {"target"}, {}, ""},
      {"into a clicked folder", {"Src/img1", "Src/img2"}, {click("G"), ok}, false, {"target"}, {}, "Src/G"},
      {"a folder into its own subfolder, after an image",
       {"Src/img1", "Src/F"},
       {double_click("F"), click("FSub"), ok},
       false,
       {"target", "box"},
       {"Cannot move folder 'F' into itself."},
       ""},
      {"a folder into itself", {"Src/G", "Src/F"}, {click("F"), ok}, false, {"target", "box"},
       {"Cannot move folder 'F' into itself."}, ""},
      {"the clicked row is gone", {"Src/img1"}, {click("G"), remove_and_relist("Src/G"), ok}, false, {"target"}, {},
       ""},
      // The root's list differs from F's, but the root is never asked about.
      {"into the library root", {"Src/F", "Src/img1"}, {crumb(0), ok}, false, {"target"}, {}, "."},
      {"into the parent link", {"Src/img1"}, {click(".."), ok}, false, {"target"}, {}, "."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    if (c.forbid_source) prefs->company_prefs().add_permission(CompanyAction::DeleteAnything, false, "Src");
    seen.clear();
    boxes.clear();
    ModalAnswerer answerer;
    answer(answerer, c.steps);
    QtUiFunc_MoveEntities(nullptr, entities(c.selection), folder(root / "Src"));
    EXPECT_EQ(seen, c.seen);
    ASSERT_EQ(boxes.size(), c.boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(boxes[i].text, c.boxes[i]);
    if (!boxes.empty()) {
      EXPECT_EQ(boxes[0].icon, c.forbid_source ? QMessageBox::Warning : QMessageBox::Critical);
    }
    for (const std::string& path : c.selection) {
      const std::string name = Path(path).get_last_part();
      const Path target = c.moved_to == "." ? root : root / c.moved_to;
      if (c.moved_to.empty()) {
        EXPECT_TRUE(fs_exists(root / path)) << path;
      } else {
        EXPECT_FALSE(fs_exists(root / path)) << path;
        EXPECT_TRUE(fs_exists(target / name)) << path;
      }
    }
    // Nothing was adapted on the way.
    EXPECT_EQ(stored_rights(fs_exists(root / "F") ? "F" : "Src/F"), entries_of(kSourceRights));
    EXPECT_EQ(stored_rights("Src/Equal"), entries_of(kTargetRightsReordered));
  }
}

// An image that cannot be read moves with an image as they would, its
// unreadable annotation untouched; onto a name taken in the destination it
// takes a free numbered one, and where the policy keeps entries the move is
// refused before the dialog.
TEST_F(MoveEntities, AnImageThatCannotBeReadMovesAsItIs) {
  struct Case {
    const char* name;
    bool name_taken;     // the destination holds a "broken" already
    bool forbid_source;  // the policy forbids deleting in Src
    std::vector<std::string> seen;
    std::string moved_to;  // below root; empty: it stays
  };
  const Case cases[] = {
      {"into a folder", false, false, {"target"}, "Dst/broken"},
      {"onto a taken name", true, false, {"target"}, "Dst/broken-2"},
      {"the policy refuses before the dialog", false, true, {"box"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    fs_mkdir(root / "Src" / "broken");
    write_description(root / "Src" / "broken" / "annotation.vnm", "not an annotation", 0);
    const std::string unreadable = fs_read_text(root / "Src" / "broken" / "annotation.vnm");
    if (c.name_taken) make_bundle(root / "Dst" / "broken", "Broken");
    if (c.forbid_source) prefs->company_prefs().add_permission(CompanyAction::DeleteAnything, false, "Src");
    seen.clear();
    boxes.clear();
    ModalAnswerer answerer;
    answer(answerer, {crumb(0), double_click("Dst"), ok});
    QtUiFunc_MoveEntities(nullptr, {std::make_shared<UnreadableBundle>(root / "Src" / "broken"), entity("Src/img1")},
                          folder(root / "Src"));
    EXPECT_EQ(seen, c.seen);
    const Path at = c.moved_to.empty() ? root / "Src" / "broken" : root / c.moved_to;
    EXPECT_EQ(fs_read_text(at / "annotation.vnm"), unreadable);
    EXPECT_EQ(fs_exists(root / "Src" / "broken"), c.moved_to.empty());
    EXPECT_EQ(fs_exists(root / "Dst" / "img1"), !c.moved_to.empty());
    if (c.name_taken) EXPECT_EQ(bundle(root / "Dst" / "broken")->get_title(), "Broken");
  }
}

// The access lists after moving F (with FSub inside) and an image into
// Dst, per company preference and answer to the question.
TEST_F(MoveEntities, TheAccessListsFollowTheModeOfThePreferenceOrTheQuestion) {
  struct Case {
    const char* name;
    AdaptAccessMode mode;
    std::vector<std::string> selection;
    std::string choice;  // the question's radio button; empty: Escape
    bool asked;
    AccessRights after;  // of each moved folder and the folder inside F
  };
  const std::vector<Case> cases = {
      {"keep", AdaptAccessMode::Keep, {"Src/F", "Src/img1"}, "", false, kSourceRights},
      {"replace", AdaptAccessMode::Replace, {"Src/F", "Src/img1"}, "", false, kTargetRights},
      {"add", AdaptAccessMode::Add, {"Src/img1", "Src/F"}, "", false, kMergedRights},
      {"ask, replace", AdaptAccessMode::Ask, {"Src/F", "Src/img1"}, "radioButton_replace", true, kTargetRights},
      {"ask, add", AdaptAccessMode::Ask, {"Src/F"}, "radioButton_add", true, kMergedRights},
      {"ask, keep", AdaptAccessMode::Ask, {"Src/F"}, "radioButton_keep", true, kSourceRights},
      {"ask, Escape is replace", AdaptAccessMode::Ask, {"Src/F"}, "", true, kTargetRights},
      // Only folders are compared: images alone never ask.
      {"ask, only images", AdaptAccessMode::Ask, {"Src/img1", "Src/img2"}, "", false, {}},
      {"ask, the same entries in another order", AdaptAccessMode::Ask, {"Src/Equal", "Src/img1"}, "", false,
       kTargetRightsReordered},
      {"ask, a folder that differs after one that does not", AdaptAccessMode::Ask, {"Src/Equal", "Src/F"},
       "radioButton_add", true, kMergedRights},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (n++) reset();
    prefs->company_prefs().adapt_access_when_moving_in_folder = c.mode;
    seen.clear();
    ModalAnswerer answerer;
    answer(answerer, {crumb(0), double_click("Dst"), ok}, c.choice);
    QtUiFunc_MoveEntities(nullptr, entities(c.selection), folder(root / "Src"));
    std::vector<std::string> expected_seen = {"target"};
    if (c.asked) expected_seen.push_back("permissions");
    EXPECT_EQ(seen, expected_seen);
    for (const std::string& path : c.selection) {
      const std::string name = Path(path).get_last_part();
      ASSERT_TRUE(fs_exists(root / "Dst" / name)) << path;
      if (!fs_exists(root / "Dst" / name / "project.ifd")) continue;
      if (name == "Equal") {
        EXPECT_TRUE(AccessRights(stored_rights("Dst/Equal")).same_entries_as(kTargetRights));
        continue;
      }
      EXPECT_EQ(stored_rights("Dst/" + name), entries_of(c.after)) << path;
      if (name == "F") {
        EXPECT_EQ(stored_rights("Dst/F/FSub"), entries_of(c.after));
      }
    }
    // The destination's own list never changes; nor does a folder left behind.
    EXPECT_EQ(stored_rights("Dst"), entries_of(kTargetRights));
    EXPECT_EQ(stored_rights("Src/G"), entries_of(kSourceRights));
  }
}

// Of F and G, only G cannot be moved: the question comes once, before the
// moves; F moves and takes the destination's list; G's error is shown and
// G keeps its place and its own list.
TEST_F(MoveEntities, AnEntityThatDoesNotMoveKeepsItsAccessList) {
  struct Case {
    const char* name;
    AdaptAccessMode mode;
    std::string choice;
    AccessRights moved;
  };
  const std::vector<Case> cases = {
      {"ask, replace", AdaptAccessMode::Ask, "radioButton_replace", kTargetRights},
      {"add from the preference", AdaptAccessMode::Add, "", kMergedRights},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (n++) reset();
    prefs->company_prefs().adapt_access_when_moving_in_folder = c.mode;
    const std::string stuck = (root / "Src" / "G").to_string();
    SysCalls failing = SysCalls::real();
    const auto real_rename = failing.rename;
    failing.rename = [stuck, real_rename](const char* from, const char* to) {
      if (stuck == from) {
        errno = EACCES;
        return -1;
      }
      return real_rename(from, to);
    };
    SysCalls::Scoped installed(failing);
    seen.clear();
    boxes.clear();
    ModalAnswerer answerer;
    answer(answerer, {crumb(0), double_click("Dst"), ok}, c.choice);
    QtUiFunc_MoveEntities(nullptr, entities({"Src/F", "Src/G"}), folder(root / "Src"));
    std::vector<std::string> expected_seen = {"target"};
    if (c.mode == AdaptAccessMode::Ask) expected_seen.push_back("permissions");
    expected_seen.push_back("box");
    EXPECT_EQ(seen, expected_seen);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(boxes[0].text.contains(QString::fromStdString((root / "Src" / "G").to_string()))) << boxes[0].text.toStdString();
    EXPECT_TRUE(fs_exists(root / "Dst" / "F"));
    EXPECT_EQ(stored_rights("Dst/F"), entries_of(c.moved));
    EXPECT_EQ(stored_rights("Dst/F/FSub"), entries_of(c.moved));
    EXPECT_TRUE(fs_exists(root / "Src" / "G"));
    EXPECT_FALSE(fs_exists(root / "Dst" / "G"));
    EXPECT_EQ(stored_rights("Src/G"), entries_of(kSourceRights));
  }
}

// F's content cannot be listed once it has moved: F takes the
// destination's list, FSub inside keeps its own, and G still moves and
// takes the list too, without a message.
TEST_F(MoveEntities, AFolderWhoseContentDoesNotListKeepsTheListsBelowIt) {
  prefs->company_prefs().adapt_access_when_moving_in_folder = AdaptAccessMode::Replace;
  int refused = 0;
  {
    const std::string unreadable = (root / "Dst" / "F").to_string();
    SysCalls failing = SysCalls::real();
    const auto real_opendir = failing.opendir;
    failing.opendir = [unreadable, real_opendir, &refused](const char* path) -> DIR* {
      if (unreadable == path) {
        ++refused;
        errno = EACCES;
        return nullptr;
      }
      return real_opendir(path);
    };
    SysCalls::Scoped installed(failing);
    ModalAnswerer answerer;
    answer(answerer, {crumb(0), double_click("Dst"), ok});
    QtUiFunc_MoveEntities(nullptr, entities({"Src/F", "Src/G"}), folder(root / "Src"));
  }
  EXPECT_GT(refused, 0);
  EXPECT_EQ(seen, std::vector<std::string>({"target"}));
  EXPECT_EQ(stored_rights("Dst/F"), entries_of(kTargetRights));
  EXPECT_EQ(stored_rights("Dst/F/FSub"), entries_of(kSourceRights));
  EXPECT_EQ(stored_rights("Dst/G"), entries_of(kTargetRights));
}

// The question as built, and the choice each radio button gives; the
// dialog's result does not matter.
TEST_F(MoveEntities, TheQuestionOffersReplaceAddAndKeep) {
  DialogAdaptPermissionsDuringMove dialog(nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Adapt permissions");
  EXPECT_EQ(dialog.findChild<QLabel*>("label_message")->text(),
            "The permissions of the files differ from the target folder's permissions. Should the permissions of the "
            "files be adapted?");
  EXPECT_TRUE(dialog.findChild<QLabel*>("label_message")->wordWrap());
  EXPECT_EQ(dialog.findChild<QDialogButtonBox*>("buttonBox")->standardButtons(), QDialogButtonBox::Ok);
  struct Case {
    const char* button;
    const char* text;
    int choice;
  };
  const Case cases[] = {
      {"radioButton_keep", "Keep original permissions", 0},
      {"radioButton_add", "Add folder permissions to original permissions", 2},
      {"radioButton_replace", "Replace original permissions with folder permissions", 1},
  };
  EXPECT_TRUE(dialog.findChild<QRadioButton*>("radioButton_replace")->isChecked());
  EXPECT_EQ(dialog.get_choice(), 1);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, scaled_ms(20000)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    auto* radio = dialog.findChild<QRadioButton*>(c.button);
    ASSERT_TRUE(radio);
    EXPECT_EQ(radio->text(), c.text);
    QTest::mouseClick(radio, Qt::LeftButton);
    EXPECT_EQ(dialog.get_choice(), c.choice);
  }
}

}  // namespace QtUiFunc_MoveEntitiesTest
