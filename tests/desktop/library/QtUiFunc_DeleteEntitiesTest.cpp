#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <QAbstractButton>
#include <QMessageBox>

#include "LibraryFixture.h"
#include "base/files/FileIO.h"
#include "base/i18n/TranslationPool.h"
#include "base/locks/DataLocker.h"
#include "base/locks/VNLock.h"
#include "desktop/library/QtUiFunc_DeleteEntities.h"
#include "library/storage/UnreadableBundle.h"
#include "desktop/support/ModalAnswerer.h"
#include "library/prefs/CompanyAction.h"
#include "library/prefs/CorePrefs_Company.h"
#include "library/storage/BundleDeletionMark.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/FolderTree.h"

namespace QtUiFunc_DeleteEntitiesTest {

using Entities = std::vector<std::shared_ptr<DataEntity>>;

// One message box as the user saw it.
struct SeenBox {
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool question = false;  // it offered Yes and No
};

class DeleteEntities : public LibraryFixture {
 protected:
  // Queues answers for up to count boxes: questions get the next of yes
  // (No once they run out), other boxes are closed with Escape. More are
  // queued than the run should open, so that a stray box is seen, not waited for.
  void answer(ModalAnswerer& answerer, std::vector<bool> yes, int count = 8) {
    for (int i = 0; i < count; ++i)
      answerer.then([this, yes](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box) return press_key(widget, Qt::Key_Escape);
        SeenBox s{box->text(), box->icon(), box->button(QMessageBox::Yes) != nullptr};
        seen.push_back(s);
        if (!s.question) return press_key(box, Qt::Key_Escape);
        const size_t asked = static_cast<size_t>(std::count_if(seen.begin(), seen.end(),
                                                                [](const SeenBox& b) { return b.question; }));
        const bool say_yes = asked <= yes.size() && yes[asked - 1];
        box->button(say_yes ? QMessageBox::Yes : QMessageBox::No)->click();
      });
  }
  // A folder with one image in it.
  void make_full_folder(const Path& path, const std::string& title) {
    make_folder(path, title);
    make_bundle(path / "inner", "Inner of " + title);
  }
  // Whether the entry at path carries a deletion time (a folder opens a bundle
  // too); an image that cannot be read by its own mark.
  bool marked(const Path& path) {
    auto b = DataBundle::open(path.to_string());
    if (b.ok()) return b.value()->get_deletion_timestamp() != 0;
    if (BundleDeletionMark::read(path) != 0) return true;
    auto f = ProjectFolder::open(path, false);
    return f.ok() && f.value()->get_deletion_timestamp() != 0;
  }
  // Whether nothing holds a lock on path any more.
  bool lockable(const Path& path) {
    std::shared_ptr<VNLock> probe =
        DataLocker::get_instance().lock(path, LockMode::Exclusive, true, "lock:delete-entity");
    return probe->is_held();
  }
  QString folder_question(const std::string& title) {
    return QString("Folder '%1' contains data. Do you really want to delete this?").arg(QString::fromStdString(title));
  }

  std::vector<SeenBox> seen;
};

// Per kind and purge delay: marked or removed, and the question only for a
// folder that holds data. An image that cannot be read is marked by a mark of
// its own, its annotation left as it was; without a delay it goes as any
// image.
TEST_F(DeleteEntities, EachKindIsMarkedOrRemovedByThePurgeDelay) {
  enum Outcome { kMarked, kRemoved, kKept };
  struct Case {
    const char* name;
    int kind;  // 0 image, 1 empty folder, 2 folder with an image, 3 image that cannot be read
    int32_t delay;
    bool yes;  // the answer to a question
    bool asked;
    Outcome outcome;
  };
  const Case cases[] = {
      {"image, delay", 0, 60, true, false, kMarked},
      {"image, no delay", 0, 0, true, false, kRemoved},
      {"empty folder, delay", 1, 60, true, false, kMarked},
      {"empty folder, no delay", 1, 0, true, false, kRemoved},
      {"full folder, delay", 2, 60, true, true, kMarked},
      {"full folder, no delay", 2, 0, true, true, kRemoved},
      {"unreadable image, delay", 3, 60, true, false, kMarked},
      {"unreadable image, no delay", 3, 0, true, false, kRemoved},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Path path = root / ("case" + std::to_string(n++));
    std::shared_ptr<DataEntity> entity;
    std::string unreadable;  // the annotation that cannot be read, as stored
    if (c.kind == 0) {
      make_bundle(path, "Picture");
      entity = bundle(path);
    } else if (c.kind == 3) {
      fs_mkdir(path);
      write_description(path / "annotation.vnm", "not an annotation", 0);
      unreadable = fs_read_text(path / "annotation.vnm");
      ASSERT_FALSE(DataBundle::open(path.to_string()).ok());
      entity = std::make_shared<UnreadableBundle>(path);
    } else {
      if (c.kind == 1)
        make_folder(path, "Box");
      else
        make_full_folder(path, "Box");
      entity = folder(path);
    }
    ASSERT_TRUE(entity);
    prefs->purge_delay_minutes = c.delay;
    seen.clear();
    ModalAnswerer answerer;
    answer(answerer, {c.yes}, 2);
    QtUiFunc_DeleteEntities({entity});
    EXPECT_EQ(answerer.answered(), c.asked ? 1 : 0);
    if (c.asked) {
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_EQ(seen[0].text, folder_question("Box"));
    }
    switch (c.outcome) {
      case kRemoved:
        EXPECT_FALSE(fs_exists(path));
        break;
      case kMarked:
        EXPECT_TRUE(marked(path));
        // The mark of an unreadable image leaves its annotation as it was.
        if (c.kind == 3) EXPECT_EQ(fs_read_text(path / "annotation.vnm"), unreadable);
        break;
      case kKept:
        EXPECT_EQ(fs_read_text(path / "annotation.vnm"), unreadable);
        break;
    }
    if (fs_exists(path)) EXPECT_TRUE(lockable(path));
  }
}

// No for the second of three folders with data: the first stays deleted,
// the second and the third are untouched, the third not even asked about.
TEST_F(DeleteEntities, NoForAFolderWithDataEndsTheRun) {
  prefs->purge_delay_minutes = 60;
  for (const char* name : {"f1", "f2", "f3"}) make_full_folder(root / name, name);
  ModalAnswerer answerer;
  answer(answerer, {true, false});
  QtUiFunc_DeleteEntities({folder(root / "f1"), folder(root / "f2"), folder(root / "f3")});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].text, folder_question("f1"));
  EXPECT_EQ(seen[1].text, folder_question("f2"));
  EXPECT_TRUE(marked(root / "f1"));
  EXPECT_FALSE(marked(root / "f2"));
  EXPECT_FALSE(marked(root / "f3"));
  EXPECT_TRUE(lockable(root / "f2"));
}

// An entry another activity holds (an editor on another thread) is refused
// with the holder's name, and nothing after it in the selection is deleted;
// without a purge delay the free entry before it is removed while the
// delete lock is still held.
TEST_F(DeleteEntities, AnEntryInUseEndsTheRunNamingTheHolder) {
  struct Case {
    const char* name;
    bool folder;  // the busy entry is a folder whose image is open, else the open image
    const char* text;
  };
  const Case cases[] = {
      {"image", false, "Cannot delete image 'Busy' because it is in use by 'editor'."},
      {"folder", true, "Cannot delete folder 'Busy' because it is in use by 'editor'."},
  };
  prefs->purge_delay_minutes = 0;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Path base = root / ("case" + std::to_string(n++));
    make_folder(base, "Case");
    make_bundle(base / "free", "Free");
    make_bundle(base / "after", "After");
    const Path busy = base / "busy";
    Path held_path = busy;
    if (c.folder) {
      make_full_folder(busy, "Busy");
      held_path = busy / "inner";
    } else {
      make_bundle(busy, "Busy");
    }
    std::shared_ptr<VNLock> editor;
    std::thread([&] {
      editor = DataLocker::get_instance().lock(held_path, LockMode::Shared, false, "lock:editor");
    }).join();
    ASSERT_TRUE(editor->is_held());
    std::shared_ptr<DataEntity> busy_entity =
        c.folder ? std::shared_ptr<DataEntity>(folder(busy)) : std::shared_ptr<DataEntity>(bundle(busy));
    seen.clear();
    ModalAnswerer answerer;
    answer(answerer, {}, 2);
    QtUiFunc_DeleteEntities({bundle(base / "free"), busy_entity, bundle(base / "after")});
    EXPECT_EQ(answerer.answered(), 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, QString(c.text));
    EXPECT_EQ(seen[0].icon, QMessageBox::Critical);
    EXPECT_FALSE(fs_exists(base / "free"));
    EXPECT_TRUE(fs_exists(busy));
    EXPECT_TRUE(fs_exists(base / "after"));
    editor->release();
    EXPECT_TRUE(lockable(busy));
  }
}

// A selection across a folder where the policy forbids deleting and one
// where it allows it: one warning per forbidden entry, the allowed ones go.
TEST_F(DeleteEntities, ThePolicyWarnsOncePerForbiddenEntry) {
  prefs->purge_delay_minutes = 60;
  make_folder(root / "keep", "Keep");
  make_folder(root / "free", "Free");
  make_bundle(root / "keep" / "k1", "K1");
  make_bundle(root / "keep" / "k2", "K2");
  make_bundle(root / "free" / "f1", "F1");
  prefs->company_prefs().add_permission(CompanyAction::DeleteAnything, false, "Keep");
  ModalAnswerer answerer;
  answer(answerer, {}, 3);
  QtUiFunc_DeleteEntities({bundle(root / "keep" / "k1"), bundle(root / "free" / "f1"), bundle(root / "keep" / "k2")});
  const QString refused = QString::fromStdString(translate("image-library:company-policy:may-not-delete-here"));
  EXPECT_EQ(refused, "Your company policy does not allow to delete items at this place.");
  ASSERT_EQ(seen.size(), 2u);
  for (const SeenBox& box : seen) {
    EXPECT_EQ(box.text, refused);
    EXPECT_EQ(box.icon, QMessageBox::Warning);
  }
  EXPECT_FALSE(marked(root / "keep" / "k1"));
  EXPECT_FALSE(marked(root / "keep" / "k2"));
  EXPECT_TRUE(marked(root / "free" / "f1"));
  prefs->company_prefs().clear_permissions(CompanyAction::DeleteAnything);
}

// An entry whose parent folder cannot be opened (gone with its folder
// since the dock listed it) is skipped without a word; the next one goes.
TEST_F(DeleteEntities, AnEntryWithoutAParentFolderIsSkippedSilently) {
  prefs->purge_delay_minutes = 60;
  make_folder(root / "gone", "Gone");
  make_bundle(root / "gone" / "stale", "Stale");
  make_bundle(root / "kept", "Kept");
  std::shared_ptr<DataBundle> stale = bundle(root / "gone" / "stale");
  ASSERT_TRUE(stale);
  std::filesystem::remove_all((root / "gone").to_string());
  ModalAnswerer answerer;
  answer(answerer, {}, 1);
  QtUiFunc_DeleteEntities({stale, nullptr, bundle(root / "kept")});
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(fs_exists(root / "gone"));
  EXPECT_TRUE(marked(root / "kept"));
}

}  // namespace QtUiFunc_DeleteEntitiesTest
