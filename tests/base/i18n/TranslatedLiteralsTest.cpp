// Every identifier that the code hands to a lookup as a string literal, and
// every error identifier it can raise, must have a built-in English text;
// otherwise the user sees the identifier itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/SourceTree.h"
#include "support/TestTranslations.h"
#include "base/i18n/BuiltinCoreTexts.h"
#include "base/i18n/BuiltinDesktopTexts.h"
#include "base/i18n/TranslationPool.h"

namespace {

struct Lookup {
  std::string id;
  int line;
};

bool is_ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Blanks out comments, keeping line breaks and string and character literals.
std::string strip_comments(const std::string& s) {
  std::string out = s;
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      for (++i; i < s.size() && s[i] != c; ++i)
        if (s[i] == '\\') ++i;
      ++i;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      for (; i < s.size() && s[i] != '\n'; ++i) out[i] = ' ';
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      const size_t end = s.find("*/", i + 2);
      const size_t stop = end == std::string::npos ? s.size() : end + 2;
      for (; i < stop; ++i)
        if (out[i] != '\n') out[i] = ' ';
    } else {
      ++i;
    }
  }
  return out;
}

// Reads the string literal starting at s[i] (a '"'); i ends after it.
std::string read_literal(const std::string& s, size_t& i) {
  std::string text;
  for (++i; i < s.size() && s[i] != '"'; ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      ++i;
      text += s[i] == 'n' ? '\n' : s[i];
    } else {
      text += s[i];
    }
  }
  ++i;
  return text;
}

// The string literals given as first argument to a call of one of names. A
// first argument that is put together at run time or by the preprocessor ("+",
// "#", a macro next to a literal) is skipped; both literals of a "?:" are
// taken; adjacent literals join.
std::vector<Lookup> find_literal_arguments(const std::string& source, const std::vector<std::string>& names) {
  const std::string s = strip_comments(source);
  std::vector<Lookup> found;
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '"' || c == '\'') {  // skip literals outside calls
      for (++i; i < s.size() && s[i] != c; ++i)
        if (s[i] == '\\') ++i;
      ++i;
      continue;
    }
    if (!is_ident_char(c) || (i > 0 && is_ident_char(s[i - 1]))) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < s.size() && is_ident_char(s[end])) ++end;
    const std::string word = s.substr(i, end - i);
    size_t p = end;
    while (p < s.size() && std::isspace(static_cast<unsigned char>(s[p]))) ++p;
    bool named = false;
    for (const auto& n : names) named = named || word == n;
    // Qt's own translate (QCoreApplication::translate) takes a context, not an identifier.
    if (i >= 3 && s.compare(i - 2, 2, "::") == 0) {
      size_t q = i - 2;
      while (q > 0 && is_ident_char(s[q - 1])) --q;
      named = named && s[q] != 'Q';
    }
    if (!named || p >= s.size() || s[p] != '(') {
      i = end;
      continue;
    }
    const int line = 1 + static_cast<int>(std::count(s.begin(), s.begin() + static_cast<long>(i), '\n'));
    // The first argument: up to a comma or ')' at the call's own depth.
    std::vector<std::string> literals;
    std::string pending;
    bool in_literal_run = false, built = false;
    int depth = 0;
    size_t q = p + 1;
    char prev_significant = '(';
    while (q < s.size()) {
      const char d = s[q];
      if (d == '"') {
        if (is_ident_char(prev_significant)) built = true;  // MACRO "text"
        pending += read_literal(s, q);
        in_literal_run = true;
        prev_significant = '"';
        continue;
      }
      if (std::isspace(static_cast<unsigned char>(d))) {
        ++q;
        continue;
      }
      if (in_literal_run) {
        literals.push_back(pending);
        pending.clear();
        in_literal_run = false;
        if (is_ident_char(d)) built = true;  // "text" MACRO
      }
      if (d == '\'') {
        for (++q; q < s.size() && s[q] != '\''; ++q)
          if (s[q] == '\\') ++q;
      } else if (d == '(' || d == '[' || d == '{') {
        ++depth;
      } else if (d == ')' || d == ']' || d == '}') {
        if (depth == 0) break;
        --depth;
      } else if (d == ',' && depth == 0) {
        break;
      } else if (d == '+' || d == '#') {
        built = true;
      }
      prev_significant = d;
      ++q;
    }
    if (in_literal_run) literals.push_back(pending);
    if (!built)
      for (const auto& l : literals) found.push_back({l, line});
    i = end;
  }
  return found;
}

// Every complete "error:..." literal: an error's identifier may be kept in a
// constant before it is looked up. Literals that are put together ("error:"
// + name, "error:Files_" #Name) are left out.
std::vector<Lookup> find_error_literals(const std::string& source) {
  const std::string s = strip_comments(source);
  std::vector<Lookup> found;
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '\'') {
      for (++i; i < s.size() && s[i] != c; ++i)
        if (s[i] == '\\') ++i;
      ++i;
      continue;
    }
    if (c != '"') {
      ++i;
      continue;
    }
    const size_t start = i;
    const std::string text = read_literal(s, i);
    size_t before = start;
    while (before > 0 && std::isspace(static_cast<unsigned char>(s[before - 1]))) --before;
    size_t after = i;
    while (after < s.size() && std::isspace(static_cast<unsigned char>(s[after]))) ++after;
    const bool joined_before = before > 0 && (s[before - 1] == '+' || is_ident_char(s[before - 1]));
    const bool joined_after =
        after < s.size() && (s[after] == '+' || s[after] == '#' || s[after] == '"' || is_ident_char(s[after]));
    if (text.rfind("error:", 0) == 0 && text.size() > 6 && text.back() != '_' && text.back() != ':' &&
        !joined_before && !joined_after)
      found.push_back({text, 1 + static_cast<int>(std::count(s.begin(), s.begin() + static_cast<long>(start), '\n'))});
  }
  return found;
}

// The identifiers that lookups (translate, translate_with_arg,
// translate_with_number, translate_with_args, translate_text) take as
// literals, and the error identifiers the source holds, except those the
// same source first checks with has_short_text or has_text: an optional
// text that falls back to another when it has no row.
std::vector<Lookup> find_literal_lookups(const std::string& source) {
  const auto guarded = find_literal_arguments(source, {"has_short_text", "has_text", "short_or"});
  std::vector<Lookup> lookups;
  auto add = [&](const Lookup& l) {
    bool optional = false;
    for (const auto& g : guarded) optional = optional || g.id == l.id;
    for (const auto& k : lookups) optional = optional || k.id == l.id;
    if (!optional) lookups.push_back(l);
  };
  for (const auto& l : find_literal_arguments(source, {"translate", "translate_with_arg", "translate_with_number",
                                                       "translate_with_args", "translate_text"}))
    add(l);
  for (const auto& l : find_error_literals(source)) add(l);
  return lookups;
}

struct ScanCase {
  const char* name;
  const char* source;
  std::vector<std::string> ids;
};

class LiteralScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(LiteralScan, FindsTheIdentifiersOfLookups) {
  std::vector<std::string> ids;
  for (const auto& l : find_literal_lookups(GetParam().source)) ids.push_back(l.id);
  EXPECT_EQ(ids, GetParam().ids);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, LiteralScan,
    ::testing::Values(
        ScanCase{"Plain", "return translate(\"a:b\");", {"a:b"}},
        ScanCase{"WithArg", "x = translate_with_arg(\"error:X\", path_);", {"error:X"}},
        ScanCase{"NumberOverLines", "translate_with_number(\n    \"error:Y\",\n    n)", {"error:Y"}},
        ScanCase{"Args", "translate_with_args(\"error:Z\", a, f(b, c))", {"error:Z"}},
        ScanCase{"SpaceBeforeParen", "pool->translate (\"p:q\")", {"p:q"}},
        ScanCase{"BothBranches", "translate(flag ? \"a\"\n : \"b\")", {"a", "b"}},
        ScanCase{"AdjacentLiteralsJoin", "translate(\"a:\" \"b\")", {"a:b"}},
        ScanCase{"EscapedQuote", "translate(\"say \\\"hi\\\"\")", {"say \"hi\""}},
        ScanCase{"CharLiteralBefore", "c == '\"' ? translate(\"q\") : x", {"q"}},
        ScanCase{"TwoCallsOnALine", "translate(\"one\") + translate(\"two\")", {"one", "two"}},
        ScanCase{"BuiltWithPlus", "translate(std::string(\"unit:\") + d.identifier)", {}},
        ScanCase{"SuffixAdded", "translate(id + \"-short\")", {}},
        ScanCase{"Stringised", "translate_with_arg(\"error:Files_\" #Name, path_)", {}},
        ScanCase{"MacroAfterLiteral", "translate(\"error:\" NAME)", {}},
        ScanCase{"NoLiteral", "std::string translate(const std::string& id) { return translate(id); }", {}},
        ScanCase{"LineComment", "// translate(\"commented\")\n", {}},
        ScanCase{"BlockComment", "/* translate(\"x\")\n translate(\"y\") */", {}},
        ScanCase{"InsideALiteral", "s = \"translate(\\\"quoted\\\")\";", {}},
        ScanCase{"OptionalShortText",
                 "if (has_short_text(\"e:Z-short\")) return translate_with_arg(\"e:Z-short\", m);\n"
                 "return translate_with_arg(\"e:Z\", m);",
                 {"e:Z"}},
        ScanCase{"GuardOfAnotherId", "if (pool.has_text(\"a\")) x = translate(\"b\");", {"b"}},
        ScanCase{"OtherNames", "my_translate(\"x\"); translated(\"y\"); translate_texts(\"z\");", {}},
        ScanCase{"ErrorTextOfAnError", "return translate_text(\"error:X\");", {"error:X"}},
        ScanCase{"ErrorIdentifierInAConstant", "const std::string kId = \"error:P\";\nreturn translate_with_arg(kId, d);",
                 {"error:P"}},
        ScanCase{"ErrorIdentifierOnce", "const char* k = \"error:P\"; translate(\"error:P\");", {"error:P"}},
        ScanCase{"GuardedErrorIdentifier", "const char* k = \"error:P-short\"; if (has_text(k)) {}\n"
                 "has_short_text(\"error:P-short\");", {}},
        ScanCase{"ErrorIdentifierPutTogether",
                 "s = \"error:\" + name; t = \"error:Files_\" #Name; u = prefix + \"error:Q\"; v = \"error:R\" + x;"
                 " w = \"error:BluetoothError:\";",
                 {}},
        ScanCase{"QtsOwnTranslate", "QCoreApplication::translate(\"Ctx\", \"Text\"); VNError::translate_text(\"e:I\");",
                 {"e:I"}},
        ScanCase{"ShortOrFallback", "return short_or(\"error:S-short\", t, m);", {}},
        ScanCase{"OtherLiterals", "s = \"errors:X\"; t = \"an error:Y\";", {}}),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

TEST(LiteralScan, ReportsTheLineOfTheCall) {
  const auto found = find_literal_lookups("a\n/* b\n */ x = translate(\n\"id\");");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].line, 3);
}

std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(TranslatedLiteralsTest, EveryLiteralIdentifierHasAnEnglishText) {
  ScopedTranslationPool pool;
  register_core_texts(pool.pool());
  register_desktop_texts(pool.pool());
  std::string missing;
  for (const char* dir : {"base", "media", "editcore", "library", "render", "bluetooth", "desktop"}) {
    const std::filesystem::path root = std::filesystem::path(vindral_source_dir()) / dir;
    ASSERT_TRUE(std::filesystem::is_directory(root)) << root;
    int lookups = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      const auto ext = entry.path().extension();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      // The text tables define the identifiers (the desktop's under "pc:"), they raise none.
      const std::string name = entry.path().filename().string();
      if (name.rfind("Builtin", 0) == 0 && name.find("Texts.") != std::string::npos) continue;
      for (const auto& l : find_literal_lookups(slurp(entry.path()))) {
        ++lookups;
        if (!pool.pool().has_text(l.id))
          missing += "\n  " + std::filesystem::relative(entry.path(), vindral_source_dir()).string() + ":" +
                     std::to_string(l.line) + ": " + l.id;
      }
    }
    // A scan that finds nothing checks nothing (bluetooth/ raises its errors through base's).
    if (std::string(dir) != "bluetooth") {
      EXPECT_GT(lookups, 0) << "no lookups found under " << root;
    }
  }
  EXPECT_TRUE(missing.empty()) << "identifiers without an English text:" << missing;
}

}  // namespace
