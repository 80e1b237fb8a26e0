/*
 * Checks Path through its text form: construction drops trailing separators, and splitting,
 * joining, containment and rebasing are then judged by the text that comes back. Most suites are a
 * table of rows fed to one parameterised body, so a new case is usually one more row. Where an
 * operation can refuse its input, the body creates a CrashLogRecorder before the call and checks
 * two things afterwards, the returned path and the recorded reports, because a refused call still
 * returns a usable path. The last tests cover equality, streaming, unchanged operands and
 * registration with Qt's type system.
 */
#include "base/core/Path.h"
#include "base/core/PathMetaType.h"

#include <sstream>

#include <QMetaType>
#include <gtest/gtest.h>

#include "support/CrashLogRecorder.h"

namespace {

struct TextCase {
  std::string in;
  std::string out;
};

class PathConstruct : public ::testing::TestWithParam<TextCase> {};

// The text goes in once as a const lvalue and once as an rvalue, and both must strip alike. Inner
// separators and dot parts are left unresolved: "a/./../" loses one character and becomes
// "a/./..". A text made only of separators ends up empty, so "/" and "" are the same path.
TEST_P(PathConstruct, RemovesOnlyTrailingSeparators) {
  EXPECT_EQ(Path(GetParam().in).to_string(), GetParam().out);
  std::string moved = GetParam().in;
  EXPECT_EQ(Path(std::move(moved)).to_string(), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(All, PathConstruct,
                         ::testing::Values(TextCase{"", ""}, TextCase{"/", ""}, TextCase{"///", ""},
                                           TextCase{"/a/", "/a"}, TextCase{"a//", "a"}, TextCase{"a//b", "a//b"},
                                           TextCase{"/home/u/lib", "/home/u/lib"}, TextCase{"a/./../", "a/./.."}));

struct PartsCase {
  std::string path;
  // One more than the number of separators, but 0 for the empty path. "/a" counts 2, since an
  // empty part stands before its separator, and "a//b" counts 3.
  int count;
  std::string first;
  std::string rest;  // remove_first_part
  std::string last;
};

class PathParts : public ::testing::TestWithParam<PartsCase> {};

// Removing the first part also removes one separator after it, not a run of them: "a//b" leaves
// "/b". For "/a" the first part is empty, so the remainder "a" is no longer absolute.
TEST_P(PathParts, SplitsAtSeparators) {
  const auto& c = GetParam();
  const Path p(c.path);
  EXPECT_EQ(p.count_parts(), c.count);
  EXPECT_EQ(p.get_first_part(), c.first);
  EXPECT_EQ(p.remove_first_part().to_string(), c.rest);
  EXPECT_EQ(p.get_last_part(), c.last);
}

INSTANTIATE_TEST_SUITE_P(All, PathParts,
                         ::testing::Values(PartsCase{"", 0, "", "", ""}, PartsCase{"a", 1, "a", "", "a"},
                                           PartsCase{"a/b", 2, "a", "b", "b"},
                                           PartsCase{"a/b/c", 3, "a", "b/c", "c"},
                                           PartsCase{"/a", 2, "", "a", "a"},
                                           PartsCase{"a//b", 3, "a", "/b", "b"}));

struct ParentCase {
  std::string path;
  std::string parent;
};

class PathParent : public ::testing::TestWithParam<ParentCase> {};

// A path of one part has the empty path as its parent, and that is no reason for a report. "a//b"
// without its last part would be "a/", which loses its trailing separator too, so the parent is
// "a" and the empty middle part is gone.
TEST_P(PathParent, PopAndParentAgreeWithoutReports) {
  CrashLogRecorder rec;
  const Path p(GetParam().path);
  EXPECT_EQ(p.pop_back_part().to_string(), GetParam().parent);
  EXPECT_EQ(p.get_parent().to_string(), GetParam().parent);
  EXPECT_EQ(rec.count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(All, PathParent,
                         ::testing::Values(ParentCase{"a/b", "a"}, ParentCase{"a", ""}, ParentCase{"/a", ""},
                                           ParentCase{"a/b/c", "a/b"}, ParentCase{"a//b", "a"}));

// The empty path has no part to remove, so both calls report and give the empty path back. The
// tags show the route taken: get_parent reports its own check first and still goes on through
// pop_back_part, which then reports as well.
TEST(PathParentOfEmpty, ReportsBothChecksAndStaysEmpty) {
  CrashLogRecorder rec;
  EXPECT_EQ(empty_path.pop_back_part(), empty_path);
  auto r = rec.reports();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].tag, "assert Path::pop_back_part");
  EXPECT_EQ(r[0].payload, "466598276");

  // Without clearing, the report of the first call would still be at index 0 and the expected
  // count of two would be wrong.
  rec.clear();
  EXPECT_EQ(empty_path.get_parent(), empty_path);
  r = rec.reports();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].tag, "assert Path::get_parent");
  EXPECT_EQ(r[0].payload, "154766509367");
  EXPECT_EQ(r[1].tag, "assert Path::pop_back_part");
}

struct CharsCase {
  std::string path;
  int n;
  std::string out;
  // True when n is negative or greater than the length of the path. The path then comes back whole
  // rather than cut as far as possible.
  bool reported;
};

class PathRemoveChars : public ::testing::TestWithParam<CharsCase> {};

// The cut is counted in characters, not parts, and the result is normalised again: "a/b" less one
// character is "a/", which becomes "a". Removing exactly the full length is allowed, so "abc" with
// 3 gives "" silently, while 4 is reported and leaves "abc".
TEST_P(PathRemoveChars, CutsAndNormalises) {
  CrashLogRecorder rec;
  const auto& c = GetParam();
  EXPECT_EQ(Path(c.path).remove_chars_from_back(c.n).to_string(), c.out);
  EXPECT_EQ(rec.has_tag("assert Path::remove_chars_from_back"), c.reported);
  EXPECT_EQ(rec.count(), c.reported ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(All, PathRemoveChars,
                         ::testing::Values(CharsCase{"a/b", 1, "a", false}, CharsCase{"abc", 3, "", false},
                                           CharsCase{"abc", 0, "abc", false}, CharsCase{"abc.jpg", 4, "abc", false},
                                           CharsCase{"abc", 4, "abc", true}, CharsCase{"abc", -1, "abc", true},
                                           CharsCase{"", 1, "", true}));

struct JoinCase {
  std::string a;
  std::string b;
  std::string out;
};

// An empty operand on either side adds no separator. A leading separator on the right is kept, so
// "a" and "/b" give "a//b", while a trailing one is stripped from the result.
class PathSlash : public ::testing::TestWithParam<JoinCase> {};
TEST_P(PathSlash, JoinsPart) {
  EXPECT_EQ((Path(GetParam().a) / GetParam().b).to_string(), GetParam().out);
}
INSTANTIATE_TEST_SUITE_P(All, PathSlash,
                         ::testing::Values(JoinCase{"a", "b", "a/b"}, JoinCase{"a", "", "a"}, JoinCase{"", "b/", "b"},
                                           JoinCase{"a", "b/", "a/b"}, JoinCase{"", "", ""},
                                           JoinCase{"/r", "..", "/r/.."}, JoinCase{"a", "/b", "a//b"}));

// Shares JoinCase with the operator above, but both sides are already normalised paths here. Dot
// parts stay as written: "/r" and "./x" give "/r/./x".
class PathJoin : public ::testing::TestWithParam<JoinCase> {};
TEST_P(PathJoin, JoinsPaths) {
  EXPECT_EQ(Path::join(Path(GetParam().a), Path(GetParam().b)).to_string(), GetParam().out);
}
INSTANTIATE_TEST_SUITE_P(All, PathJoin,
                         ::testing::Values(JoinCase{"a", "b/c", "a/b/c"}, JoinCase{"a", "", "a"},
                                           JoinCase{"", "b", "b"}, JoinCase{"", "", ""},
                                           JoinCase{"/r", "./x", "/r/./x"}));

// The dot is added even for an empty suffix, so "a" becomes "a.". Here b holds the suffix without
// its dot, and a separator at its end is stripped: "tmp/" gives "a.tmp".
class PathSuffix : public ::testing::TestWithParam<JoinCase> {};
TEST_P(PathSuffix, AddsDotAndSuffix) {
  EXPECT_EQ(Path(GetParam().a).add_suffix(GetParam().b).to_string(), GetParam().out);
}
INSTANTIATE_TEST_SUITE_P(All, PathSuffix,
                         ::testing::Values(JoinCase{"a/b", "jpg", "a/b.jpg"}, JoinCase{"a", "", "a."},
                                           JoinCase{"", "jpg", ".jpg"}, JoinCase{"a", "tmp/", "a.tmp"}));

struct BelowCase {
  std::string a;
  std::string b;
  bool below_or_equal;
  bool below;
};

class PathContainment : public ::testing::TestWithParam<BelowCase> {};

// Containment goes by whole parts: "a/bc" starts with the text "a/b" but is not below it. Each
// path in the table, absolute or relative, is below the empty path, except the empty path itself,
// which is only equal to it.
TEST_P(PathContainment, FollowsParentsNotPrefixes) {
  const auto& c = GetParam();
  EXPECT_EQ(Path(c.a).is_below_or_equal(Path(c.b)), c.below_or_equal);
  EXPECT_EQ(Path(c.a).is_below(Path(c.b)), c.below);
}

INSTANTIATE_TEST_SUITE_P(All, PathContainment,
                         ::testing::Values(BelowCase{"a/b", "a", true, true}, BelowCase{"a", "a", true, false},
                                           BelowCase{"a/bc", "a/b", false, false},
                                           BelowCase{"a/b/c/d", "a/b", true, true},
                                           BelowCase{"a", "a/b", false, false}, BelowCase{"ab", "a", false, false},
                                           BelowCase{"a", "", true, true}, BelowCase{"/r/a", "", true, true},
                                           BelowCase{"", "", true, false}, BelowCase{"", "a", false, false},
                                           BelowCase{"/r/a", "/r", true, true}, BelowCase{"r/a", "/r", false, false},
                                           BelowCase{"a//b", "a", true, true}, BelowCase{"b/a", "a", false, false}));

struct RebaseCase {
  std::string path;
  std::string old_base;
  std::string new_base;
  std::string out;
  const char* report;  // expected soft-check number, or null
};

class PathRebase : public ::testing::TestWithParam<RebaseCase> {};

// The part below the old base is joined to the new one: "a/b/c" moved from "a/b" to "x" keeps "c"
// and gives "x/c". A path equal to the old base becomes the new base itself. With an empty new
// base the remainder stands alone, without a leading separator.
TEST_P(PathRebase, MovesBelowNewBase) {
  CrashLogRecorder rec;
  const auto& c = GetParam();
  EXPECT_EQ(Path(c.path).rebase(Path(c.old_base), Path(c.new_base)).to_string(), c.out);
  const auto r = rec.reports();
  if (c.report) {
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].tag, "assert Path::rebase");
    EXPECT_EQ(r[0].payload, c.report);
  } else {
    EXPECT_TRUE(r.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    All, PathRebase,
    ::testing::Values(RebaseCase{"a/b/c", "a/b", "x", "x/c", nullptr}, RebaseCase{"a/b", "a/b", "x", "x", nullptr},
                      RebaseCase{"a/b/c", "a/b", "", "c", nullptr}, RebaseCase{"a/b", "a", "a", "a/b", nullptr},
                      RebaseCase{"/r/a", "", "/s", "/s/r/a", nullptr},
                      RebaseCase{"a/b/c", "a", "x/y", "x/y/b/c", nullptr},
                      RebaseCase{"/lib/p/q", "/lib", "/other", "/other/p/q", nullptr},
                      // A relative path below the top keeps a separator of its own.
                      RebaseCase{"r/a", "", "x", "x/r/a", nullptr},
                      // Not below the old base: reported, left as it was, nothing read past the end.
                      RebaseCase{"a", "a/b/c", "x", "a", "436729887345"},
                      RebaseCase{"a/bc", "a/b", "x", "a/bc", "436729887345"},
                      RebaseCase{"q", "a/b/c/d", "", "q", "436729887345"},
                      RebaseCase{"", "a", "x", "", "436729887345"}));

struct BelowPathCase {
  std::string path;
  std::string parent;
  // The remainder relative to parent, or the whole path unchanged when it does not lie below
  // parent.
  std::string out;
  bool reported;
};

class PathBelow : public ::testing::TestWithParam<BelowPathCase> {};

// The remainder never starts with a separator in these cases, so "/r/a" and "r/a" both give "r/a"
// below the empty path. Equal paths give an empty remainder without a report, which makes the
// empty result a valid answer and not a sign of failure.
TEST_P(PathBelow, GivesRemainder) {
  CrashLogRecorder rec;
  const auto& c = GetParam();
  EXPECT_EQ(Path(c.path).get_path_below(Path(c.parent), "PathTest").to_string(), c.out);
  const auto r = rec.reports();
  if (c.reported) {
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].tag, "assert get_path_below");
    // The payload ends with the tag passed by the caller, which tells callers apart in a report.
    EXPECT_EQ(r[0].payload, "path:" + c.path + " parent: " + c.parent + " debug_tag:PathTest");
  } else {
    EXPECT_TRUE(r.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(All, PathBelow,
                         ::testing::Values(BelowPathCase{"a/b/c", "a", "b/c", false},
                                           BelowPathCase{"a", "a", "", false},
                                           BelowPathCase{"/r/a", "", "r/a", false},
                                           BelowPathCase{"r/a", "", "r/a", false},
                                           BelowPathCase{"/lib/x", "/lib", "x", false},
                                           BelowPathCase{"a", "a/b/c", "a", true},
                                           BelowPathCase{"a/bc", "a/b", "a/bc", true},
                                           BelowPathCase{"", "a", "", true}));

// Because separators are stripped on construction, "a/" equals "a" and "///" equals the shared
// empty constant. Letter case counts.
TEST(PathValue, EqualityStreamingAndEmptyConstant) {
  EXPECT_EQ(Path("a/"), Path("a"));
  EXPECT_NE(Path("a"), Path("A"));
  EXPECT_EQ(Path("///"), empty_path);
  EXPECT_TRUE(empty_path.to_string().empty());
  std::ostringstream s;
  s << Path("/x/y/");
  EXPECT_EQ(s.str(), "/x/y");
}

// The results are thrown away on purpose: only the operands are checked, since each operation must
// return a new path.
TEST(PathValue, OperandsStayUnchanged) {
  const Path a("a/b"), b("a");
  (void)a.rebase(b, Path("x"));
  (void)a.get_path_below(b, "t");
  (void)(a / "c");
  (void)Path::join(a, b);
  EXPECT_EQ(a.to_string(), "a/b");
  EXPECT_EQ(b.to_string(), "a");
}

TEST(PathValue, KnownToQtUnderItsName) {
  // QMetaType::type gives 0 for an unknown name. This check comes before qMetaTypeId, which can
  // itself register a type on first use and so could hide a missing registration.
  EXPECT_NE(QMetaType::type("Path"), 0);
  EXPECT_EQ(QMetaType::type("Path"), qMetaTypeId<Path>());
}

}  // namespace
