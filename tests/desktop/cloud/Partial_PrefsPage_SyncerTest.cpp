// The two sync-option pages: each bound check box follows its field of the
// task's module options, and the conflict box never changes anything.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>

#include "cloud/sync/SyncerTask.h"
#include "desktop/cloud/Partial_PrefsPage_Syncer_ImageUpload.h"
#include "desktop/cloud/Partial_PrefsPage_Syncer_TwoWay.h"
#include "desktop/support/EnglishTexts.h"

namespace Partial_PrefsPage_SyncerTest {

// Returns null when no check box has that object name. The callers use the result unchecked, so
// the names have to match those on the page.
QCheckBox* box(QWidget& page, const char* name) { return page.findChild<QCheckBox*>(name); }

TEST(SyncerPages, TheTwoWayPageFollowsItsTwoFields) {
  ScopedEnglishTexts texts;
  struct Case {
    bool remote, local;
    const char* click;  // the box clicked, or null
    bool remote_after, local_after;
  };
  // The first two cases click nothing and show that filling and reading back changes neither
  // field. The next two each flip one field and leave the other: from true/false, a click on the
  // server box gives false/false and one on the local box true/true. The last clicks the conflict
  // box, which is disabled, so nothing may change.
  const Case cases[] = {
      {true, false, nullptr, true, false},
      {false, true, nullptr, false, true},
      {true, false, "checkBox_deleteOnServer", false, false},
      {true, false, "checkBox_deleteLocally", true, true},
      {true, true, "checkBox_syncConflicts", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.click ? c.click : "unchanged");
    Partial_PrefsPage_Syncer_TwoWay page(nullptr);
    SyncerTask task;
    task.sync_module = SyncModule::TwoWay;
    task.two_way_options.delete_remote = c.remote;
    task.two_way_options.delete_local = c.local;
    // This field belongs to the other module. It is set before the page sees the task and compared
    // at the end, so a page that wrote more than its own fields would be noticed.
    task.image_options.mUploadFoldersWithoutImages = false;
    page.set_sync_options(task);
    EXPECT_EQ(box(page, "checkBox_deleteOnServer")->isChecked(), c.remote);
    EXPECT_EQ(box(page, "checkBox_deleteLocally")->isChecked(), c.local);
    EXPECT_FALSE(box(page, "checkBox_syncConflicts")->isEnabled());
    EXPECT_FALSE(box(page, "checkBox_syncConflicts")->isChecked());
    if (c.click) QTest::mouseClick(box(page, c.click), Qt::LeftButton);
    // Writes into the same task that filled the page, so fields the page does not know keep their
    // values.
    page.get_sync_options(task);
    EXPECT_EQ(task.two_way_options.delete_remote, c.remote_after);
    EXPECT_EQ(task.two_way_options.delete_local, c.local_after);
    EXPECT_FALSE(task.image_options.mUploadFoldersWithoutImages);
    EXPECT_FALSE(box(page, "checkBox_syncConflicts")->isChecked());
  }
  // A fresh page for the labels, because they do not depend on a case. The comparison needs the
  // English texts installed above.
  Partial_PrefsPage_Syncer_TwoWay page(nullptr);
  EXPECT_EQ(box(page, "checkBox_deleteOnServer")->text(), "Delete files on server when deleted locally");
  EXPECT_EQ(box(page, "checkBox_deleteLocally")->text(), "Delete files locally when deleted on server");
  EXPECT_EQ(box(page, "checkBox_syncConflicts")->text(), "Sync changes even when there is an edit conflict");
}

TEST(SyncerPages, TheImageUploadPageFollowsItsField) {
  ScopedEnglishTexts texts;
  // Both start values are tried, since the click inverts them. A page that always wrote the same
  // value would pass with one of them.
  for (bool value : {true, false}) {
    Partial_PrefsPage_Syncer_ImageUpload page(nullptr);
    EXPECT_EQ(box(page, "checkBox_uploadFoldersWithoutImages")->text(),
              "Upload empty folders (folders containing no images)");
    SyncerTask task;
    task.image_options.mUploadFoldersWithoutImages = value;
    // The counterpart of the check on the other page: a two-way option set here has to survive the
    // reading back.
    task.two_way_options.delete_remote = false;
    page.set_sync_options(task);
    EXPECT_EQ(box(page, "checkBox_uploadFoldersWithoutImages")->isChecked(), value);
    QTest::mouseClick(box(page, "checkBox_uploadFoldersWithoutImages"), Qt::LeftButton);
    page.get_sync_options(task);
    EXPECT_EQ(task.image_options.mUploadFoldersWithoutImages, !value);
    EXPECT_FALSE(task.two_way_options.delete_remote);
  }
}

}  // namespace Partial_PrefsPage_SyncerTest
