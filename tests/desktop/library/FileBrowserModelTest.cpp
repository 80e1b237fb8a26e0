/*
 * Checks what the file browser shows and how it reacts, mostly by asking a FileBrowserModel for
 * its data directly, without a view. The model tests build folders and bundles on disk through the
 * fixture, list them with texts_of(), and then query rows by role, path or entity. The remaining
 * tests cover helpers used around the model: the cache of tinted folder icons, the
 * case-insensitive text predicate and the list view that turns keys into signals.
 */
#include <string>
#include <vector>

#include <QBrush>
#include <QIcon>
#include <QKeyEvent>
#include <QApplication>
#include <QScrollBar>
#include <QStringListModel>

#include "LibraryFixture.h"
#include "desktop/library/FileBrowserModel.h"
#include "library/storage/UnreadableBundle.h"
#include "desktop/library/FolderIcon.h"
#include "desktop/library/LibraryThumbnails.h"
#include "desktop/library/Predicate_Alphabetically_Qt.h"
#include "desktop/library/QListViewWithShortcuts.h"
#include "desktop/render/ThumbnailCache_Qt.h"
#include "desktop/support/ModalAnswerer.h"
#include "library/prefs/CorePrefs_Company.h"
#include "library/storage/AccessRights.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/FolderTree.h"

namespace {

class FileBrowserModelTest : public LibraryFixture {
 protected:
  // The display texts of column 0 after listing folder_path.
  std::vector<std::string> texts_of(FileBrowserModel& model, const Path& folder_path) {
    // The folder has to be set before rebuild(), which fills the rows from it. Tests that need
    // only the filled model call this and drop the result.
    model.content.set_folder(folder(folder_path), nullptr);
    model.entries.rebuild();
    std::vector<std::string> out;
    for (int row = 0; row < model.rowCount(); ++row)
      out.push_back(model.data(model.index(row, 0), Qt::DisplayRole).toString().toStdString());
    return out;
  }
};

TEST_F(FileBrowserModelTest, NamesCarryTheirNumberWhileNumbersAreShown) {
  make_folder(root / "f", "Folder", 7);
  make_bundle(root / "f" / "a", "twelve");
  make_bundle(root / "f" / "b", "minus");
  make_bundle(root / "f" / "c", "plain");
  // set_number() returns something that converts to false on success, hence ASSERT_FALSE.
  ASSERT_FALSE(bundle(root / "f" / "a")->set_number(12));
  ASSERT_FALSE(bundle(root / "f" / "b")->set_number(-3));
  FileBrowserModel images(false, true);
  // The bundle without a number sorts as if it had 0, between -3 and 12. This is also the
  // alphabetical order of the three titles, so switching numbers off below changes the prefixes
  // and not the order.
  EXPECT_EQ(texts_of(images, root / "f"), (std::vector<std::string>{"-3) minus", "plain", "12) twelve"}));
  images.show_numbers = false;
  EXPECT_EQ(texts_of(images, root / "f"), (std::vector<std::string>{"minus", "plain", "twelve"}));
  // The two constructor flags choose folders and images. This model lists folders alone, so the
  // three bundles in the same directory do not appear.
  FileBrowserModel folders(true, false);
  make_folder(root / "f" / "g", "Inner");
  // The ".." row shows the number of the folder it leads to (the root has none).
  EXPECT_EQ(texts_of(folders, root / "f"), (std::vector<std::string>{"..", "Inner"}));
  // The root's own listing has no ".." row, as there is nothing above it to lead to.
  EXPECT_EQ(texts_of(folders, root), (std::vector<std::string>{"7) Folder"}));
}

TEST_F(FileBrowserModelTest, UsersColumnPutsUnreachableUsersInParentheses) {
  // u2 is left without a name on purpose: it appears in the rights of the inner folder below but
  // must not show up in the text.
  prefs->company_prefs().set_users({{"u1", "Ann"}, {"u3", "Cara"}});
  make_folder(root / "f", "Folder");
  make_folder(root / "f" / "g", "Inner");
  auto f = folder(root / "f");
  f->set_access_rights(AccessRights({{"u1", true, true}}));
  auto g = folder(root / "f" / "g");
  // Cara is granted the inner folder, but the folder around it admits only u1, so she cannot get
  // there and is put in parentheses. Ann is in both lists and stays plain.
  g->set_access_rights(AccessRights({{"u1", true, true}, {"u2", true, true}, {"u3", true, false}}));
  EXPECT_EQ(FileBrowserModel::users_text(*g), "Ann, (Cara)");
  // Directly inside the root, and the root itself: everyone with a name, plainly.
  f->set_access_rights(AccessRights({{"u3", true, true}, {"u1", false, false}}));
  // The names follow the order of the rights list and are not sorted. Ann is listed although both
  // her flags are false.
  EXPECT_EQ(FileBrowserModel::users_text(*f), "Cara, Ann");
  auto top = folder(root);
  top->set_access_rights(AccessRights({{"u1", true, true}, {"u3", true, true}}));
  EXPECT_EQ(FileBrowserModel::users_text(*top), "Ann, Cara");
}

TEST_F(FileBrowserModelTest, DeletedRowsAreGreyAndAskForGreyThumbnails) {
  make_folder(root / "f", "Folder");
  make_bundle(root / "f" / "old", "Old", 1700000000);
  make_bundle(root / "f" / "new", "New");
  auto cache = std::make_shared<ThumbnailCache_Qt>();
  // Registered before the thumbnails are stored and cleared again further down, since this fixture
  // does not do it for every test as the delegate's does.
  set_library_thumbnail_cache(cache);
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::red);
  store_thumbnail(bundle(root / "f" / "old"), picture);
  store_thumbnail(bundle(root / "f" / "new"), picture);
  FileBrowserModel images(false, true);
  // Without deleted entries the list would have a single row and the count below would fail.
  images.entries.show_deleted = true;
  texts_of(images, root / "f");
  ASSERT_EQ(images.rowCount(), 2);
  struct Case {
    int row;
    const char* color;
    Path path;
    int greyed;
  };
  // "New" sorts before "Old", so the live bundle is row 0 and the deleted one row 1. The last
  // value is what find_entry() reports: 0 for a normal thumbnail, 1 for a greyed one.
  for (const Case& c : {Case{0, "#000000", root / "f" / "new", 0}, Case{1, "#c0c0c0", root / "f" / "old", 1}}) {
    const QModelIndex index = images.index(c.row, 0);
    EXPECT_EQ(images.data(index, Qt::ForegroundRole).value<QBrush>().color(), QColor(c.color)) << c.row;
    // The second column takes the same colour, so a deleted row is grey across its whole width.
    EXPECT_EQ(images.data(images.index(c.row, 1), Qt::ForegroundRole).value<QBrush>().color(), QColor(c.color));
    // This request has to come before the cache is inspected, as it is what makes the model ask
    // for the thumbnail in its normal or grey form.
    EXPECT_FALSE(images.data(index, Qt::DecorationRole).value<QPixmap>().isNull());
    EXPECT_EQ(cache->find_entry(c.path.to_string()), c.greyed) << c.row;
    EXPECT_EQ(images.data(index, Qt::SizeHintRole).toSize(), QSize(160, 120));
  }
  set_library_thumbnail_cache(nullptr);
  FileBrowserModel folders(true, false);
  texts_of(folders, root);
  EXPECT_FALSE(folders.data(folders.index(0, Qt::SizeHintRole), Qt::SizeHintRole).isValid());
  EXPECT_FALSE(folders.data(folders.index(0, 0), Qt::DecorationRole).value<QIcon>().isNull());
  // The root holds one folder, so row 5 does not exist and the model answers with an invalid
  // value.
  EXPECT_FALSE(folders.data(folders.index(5, 0), Qt::DisplayRole).isValid());
}

// An image that cannot be opened: its name with the foreign bytes visibly
// replaced, its reason as tip; it is selected as any row, known by its
// directory's path, and what Delete and Move act on stands for that directory.
TEST_F(FileBrowserModelTest, AnImageThatCannotBeOpenedShowsItsNameVisiblyReplacedAndItsReasonAndCanBeSelected) {
  make_folder(root / "f", "Folder");
  make_bundle(root / "f" / "fine", "Fine");
  // The bytes 0xff and 0xfe never occur in valid UTF-8, so this name cannot be converted to
  // display text without loss.
  fs_mkdir(root / "f" / "broken\xff\xfe");
  write_description(root / "f" / "broken\xff\xfe" / "annotation.vnm", "not an annotation", 0);
  FileBrowserModel images(false, true);
  const std::vector<std::string> texts = texts_of(images, root / "f");
  ASSERT_EQ(texts.size(), 2u);
  // Each byte that is not UTF-8 shows as a replacement character.
  EXPECT_EQ(QString::fromStdString(texts[0]), QString("broken") + QChar(0xFFFD) + QChar(0xFFFD));
  EXPECT_EQ(texts[1], "Fine");
  struct Case {
    int row;
    bool unreadable;
    Path path;
  };
  for (const Case& c : {Case{0, true, root / "f" / "broken\xff\xfe"}, Case{1, false, root / "f" / "fine"}}) {
    const QModelIndex index = images.index(c.row, 0);
    EXPECT_EQ(images.unreadable_row(index) != nullptr, c.unreadable) << c.row;
    EXPECT_TRUE(images.flags(index) & Qt::ItemIsSelectable) << c.row;
    EXPECT_TRUE(images.flags(index) & Qt::ItemIsEnabled) << c.row;
    // The tip is the reason, with the bundle's path in it.
    const QString tip = images.data(index, Qt::ToolTipRole).toString();
    EXPECT_EQ(tip.contains("broken"), c.unreadable) << tip.toStdString();
    // The path keeps the original bytes although the shown name has replacement characters.
    // Building it from the display text would give a directory that does not exist, and the lookup
    // back to the row would fail.
    EXPECT_EQ(images.path_of_row(c.row), c.path.to_string());
    EXPECT_EQ(images.row_of_path(c.path.to_string()), c.row);
    const std::shared_ptr<DataEntity> acted_on = images.entity_to_move_or_delete(c.row);
    // Stops the test here on a null entity, because the next lines dereference it.
    ASSERT_TRUE(acted_on) << c.row;
    EXPECT_EQ(acted_on->get_path(), c.path);
    EXPECT_EQ(UnreadableBundle::is_unreadable(acted_on), c.unreadable);
    EXPECT_TRUE(acted_on->is_data_bundle());
  }
  // Row 2 is one past the end: the lookups answer with null or an empty path and do not fail.
  EXPECT_FALSE(images.unreadable_row(images.index(2, 0)));
  EXPECT_EQ(images.path_of_row(2), "");
  EXPECT_FALSE(images.entity_to_move_or_delete(2));
}

TEST_F(FileBrowserModelTest, HeaderHasTwoTitledColumnsOnly) {
  FileBrowserModel model(true, false);
  EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Name");
  // The orientation makes no difference: a vertical request for section 1 gets the same title as a
  // horizontal one.
  EXPECT_EQ(model.headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), "Users");
  EXPECT_FALSE(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).isValid());
  EXPECT_FALSE(model.headerData(-1, Qt::Horizontal, Qt::DisplayRole).isValid());
  EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
  // Only flag 2 leads to the users column; the other flags tried here, 1 and 4, fall back to the
  // name column.
  EXPECT_EQ(FileBrowserModel::column_for_flag(2), 1);
  EXPECT_EQ(FileBrowserModel::column_for_flag(1), 0);
  EXPECT_EQ(FileBrowserModel::column_for_flag(4), 0);
}

TEST(FolderIcon, RenderedOncePerColourAndTheCacheStaysBounded) {
  // The counter runs for the whole process, so the test compares it with its starting value and
  // not with zero. The colour must not have been rendered earlier, or the first call would add
  // nothing.
  const int before = tinted_folder_icon_renders();
  QIcon first = make_tinted_folder_icon(0xff112233);
  make_tinted_folder_icon(0xff112233);
  EXPECT_EQ(tinted_folder_icon_renders(), before + 1);
  // Red only: a white folder becomes pure red.
  const QImage red = make_tinted_folder_icon(0xffff0000).pixmap(120, 90).toImage();
  bool any = false;
  for (int y = 0; y < red.height(); ++y)
    for (int x = 0; x < red.width(); ++x) {
      const QRgb p = red.pixel(x, y);
      // Fully transparent pixels carry no visible colour and are skipped. The any flag then makes
      // sure that the loop did not pass merely because the icon was blank.
      if (qAlpha(p) == 0) continue;
      any = true;
      EXPECT_EQ(qGreen(p), 0);
      EXPECT_EQ(qBlue(p), 0);
    }
  EXPECT_TRUE(any);
  // Thirty different greys, 0xff000000 to 0xff1d1d1d, are more than the cache may hold. The size
  // is checked after every insertion, so going over the limit for a moment would be noticed too.
  for (uint32_t c = 0; c < 30; ++c) {
    make_tinted_folder_icon(0xff000000u + c * 0x010101u);
    EXPECT_LE(tinted_folder_icon_cache_size(), 21);
  }
}

TEST(PredicateAlphabetically, ComparesAndFindsIgnoringCase) {
  Predicate_Alphabetically_Qt p;
  struct Case {
    const char* a;
    const char* b;
    bool less;
    bool contains;
  };
  // "abc" and "ABC" count as equal, so less() is false for them, as a strict ordering for sorting
  // requires. The pair beginning with \xc3\x84 and \xc3\xa4 differs in the case of a letter
  // outside ASCII, so folding only A to Z would miss the match.
  const Case cases[] = {
      {"apple", "Banana", true, false}, {"Banana", "apple", false, false}, {"xABCy", "abc", false, true},
      {"abc", "ABC", false, true},      {"\xc3\x84rger", "\xc3\xa4r", false, true}, {"", "", false, true},
      {"text", "", false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(p.less(c.a, c.b), c.less) << c.a << " " << c.b;
    EXPECT_EQ(p.contains(c.a, c.b), c.contains) << c.a << " " << c.b;
  }
}

TEST(ImageListView, ReturnAndDeleteBecomeSignalsAndOtherKeysDoNothing) {
  QListViewWithShortcuts view;
  int open = 0, del = 0;
  QObject::connect(&view, &QListViewWithShortcuts::on_open_pressed, [&open] { ++open; });
  QObject::connect(&view, &QListViewWithShortcuts::on_delete_pressed, [&del] { ++del; });
  QStringListModel items({"a", "b", "c"});
  view.setModel(&items);
  // Starting on the first of three items gives the Down key somewhere to go, so the unchanged row
  // at the end shows that the view ignored it.
  view.setCurrentIndex(items.index(0, 0));
  press_key(&view, Qt::Key_Return);
  press_key(&view, Qt::Key_Delete);
  // Key_Enter is the keypad key and distinct from Key_Return; it must not raise the open count to
  // 2.
  press_key(&view, Qt::Key_Enter);
  press_key(&view, Qt::Key_Down);
  EXPECT_EQ(open, 1);
  EXPECT_EQ(del, 1);
  EXPECT_EQ(view.currentIndex().row(), 0);
  view.set_scroll_step(40);
  view.resize(200, 200);
  view.show();
  QApplication::processEvents();
  // QListView may set up its scroll bars again when it lays out its items, so the step is read
  // only after the view was shown and its events were processed.
  EXPECT_EQ(view.verticalScrollBar()->singleStep(), 40);
}

}  // namespace
