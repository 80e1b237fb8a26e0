// Checks of the catalogues shipped in po/: they parse, match the built-in
// texts and keep their placeholders. After changing built-in texts, run
// po/update-catalogues.sh BUILD_DIR and fix what these tests report.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "base/i18n/CatalogueTestSupport.h"
#include "support/SourceTree.h"
#include "support/TestTranslations.h"
#include "base/i18n/BuiltinCoreTexts.h"
#include "base/i18n/BuiltinDesktopTexts.h"
#include "base/i18n/PoParser.h"
#include "base/i18n/PotTemplate.h"
#include "base/i18n/TranslationPool.h"

namespace {

const std::string kPoDir = vindral_source_dir() + "/po";

// Reads in binary so that line ends and stray bytes reach the parser unchanged. A file that cannot
// be opened gives an empty string, which parses without entries; the coverage loop over menus and
// errors then reports it.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Takes only the exact extension ".po", so vindral.pot is left out. Subdirectories are not
// searched, the order is unspecified, and a missing directory throws.
std::vector<std::string> catalogue_files() {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(kPoDir))
    if (e.path().extension() == ".po") files.push_back(e.path().string());
  return files;
}

// Collects each brace pair with what stands in it: "{} of {0}" gives {"{}", "{0}"}. A multiset
// lets a translation reorder its placeholders but not drop, add or rename one.
std::multiset<std::string> placeholders(const std::string& s) {
  static const std::regex re(R"(\{[^{}]*\})");
  std::multiset<std::string> out;
  for (auto it = std::sregex_iterator(s.begin(), s.end(), re); it != std::sregex_iterator(); ++it)
    out.insert(it->str());
  return out;
}

class ShippedCatalogues : public ::testing::Test {
 protected:
  ShippedCatalogues() {
    register_core_texts(pool_.pool());
    register_desktop_texts(pool_.pool());
  }
  // Declared before the pool, so it is built first and destroyed last.
  CatalogueLogCapture log_;
  ScopedTranslationPool pool_;
};

TEST_F(ShippedCatalogues, GermanCatalogueLoadsAndTranslatesMenusAndErrors) {
  pool_.pool().add_directory(kPoDir);
  pool_.pool().set_language("de", "", "");
  // The message is evaluated only when the expectation fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(log_.errors.empty()) << log_.errors.front();
  EXPECT_EQ(translate("pc:mainwindow:menu:file"), "&Datei");
  EXPECT_EQ(translate("pc:mainwindow:menu:file:export-vni"), "V&NI exportieren...");
  EXPECT_EQ(translate("error:Files_CannotReadFile"), "Die Datei '{}' kann nicht gelesen werden.");
  EXPECT_EQ(translate("prefs:ui:language"), "Sprache");
  // The library's unreadable tile and the tool bar's line width.
  EXPECT_EQ(translate("pc:image-library:tile:unreadable"), "Nicht lesbar");
  EXPECT_EQ(translate("pc:mainwindow:toolbar:basic-editing:line-width"), "Linienstärke:");
  // The update check's own network failures, which reach the splash.
  EXPECT_EQ(translate("error:OnlineVersionCheck_NoAnswerInTime"), "Die Versionsprüfung hat nicht rechtzeitig geantwortet");
  // Back to English at run time.
  pool_.pool().set_language("en", "", "");
  EXPECT_EQ(translate("pc:mainwindow:menu:file"), "&File");
  bool german_offered = false;
  for (const auto& l : pool_.pool().get_available_languages())
    german_offered = german_offered || (l.to_string() == "de::" && l.get_display_name() == "German");
  EXPECT_TRUE(german_offered);
}

TEST_F(ShippedCatalogues, EveryTranslationMatchesARegisteredTextAndKeepsItsPlaceholders) {
  for (const auto& file : catalogue_files()) {
    const PoParseResult r = PoParser::parse(slurp(file));
    // Ends the whole test at the first catalogue that does not parse; entries read from half a
    // file would only cause misleading follow-up failures.
    ASSERT_TRUE(r.ok) << file << ":" << r.error_line << ": " << r.error;
    std::set<std::string> translated;
    for (const auto& e : r.entries) {
      // The header has no context and names no text, so there is nothing to compare it with.
      if (!e.has_msgctxt) continue;
      // Must come before the at() below, which throws for an unknown identifier.
      ASSERT_TRUE(pool_.pool().has_text(e.msgctxt)) << file << ": unknown identifier " << e.msgctxt;
      const std::string english = pool_.pool().get_entries().at(e.msgctxt).english;
      EXPECT_EQ(e.msgid, english) << file << ": stale English text for " << e.msgctxt;
      const std::string& t = e.msgstr[0];
      // Empty and fuzzy entries do not count as translated, so one for a menu or error text fails
      // in the coverage loop below. Their msgid has been checked by now all the same.
      if (t.empty() || e.fuzzy) continue;
      translated.insert(e.msgctxt);
      EXPECT_EQ(placeholders(t), placeholders(english)) << file << ": " << e.msgctxt;
      // Compares only the number of '&', since the access key may sit on another letter: "&File"
      // and "&Datei" both have one.
      EXPECT_EQ(std::count(t.begin(), t.end(), '&'), std::count(english.begin(), english.end(), '&'))
          << file << ": access key of " << e.msgctxt;
    }
    // Menus and error messages are what a catalogue must cover first.
    for (const auto& kv : pool_.pool().get_entries()) {
      const std::string& id = kv.first;
      // A text starting with "@" redirects to another identifier and takes its translation from
      // there.
      if (kv.second.english.rfind("@", 0) == 0) continue;
      if (id.rfind("pc:mainwindow:menu:", 0) == 0 || id.rfind("error:", 0) == 0) {
        EXPECT_TRUE(translated.count(id)) << file << ": no translation of " << id;
      }
    }
  }
}

TEST_F(ShippedCatalogues, TemplateIsUpToDate) {
  std::ostringstream now;
  write_pot_template(pool_.pool(), {0, 1}, now);
  // Compares byte for byte. EXPECT_TRUE on the comparison prints just the hint below, where
  // EXPECT_EQ would print both templates in full.
  EXPECT_TRUE(now.str() == slurp(kPoDir + "/vindral.pot"))
      << "po/vindral.pot is out of date: run po/update-catalogues.sh BUILD_DIR";
}

TEST(PoCataloguesTest, MsgfmtAcceptsEveryCatalogue) {
  // Without the tool the test is skipped, not failed, so gettext stays optional on a build
  // machine.
  if (std::system("msgfmt --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "msgfmt is not installed";
  for (const auto& file : catalogue_files()) {
    const std::string cmd = "msgfmt --check -o /dev/null '" + file + "' 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
}

TEST(PotTemplateTest, QuotesLikeGettext) {
  EXPECT_EQ(po_quote("plain"), "\"plain\"");
  EXPECT_EQ(po_quote("a \"q\" \\ \t"), "\"a \\\"q\\\" \\\\ \\t\"");
  EXPECT_EQ(po_quote("one line\n"), "\"one line\\n\"");
  // A line break inside the text puts an empty string first and then one string per line; a single
  // break at the very end, as above, stays on one line.
  EXPECT_EQ(po_quote("first\nsecond"), "\"\"\n\"first\\n\"\n\"second\"");
  // What po_quote writes, the reader gives back unchanged.
  for (const char* s : {"x", "a\nb\n\nc", "\"\\\t", ""}) {
    const PoParseResult r = PoParser::parse("msgid " + po_quote(s) + "\nmsgstr \"y\"\n");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.entries.at(0).msgid, s);
  }
}

TEST(PotTemplateTest, LeavesOutRedirectsAndOtherKinds) {
  ScopedTranslationPool p({{"core:text", "Text"}, {"core:alias", "@core:text"}});
  std::string id = "desk";
  // Registered as kind 1; prefix and id join to "pc:desk", which must show up only in the template
  // written for {1}.
  p.pool().add_text(1, "pc:", id, "Desktop");
  std::ostringstream core, desk;
  write_pot_template(p.pool(), {0}, core);
  write_pot_template(p.pool(), {1}, desk);
  EXPECT_NE(core.str().find("msgctxt \"core:text\"\nmsgid \"Text\"\nmsgstr \"\""), std::string::npos);
  EXPECT_EQ(core.str().find("core:alias"), std::string::npos);
  EXPECT_EQ(core.str().find("pc:desk"), std::string::npos);
  EXPECT_NE(desk.str().find("msgctxt \"pc:desk\""), std::string::npos);
}

}  // namespace
