/*
 * Drives the real update dialog through its widgets and compares its texts, its buttons and the
 * decision to show it with case tables. The shared fixture points the settings at a sandbox and
 * installs a running version and an update info object as process-wide state, which it resets
 * after each test. A modal dialog blocks its caller, so a test first queues an answer with the
 * answerer, then opens the notice, and the queued lambda clicks inside it. Afterwards the tests
 * look at the dialog result, the settings file, the caught URLs or the number of answers given.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include "base/core/AppConfig.h"
#include "base/json/JsonParser.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/UrlCatcher.h"
#include "desktop/update/UpdateInfo_Qt.h"
#include "desktop/update/UpdateNotificationDialog.h"
#include "library/support/SettingsSandbox.h"
#include "support/CrashLogRecorder.h"

namespace {

// The due cases build older and newer codes as offsets from this one, but their stored settings
// spell 1000040 out, which is kRunning + 10. Change both together.
constexpr unsigned kRunning = 1000030;  // v1.0.3

// A page left out stays nullopt, which means a release without a download page, and empty notes
// mean that the changes section is hidden.
ReleaseInfo make_release(UpdateChannel channel, uint32_t code, std::string name,
                         std::optional<std::string> page = std::nullopt, std::vector<std::string> notes = {}) {
  ReleaseInfo r;
  r.channel = channel;
  r.version_code = code;
  r.version_name = std::move(name);
  r.download_page_url = std::move(page);
  r.release_notes = std::move(notes);
  return r;
}

// T must be named by the caller because it appears only in the return type. findChild searches the
// whole widget tree and returns null if either the object name or the type differs. EXPECT is used
// because ASSERT needs a function that returns void; the failure message names the widget.
template <typename T>
T* child(QWidget* dialog, const char* name) {
  T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
  EXPECT_TRUE(widget) << name;
  return widget;
}

// The members are built before SetUp runs and destroyed after TearDown, so the sandbox directory
// exists for as long as the settings and the global update info are in use.
class Notice : public testing::Test {
 protected:
  void SetUp() override {
    // setPath has no effect on QSettings objects that already exist, so it has to come before the
    // first one the test creates.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromStdString((sandbox.home() / "config").to_string()));
    // Starting with no entries means that a group found in the file later was written during the
    // test itself.
    QSettings().clear();
    set_version_number(kRunning);
    set_current_update_info(info);
  }
  void TearDown() override {
    // The update info and version number are global, so without this reset the next test in the
    // process would inherit them.
    set_current_update_info(nullptr);
    set_version_number(0);
  }
  // Returns the raw settings file, so that tests can check group headers and keys as written.
  // sync() comes first because QSettings holds changes back before writing them. A file that does
  // not exist gives an empty string, which the cases that expect nothing stored accept.
  std::string settings_text() {
    QSettings().sync();
    std::ifstream in(QSettings().fileName().toStdString());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  ScopedEnglishTexts texts;
  CrashLogRecorder recorder;
  SettingsSandbox sandbox;
  UrlCatcher urls;
  ModalAnswerer answerer;
  // Kept as a member because NoticeDue reads its JSON into this same object after SetUp has
  // installed it.
  std::shared_ptr<UpdateInfo_Qt> info = std::make_shared<UpdateInfo_Qt>();
};

// ------------------------------------------------------------ texts

struct TextCase {
  // Becomes the last part of the test name, so it must be unique in its table and made of letters
  // and digits, as GoogleTest demands.
  const char* name;
  ReleaseInfo release;
  QString message, new_version, changes;  // changes empty: hidden
  bool download_enabled;
};

class NoticeTexts : public Notice, public testing::WithParamInterface<TextCase> {};

// The dialog is filled but not opened here, so no answer has to be queued.
TEST_P(NoticeTexts, ShowTheRelease) {
  const TextCase& c = GetParam();
  UpdateNotificationDialog dialog(nullptr);
  dialog.set_release(c.release);
  EXPECT_EQ(dialog.windowTitle(), "A new version is available");
  EXPECT_EQ(child<QLabel>(&dialog, "label_title")->text(), "Update available");
  EXPECT_EQ(child<QLabel>(&dialog, "label_message")->text(), c.message);
  EXPECT_EQ(child<QLabel>(&dialog, "label_currentVersion_tag")->text(), "Current version:");
  EXPECT_EQ(child<QLabel>(&dialog, "label_currentVersion")->text(), "v1.0.3");
  EXPECT_EQ(child<QLabel>(&dialog, "label_newVersion_tag")->text(), "New version:");
  QLabel* new_version = child<QLabel>(&dialog, "label_newVersion");
  EXPECT_EQ(new_version->text(), c.new_version);
  // Name and notes come from the release data. Plain text format makes a label show the characters
  // of a tag such as <b>; the automatic format of QLabel could render them.
  EXPECT_EQ(new_version->textFormat(), Qt::PlainText);
  QLabel* changes = child<QLabel>(&dialog, "label_changes");
  EXPECT_EQ(changes->textFormat(), Qt::PlainText);
  EXPECT_EQ(child<QLabel>(&dialog, "label_changesTitle")->text(), "Changes:");
  // isHidden() is the right question for a dialog that was not shown: isVisible() would be false
  // for every child, while isHidden() tells whether the widget itself was hidden.
  EXPECT_EQ(changes->isHidden(), c.changes.isEmpty());
  EXPECT_EQ(child<QLabel>(&dialog, "label_changesTitle")->isHidden(), c.changes.isEmpty());
  if (!c.changes.isEmpty()) EXPECT_EQ(changes->text(), c.changes);
  EXPECT_EQ(child<QCheckBox>(&dialog, "checkBox_ignoreUpdate")->text(), "ignore this update");
  EXPECT_FALSE(child<QCheckBox>(&dialog, "checkBox_ignoreUpdate")->isChecked());
  EXPECT_EQ(child<QPushButton>(&dialog, "pushButton_skip")->text(), "Later");
  EXPECT_EQ(child<QPushButton>(&dialog, "pushButton_download")->text(), "Go to download page");
  EXPECT_EQ(child<QPushButton>(&dialog, "pushButton_download")->isEnabled(), c.download_enabled);
}

// The dialog puts "v" before the name and turns each note into a line of its own, so {"Faster",
// "Fixed"} becomes "- Faster\n- Fixed\n". The download button is enabled for the https pages; a
// missing page and the javascript, file and http ones leave it disabled.
INSTANTIATE_TEST_SUITE_P(
    Releases, NoticeTexts,
    testing::Values(
        TextCase{"BetaWithNotes",
                 make_release(UpdateChannel_beta, 1000051, "1.0.5-beta1", "https://example.test/get", {"Faster", "Fixed"}),
                 "A new update is available in the beta channel.", "v1.0.5-beta1", "- Faster\n- Fixed\n", true},
        TextCase{"StableWithoutNotes", make_release(UpdateChannel_stable, 1000040, "1.0.4", "https://example.test/get"),
                 "A new update is available in the stable channel.", "v1.0.4", "", true},
        TextCase{"WithoutDownloadPage", make_release(UpdateChannel_alpha, 1000061, "1.0.6a"),
                 "A new update is available in the alpha channel.", "v1.0.6a", "", false},
        // From the downloaded document: shown as text, never as markup or a link.
        TextCase{"MarkupInNameAndNotes",
                 make_release(UpdateChannel_stable, 1000040, "<b>1.0.4</b>", "https://example.test/get", {"<a href='x'>x</a>"}),
                 "A new update is available in the stable channel.", "v<b>1.0.4</b>", "- <a href='x'>x</a>\n", true},
        TextCase{"ScriptPage", make_release(UpdateChannel_stable, 1000040, "1.0.4", "javascript:alert(1)"),
                 "A new update is available in the stable channel.", "v1.0.4", "", false},
        TextCase{"FilePage", make_release(UpdateChannel_stable, 1000040, "1.0.4", "file:///etc/passwd"),
                 "A new update is available in the stable channel.", "v1.0.4", "", false},
        TextCase{"PlainHttpPage", make_release(UpdateChannel_stable, 1000040, "1.0.4", "http://example.test/get"),
                 "A new update is available in the stable channel.", "v1.0.4", "", false}),
    [](const testing::TestParamInfo<TextCase>& i) { return std::string(i.param.name); });

// ------------------------------------------------------------ buttons

struct ButtonCase {
  const char* name;
  std::optional<std::string> page;
  std::vector<std::string> clicks;  // "tick" (the ignore box), "skip", "download", "escape"
  // What exec() returns: 0 is QDialog::Rejected, for skip and escape, and 1 is QDialog::Accepted,
  // for a download.
  int result;
  // Holds one entry fewer than clicks, so a case with a single click has an empty list.
  std::vector<bool> download_enabled;  // after each click but the last
  std::string stored;                  // the group "upgrade" as written, "" for none
  QStringList opened;
};

class NoticeButtons : public Notice, public testing::WithParamInterface<ButtonCase> {};

// The clicks run inside the lambda while exec() blocks. The button states are collected there and
// compared after the dialog has closed.
TEST_P(NoticeButtons, AsAUserPressesThem) {
  const ButtonCase& c = GetParam();
  UpdateNotificationDialog dialog(nullptr);
  dialog.set_release(make_release(UpdateChannel_beta, 1000051, "1.0.5-beta1", c.page));
  std::vector<bool> enabled;
  QStringList skip_texts;
  answerer.then([&](QWidget* w) {
    for (std::size_t i = 0; i < c.clicks.size(); ++i) {
      const std::string& click = c.clicks[i];
      if (click == "tick") QTest::mouseClick(child<QCheckBox>(w, "checkBox_ignoreUpdate"), Qt::LeftButton);
      if (click == "skip") QTest::mouseClick(child<QPushButton>(w, "pushButton_skip"), Qt::LeftButton);
      if (click == "download") QTest::mouseClick(child<QPushButton>(w, "pushButton_download"), Qt::LeftButton);
      if (click == "escape") press_key(w, Qt::Key_Escape);
      // The last click is expected to close the notice, so the states are read only after the
      // earlier ones.
      if (i + 1 < c.clicks.size()) {
        enabled.push_back(child<QPushButton>(w, "pushButton_download")->isEnabled());
        skip_texts.push_back(child<QPushButton>(w, "pushButton_skip")->text());
      }
    }
    // Without this, a notice that stays open would keep exec() waiting and hang the run. The value
    // 7 matches no expected result, so the result check fails as well.
    if (w->isVisible()) {
      ADD_FAILURE() << "the clicks left the notice open";
      static_cast<QDialog*>(w)->done(7);
    }
  });
  EXPECT_EQ(dialog.exec(), c.result);
  EXPECT_EQ(enabled, c.download_enabled);
  // The skip button reads "Continue" exactly while the box is ticked.
  for (int i = 0; i < skip_texts.size(); ++i) {
    int ticks = 0;
    // Counts the ticks up to and including click i; the comparison adds 0 or 1. For tick, tick,
    // skip the count is 1 after the first click, giving "Continue", and 2 after the second, giving
    // "Later".
    for (int j = 0; j <= i; ++j) ticks += c.clicks[j] == "tick";
    EXPECT_EQ(skip_texts[i], ticks % 2 ? "Continue" : "Later") << i;
  }
  const std::string text = settings_text();
  // Nothing stored is checked by the missing group header, because a search for an empty string
  // would succeed in any text.
  if (c.stored.empty())
    EXPECT_EQ(text.find("[upgrade]"), std::string::npos) << text;
  else
    EXPECT_NE(text.find(c.stored), std::string::npos) << text;
  QStringList opened;
  for (const QUrl& u : urls.urls) opened << u.toString();
  EXPECT_EQ(opened, c.opened);
}

// Channel and code are those of the release the button test sets. The text is searched for as one
// piece, so the header must be followed directly by both keys in this order.
const std::string kBetaIgnored = "[upgrade]\nautoskip-channel=beta\nautoskip-version=1000051\n";

// Ticking alone stores nothing, as the escape case shows; the choice is written when the skip
// button is pressed with the box ticked. Where the download is disabled its click leaves the
// notice open, so those cases need a final skip to close it.
INSTANTIATE_TEST_SUITE_P(
    Clicks, NoticeButtons,
    testing::Values(
        ButtonCase{"LaterStoresNothing", "https://example.test/get", {"skip"}, 0, {}, "", {}},
        ButtonCase{"IgnoreAndContinue", "https://example.test/get", {"tick", "skip"}, 0, {false}, kBetaIgnored, {}},
        ButtonCase{"TickUntickLater", "https://example.test/get", {"tick", "tick", "skip"}, 0, {false, true}, "", {}},
        ButtonCase{"Download", "https://example.test/get?x=1", {"download"}, 1, {}, "", {"https://example.test/get?x=1"}},
        // A ticked box disables the download: the click does nothing, Continue ignores.
        ButtonCase{"NoDownloadWhileIgnoring", "https://example.test/get", {"tick", "download", "skip"}, 0, {false, false},
                   kBetaIgnored, {}},
        ButtonCase{"WithoutPageTickUntickStaysDisabled", std::nullopt, {"tick", "tick", "download", "skip"}, 0,
                   {false, false, false}, "", {}},
        ButtonCase{"EscapeStoresNothing", "https://example.test/get", {"tick", "escape"}, 0, {false}, "", {}},
        ButtonCase{"ScriptPageNeverOpens", "javascript:alert(1)", {"download", "skip"}, 0, {false}, "", {}}),
    [](const testing::TestParamInfo<ButtonCase>& i) { return std::string(i.param.name); });

// ------------------------------------------------------------ when the notice is due

struct DueCase {
  const char* name;
  std::string releases;     // elements of "releases"
  std::string stored;       // group "upgrade" lines, before the start
  // False replaces the installed info with null, which differs from info whose list of releases is
  // empty.
  bool has_information;
  std::string shown;        // the new-version label of the notice shown, "" for none
};

// The pieces are joined without escaping, so channel and name must not contain quotes or
// backslashes.
std::string release_json(const char* channel, uint32_t code, const char* name) {
  return std::string("{\"os\": \"Linux\", \"latest-version-code\": ") + std::to_string(code) +
         ", \"latest-version-name\": \"" + name + "\", \"release-channel\": \"" + channel + "\"}";
}

class NoticeDue : public Notice, public testing::WithParamInterface<DueCase> {};

TEST_P(NoticeDue, ShownOnlyForANewerReleaseNotIgnored) {
  const DueCase& c = GetParam();
  if (!c.stored.empty()) {
    QSettings settings;
    settings.beginGroup("upgrade");
    // Splits each line at its first "=": "autoskip-version=1000040" gives the key autoskip-version
    // and the string "1000040".
    for (const QString& line : QString::fromStdString(c.stored).split('\n', Qt::SkipEmptyParts))
      settings.setValue(line.section('=', 0, 0), line.section('=', 1));
  }
  if (c.has_information) {
    JsonParser parser("{\"releases\": [" + c.releases + "]}");
    info->readJson(parser);
    // Stops on malformed JSON, which could otherwise pass for a case where no notice is due.
    ASSERT_EQ(parser.get_error(), nullptr);
  } else {
    set_current_update_info(nullptr);
  }
  QString shown;
  answerer.then([&](QWidget* w) {
    shown = child<QLabel>(w, "label_newVersion")->text();
    QTest::mouseClick(child<QPushButton>(w, "pushButton_skip"), Qt::LeftButton);
  });
  show_update_notification_if_due();
  EXPECT_EQ(shown.toStdString(), c.shown);
  // The count tells a notice that was not shown from one shown with an empty version label.
  EXPECT_EQ(answerer.answered(), c.shown.empty() ? 0 : 1);
}

// A stored ignore covers a code and a channel. With 1000040 stable ignored, stable 1000040 stays
// hidden and 1000050 is shown; with 1000040 beta ignored, stable 1000040 is still shown. Of
// several newer releases the highest code wins, here 1000051 over 1000040.
INSTANTIATE_TEST_SUITE_P(
    Starts, NoticeDue,
    testing::Values(
        DueCase{"NoInformation", "", "", false, ""},
        DueCase{"NoRelease", "", "", true, ""},
        DueCase{"EqualToTheRunningVersion", release_json("stable", kRunning, "1.0.3"), "", true, ""},
        DueCase{"OlderThanTheRunningVersion", release_json("stable", kRunning - 10, "1.0.2"), "", true, ""},
        DueCase{"NewerStable", release_json("stable", kRunning + 10, "1.0.4"), "", true, "v1.0.4"},
        DueCase{"NewestOfAnyChannel",
                release_json("stable", kRunning + 10, "1.0.4") + "," + release_json("beta", kRunning + 21, "1.0.5b"),
                "", true, "v1.0.5b"},
        DueCase{"Ignored", release_json("stable", kRunning + 10, "1.0.4"),
                "autoskip-version=1000040\nautoskip-channel=stable", true, ""},
        DueCase{"HigherThanTheIgnored", release_json("stable", kRunning + 20, "1.0.5"),
                "autoskip-version=1000040\nautoskip-channel=stable", true, "v1.0.5"},
        DueCase{"StableOfAnIgnoredBeta", release_json("stable", kRunning + 10, "1.0.4"),
                "autoskip-version=1000040\nautoskip-channel=beta", true, "v1.0.4"},
        DueCase{"IgnoredNegativeMeansNothing", release_json("stable", kRunning + 10, "1.0.4"),
                "autoskip-version=-1\nautoskip-channel=stable", true, "v1.0.4"}),
    [](const testing::TestParamInfo<DueCase>& i) { return std::string(i.param.name); });

// Ignoring in one start hides the release in the next one, and only it and older ones.
TEST_F(Notice, IgnoredAtOneStartNotOfferedAtTheNext) {
  // Imitates a program start: the update info is new, while the settings written by an earlier
  // notice remain.
  auto start = [&](const std::string& releases) {
    auto fresh = std::make_shared<UpdateInfo_Qt>();
    JsonParser parser("{\"releases\": [" + releases + "]}");
    fresh->readJson(parser);
    set_current_update_info(fresh);
  };
  start(release_json("beta", kRunning + 21, "1.0.5b"));
  answerer.then([](QWidget* w) {
    QTest::mouseClick(child<QCheckBox>(w, "checkBox_ignoreUpdate"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(w, "pushButton_skip"), Qt::LeftButton);
  });
  show_update_notification_if_due();
  // The rest of the test relies on the ignore having been stored by this notice, so it stops here
  // if none appeared.
  ASSERT_EQ(answerer.answered(), 1);

  // One answer waits for the next notice, whichever start shows it.
  QString shown;
  answerer.then([&](QWidget* w) {
    shown = child<QLabel>(w, "label_newVersion")->text();
    QTest::mouseClick(child<QPushButton>(w, "pushButton_skip"), Qt::LeftButton);
  });
  // The beta is the ignored 1000051. The alpha is 1000041, newer than the running version but
  // below the ignored code, so it must stay hidden too.
  start(release_json("beta", kRunning + 21, "1.0.5b") + "," + release_json("alpha", kRunning + 11, "1.0.4a"));
  show_update_notification_if_due();
  EXPECT_EQ(shown, "") << "an ignored release came back";

  // The stable release of the ignored beta's code is offered.
  start(release_json("stable", kRunning + 21, "1.0.5"));
  show_update_notification_if_due();
  EXPECT_EQ(shown, "v1.0.5");
}

}  // namespace
