// Server paths: normalisation, joins, escaping, comparison, name and parent.
#include "cloud/webdav/WebDAVPath.h"

#include <gtest/gtest.h>

#include <sstream>

namespace WebDAVPathTest {

struct PathCase {
  const char* name;
  const char* text;
  bool folder;
  const char* path;     // the normalised text
  const char* escaped;  // escaped()
  const char* last;     // name()
  const char* parent;   // parent().path()
};

class Normalised : public ::testing::TestWithParam<PathCase> {};

// Compares each derived form with its table column, then checks the general rules against p
// itself, so they are tested for every row that is added.
TEST_P(Normalised, HoldsTheInvariantsAndTheDerivedForms) {
  const PathCase& c = GetParam();
  // The flag can only add a trailing slash: "a" with true becomes "/a/", while "/a/" with false
  // keeps its slash.
  const WebDAVPath p(c.text, c.folder);
  EXPECT_EQ(p.path(), c.path);
  // The path is held as plain text, so a percent sign is an ordinary character and is escaped too:
  // "x%2F" becomes "x%252F". Slashes stay as separators.
  EXPECT_EQ(p.escaped(nullptr), c.escaped);
  // A folder's name keeps its slash: "/a/b/" gives "b/", "/a/b" gives "b".
  EXPECT_EQ(p.name(), c.last);
  // The parent is a folder path ending in a slash, and the root is its own parent, so a loop
  // climbing upwards must stop on is_root().
  EXPECT_EQ(p.parent().path(), c.parent);
  EXPECT_EQ(p.is_root(), p.path() == "/");
  EXPECT_EQ(p.is_directory(), p.path().back() == '/');
  EXPECT_EQ(p.path().front(), '/');
  EXPECT_EQ(p.path().find("//"), std::string::npos);
  std::ostringstream out;
  // The stream operator writes the plain path, not the escaped one.
  out << p;
  EXPECT_EQ(out.str(), c.path);
}

// "unreserved_kept" shows that a "." segment is not resolved: "/./~x/" stays as it is. Escaping
// works byte by byte with upper-case digits, so the two UTF-8 bytes C3 BC become "%C3%BC".
INSTANTIATE_TEST_SUITE_P(
    Cases, Normalised,
    ::testing::Values(PathCase{"empty", "", false, "/", "/", "", "/"},
                      PathCase{"empty_folder", "", true, "/", "/", "", "/"},
                      PathCase{"doubled_inside", "a//b", false, "/a/b", "/a/b", "b", "/a/"},
                      PathCase{"folder_kept", "/a/", false, "/a/", "/a/", "a/", "/"},
                      PathCase{"only_slashes", "///", false, "/", "/", "", "/"},
                      PathCase{"folder_flag", "a", true, "/a/", "/a/", "a/", "/"},
                      PathCase{"plain", "/a/b", false, "/a/b", "/a/b", "b", "/a/"},
                      PathCase{"three_deep", "/a/b/c", false, "/a/b/c", "/a/b/c", "c", "/a/b/"},
                      PathCase{"folder_parent", "/a/b/", false, "/a/b/", "/a/b/", "b/", "/a/"},
                      PathCase{"one_part", "/a", false, "/a", "/a", "a", "/"},
                      PathCase{"unreserved_kept", "/./~x/a-b_c.d", false, "/./~x/a-b_c.d", "/./~x/a-b_c.d",
                               "a-b_c.d", "/./~x/"},
                      PathCase{"space_and_umlaut", "/dav/a b/\xC3\xBC/", false, "/dav/a b/\xC3\xBC/",
                               "/dav/a%20b/%C3%BC/", "\xC3\xBC/", "/dav/a b/"},
                      PathCase{"percent", "/100%/x%2F", false, "/100%/x%2F", "/100%25/x%252F", "x%2F", "/100%/"},
                      PathCase{"trailing_double", "/a/b//", false, "/a/b/", "/a/b/", "b/", "/a/"},
                      PathCase{"reserved_bytes", "/a?b#c;d&e+f", false, "/a?b#c;d&e+f", "/a%3Fb%23c%3Bd%26e%2Bf",
                               "a?b#c;d&e+f", "/"}),
    [](const auto& info) { return std::string(info.param.name); });

struct JoinCase {
  const char* name;
  const char* base;
  bool base_folder;
  const char* suffix;
  const char* joined;
};

class Joined : public ::testing::TestWithParam<JoinCase> {};

// The join is a concatenation followed by normalisation: "/dav/" + "/data/a" is first
// "/dav//data/a", then "/dav/data/a". No slash is inserted, so "/dav" + "x" is "/davx"; a caller
// who wants a child needs a base that is a folder.
TEST_P(Joined, ConcatenatesAndCollapsesTheSeam) {
  const JoinCase& c = GetParam();
  EXPECT_EQ((WebDAVPath(c.base, c.base_folder) + c.suffix).path(), c.joined);
}

INSTANTIATE_TEST_SUITE_P(Cases, Joined,
                         ::testing::Values(JoinCase{"relative", "/dav/", false, "data/a", "/dav/data/a"},
                                           JoinCase{"absolute", "/dav/", false, "/data/a", "/dav/data/a"},
                                           JoinCase{"folder_suffix", "/dav", true, "x/", "/dav/x/"},
                                           JoinCase{"root_and_root", "", true, "/", "/"},
                                           JoinCase{"no_seam", "/dav", false, "x", "/davx"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EqualCase {
  const char* a;
  const char* b;
  bool equal;
};

class Equality : public ::testing::TestWithParam<EqualCase> {};

// Lets a folder and the same path written without its slash count as equal.
TEST_P(Equality, IgnoresOneTrailingSlash) {
  const EqualCase& c = GetParam();
  // Both orders are tried, because the path with the extra slash may stand on either side.
  EXPECT_EQ(WebDAVPath(c.a) == WebDAVPath(c.b), c.equal);
  EXPECT_EQ(WebDAVPath(c.b) == WebDAVPath(c.a), c.equal);
  EXPECT_EQ(WebDAVPath(c.a) != WebDAVPath(c.b), !c.equal);
}

// "/a" and "/ab" guard against a comparison that stops at the shorter path, and "/A" and "/a" show
// that case counts.
INSTANTIATE_TEST_SUITE_P(Cases, Equality,
                         ::testing::Values(EqualCase{"/a/", "/a", true}, EqualCase{"/", "/", true},
                                           EqualCase{"/", "/a", false}, EqualCase{"/a/b", "/a/b/", true},
                                           EqualCase{"/a", "/ab", false}, EqualCase{"/a/b", "/a/c", false},
                                           EqualCase{"/A", "/a", false}));

struct SplitCase {
  const char* text;
  // Each character is a separator by itself, not the string as a whole: ",;" splits "a,b;c" into
  // three pieces.
  const char* separators;
  std::vector<std::string> pieces;
};

class Split : public ::testing::TestWithParam<SplitCase> {};

// Leading, trailing and doubled separators yield no pieces, so "/a//b/" gives just "a" and "b",
// and "/" gives an empty list.
TEST_P(Split, DropsEmptyPieces) {
  EXPECT_EQ(split_by_separators(GetParam().text, GetParam().separators), GetParam().pieces);
}

INSTANTIATE_TEST_SUITE_P(Cases, Split,
                         ::testing::Values(SplitCase{"/a//b/", "/", {"a", "b"}}, SplitCase{"/", "/", {}},
                                           SplitCase{"", "/", {}}, SplitCase{"abc", "/", {"abc"}},
                                           SplitCase{"a,b;c", ",;", {"a", "b", "c"}},
                                           SplitCase{"a", "", {"a"}}));

}  // namespace WebDAVPathTest
