/*
 * Tests how numbered file names are formed, in two ways. The generator is set up with an optional
 * suffix, a base name and an optional extension, and then yields one candidate after another
 * through get_name() and next(). The list functions instead pick a free name against a
 * UsedFilenames context and leave the number in it for use on other names. The generator takes its
 * digit count from the global preferences, which a scoped object installs before the generator is
 * built.
 */
#include "base/files/UniqueFilenameGenerator_AppendNumber.h"

#include <gtest/gtest.h>

#include "base/core/BasePreferences.h"
#include "base/i18n/LanguageSpec.h"
#include "base/files/UsedFilenames.h"

namespace {

class WidthPreferences : public BasePreferences {
 public:
  explicit WidthPreferences(int width) : width_(width) {}
  int get_filename_deduplication_digits() const override { return width_; }
  std::pair<LanguageSpec, bool> get_ui_language_setting() const override { return {LanguageSpec(), false}; }
  LanguageSpec get_ui_language() const override { return LanguageSpec(); }
  void set_ui_language(const LanguageSpec&) override {}
  std::string get_company_active_user() const override { return std::string(); }

 private:
  int width_;
};

// Installs preferences with a number width for one test.
class ScopedWidth {
 public:
  explicit ScopedWidth(int width) { BasePreferences::set_instance(std::make_shared<WidthPreferences>(width)); }
  // Resets to null and not to the earlier instance, so overlapping objects do not nest: the end of
  // either leaves no preferences installed.
  ~ScopedWidth() { BasePreferences::set_instance(nullptr); }
};

// The first n candidates: the one set up, then n - 1 advances.
std::vector<std::string> candidates(UniqueFilenameGenerator& g, int n) {
  std::vector<std::string> out{g.get_name()};
  for (int i = 1; i < n; ++i) {
    g.next();
    out.push_back(g.get_name());
  }
  return out;
}

struct SequenceCase {
  const char* label;
  bool preferences;
  int width;
  const char* suffix;
  const char* base;
  bool strip;
  const char* extension;  // nullptr: set_extension not called
  const char* stripped;   // the caller's name afterwards
  std::vector<std::string> expected;
};

class AppendNumberSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(AppendNumberSequence, Candidates) {
  const SequenceCase& c = GetParam();
  std::unique_ptr<ScopedWidth> prefs;
  // The preferences must be in place before the generator below is built, since it reads the width
  // in its constructor. The pointer sits outside the condition so that they last to the end of the
  // test.
  if (c.preferences) prefs = std::make_unique<ScopedWidth>(c.width);
  UniqueFilenameGenerator_AppendNumber g;
  if (*c.suffix) g.set_suffix(c.suffix);
  std::string name = c.base;
  // Takes the string by reference and, with strip set, cuts an earlier copy mark from the caller's
  // own string, which the next check reads.
  g.set_base_name(name, c.strip);
  EXPECT_EQ(name, c.stripped);
  if (c.extension) g.set_extension(c.extension);
  EXPECT_EQ(candidates(g, static_cast<int>(c.expected.size())), c.expected);
}

// The first candidate has no number and the second has 2. Width 3 pads that to 002, widths of 0
// and below act like 1, and the huge width ends at 32 digits, 31 zeros and the 2. With the suffix
// copy and stripping, photo-copy-3 becomes photo and starts again at photo-copy. Without
// stripping, photo-copy gives photo-copy-copy first, but its numbered candidates go on as
// photo-copy-2.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppendNumberSequence,
    ::testing::Values(
        SequenceCase{"NoPreferences", false, 0, "", "photo", false, "jpg", "photo",
                     {"photo.jpg", "photo-2.jpg", "photo-3.jpg"}},
        SequenceCase{"Width1", true, 1, "", "photo", false, "jpg", "photo", {"photo.jpg", "photo-2.jpg", "photo-3.jpg"}},
        SequenceCase{"Width3", true, 3, "", "photo", false, "jpg", "photo", {"photo.jpg", "photo-002.jpg", "photo-003.jpg"}},
        SequenceCase{"Width0", true, 0, "", "p", false, nullptr, "p", {"p", "p-2", "p-3"}},
        SequenceCase{"NegativeWidth", true, -3, "", "p", false, nullptr, "p", {"p", "p-2"}},
        SequenceCase{"HugeWidth", true, 1 << 30, "", "p", false, nullptr, "p",
                     {"p", "p-" + std::string(31, '0') + "2"}},
        SequenceCase{"CopyOfACopy", true, 1, "copy", "photo-copy-3", true, nullptr, "photo",
                     {"photo-copy", "photo-copy-2", "photo-copy-3"}},
        SequenceCase{"SuffixDoesNotMatch", true, 1, "copy", "photo-2", true, nullptr, "photo-2",
                     {"photo-2-copy", "photo-2-copy-2"}},
        SequenceCase{"NoStripDoubledSuffixFirst", true, 1, "copy", "photo-copy", false, nullptr, "photo-copy",
                     {"photo-copy-copy", "photo-copy-2", "photo-copy-3"}},
        SequenceCase{"StripBareNumberWithoutSuffix", true, 1, "", "photo-12", true, nullptr, "photo-12",
                     {"photo-12", "photo-12-2"}},
        SequenceCase{"StripOnlyNumber", true, 1, "copy", "-copy-7", true, nullptr, "", {"-copy", "-copy-2"}}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.label); });

TEST(AppendNumberWidth, IsReadOnceAtConstruction) {
  std::unique_ptr<ScopedWidth> prefs = std::make_unique<ScopedWidth>(4);
  UniqueFilenameGenerator_AppendNumber g;
  // The width of 4 is no longer installed from here on, yet the generator must keep it.
  prefs = std::make_unique<ScopedWidth>(1);
  std::string base = "x";
  g.set_base_name(base, false);
  g.next();
  EXPECT_EQ(g.get_name(), "x-0002");
  EXPECT_EQ(g.get_number_width(), 4);
}

TEST(AppendNumberStrip, TrailingNumbers) {
  ScopedWidth prefs(1);
  UniqueFilenameGenerator_AppendNumber g;
  g.set_suffix("copy");
  struct Case {
    const char* in;
    const char* out;
  };
  // The suffix counts only after a dash, and after it may come nothing, a dash, or a dash with
  // digits. So photo-copy-12 is cut to photo, photo-copy12 stays whole, and -copy-7 leaves an
  // empty name.
  for (const Case& c : {Case{"photo-copy-12", "photo"}, Case{"photo-copy-", "photo"}, Case{"photo-copy", "photo"},
                        Case{"photo-copy12", "photo-copy12"}, Case{"12", "12"}, Case{"photo", "photo"},
                        Case{"", ""}, Case{"-copy-7", ""}})
    EXPECT_EQ(g.strip_name(c.in), c.out) << c.in;
}

TEST(AppendNumberApply, GivesAnotherNameTheSameNumbering) {
  ScopedWidth prefs(1);
  UniqueFilenameGenerator_AppendNumber g;
  g.set_suffix("copy");
  std::string base = "folder";
  g.set_base_name(base, true);
  g.set_extension("vnf");
  std::string title = "Title-copy-5";
  EXPECT_EQ(g.apply_numbering(title), "Title-copy.vnf");
  EXPECT_EQ(title, "Title");
  g.next();
  g.next();
  std::string other = "Other";
  EXPECT_EQ(g.apply_numbering(other), "Other-copy-3.vnf");
  // The generator itself did not move.
  EXPECT_EQ(g.get_name(), "folder-copy-3.vnf");
}

TEST(AppendNumberExtension, LateExtensionAppliesAtOnce) {
  ScopedWidth prefs(1);
  UniqueFilenameGenerator_AppendNumber g;
  std::string base = "a";
  g.set_base_name(base, false);
  EXPECT_EQ(g.get_name(), "a");
  g.set_extension("txt");
  EXPECT_EQ(g.get_name(), "a.txt");
}

// ------------------------------------------------------------ list variant

struct ListCase {
  std::vector<std::string> used;
  const char* name;
  bool with_suffix;
  const char* result;
  int last_number;
};

class UniqueInList : public ::testing::TestWithParam<ListCase> {};

TEST_P(UniqueInList, SkipsUsedNames) {
  const ListCase& c = GetParam();
  // The context starts with number 0, which remains when the name is free and carries no number.
  UsedFilenames context{c.used, 0};
  ParsedFilename p = make_unique_filename_in_list(context, Path(c.name), c.with_suffix);
  EXPECT_EQ((p.directory / p.to_string()).to_string(), c.result);
  EXPECT_EQ(context.last_number, c.last_number);
}

// A number already at the end of the name is counted on: d/img-3 in use gives d/img-4, and a free
// d/img-5 is kept and reported as 5. The 14 digits of the IMG name are not taken as such a number,
// so -2 is added behind them. The flag puts the number before the extension.
INSTANTIATE_TEST_SUITE_P(Cases, UniqueInList,
                         ::testing::Values(ListCase{{"d/img"}, "d/img", false, "d/img-2", 2},
                                           ListCase{{"d/img", "d/img-2"}, "d/img", false, "d/img-3", 3},
                                           ListCase{{"d/img-2", "d/img"}, "d/img", false, "d/img-3", 3},
                                           ListCase{{"d/img-3"}, "d/img-3", false, "d/img-4", 4},
                                           ListCase{{"d/img.jpg"}, "d/img.jpg", false, "d/img.jpg-2", 2},
                                           ListCase{{"d/img.jpg"}, "d/img.jpg", true, "d/img-2.jpg", 2},
                                           ListCase{{"other"}, "d/img", false, "d/img", 0},
                                           ListCase{{}, "d/img-5", false, "d/img-5", 5},
                                           ListCase{{"IMG-20240517093015.jpg"}, "IMG-20240517093015.jpg", true,
                                                    "IMG-20240517093015-2.jpg", 2}));

TEST(UsedNumber, AppliesTheLastNumber) {
  UsedFilenames context{{}, 4};
  EXPECT_EQ(apply_used_number_to_path(context, Path("d/title.jpg"), true).to_string(), "d/title-4.jpg");
  // The 9 in the name is replaced by the context's 4, not added to.
  EXPECT_EQ(apply_used_number_to_name(context, "title-9.jpg", true), "title-4.jpg");
  EXPECT_EQ(apply_used_number_to_name(context, "t.jpg", false), "t.jpg-4");
}

}  // namespace
