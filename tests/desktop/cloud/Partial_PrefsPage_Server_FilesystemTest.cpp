// The local-folder server page: its directory, the chooser, and the commit
// that tells its owner.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <typeinfo>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "cloud/filesystem/SyncerServerOptions_Filesystem.h"
#include "cloud/webdav/SyncerServerOptions_WebDAV.h"
#include "desktop/cloud/Partial_PrefsPage_Server_Filesystem.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/widgets/ElidedLabel.h"
#include "library/support/SettingsSandbox.h"

namespace Partial_PrefsPage_Server_FilesystemTest {

// Each test gets its own settings sandbox, English texts and modal answerer. The members are
// destroyed in reverse order, so the answerer goes before the sandbox whose folders it hands to
// the chooser.
class FilesystemPage : public testing::Test {
 protected:
  // The directory the label shows, before any shortening to its width.
  static QString shown(QWidget& page) {
    auto* label = page.findChild<ElidedLabel*>("label_directory");
    EXPECT_NE(label, nullptr);
    // A missing label fails the expectation above and then yields an empty string, so the test
    // goes on without touching a null pointer.
    return label ? label->full_text() : QString();
  }
  // The chooser opens inside this click, so its answer has to be queued with the answerer
  // beforehand. When the click returns, the dialog has been answered and the label can be read.
  static void click_set(QWidget& page) {
    QTest::mouseClick(page.findChild<QPushButton*>("button_setDirectory"), Qt::LeftButton);
  }
  ScopedEnglishTexts texts;
  SettingsSandbox sandbox;
  ModalAnswerer answerer;
};

TEST_F(FilesystemPage, ShowsAndWritesTheChosenDirectory) {
  enum class Act { None, Choose, Cancel };
  struct Case {
    const char* name;
    std::string given;   // the options' directory
    Act act;
    std::string typed;   // below HOME, typed into the chooser
    std::string kept;    // below HOME, what the page keeps; empty: the given directory
  };
  const Case cases[] = {
      {"an empty directory, no choice", "", Act::None, "", ""},
      {"a trailing slash", "/old", Act::Choose, "Sync Daten/", "Sync Daten"},
      {"blanks and umlauts", "/old", Act::Choose, "Gem\xC3\xBC" "se und K\xC3\xA4se", "Gem\xC3\xBC" "se und K\xC3\xA4se"},
      {"a hidden directory", "/old", Act::Choose, ".versteckt", ".versteckt"},
      {"cancelled", "/old", Act::Cancel, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Partial_PrefsPage_Server_Filesystem page(nullptr);
    EXPECT_TRUE(shown(page).isEmpty());
    SyncerServerOptions_Filesystem options;
    options.data_directory = c.given;
    page.set_server_options(options);
    EXPECT_EQ(shown(page).toStdString(), c.given);
    SeenFileDialog seen;
    // The answerer lives as long as the test and counts over the whole loop, so each case compares
    // with the count it started from.
    const int before = answerer.answered();
    if (c.act == Act::Choose) {
      // The folder is created from the kept name, so the chooser is pointed at one that exists.
      // For "Sync Daten/" this makes "Sync Daten" below HOME, while the typed path keeps its
      // slash.
      std::filesystem::create_directories((sandbox.home() / c.kept).to_string());
      answerer.then_directory(QString::fromStdString(sandbox.home().to_string() + "/" + c.typed), &seen);
    }
    if (c.act == Act::Cancel) answerer.then_cancel_file_dialog(&seen);
    if (c.act != Act::None) {
      click_set(page);
      EXPECT_EQ(answerer.answered(), before + 1);
      EXPECT_EQ(seen.title, "Target directory for synced data");
      EXPECT_TRUE(seen.dirs_only);
      EXPECT_TRUE(seen.listing & QDir::Hidden);
    }
    // An empty kept name means nothing was chosen: the cancelled case expects "/old" again and the
    // first case an empty string.
    const std::string expected = c.kept.empty() ? c.given : (sandbox.home() / c.kept).to_string();
    EXPECT_EQ(shown(page).toStdString(), expected);
    SyncerServerOptions_Filesystem back;
    // The target starts with a different value, so the case with an empty directory shows that the
    // page really writes the empty string.
    back.data_directory = "something";
    page.get_server_options(back);
    EXPECT_EQ(back.data_directory, expected);
  }
}

TEST_F(FilesystemPage, RefusesOptionsOfAnotherBackend) {
  Partial_PrefsPage_Server_Filesystem page(nullptr);
  SyncerServerOptions_WebDAV other;
  // Both directions cast the options to a reference of the page's own type. A wrong type therefore
  // throws instead of being skipped silently.
  EXPECT_THROW(page.set_server_options(other), std::bad_cast);
  EXPECT_THROW(page.get_server_options(other), std::bad_cast);
}

}  // namespace Partial_PrefsPage_Server_FilesystemTest
