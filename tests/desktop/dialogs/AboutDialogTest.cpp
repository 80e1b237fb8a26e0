/*
 * Checks the About dialog at three levels: a single channel row filled by a static call, the whole
 * dialog driven through its widgets, and the formatting of translated texts. The fixture replaces
 * process-wide state (running version, app_config, current update information) and puts it back
 * afterwards. Each dialog test sets the update information first, then constructs the dialog and
 * compares what it shows. Modal runs depend on answers queued before exec(), and the addresses
 * opened by clicks are read back from the UrlCatcher. Label texts are compared as a reader sees
 * them, with link targets extracted separately.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include "base/core/AppConfig.h"
#include "desktop/dialogs/AboutDialog.h"
#include "desktop/dialogs/Dialog_ShowLicenses.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/UrlCatcher.h"
#include "desktop/update/UpdateInfo.h"
#include "base/json/JsonParser.h"
#include "support/TestTranslations.h"

namespace {

// Releases are ranked against this code and not by their names: 1000020 counts as older, 1000040
// as newer, and a release with the same code is "the latest version" even if its name is
// "<b>x</b>".
constexpr unsigned kRunning = 1000030;  // v1.0.3

// Update information with given slots; the ignore choice is not used here.
class FixedUpdateInfo : public UpdateInfo {
 public:
  // The choice is dropped and load_autoskip() returns a default one, so no skip setting carries
  // over between tests.
  void store_autoskip(const UpdateAutoskip&) override {}
  UpdateAutoskip load_autoskip() override { return {}; }
};

// The addresses are stored as given, so a case can hand the row a javascript: or file: address
// directly, without going through the JSON reader. A nullopt stands for a release that lacks that
// address.
ReleaseInfo make_release(uint32_t code, std::string name, std::optional<std::string> page,
                         std::optional<std::string> installer) {
  ReleaseInfo r;
  r.version_code = code;
  r.version_name = std::move(name);
  r.download_page_url = std::move(page);
  r.download_installer_url = std::move(installer);
  return r;
}

// The text a user reads in a label.
QString shown_text(QLabel* label) {
  // Text of a label that is not rich is returned untouched, so "v<b>x</b>" compares with its
  // brackets. For rich text the document drops the tags and decodes entities: an escaped
  // "&lt;b&gt;" comes back as "<b>".
  if (label->textFormat() != Qt::RichText) return label->text();
  QTextDocument document;
  document.setHtml(label->text());
  return document.toPlainText();
}

// The href targets of a rich-text label.
QStringList links_of(QLabel* label) {
  QStringList links;
  // A label that is not rich text yields an empty list, which is what the cases without links
  // expect.
  if (label->textFormat() != Qt::RichText) return links;
  QTextDocument document;
  document.setHtml(label->text());
  // Qt keeps a link as a property of the character format, so the walk has to go down to the
  // fragments inside each block.
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isAnchor()) links << it.fragment().charFormat().anchorHref();
  // One link can be split over several fragments when its formatting changes, and each of them
  // would report the same href.
  links.removeDuplicates();
  return links;
}

class About : public testing::Test {
 protected:
  // The dialog reads its version and product name from globals, so both must be in place before a
  // test constructs one.
  void SetUp() override {
    set_version_number(kRunning);
    config.product_name = "Vindral";
    previous_config = app_config;
    app_config = &config;
  }
  // app_config points at a member of this fixture, so it has to be restored before the fixture is
  // destroyed.
  void TearDown() override {
    set_current_update_info(nullptr);
    set_version_number(0);
    app_config = previous_config;
  }
  ScopedEnglishTexts texts;
  UrlCatcher urls;
  ModalAnswerer answerer;
  AppConfig config;
  AppConfig* previous_config = nullptr;
};

template <typename T>
T* child(QWidget* dialog, const char* name) {
  T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
  // EXPECT and not ASSERT, because a failing ASSERT returns without a value and does not compile
  // in a function that returns a pointer.
  EXPECT_TRUE(widget) << name;
  return widget;
}

// ------------------------------------------------------------ channel rows

struct RowCase {
  // Becomes the suffix of the test's name, so it must be unique within the suite and made of
  // characters that gtest accepts in names.
  const char* name;
  // Without a release the row reads "---".
  std::optional<ReleaseInfo> release;
  QString text;    // as the user reads it
  // Whether the label must be switched to rich text; the rows that announce a newer release are,
  // the others stay as they are.
  bool rich;
  QStringList links;
};

class ChannelRows : public About, public testing::WithParamInterface<RowCase> {};

TEST_P(ChannelRows, AgainstTheRunningVersion) {
  const RowCase& c = GetParam();
  QLabel label;
  // A bare label is enough here, since filling a row needs neither a dialog nor current update
  // information.
  AboutDialog::fill_channel_label(c.release, &label);
  EXPECT_EQ(shown_text(&label), c.text);
  EXPECT_EQ(label.textFormat() == Qt::RichText, c.rich);
  EXPECT_EQ(links_of(&label), c.links);
  // The flags form a bit set, so they are tested one at a time and further flags do not fail the
  // test.
  if (c.rich) {
    EXPECT_TRUE(label.openExternalLinks());
    EXPECT_TRUE(label.textInteractionFlags() & Qt::LinksAccessibleByMouse);
    EXPECT_TRUE(label.textInteractionFlags() & Qt::LinksAccessibleByKeyboard);
    EXPECT_TRUE(label.textInteractionFlags() & Qt::TextSelectableByMouse);
  }
}

// The page address wins over the installer. If the page is absent or refused, the installer is
// offered with another sentence; with neither, the row is still rich but has no link. For
// "NewerWithPage", 1000030 + 10 is newer than the running version and both addresses are usable,
// so only the page appears among the links.
INSTANTIATE_TEST_SUITE_P(
    Releases, ChannelRows,
    testing::Values(
        RowCase{"Missing", std::nullopt, "---", false, {}},
        RowCase{"Equal", make_release(kRunning, "1.0.3", "https://example.test/p", std::nullopt),
                "v1.0.3 is the latest version.", false, {}},
        RowCase{"Older", make_release(kRunning - 10, "1.0.2", "https://example.test/p", std::nullopt), "v1.0.2", false, {}},
        RowCase{"NewerWithPage", make_release(kRunning + 10, "1.0.4", "https://example.test/p", "https://example.test/i"),
                "v1.0.4 is available. Click here to open the download page.", true, {"https://example.test/p"}},
        RowCase{"NewerWithInstallerOnly", make_release(kRunning + 10, "1.0.4", std::nullopt, "https://example.test/i.deb"),
                "v1.0.4 is available. Download from here.", true, {"https://example.test/i.deb"}},
        RowCase{"NewerWithoutUrls", make_release(kRunning + 10, "1.0.4", std::nullopt, std::nullopt),
                "v1.0.4 is available.", true, {}},
        // Links from the document: only https with a host; markup is escaped.
        RowCase{"ScriptPageFallsBackToTheInstaller",
                make_release(kRunning + 10, "1.0.4", "javascript:alert(1)", "https://example.test/i"),
                "v1.0.4 is available. Download from here.", true, {"https://example.test/i"}},
        RowCase{"FileAndDataUrlsAreNone", make_release(kRunning + 10, "1.0.4", "file:///etc/passwd", "data:text/html,x"),
                "v1.0.4 is available.", true, {}},
        RowCase{"QuotesAndAngleBrackets",
                make_release(kRunning + 10, "1.0.4", "https://example.test/\"><script>x</script>", std::nullopt),
                "v1.0.4 is available.", true, {}},
        RowCase{"QuoteInTheQueryIsEncoded",
                make_release(kRunning + 10, "1.0.4", "https://example.test/p?a='b'", std::nullopt),
                "v1.0.4 is available. Click here to open the download page.", true, {"https://example.test/p?a='b'"}},
        RowCase{"HtmlInTheVersionName",
                make_release(kRunning + 10, "<a href=\"https://evil.test\">1.0.4</a>", std::nullopt, std::nullopt),
                "v<a href=\"https://evil.test\">1.0.4</a> is available.", true, {}},
        RowCase{"HtmlInAnEqualVersionName", make_release(kRunning, "<b>x</b>", std::nullopt, std::nullopt),
                "v<b>x</b> is the latest version.", false, {}}),
    [](const testing::TestParamInfo<RowCase>& i) { return std::string(i.param.name); });

// ------------------------------------------------------------ the whole dialog

TEST_F(About, WithoutUpdateInformationEveryChannelIsUnknown) {
  set_current_update_info(nullptr);
  // The QPointer turns null when the dialog is destroyed, which is how the end of the test
  // observes the deletion. The dialog has to live on the heap for that.
  QPointer<AboutDialog> dialog = new AboutDialog(nullptr);
  EXPECT_EQ(dialog->windowTitle(), "About Vindral");
  EXPECT_EQ(child<QLabel>(dialog, "label_version")->text(), "Version:");
  EXPECT_EQ(child<QLabel>(dialog, "labelVersion")->text(), "v1.0.3");
  EXPECT_EQ(child<QLabel>(dialog, "label_stableVersion_text")->text(), "Stable version:");
  EXPECT_EQ(child<QLabel>(dialog, "label_betaVersion_text")->text(), "Beta version:");
  EXPECT_EQ(child<QLabel>(dialog, "label_alphaVersion_text")->text(), "Alpha version:");
  // "?" means that there is no update information at all, whereas "---" means that the information
  // has no release for the channel.
  for (const char* row : {"label_stableVersion", "label_betaVersion", "label_alphaVersion"})
    EXPECT_EQ(child<QLabel>(dialog, row)->text(), "?") << row;
  EXPECT_EQ(child<QPushButton>(dialog, "button_showLicenses")->text(), "Show licenses");
  QPushButton* upgrade = child<QPushButton>(dialog, "button_openUpgradePage");
  EXPECT_EQ(upgrade->text(), "Open upgrade webpage");
  EXPECT_FALSE(upgrade->isEnabled());
  // Close rejects, and the dialog deletes itself.
  answerer.then([](QWidget* w) {
    QTest::mouseClick(child<QDialogButtonBox>(w, "buttonBox")->button(QDialogButtonBox::Close), Qt::LeftButton);
  });
  // exec() blocks in its own event loop, so the answer that clicks Close must already be queued.
  EXPECT_EQ(dialog->exec(), QDialog::Rejected);
  // A deferred deletion is only a posted event, and no event loop runs after exec() returns, so it
  // is delivered by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull());
}

TEST_F(About, RowsButtonsAndLinksAsAUserUsesThem) {
  auto info = std::make_shared<FixedUpdateInfo>();
  // The document has no alpha release, so that row shows "---", while stable equals the running
  // version and beta is newer.
  JsonParser parser(R"({"releases": [)"
                    R"({"os": "Linux", "latest-version-code": 1000030, "latest-version-name": "1.0.3",)"
                    R"( "release-channel": "stable", "download-page-url": "https://example.test/stable"},)"
                    R"({"os": "Linux", "latest-version-code": 1000051, "latest-version-name": "1.0.5-beta1",)"
                    R"( "release-channel": "beta", "download-page-url": "https://example.test/beta"}]})");
  info->readJson(parser);
  ASSERT_EQ(parser.get_error(), nullptr);
  set_current_update_info(info);
  // The dialog deletes itself after closing, so the test neither deletes it nor touches it after
  // exec().
  auto* dialog = new AboutDialog(nullptr);
  EXPECT_EQ(shown_text(child<QLabel>(dialog, "label_stableVersion")), "v1.0.3 is the latest version.");
  EXPECT_EQ(shown_text(child<QLabel>(dialog, "label_betaVersion")),
            "v1.0.5-beta1 is available. Click here to open the download page.");
  EXPECT_EQ(child<QLabel>(dialog, "label_alphaVersion")->text(), "---");
  // ASSERT, because a disabled button would ignore the click made later and the list of opened
  // addresses would fail for a less obvious reason.
  ASSERT_TRUE(child<QPushButton>(dialog, "button_openUpgradePage")->isEnabled());

  QString licences_title;
  answerer.then([&](QWidget* w) {
    // The link in the beta row, clicked where "here" is drawn.
    QLabel* beta = child<QLabel>(w, "label_betaVersion");
    const QFontMetrics metrics(beta->font());
    const QRect contents = beta->contentsRect();
    // The x position is the width of the text before "here" plus half the width of "here",
    // measured in the label's own font. A change to the sentence in the row must be repeated here,
    // or the click misses the link.
    const int x = contents.left() + metrics.horizontalAdvance("v1.0.5-beta1 is available. Click ") +
                  metrics.horizontalAdvance("here") / 2;
    QTest::mouseClick(beta, Qt::LeftButton, Qt::NoModifier, QPoint(x, contents.center().y()));
    QTest::mouseClick(child<QPushButton>(w, "button_openUpgradePage"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(w, "button_showLicenses"), Qt::LeftButton);
    QTest::mouseClick(child<QDialogButtonBox>(w, "buttonBox")->button(QDialogButtonBox::Close), Qt::LeftButton);
  });
  // The second answer serves the licences dialog that the click on "button_showLicenses" opens.
  // Its title is kept in a local because the dialog is gone by the time it is compared.
  answerer.then([&](QWidget* w) {
    licences_title = w->windowTitle();
    QTest::mouseClick(child<QDialogButtonBox>(w, "buttonBox")->button(QDialogButtonBox::Close), Qt::LeftButton);
  });
  EXPECT_EQ(dialog->exec(), QDialog::Rejected);
  EXPECT_EQ(answerer.answered(), 2);
  EXPECT_EQ(licences_title, "Licenses");
  QStringList opened;
  for (const QUrl& u : urls.urls) opened << u.toString();
  // The first address comes from the link in the beta row, the second from the upgrade button,
  // which opens the page of the newest release: 1000051 ranks above 1000030.
  EXPECT_EQ(opened, QStringList({"https://example.test/beta", "https://example.test/beta"}));
}

// A newer release without a page leaves the upgrade button off, even with an installer link.
TEST_F(About, UpgradeButtonFollowsTheNewestReleasesPage) {
  // Each case holds a single release, which is therefore the newest. The last one is older than
  // the running version and still enables the button, so only a usable page counts. The raw
  // strings need the delimiter j because "alert(1)" followed by a quote would end a plain one.
  struct Case {
    const char* releases;
    bool enabled;
  } cases[] = {
      {R"j({"os": "Linux", "latest-version-code": 1000030, "latest-version-name": "1.0.3", "release-channel": "stable", "download-page-url": "https://example.test/p"})j", true},
      {R"j({"os": "Linux", "latest-version-code": 1000051, "latest-version-name": "b", "release-channel": "beta", "download-installer-url": "https://example.test/i"})j", false},
      {R"j({"os": "Linux", "latest-version-code": 1000051, "latest-version-name": "b", "release-channel": "beta", "download-page-url": "javascript:alert(1)"})j", false},
      {R"j({"os": "Linux", "latest-version-code": 1000020, "latest-version-name": "old", "release-channel": "alpha", "download-page-url": "https://example.test/a"})j", true},
  };
  for (const Case& c : cases) {
    auto info = std::make_shared<FixedUpdateInfo>();
    JsonParser parser(std::string("{\"releases\": [") + c.releases + "]}");
    info->readJson(parser);
    set_current_update_info(info);
    AboutDialog* dialog = new AboutDialog(nullptr);
    EXPECT_EQ(child<QPushButton>(dialog, "button_openUpgradePage")->isEnabled(), c.enabled) << c.releases;
    // This dialog is not run, so it does not go through the closing that deletes it in the tests
    // above.
    delete dialog;
  }
}

// ------------------------------------------------------------ translated texts

struct FormatCase {
  const char* translation;  // of "pc:about-dialog:text:upgrade-version-NUM-is-available"
  // Either the translation with "v2" filled in or, if it cannot be formatted, the English
  // sentence.
  std::string expected;
};

class AboutTranslations : public About, public testing::WithParamInterface<FormatCase> {};

TEST_P(AboutTranslations, NeverThrowAndFallBackToEnglish) {
  // Only the translation in the pool; the English one is the built-in table's.
  ScopedTranslationPool translated({{"pc:about-dialog:text:upgrade-version-NUM-is-available", GetParam().translation}});
  std::string text;
  // The id is passed without the "pc:" prefix that the key in the pool carries.
  EXPECT_NO_THROW(text = format_about_text("about-dialog:text:upgrade-version-NUM-is-available", "v2"));
  EXPECT_EQ(text, GetParam().expected);
}

// Doubled braces are literal ones, so "{{{}}}" gives "{v2}". A lone brace is malformed and "{1}"
// asks for a second argument that is not passed, so both fall back to English. A text without a
// placeholder is valid and is used as it stands, without the version.
INSTANTIATE_TEST_SUITE_P(
    Texts, AboutTranslations,
    testing::Values(FormatCase{"{} ist verfügbar.", "v2 ist verfügbar."},
                    FormatCase{"{{{}}} ist verfügbar.", "{v2} ist verfügbar."},
                    FormatCase{"{ ist verfügbar.", "v2 is available."},
                    FormatCase{"} ist verfügbar.", "v2 is available."},
                    FormatCase{"{0} {1}", "v2 is available."},
                    FormatCase{"ohne Platzhalter", "ohne Platzhalter"}));

}  // namespace
