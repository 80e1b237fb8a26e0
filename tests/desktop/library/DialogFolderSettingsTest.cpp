// The folder settings dialog on real folders of a scratch library: its pads,
// users and OK steps, the records it sends, and the data scheme carried into
// the folder's images while another thread holds one of them open.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include <nlohmann/json.hpp>

#include "LibraryFixture.h"
#include "base/files/FileIO.h"
#include "base/files/SysCalls.h"
#include "base/locks/ChangeOperation.h"
#include "base/locks/DataLocker.h"
#include "base/locks/VNLock.h"
#include "desktop/library/DialogFolderSettings.h"
#include "desktop/library/FolderColorPad.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/StoredTemplates.h"
#include "editcore/document/EntityTemplate.h"
#include "editcore/document/VNMFile.h"
#include "library/operations/LibraryBundleOperations.h"
#include "library/prefs/CorePrefs_Company.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/IFDFile.h"
#include "library/storage/ImageLibrary.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/FolderTree.h"
#include "library/templates/TemplateKinds.h"
#include "library/templates/TemplateStore.h"

namespace dialog_folder_settings_test {

using nlohmann::json;
using Ids = std::vector<std::string>;

// One stored access entry as the description holds it.
json user(const std::string& id, bool read, bool write) {
  // nlohmann reads this list of string-led pairs as one object, so the result can be compared
  // directly with an entry parsed from the description.
  return {{"id", id}, {"may-read", read}, {"may-write", write}};
}

// Common ground for the dialog tests: a company list with four named users, a log of the change
// records sent by the library, and helpers that drive the widgets with real mouse and key events.
// Subclasses that override SetUp or TearDown have to call these, because the listener is attached
// and dropped here.
class FolderSettings : public LibraryFixture {
 protected:
  // The base runs first because prefs and the library used below come from it.
  void SetUp() override {
    LibraryFixture::SetUp();
    // The built-in roles stay in front and four people follow. Tests list u1 and u2 on the folder
    // and leave u3 and u4 free to be added.
    std::vector<CompanyUser> users = CorePrefs_Company::builtin_users();
    users.push_back({"u1", "Ann"});
    users.push_back({"u2", "Bo"});
    users.push_back({"u3", "Cara"});
    users.push_back({"u4", "Dan"});
    prefs->company_prefs().set_users(users);
    // The returned handle is kept in heard for the length of the test. The callback takes the
    // mutex, so a record may arrive from any thread while the test reads the log.
    heard = ImageLibrary::get_instance()->get_change_listeners().subscribe([this](ChangeOperation op) {
      std::lock_guard<std::mutex> hold(heard_mutex);
      records.push_back(op);
    });
  }
  void TearDown() override {
    // The handle goes before the base is torn down, since the callback captures this and writes
    // into members of the fixture.
    heard.reset();
    LibraryFixture::TearDown();
  }

  // Folder "site" below the root with the description's members in extra.
  std::shared_ptr<ProjectFolder> make_site(const json& extra = json::object(), const std::string& name = "site") {
    // These two members are the whole description unless extra adds more. A test that passes
    // nothing therefore starts with no colour, notes, users or templates.
    json j = {{"folder-name", "Site"}, {"id", "site-id"}};
    // update() replaces whole top-level members and does not merge nested ones, so extra has to
    // carry complete values such as the full "access-rights" object.
    j.update(extra);
    // The cached subtree is dropped together with the directory, so that the folder returned below
    // reflects the new description and not the state an earlier case left in memory.
    DataCache::get_instance().remove_subtree(root / name);
    std::filesystem::remove_all((root / name).to_string());
    fs_mkdir(root / name);
    write_description(root / name / "project.ifd", j.dump());
    return folder(root / name);
  }
  // The description as stored at path now, decoded and parsed here.
  static json stored(const Path& folder_path) {
    const std::string text = read_stored_text(folder_path / "project.ifd");
    // An empty read gives a null value instead of a parse exception. contains() is false on it, so
    // a check for an absent member has to be read together with the other checks of the case.
    return text.empty() ? json() : json::parse(text);
  }
  // Comparing raw bytes shows whether the description was rewritten at all, even when a rewrite
  // would hold the same members. A failed read gives an empty vector, just as an empty file does.
  static std::vector<uint8_t> bytes_of(const Path& path) {
    auto read = read_file(path);
    return read.ok() ? read.value() : std::vector<uint8_t>();
  }
  // Returns a copy made under the lock, so callers can loop over it while the listener goes on
  // appending.
  std::vector<ChangeOperation> heard_records() {
    std::lock_guard<std::mutex> hold(heard_mutex);
    return records;
  }
  int heard_count(int operation) {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const ChangeOperation& op : heard_records()) n += op.operation == operation;
    return n;
  }

  // Finds a widget by its object name. ASSERT macros cannot be used in a function that returns a
  // value, so a failed lookup is recorded with the name and null is returned to the caller.
  template <class W>
  static W* child(QWidget* dialog, const char* name) {
    W* w = dialog->findChild<W*>(name);
    EXPECT_TRUE(w) << name;
    return w;
  }
  static void press(QWidget* dialog, QDialogButtonBox::StandardButton which) {
    // The button is looked up by its standard role, so the helper does not depend on its caption
    // or its place in the box.
    QTest::mouseClick(child<QDialogButtonBox>(dialog, "buttonBox")->button(which), Qt::LeftButton);
  }
  static void click(QWidget* dialog, const char* button) {
    QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
  }
  static FolderColorPad* pad(QWidget* dialog, int index) {
    // The pads are named folderColorPad_0 upwards. The temporary byte array behind constData()
    // lives until the whole return expression is done, which covers the lookup.
    return child<FolderColorPad>(dialog, QString("folderColorPad_%1").arg(index).toUtf8().constData());
  }
  static void click_pad(QWidget* dialog, int index) { QTest::mouseClick(pad(dialog, index), Qt::LeftButton); }
  // Gives the selected indexes in ascending order. It is a list because no pad is selected for a
  // colour outside the palette, and because two selected at once would have to show up as a
  // failure.
  static std::vector<int> selected_pads(QWidget* dialog) {
    std::vector<int> out;
    for (int i = 0; i < folder_icon_color_count(); ++i)
      if (pad(dialog, i)->is_selected()) out.push_back(i);
    return out;
  }
  static QTableWidget* table(QWidget* dialog) { return child<QTableWidget>(dialog, "tableWidget_accessList"); }
  static QStringList rows(QWidget* dialog) {
    QStringList out;
    for (int r = 0; r < table(dialog)->rowCount(); ++r) out << table(dialog)->item(r, 0)->text();
    return out;
  }
  static void click_row(QWidget* dialog, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTableWidget* t = table(dialog);
    // Item rectangles are in viewport coordinates, so the click goes to the viewport and not to
    // the table. With ControlModifier the row joins the current selection instead of replacing it.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, modifiers, t->visualItemRect(t->item(row, 0)).center());
  }
  static void type(QWidget* field, const QString& text) {
    // Key clicks insert at the cursor, so the old content is cleared first and the typed text
    // replaces it. Both kinds of field are handled here, and a cast that does not fit yields null
    // and is skipped.
    if (auto* line = qobject_cast<QLineEdit*>(field)) line->clear();
    if (auto* notes = qobject_cast<QTextEdit*>(field)) notes->clear();
    field->setFocus();
    QTest::keyClicks(field, text);
  }
  // Answers the next modal widget, which must be a message box: its text is
  // kept and the button (or Escape) closes it.
  void answer_box(ModalAnswerer& answerer, QMessageBox::StandardButton button = QMessageBox::NoButton) {
    // Only queues the reply, so it has to be called before the click that opens the box. That
    // click does not return until the box is closed.
    answerer.then([this, button](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box) {
        ADD_FAILURE() << "not a message box: " << w->metaObject()->className();
        // Escape closes the unexpected widget, so its modal loop ends and the test can go on to
        // report the failure.
        press_key(w, Qt::Key_Escape);
        return;
      }
      // Both texts are copied before the box is closed, and one entry goes into each list per box,
      // so equal indexes belong to the same box.
      boxes.push_back(box->text().toStdString());
      informative.push_back(box->informativeText().toStdString());
      // A button that was asked for but that the box does not have also falls through to Escape,
      // so the box is still dismissed.
      if (button != QMessageBox::NoButton && box->button(button))
        QTest::mouseClick(box->button(button), Qt::LeftButton);
      else
        press_key(w, Qt::Key_Escape);
    });
  }

  // Guards records, which the listener writes and the tests read and clear.
  std::mutex heard_mutex;
  std::vector<ChangeOperation> records;
  // Owns the subscription made in SetUp.
  std::shared_ptr<std::function<void(ChangeOperation)>> heard;
  // Main texts of the message boxes answered so far. Tests that loop over cases clear it for each
  // case.
  std::vector<std::string> boxes;
  std::vector<std::string> informative;
};

TEST_F(FolderSettings, ShowsItsTextsTheFolderAndItsLayout) {
  auto site = make_site({{"user-notes", "first line\nsecond"}});
  // The dialog is built but not shown or run, so this test covers what the constructor alone sets
  // up.
  DialogFolderSettings dialog(site, nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Folder settings");
  EXPECT_TRUE(dialog.isSizeGripEnabled());
  const std::vector<std::pair<const char*, QString>> labels = {
      {"label_folderTitle", "Folder name"},   {"label_template", "Data scheme"},
      {"label_folderColor", "Folder color"},  {"label_folderNotes", "Folder notes"},
  };
  for (const auto& [name, text] : labels) EXPECT_EQ(child<QLabel>(&dialog, name)->text(), text) << name;
  EXPECT_EQ(child<QGroupBox>(&dialog, "groupBox_accessList")->title(), "Users with access");
  EXPECT_EQ(child<QPushButton>(&dialog, "pushButton_accessList_add")->text(), "Add");
  EXPECT_EQ(child<QPushButton>(&dialog, "pushButton_accessList_remove")->text(), "Remove");
  EXPECT_EQ(child<QPushButton>(&dialog, "pushButton_copyTemplateToPrefs")->text(), "Copy template to preferences");
  EXPECT_EQ(child<QLineEdit>(&dialog, "lineEdit_folderName")->text(), "Site");
  EXPECT_EQ(child<QTextEdit>(&dialog, "textEdit_folderNotes")->toPlainText(), "first line\nsecond");
  // Ten pads, five to a row.
  auto* grid = dialog.findChild<QGridLayout*>("folderColors_gridLayout");
  // Stops here on null, because the grid is dereferenced in the lines that follow.
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->count(), 10);
  for (int i = 0; i < folder_icon_color_count(); ++i) {
    int row = -1, column = -1, rs = 0, cs = 0;
    grid->getItemPosition(grid->indexOf(pad(&dialog, i)), &row, &column, &rs, &cs);
    // Pads fill the grid row by row: pad 7 belongs in row 7 / 5 = 1 and column 7 % 5 = 2.
    EXPECT_EQ(row, i / 5) << i;
    EXPECT_EQ(column, i % 5) << i;
    const uint32_t argb = folder_icon_color(i);
    // The palette value packs red, green and blue in its lower three bytes, so 0x123456 gives
    // 0x12, 0x34 and 0x56. The pad's own colour is expected to be fully opaque whatever the top
    // byte holds.
    EXPECT_EQ(pad(&dialog, i)->color(), QColor((argb >> 16) & 0xff, (argb >> 8) & 0xff, argb & 0xff, 255)) << i;
  }
}

// The pads as the folder opens, a user's clicks, and the colour stored after OK.
TEST_F(FolderSettings, ThePadsShowTheStoredColourAndOkStoresOnlyAPickedOne) {
  const uint32_t outside = 0xff123456;
  // Index 2 in the palette, so a folder stored with this colour opens with pad 2 selected.
  const uint32_t third = folder_icon_color(2);
  struct Case {
    const char* name;
    // Colour in the description before the dialog opens; nullopt leaves out the "icon-appearance"
    // member.
    std::optional<uint32_t> stored;
    std::vector<int> opened;  // selected pads at opening
    std::vector<int> clicks;
    std::vector<int> after;  // selected pads after the clicks
    // Colour expected after OK; nullopt means that the member must still be absent, not that it
    // holds a default.
    std::optional<uint32_t> on_disk;
  };
  // The first two cases separate what is shown from what is stored: pad 5 is selected when there
  // is no colour, yet neither opening the dialog nor clicking that pad writes one. In the last
  // case pad 9 replaces pad 2 and pad 2 is then picked again, so the stored colour ends as it
  // began.
  const std::vector<Case> cases = {
      {"no colour: the sixth pad, nothing written", std::nullopt, {5}, {}, {5}, std::nullopt},
      {"the sixth pad clicked again writes nothing", std::nullopt, {5}, {5}, {5}, std::nullopt},
      {"a colour outside the palette is kept", outside, {}, {}, {}, outside},
      {"a pad picked over an outside colour", outside, {}, {0}, {0}, folder_icon_color(0)},
      {"a palette colour and another pad", third, {2}, {7}, {7}, folder_icon_color(7)},
      {"the selected pad clicked again stays", third, {2}, {2, 2}, {2}, third},
      {"a pad picked and the first one back", third, {2}, {9, 2}, {2}, third},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataCache::get_instance().remove_subtree(root / "site");
    json extra = json::object();
    if (c.stored) extra["icon-appearance"] = {{"color", *c.stored}};
    auto site = make_site(extra);
    DialogFolderSettings dialog(site, nullptr);
    ModalAnswerer answerer;
    std::vector<int> opened, after;
    // Queued before exec(), which blocks. The reply runs inside the dialog's event loop, reads the
    // selection before and after the clicks, and has to end with OK so that exec() returns.
    answerer.then([&](QWidget* d) {
      opened = selected_pads(d);
      for (int i : c.clicks) click_pad(d, i);
      after = selected_pads(d);
      press(d, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(dialog.exec(), 1);
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(after, c.after);
    const json doc = stored(root / "site");
    EXPECT_EQ(doc.contains("icon-appearance"), c.on_disk.has_value()) << doc.dump();
    // doc is const, and operator[] on an absent key of a const object is undefined, so the member
    // is tested again before it is read.
    if (c.on_disk && doc.contains("icon-appearance")) {
      EXPECT_EQ(doc["icon-appearance"]["color"].get<uint32_t>(), *c.on_disk);
    }
  }
}

// The access table: names or "(id)", Remove and Add, and the list OK writes.
// Listed users keep their stored rights; users added here get both.
TEST_F(FolderSettings, TheUsersKeepTheirRightsAndAddedOnesGetReadAndWrite) {
  // "ghost" is not in the company list and is therefore shown as "(ghost)". It and u2 may only
  // read, which makes a lost or widened right visible in the written list.
  const json listed = json::array({user("u1", true, true), user("ghost", true, false), user("u2", true, false)});
  struct Case {
    const char* name;
    // Receives the answerer as well, because a case that presses Add has to queue a reply for the
    // selection dialog first.
    std::function<void(QWidget*, ModalAnswerer&)> use;
    QStringList shown;  // after the use
    json written;       // null: the file is not rewritten
  };
  // The selection dialog offers Cara and Dan (Ann and Bo are listed already);
  // both are chosen, Cara first.
  const auto pick_cara_and_dan = [](QWidget* d) {
    auto* list = d->findChild<QListWidget*>("listWidget_users");
    ASSERT_TRUE(list);
    // A count of 2 also shows that the built-in roles, which SetUp put in the same company list,
    // are not offered.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "Cara");
    EXPECT_EQ(list->item(1)->text(), "Dan");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0)).center());
    // The Control key keeps the first click's row selected, so both users are chosen when OK is
    // pressed.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualItemRect(list->item(1)).center());
    QTest::mouseClick(d->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton);
  };
  const std::vector<Case> cases = {
      {"untouched: a read-only user stays read-only, nothing written",
       [](QWidget*, ModalAnswerer&) {}, {"Ann", "(ghost)", "Bo"}, nullptr},
      {"two rows removed, the rest in order",
       [](QWidget* d, ModalAnswerer&) {
         click_row(d, 0);
         // Rows 0 and 2 are selected together and removed by one press, which leaves only the
         // middle row. Removing them one after the other would shift the indexes.
         click_row(d, 2, Qt::ControlModifier);
         click(d, "pushButton_accessList_remove");
       },
       {"(ghost)"}, json::array({user("ghost", true, false)})},
      {"users added get read and write, in the chosen order, the last row selected",
       [&](QWidget* d, ModalAnswerer& answerer) {
         // The reply is queued first, since the click on Add stays inside the selection dialog
         // until that dialog closes.
         answerer.then(pick_cara_and_dan);
         click(d, "pushButton_accessList_add");
         // Three listed rows plus two added ones make five, so the last has index 4.
         EXPECT_EQ(table(d)->currentRow(), 4);
         EXPECT_TRUE(table(d)->item(4, 0)->isSelected());
       },
       {"Ann", "(ghost)", "Bo", "Cara", "Dan"},
       json::array({user("u1", true, true), user("ghost", true, false), user("u2", true, false), user("u3", true, true),
                    user("u4", true, true)})},
      {"the selection cancelled changes nothing",
       [](QWidget* d, ModalAnswerer& answerer) {
         answerer.then([](QWidget* s) { press_key(s, Qt::Key_Escape); });
         click(d, "pushButton_accessList_add");
       },
       {"Ann", "(ghost)", "Bo"}, nullptr},
      // Taken out and chosen again, the user counts as added here.
      {"a user removed and added again",
       [](QWidget* d, ModalAnswerer& answerer) {
         // Row 2 is Bo, stored with read only. After removal and re-adding, the expected entry has
         // may-write true, so the old right is not remembered.
         click_row(d, 2);
         click(d, "pushButton_accessList_remove");
         answerer.then([](QWidget* s) {
           auto* list = s->findChild<QListWidget*>("listWidget_users");
           ASSERT_TRUE(list);
           // Bo is found by text, since Cara and Dan are offered too and his position among them
           // is not what this case is about.
           for (int i = 0; i < list->count(); ++i)
             if (list->item(i)->text() == "Bo")
               QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                 list->visualItemRect(list->item(i)).center());
           QTest::mouseClick(s->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok),
                             Qt::LeftButton);
         });
         click(d, "pushButton_accessList_add");
       },
       {"Ann", "(ghost)", "Bo"},
       json::array({user("u1", true, true), user("ghost", true, false), user("u2", true, true)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataCache::get_instance().remove_subtree(root / "site");
    auto site = make_site({{"access-rights", {{"users", listed}}}});
    const std::vector<uint8_t> before = bytes_of(root / "site" / "project.ifd");
    DialogFolderSettings dialog(site, nullptr);
    ModalAnswerer answerer;
    QStringList shown;
    // Both flags start at the opposite of what is expected, so the checks fail if the reply never
    // runs.
    bool remove_before = true, add_enabled = false;
    answerer.then([&](QWidget* d) {
      // Read before the case acts, because its clicks change the selection and with it the state
      // of Remove.
      remove_before = child<QPushButton>(d, "pushButton_accessList_remove")->isEnabled();
      add_enabled = child<QPushButton>(d, "pushButton_accessList_add")->isEnabled();
      c.use(d, answerer);
      shown = rows(d);
      press(d, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(dialog.exec(), 1);
    EXPECT_FALSE(remove_before);
    EXPECT_TRUE(add_enabled);
    EXPECT_EQ(shown, c.shown);
    if (c.written.is_null()) {
      // Equal bytes mean that OK left the file as it was. Comparing only the parsed users would
      // miss a rewrite with the same content.
      EXPECT_EQ(bytes_of(root / "site" / "project.ifd"), before);
    } else {
      EXPECT_EQ(stored(root / "site")["access-rights"]["users"], c.written);
    }
  }
}

TEST_F(FolderSettings, TheAccessButtonsFollowTheSelectionAndTheCompanyList) {
  struct Case {
    const char* name;
    std::vector<CompanyUser> company;
    bool add;
  };
  // Add is off only when the company list is empty. The built-in roles alone are enough to enable
  // it.
  const std::vector<Case> cases = {
      {"an empty company list", {}, false},
      {"only the built-in roles", CorePrefs_Company::builtin_users(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaces the list from SetUp, so u1 has no name here and its row must read "(u1)".
    prefs->company_prefs().set_users(c.company);
    DataCache::get_instance().remove_subtree(root / "site");
    auto site = make_site({{"access-rights", {{"users", json::array({user("u1", true, true)})}}}});
    DialogFolderSettings dialog(site, nullptr);
    // Shown without exec(), so the test can click and check directly without queueing a reply.
    dialog.show();
    EXPECT_EQ(child<QPushButton>(&dialog, "pushButton_accessList_add")->isEnabled(), c.add);
    // No row is selected when the dialog opens, which is why Remove starts disabled.
    EXPECT_FALSE(child<QPushButton>(&dialog, "pushButton_accessList_remove")->isEnabled());
    EXPECT_EQ(rows(&dialog), QStringList{"(u1)"});
    // A row shows its name at a readable height.
    EXPECT_GE(table(&dialog)->rowHeight(0), QFontMetrics(table(&dialog)->font()).height());
    click_row(&dialog, 0);
    EXPECT_TRUE(child<QPushButton>(&dialog, "pushButton_accessList_remove")->isEnabled());
  }
}

// What OK does with the name, the notes and a sibling of the same title, the
// records it sends, and Cancel.
TEST_F(FolderSettings, OkStoresRenamesAndAnnouncesAndCancelLeavesTheFolder) {
  // The sibling directories have lower-case names while the typed titles are capitalised. Title
  // "Yard" therefore clashes with a title but, on a case-sensitive file system, not with the
  // directory "yard".
  make_folder(root / "yard", "Yard");
  make_bundle(root / "pier", "Pier");
  make_folder(root / "old", "Old", -1, 1000);
  struct Case {
    const char* name;
    QString title;  // typed into the name field
    QString notes;  // null: untouched
    // nullopt also means that no box may appear at all.
    std::optional<QMessageBox::StandardButton> question;  // the answer to the same-title question
    bool cancel;
    int result;
    std::string stored_title;
    std::string directory;  // where the folder is afterwards
    // Expected numbers of content_changed and path_changed records sent between opening and
    // closing the dialog.
    int content_records, path_records;
  };
  // An unchanged folder still sends one content record on OK, although its file is not rewritten.
  // A new title also moves the directory and adds a path record. In " Site " the spaces stay in
  // the title but become underscores in the directory name, giving "_Site_".
  const std::vector<Case> cases = {
      {"nothing changed", "Site", QString(), std::nullopt, false, 1, "Site", "site", 1, 0},
      {"notes typed", "Site", "rain", std::nullopt, false, 1, "Site", "site", 1, 0},
      {"a new name", "Quay", QString(), std::nullopt, false, 1, "Quay", "Quay", 1, 1},
      {"a folder's title, No", "Yard", QString(), QMessageBox::No, true, 0, "Site", "site", 0, 0},
      {"a folder's title, Yes", "Yard", QString(), QMessageBox::Yes, false, 1, "Yard", "Yard", 1, 1},
      {"an image's title asks too", "Pier", QString(), QMessageBox::Yes, false, 1, "Pier", "Pier", 1, 1},
      {"a deleted folder's title does not ask", "Old", QString(), std::nullopt, false, 1, "Old", "Old", 1, 1},
      {"the name is used untrimmed", " Site ", QString(), std::nullopt, false, 1, " Site ", "_Site_", 1, 1},
      {"edits cancelled", "Quay", "rain", std::nullopt, true, 0, "Site", "site", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto site = make_site();
    const std::vector<uint8_t> before = bytes_of(root / "site" / "project.ifd");
    {
      // Cleared after make_site, so that records sent while the folder was being set up are not
      // counted for the case.
      std::lock_guard<std::mutex> hold(heard_mutex);
      records.clear();
    }
    boxes.clear();
    DialogFolderSettings dialog(site, nullptr);
    ModalAnswerer answerer;
    answerer.then([&](QWidget* d) {
      // The field is left alone when the title is the existing one, so the "nothing changed" case
      // really makes no edit.
      if (c.title != "Site") type(child<QLineEdit>(d, "lineEdit_folderName"), c.title);
      if (!c.notes.isNull()) type(child<QTextEdit>(d, "textEdit_folderNotes"), c.notes);
      // Has to be queued before OK is pressed, because the question opens inside that press.
      if (c.question) answer_box(answerer, *c.question);
      // Cancel alone, or after OK was refused by the question.
      if (!c.cancel || c.question) press(d, QDialogButtonBox::Ok);
      // After the answer No the dialog is still open with result pending, and this press ends
      // exec() with 0.
      if (c.cancel) press(d, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(dialog.exec(), c.result);
    EXPECT_EQ(boxes.size(), c.question ? 1u : 0u);
    if (c.question && !boxes.empty()) {
      EXPECT_EQ(boxes[0], "A folder with this name already exists. Do you really want to use the same name?");
    }
    // The folder object made before the dialog opened has to report the new directory itself, not
    // only the files on disk.
    EXPECT_EQ(site->get_path(), root / c.directory);
    const json doc = stored(root / c.directory);
    EXPECT_EQ(doc.value("folder-name", ""), c.stored_title);
    // Notes that were typed but then cancelled are expected to be absent, so the default "" is
    // what value() returns.
    EXPECT_EQ(doc.value("user-notes", ""), c.notes.isNull() || c.cancel ? "" : c.notes.toStdString());
    // The case is picked by its name, so changing that text in the table would silently switch
    // this check off.
    if (std::string(c.name) == "nothing changed") {
      EXPECT_EQ(bytes_of(root / "site" / "project.ifd"), before);
    }
    EXPECT_EQ(heard_count(ChangeOperation::content_changed), c.content_records);
    EXPECT_EQ(heard_count(ChangeOperation::path_changed), c.path_records);
    for (const ChangeOperation& op : heard_records()) {
      if (op.operation != ChangeOperation::content_changed) continue;
      EXPECT_EQ(op.entity_kind, ChangeOperation::project_folder);
      // A content record carries the path after any rename and leaves old_path empty, so a
      // listener can look the folder up under its final place.
      EXPECT_EQ(op.path, (root / c.directory).to_string());
      EXPECT_EQ(op.old_path, "");
      EXPECT_EQ(op.origin, "DialogFolderSettings::check_done");
    }
    // A renamed folder lies outside root / "site", which is all that make_site clears. Without
    // this, "Quay" or "Yard" would remain as a sibling for the cases that follow.
    DataCache::get_instance().remove_subtree(root / c.directory);
    std::filesystem::remove_all((root / c.directory).to_string());
  }
}

// Failures keep the dialog open with the user's edits, except a directory
// that keeps its old name, after which the dialog completes.
TEST_F(FolderSettings, AFailedSaveOrRenameIsShown) {
  struct Case {
    const char* name;
    QString title;
    QString notes;
    const char* failing;  // a rename whose target ends so fails
    int result;
    std::string informative;
    std::string stored_title;  // on disk afterwards
    std::string directory;
    int content_records;
  };
  // The first two cases fail when the description is put in place, so nothing changes on disk and
  // no record is sent. In the third the title is stored before the directory move fails, which
  // leaves title "Quay" in directory "site" and one content record. The slash in "/Quay" limits
  // the match to a whole directory name.
  const std::vector<Case> cases = {
      {"the save fails", "Site", "rain", "project.ifd", 0, "", "Site", "site", 0},
      {"the title cannot be stored (kind 0)", "Quay", QString(), "project.ifd", 0, "", "Site", "site", 0},
      {"the directory keeps its name (kind 1)", "Quay", QString(), "/Quay", 1,
       "Vindral will list the folder with your new name, but the directory name in storage could not be changed.",
       "Quay", "site", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataCache::get_instance().remove_subtree(root / "site");
    std::filesystem::remove_all((root / "site").to_string());
    // The folder is made before the failing rename is installed below, so only the dialog's own
    // work can meet it.
    auto site = make_site();
    {
      std::lock_guard<std::mutex> hold(heard_mutex);
      records.clear();
    }
    boxes.clear();
    informative.clear();
    QString kept_notes;
    // Neither 0 nor 1, so it cannot be mistaken for a result of exec().
    int result = -1;
    {
      const std::string failing = c.failing;
      // Starts from the real calls, so that rename is the only one that behaves differently.
      SysCalls calls = SysCalls::real();
      calls.rename = [failing](const char* from, const char* to) {
        const std::string target = to;
        // Tests whether the target ends in failing: ".../site/project.ifd" ends in "project.ifd"
        // and gets EIO, while it does not end in "/Quay" and passes through to the real rename.
        // The size test comes first because the unsigned subtraction would wrap for a shorter
        // target.
        if (target.size() >= failing.size() && target.compare(target.size() - failing.size(), failing.size(), failing) == 0)
          return errno = EIO, -1;
        return ::rename(from, to);
      };
      // Lives as long as the enclosing block, which spans the dialog's whole run. The checks of
      // the stored files come after it.
      SysCalls::Scoped installed(calls);
      DialogFolderSettings dialog(site, nullptr);
      ModalAnswerer answerer;
      answerer.then([&](QWidget* d) {
        type(child<QLineEdit>(d, "lineEdit_folderName"), c.title);
        if (!c.notes.isNull()) type(child<QTextEdit>(d, "textEdit_folderNotes"), c.notes);
        answer_box(answerer);
        press(d, QDialogButtonBox::Ok);
        // The error box has already been answered inside the press on OK. A dialog that is still
        // visible has refused to close, so its notes are read as proof that the edits survived,
        // and Cancel then ends exec().
        if (d->isVisible()) {
          kept_notes = child<QTextEdit>(d, "textEdit_folderNotes")->toPlainText();
          press(d, QDialogButtonBox::Cancel);
        }
      });
      result = dialog.exec();
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(boxes.size(), 1u);
    // Only the directory case states an informative text; for the other two none is compared.
    if (!informative.empty() && !c.informative.empty()) {
      EXPECT_EQ(informative[0], c.informative);
    }
    if (c.result == 0) {
      EXPECT_EQ(kept_notes, c.notes.isNull() ? QString() : c.notes);
    }
    EXPECT_EQ(stored(root / c.directory).value("folder-name", ""), c.stored_title);
    // Empty in all three cases: the typed "rain" belongs to the save that failed, and the other
    // two type no notes.
    EXPECT_EQ(stored(root / c.directory).value("user-notes", ""), "");
    EXPECT_EQ(heard_count(ChangeOperation::content_changed), c.content_records);
  }
}

// The data scheme in the folder dialog, on a folder with images that hold
// templates; one image is held open by an editor on another thread.
class FolderTemplates : public FolderSettings {
 protected:
  void SetUp() override {
    FolderSettings::SetUp();
    // Done before any image or template is made, since the helpers and the dialog in these tests
    // work on image templates.
    LibraryBundleOperations::install();
    register_template_kinds();
  }
  void TearDown() override {
    // The store is reached through a global accessor, so its templates would otherwise still be
    // there for the next test.
    TemplateStore::get()->clear();
    AnnotationBundle::install_operations(nullptr, nullptr);
    FolderSettings::TearDown();
  }
  static json custom(const std::string& id, const std::string& name, const std::string& tag) {
    // Calls with the same id and name but another tag give two versions of one template, for
    // example "s1" with "Wall" and "s1" with "Floor". The extra braces around the tag make it one
    // object inside the array.
    return {{"class", "custom"}, {"id", id}, {"name", name},
            {"derived", {{"tags", json::array({{{"id", "t"}, {"name", tag}}})}}}};
  }
  // An image of site titled title, holding own (null: no template).
  std::shared_ptr<DataBundle> image(const std::string& title, const json& own) {
    // The image is created below "site", so make_site has to run first; it also clears any images
    // from an earlier case.
    make_bundle(root / "site" / title, title);
    std::shared_ptr<DataBundle> b = bundle(root / "site" / title);
    if (b && !own.is_null()) {
      std::shared_ptr<EntityTemplate> tmpl = EntityTemplate::from_json(own).value();
      EXPECT_TRUE(b->set_template(tmpl));
      // The template is written out as well as set, because the dialog's effect is later judged
      // from the stored file. A null result means that the write succeeded.
      EXPECT_EQ(b->write_vnm_file(), nullptr);
    }
    return b;
  }
  // The template of the image as stored now, or null.
  json stored_image_template(const std::string& title) {
    const std::string text = read_stored_text(root / "site" / title / DataBundle::kAnnotationFileName);
    // Unlike stored(), this parses without testing for empty text, and parse() throws on that. The
    // image has to exist with a written annotation file.
    const json doc = json::parse(text);
    return doc.contains("templates") ? doc["templates"] : json();
  }
  static QStringList texts(QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
  }
  // Moves through the list with arrow keys, as a user would, until the wanted entry is current.
  static void choose(QComboBox* combo, const QString& text) {
    combo->setFocus();
    const int index = combo->findText(text);
    // An absent text gives index -1, which the Up loop could never reach because the current index
    // stops at 0. The assertion returns before the loops.
    ASSERT_GE(index, 0) << text.toStdString();
    while (combo->currentIndex() < index) QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > index) QTest::keyClick(combo, Qt::Key_Up);
  }
};

TEST_F(FolderTemplates, TheSchemeOffersTheFoldersOwnAndTheStoresAndOkWritesTheChoice) {
  struct Case {
    const char* name;
    json store;
    json own;  // the folder's own template; null: none
    QStringList offered;
    QString opened;
    // enabled is the state of the combo box; button tells whether the copy button is shown, which
    // these cases expect only for a local copy that the store does not hold in the same form.
    bool enabled, button;
    QString chosen;  // null: untouched
    bool rewritten;  // the description file is written at OK
    const char* id_after;  // null: no template afterwards
  };
  const json rooms = custom("s1", "Rooms", "Wall");
  // A folder with a template of its own is rewritten on OK even if the choice is untouched, while
  // one without a template stays as it is. Equal content gives a single entry "Rooms"; equal ids
  // with different tags give two, told apart by their suffix. Choosing "---" removes the member
  // from the description.
  const std::vector<Case> cases = {
      {"neither has one: nothing written", json::array(), nullptr, {"---"}, "---", false, false, QString(), false,
       nullptr},
      {"the store's chosen", json::array({rooms}), nullptr, {"---", "Rooms"}, "---", true, false, "Rooms", true, "s1"},
      {"equal to the store's, kept", json::array({rooms}), rooms, {"---", "Rooms"}, "Rooms", true, false, QString(),
       true, "s1"},
      {"one the store lacks", json::array(), custom("x1", "Flats", "Wall"), {"---", "Flats (local copy)"},
       "Flats (local copy)", true, true, QString(), true, "x1"},
      {"equal ids, other content", json::array({rooms}), custom("s1", "Rooms", "Floor"),
       {"---", "Rooms (from settings)", "Rooms (local copy)"}, "Rooms (local copy)", true, true, "---", true,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The store is filled before the dialog is built, since the entries offered depend on it.
    ASSERT_TRUE(load_stored_templates(sandbox, c.store));
    DataCache::get_instance().remove_subtree(root / "site");
    std::filesystem::remove_all((root / "site").to_string());
    json extra = json::object();
    if (!c.own.is_null()) extra["templates"] = {{"items", json::array({c.own})}};
    auto site = make_site(extra);
    const std::vector<uint8_t> before = bytes_of(root / "site" / "project.ifd");
    DialogFolderSettings dialog(site, nullptr);
    ModalAnswerer answerer;
    QStringList offered;
    QString opened;
    // Filled in by the reply while the dialog is open, before a choice is made, so they describe
    // the state at opening.
    bool enabled = false, button = false;
    answerer.then([&](QWidget* d) {
      auto* combo = child<QComboBox>(d, "template_combo");
      offered = texts(combo);
      opened = combo->currentText();
      enabled = combo->isEnabled();
      button = !child<QPushButton>(d, "pushButton_copyTemplateToPrefs")->isHidden();
      // A null string means no choice. "---" is a real choice and has to go through the combo box.
      if (!c.chosen.isNull()) choose(combo, c.chosen);
      press(d, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(dialog.exec(), 1);
    EXPECT_EQ(offered, c.offered);
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(enabled, c.enabled);
    EXPECT_EQ(button, c.button);
    EXPECT_EQ(bytes_of(root / "site" / "project.ifd") != before, c.rewritten);
    const json doc = stored(root / "site");
    EXPECT_EQ(doc.contains("templates"), c.id_after != nullptr) << doc.dump();
    if (c.id_after && doc.contains("templates")) {
      EXPECT_EQ(doc["templates"]["items"][0]["id"], c.id_after);
    }
  }
}

TEST_F(FolderTemplates, TheCopyButtonPutsTheFoldersTemplateIntoThePreferencesAtOnce) {
  ASSERT_TRUE(load_stored_templates(sandbox, json::array({custom("s1", "Rooms", "Wall")})));
  auto site = make_site({{"templates", {{"items", json::array({custom("x1", "Flats", "Wall")})}}}});
  DialogFolderSettings dialog(site, nullptr);
  ModalAnswerer answerer;
  QString after;
  bool hidden = false;
  answerer.then([&](QWidget* d) {
    // The copy takes effect on this click. The entry then loses its "(local copy)" suffix and the
    // button hides, because the store now holds the same template.
    click(d, "pushButton_copyTemplateToPrefs");
    after = child<QComboBox>(d, "template_combo")->currentText();
    hidden = child<QPushButton>(d, "pushButton_copyTemplateToPrefs")->isHidden();
    press(d, QDialogButtonBox::Cancel);
  });
  EXPECT_EQ(dialog.exec(), 0);
  EXPECT_EQ(after, "Flats");
  EXPECT_TRUE(hidden);
  // Cancel does not take the copy back.
  std::vector<std::string> ids;
  // Read back from the stored preferences and not from the store in memory. The copied template
  // follows the one that was already there.
  for (const json& item : stored_template_items(sandbox)) ids.push_back(item.at("id"));
  EXPECT_EQ(ids, (std::vector<std::string>{"s1", "x1"}));
}

// A store template chosen for a folder reaches its images that hold an older
// version, under the lock the caller holds on the folder. An image that an
// editor holds open keeps its template and is named in the error; the folder
// is still saved and the dialog closes.
TEST_F(FolderTemplates, AStoreTemplateReachesTheImagesAndABusyOneIsReported) {
  // Same id and name, different tag, so the tag alone tells which version a folder or image holds
  // afterwards.
  const json current = custom("s1", "Rooms", "Wall");
  const json older = custom("s1", "Rooms", "Floor");
  ASSERT_TRUE(load_stored_templates(sandbox, json::array({current})));
  struct Case {
    const char* name;
    bool pass_held;   // the caller's folder lock is handed to the dialog
    bool open_image;  // image "b" is held open by an editor
    bool a_updated, b_updated;
    std::vector<std::string> busy;  // the entries named as causes
  };
  const std::vector<Case> cases = {
      {"every image free", true, false, true, true, {}},
      {"one image held open", true, true, true, false, {"b"}},
      // Without the caller's lock handed on, its own lock keeps every image out.
      {"the folder lock not handed on", false, false, false, false, {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataCache::get_instance().remove_subtree(root / "site");
    std::filesystem::remove_all((root / "site").to_string());
    // The folder holds the older version too. Its id matches the store's while the content
    // differs, which is why the entry chosen below is called "Rooms (from settings)".
    auto site = make_site({{"templates", {{"items", json::array({older})}}}});
    std::shared_ptr<DataBundle> a = image("a", older);
    std::shared_ptr<DataBundle> b = image("b", older);
    // This image holds a template with another id and must come through every case unchanged.
    std::shared_ptr<DataBundle> other = image("c", custom("o1", "Other", "Wall"));
    ASSERT_TRUE(a && b && other);
    std::shared_ptr<VNLock> folder_lock = DataLocker::get_instance().lock(
        site->get_path(), LockMode::Shared, true, "lock:qt:dialog-rename-folder");
    // Asserted before the thread starts. Returning early later, with holder still joinable, would
    // end the process in its destructor.
    ASSERT_TRUE(folder_lock->is_held());

    // taken tells the test that the editor has its lock, and done tells the editor to give it up.
    // Both are made anew for each case, as a promise can be fulfilled only once.
    std::promise<void> taken, done;
    std::thread holder;
    if (c.open_image) {
      holder = std::thread([&] {
        // The lock belongs to this thread's function and goes out of scope when the function
        // returns, which is after done is set.
        auto lock = DataLocker::get_instance().lock(b->get_path(), LockMode::Update, false, "lock:editor");
        taken.set_value();
        done.get_future().wait();
      });
      // Without this wait the dialog could reach image "b" before the editor had locked it, and
      // the case would depend on timing.
      taken.get_future().wait();
    }
    boxes.clear();
    std::string details;
    int result = -1;
    {
      // Weak references hand the lock over without keeping it alive; folder_lock stays the owner.
      // An empty list is how a case leaves the lock unannounced.
      std::vector<std::weak_ptr<VNLock>> held;
      if (c.pass_held) held.push_back(folder_lock);
      DialogFolderSettings dialog(site, nullptr, held);
      ModalAnswerer answerer;
      answerer.then([&](QWidget* d) {
        choose(child<QComboBox>(d, "template_combo"), "Rooms (from settings)");
        // Queued only when a box is expected. It is added before OK is pressed, because the box
        // opens inside that press.
        if (!c.busy.empty())
          answerer.then([&](QWidget* box) {
            auto* message = qobject_cast<QMessageBox*>(box);
            ASSERT_TRUE(message);
            boxes.push_back(message->text().toStdString());
            details = message->informativeText().toStdString();
            press_key(box, Qt::Key_Escape);
          });
        press(d, QDialogButtonBox::Ok);
      });
      result = dialog.exec();
    }
    if (c.open_image) {
      // Comes after exec() has returned, so the image stays locked for the whole of the dialog's
      // work. The join ends the thread before the promises go out of scope.
      done.set_value();
      holder.join();
    }
    folder_lock->release();
    // The dialog completes with 1 even when images were busy; the box reports them but does not
    // stop the save.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(boxes.size(), c.busy.empty() ? 0u : 1u);
    for (const std::string& entry : {std::string("a"), std::string("b")}) {
      const bool named = details.find((root / "site" / entry).to_string()) != std::string::npos;
      // Checks both directions: a busy image must be named by its full path, and an updated one
      // must not be.
      EXPECT_EQ(named, std::find(c.busy.begin(), c.busy.end(), entry) != c.busy.end()) << entry << ": " << details;
    }
    // The folder is saved with the store's version in every case.
    EXPECT_EQ(stored(root / "site")["templates"]["items"][0]["derived"]["tags"][0]["name"], "Wall");
    const auto tag_of = [&](const std::string& title) {
      const json t = stored_image_template(title);
      // An image without a template gives "", which equals neither tag and so fails the
      // comparisons below.
      return t.is_null() ? std::string() : t["items"][0]["derived"]["tags"][0]["name"].get<std::string>();
    };
    EXPECT_EQ(tag_of("a"), c.a_updated ? "Wall" : "Floor");
    EXPECT_EQ(tag_of("b"), c.b_updated ? "Wall" : "Floor");
    EXPECT_EQ(stored_image_template("c")["items"][0]["id"], "o1");
  }
}

}  // namespace dialog_folder_settings_test
