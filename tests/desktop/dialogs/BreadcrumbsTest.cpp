// The library path as links over a real folder tree whose titles differ
// from the directory names: the chain, the escaping of titles, and what a
// click reports.

#include <string>
#include <vector>

#include <sys/stat.h>

#include <QTextDocument>

#include <gtest/gtest.h>

#include "desktop/dialogs/Breadcrumbs.h"
#include "desktop/support/EnglishTexts.h"
#include "library/support/FolderTree.h"
#include "library/support/SettingsSandbox.h"
#include "support/FsScratch.h"

namespace {

class BreadcrumbsTest : public ::testing::Test {
 protected:
  // Builds root/a/b/c and root/r as readable folders, and root/plain as a directory that is not
  // one but has a readable folder inside. The root's own title is "Library", yet the first crumb
  // reads "Root", so the two cannot be confused.
  void SetUp() override {
    root = dir / "library";
    make_folder(root, "Library");
    make_folder(root / "a", "Site <b>North</b> & \"East\"");
    make_folder(root / "a" / "b", "Level 2");
    make_folder(root / "a" / "b" / "c", std::string(300, 'W'));
    make_folder(root / "r", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d");  // right-to-left text
    // A directory whose description cannot be read does not open as a folder.
    make_directory(root / "plain");
    // The text is not valid JSON, so "plain" exists on disk but cannot be opened as a folder.
    write_description(root / "plain" / "project.ifd", "{ not a description", 0);
    make_folder(root / "plain" / "inner", "Inner");
  }
  static void make_directory(const Path& path) { ASSERT_EQ(::mkdir(path.to_string().c_str(), 0755), 0); }
  // Returns the titles unescaped, as the items hold them; escaping concerns only text().
  std::vector<std::string> titles(const Breadcrumbs& b) const {
    std::vector<std::string> out;
    for (const auto& item : b.items()) out.push_back(item.title);
    return out;
  }

  ScopedEnglishTexts texts;
  SettingsSandbox sandbox;
  FsScratchDir dir;
  Path root;
};

TEST_F(BreadcrumbsTest, LinksFromTheRoot) {
  const std::string markup = "Site <b>North</b> & \"East\"";
  struct Case {
    Path current;
    std::vector<std::string> titles;
  };
  // The chain grows from the root downwards and stops at the first directory that does not open.
  // For plain/inner that is "plain", so "inner" is left out although it is readable itself.
  const Case cases[] = {
      {root, {"Root"}},
      {root / "a", {"Root", markup}},
      {root / "a" / "b", {"Root", markup, "Level 2"}},
      {root / "a" / "b" / "c", {"Root", markup, "Level 2", std::string(300, 'W')}},
      {root / "r", {"Root", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d"}},
      {root / "plain" / "inner", {"Root"}},  // the chain ends before the plain directory
      {root / "missing" / "x", {"Root"}},
      {dir / "elsewhere", {"Root"}},         // outside the root: the root alone
  };
  Breadcrumbs crumbs;
  crumbs.set_root_directory(root);
  for (const Case& c : cases) {
    // The same widget is reused for all rows, so a shorter chain must fully replace a longer one.
    crumbs.set_current_directory(c.current);
    EXPECT_EQ(titles(crumbs), c.titles) << c.current.to_string();
    // The shown text is the titles joined, each title as plain text.
    QTextDocument shown;
    shown.setHtml(crumbs.text());
    std::string joined;
    for (size_t i = 0; i < c.titles.size(); ++i) joined += (i ? " > " : "") + c.titles[i];
    EXPECT_EQ(shown.toPlainText().toStdString(), joined) << c.current.to_string();
    // One link per title, the last crumb included. A title cannot add to the count, since its "<"
    // is escaped.
    EXPECT_EQ(crumbs.text().count("<a "), static_cast<int>(c.titles.size()));
  }
}

TEST_F(BreadcrumbsTest, TitlesAreEscapedAndLinksAreIndexes) {
  Breadcrumbs crumbs;
  crumbs.set_root_directory(root);
  crumbs.set_current_directory(root / "a" / "b");
  const QString text = crumbs.text();
  EXPECT_FALSE(text.contains("<b>"));
  EXPECT_TRUE(text.contains("&lt;b&gt;North&lt;/b&gt; &amp; &quot;East&quot;"));
  // The href is the item's position and not a path, so no directory name gets into the markup.
  EXPECT_TRUE(text.startsWith("<a href=\"0\" style=\"text-decoration:none; color:black;\">Root</a> > "));

  struct Click {
    Path path;
    bool current;
  };
  std::vector<Click> clicked;
  QObject::connect(&crumbs, &Breadcrumbs::item_clicked,
                   [&clicked](const Path& path, bool current) { clicked.push_back({path, current}); });
  struct Case {
    QString link;
    bool emits;
    Path path;
    bool current;
  };
  // The chain has three items, so "2" is the last and is reported as the current one, and "3" is
  // already past the end. "1x" must be refused as a whole and not read as 1.
  const Case cases[] = {
      {"0", true, root, false},           {"1", true, root / "a", false}, {"2", true, root / "a" / "b", true},
      {"3", false, Path(), false},        {"-1", false, Path(), false},   {"javascript:x", false, Path(), false},
      {"1x", false, Path(), false},
  };
  for (const Case& c : cases) {
    clicked.clear();
    // The signal is emitted directly, so the test does not depend on where the links are drawn.
    emit crumbs.linkActivated(c.link);
    // ASSERT, since the lines below index the first click.
    ASSERT_EQ(clicked.size(), c.emits ? 1u : 0u) << c.link.toStdString();
    if (!c.emits) continue;
    EXPECT_EQ(clicked[0].path, c.path) << c.link.toStdString();
    EXPECT_EQ(clicked[0].current, c.current) << c.link.toStdString();
  }
}

}  // namespace
