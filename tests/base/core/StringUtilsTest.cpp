/*
 * Checks the free functions for random texts, byte and hex conversion, UTF-8 validation, number
 * parsing and formatting, and nearest-value picks. Pure functions are mostly tested by tables of
 * cases, with the limits of each accepted range next to the first refused value. Random texts and
 * the decimal separator depend on process-wide objects instead: the generators for names and for
 * entity ids, and the BasePreferences instance. A test that replaces one of these has to put it
 * back before it ends, because later tests in the same process read the same state.
 */
#include "base/core/StringUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <set>
#include <thread>

#include "base/core/BasePreferences.h"
#include "base/i18n/LanguageSpec.h"
#include "base/core/RandomGenerator.h"

namespace string_utils_test {

// The ranges are spelled out, so unlike std::isalnum the answer does not depend on the current
// locale.
bool in_alphabet(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// A generator that hands out given indices, to see how they become characters.
class ScriptedGenerator : public RandomGenerator {
 public:
  // The seed only satisfies the base constructor; draws through uniform_int come from the script.
  explicit ScriptedGenerator(std::deque<int> v) : RandomGenerator(1u), values(std::move(v)) {}
  // The expected bounds are inclusive: 0 to 61 covers the 62 characters of the alphabet, 26 lower
  // case, 26 upper case and 10 digits.
  int uniform_int(int lo, int hi) override {
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 61);
    // Each drawn value moves to the back, so a short script repeats without end. The script must
    // not be empty, as front() on an empty deque is undefined.
    int v = values.front();
    values.pop_front();
    values.push_back(v);
    return v;
  }
  // Public so that a test can look at the front and see how far the script has advanced.
  std::deque<int> values;
};

// Installs generators for one test and restores the process-wide ones afterwards.
class ScopedGenerators {
 public:
  // The setters hand back the generator they replace, and keeping it here is what makes the
  // restore possible. Tests pass null for the kind they do not script; random texts can still be
  // drawn while null is installed, as a test below does.
  ScopedGenerators(std::shared_ptr<RandomGenerator> names, std::shared_ptr<RandomGenerator> ids)
      : old_names_(RandomGenerator::set_names(std::move(names))),
        old_ids_(RandomGenerator::set_entity_ids(std::move(ids))) {}
  // Runs on every way out of the test's scope, including the early return of a failed ASSERT, so a
  // scripted generator does not reach later tests.
  ~ScopedGenerators() {
    RandomGenerator::set_names(old_names_);
    RandomGenerator::set_entity_ids(old_ids_);
  }

 private:
  std::shared_ptr<RandomGenerator> old_names_, old_ids_;
};

// A length of zero or less gives an empty text rather than an error.
TEST(RandomTexts, AlphanumericStringLengthAndAlphabet) {
  EXPECT_EQ(random_alphanumeric_string(0), "");
  EXPECT_EQ(random_alphanumeric_string(-3), "");
  const std::string s = random_alphanumeric_string(20);
  ASSERT_EQ(s.size(), 20u);
  for (char c : s) EXPECT_TRUE(in_alphabet(c)) << c;
}

TEST(RandomTexts, AlphabetOrderIsLowerUpperDigits) {
  // The indices are the first and last of each group: 0 and 25 give 'a' and 'z', 26 and 51 give
  // 'A' and 'Z', 52 and 61 give '0' and '9'.
  ScopedGenerators g(std::make_shared<ScriptedGenerator>(std::deque<int>{0, 25, 26, 51, 52, 61}), nullptr);
  EXPECT_EQ(random_alphanumeric_string(6), "azAZ09");
}

// An id is six groups of four characters joined by five hyphens, 24 + 5 = 29. The draws are
// random, so the shape is checked over many rounds.
TEST(RandomTexts, EntityIdShape) {
  for (int round = 0; round < 50; ++round) {
    const std::string id = generate_entity_id();
    ASSERT_EQ(id.size(), 29u);
    for (size_t i = 0; i < id.size(); ++i) {
      if (i == 4 || i == 9 || i == 14 || i == 19 || i == 24)
        EXPECT_EQ(id[i], '-') << id;
      else
        EXPECT_TRUE(in_alphabet(id[i])) << id;
    }
  }
}

TEST(RandomTexts, EntityIdsComeFromTheirOwnGenerator) {
  auto ids = std::make_shared<ScriptedGenerator>(std::deque<int>{1, 27, 53});
  ScopedGenerators g(nullptr, ids);
  // Indices 1, 27 and 53 stand for 'b', 'B' and '1'. Hyphens use up no draw, so the sequence runs
  // on across the groups. The 24 draws are eight full turns of the script, which brings 1 back to
  // the front for the next check.
  EXPECT_EQ(generate_entity_id(), "bB1b-B1bB-1bB1-bB1b-B1bB-1bB1");
  // Names are not drawn from the identifier generator.
  EXPECT_EQ(ids->values.front(), 1);
  // Five is not a multiple of the script's length of three: had these draws come from the id
  // generator, 53 would now be at the front instead of 1.
  random_alphanumeric_string(5);
  EXPECT_EQ(ids->values.front(), 1);
}

TEST(RandomTexts, FixedSeedRepeatsAndSystemSeedDiffers) {
  RandomGenerator a(42u), b(42u);
  EXPECT_EQ(a.alphanumeric_string(32), b.alphanumeric_string(32));
  RandomGenerator c, d;
  // 62^32 possibilities: equal texts mean the seeding from the OS is broken.
  EXPECT_NE(c.alphanumeric_string(32), d.alphanumeric_string(32));
}

TEST(RandomTexts, DrawsFromManyThreadsStayInAlphabet) {
  std::vector<std::thread> threads;
  // Sized before the threads start, so the vector never reallocates while they run, and each
  // thread appends only to its own element. Only the generator behind random_alphanumeric_string
  // is shared.
  std::vector<std::string> results(4);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&results, t] {
      for (int i = 0; i < 200; ++i) results[t] += random_alphanumeric_string(5);
    });
  // All threads must be joined before the results are read.
  for (auto& t : threads) t.join();
  std::set<std::string> distinct;
  for (const auto& r : results) {
    ASSERT_EQ(r.size(), 1000u);
    for (char c : r) ASSERT_TRUE(in_alphabet(c));
    distinct.insert(r);
  }
  // Threads that had drawn the same sequence would leave equal texts, and the set would hold fewer
  // than four.
  EXPECT_EQ(distinct.size(), 4u);
}

TEST(ByteConversions, RoundTripsAndBuffers) {
  // The length is given because construction from a plain literal would stop at the embedded zero
  // byte and keep only "a".
  const std::string with_nul("a\0b\xff", 4);
  const std::vector<uint8_t> bytes{'a', 0, 'b', 0xff};
  EXPECT_EQ(string_to_bytes(with_nul), bytes);
  EXPECT_EQ(bytes_to_string(bytes), with_nul);
  EXPECT_EQ(bytes_from_buffer(bytes.data() + 1, 3), (std::vector<uint8_t>{0, 'b', 0xff}));
  EXPECT_TRUE(bytes_from_buffer(bytes.data(), 0).empty());
}

// A '\0' separator means none at all. Any other goes only between bytes, so one byte gives "0f"
// with nothing after it, and the leading zero is kept.
TEST(ByteConversions, HexDigitsAndHexText) {
  const char* expected = "0123456789abcdef";
  for (int v = 0; v < 16; ++v) EXPECT_EQ(hex_digit(v), expected[v]);
  const std::vector<uint8_t> bytes{0x01, 0xAB, 0xFF};
  EXPECT_EQ(bytes_to_hex(bytes, '\0'), "01abff");
  EXPECT_EQ(bytes_to_hex(bytes, ':'), "01:ab:ff");
  EXPECT_EQ(bytes_to_hex({0x0f}, ':'), "0f");
  EXPECT_EQ(bytes_to_hex({}, ':'), "");
}

// The hex decoder reads what bytes_to_hex writes, and upper case; anything else is refused.
struct HexCase {
  // Becomes part of the test's name, so it must be unique within the table and hold only
  // characters googletest allows there.
  const char* name;
  std::string hex;
  bool ok;
  std::string bytes;
};

class HexToBytes : public testing::TestWithParam<HexCase> {};

TEST_P(HexToBytes, DecodesOrLeavesTheOutputAlone) {
  const HexCase& c = GetParam();
  // Filled beforehand so that a refused input can be seen to leave the caller's text alone, while
  // an accepted empty input does clear it.
  std::string out = "before";
  EXPECT_EQ(hex_to_bytes(c.hex, out), c.ok);
  EXPECT_EQ(out, c.ok ? c.bytes : "before");
}

// The refused characters are direct neighbours of the accepted ranges in ASCII, such as '/' before
// '0' and 'G' after 'F', to catch a limit that is off by one. The position of the bad digit
// varies, because both halves of a pair need the check.
INSTANTIATE_TEST_SUITE_P(
    Cases, HexToBytes,
    testing::Values(HexCase{"Empty", "", true, ""}, HexCase{"AllDigitsLower", "0123456789abcdef", true,
                                                           "\x01\x23\x45\x67\x89\xab\xcd\xef"},
                    HexCase{"UpperCase", "ABCDEF", true, "\xab\xcd\xef"},
                    HexCase{"Nul", "00ff", true, std::string("\0\xff", 2)},
                    HexCase{"OddCount", "abc", false, ""}, HexCase{"LetterPastF", "0g", false, ""},
                    HexCase{"DigitBelowZero", "/0", false, ""}, HexCase{"ColonBeforeZero", "0:", false, ""},
                    HexCase{"AtBeforeA", "@a", false, ""}, HexCase{"BacktickBeforeLowerA", "`a", false, ""},
                    HexCase{"LetterPastUpperF", "G0", false, ""}, HexCase{"Space", "0 ", false, ""},
                    HexCase{"Separator", "01:ab", false, ""}),
    [](const testing::TestParamInfo<HexCase>& i) { return std::string(i.param.name); });

// The one UTF-8 rule: each case is a text and the length of the sequence at
// its start (0: none is valid there); is_valid_utf8 follows from it.
struct Utf8Case {
  const char* name;
  std::string text;
  size_t length;
};

class Utf8Rule : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Rule, LengthAtTheStartAndValidity) {
  const Utf8Case& c = GetParam();
  EXPECT_EQ(utf8_sequence_length(c.text, 0), c.length);
  // Each text holds at most one sequence and none is empty, so it is valid exactly when that
  // sequence covers it all. A length of 0 can never equal the size.
  EXPECT_EQ(is_valid_utf8(c.text), c.length == c.text.size());
  // The same sequence after other text: the rule reads from i, never past the end.
  const std::string after = "ab" + c.text;
  EXPECT_EQ(utf8_sequence_length(after, 2), c.length);
}

// Cases come from both sides of each limit: ED 9F BF is accepted and ED A0 80, the first
// surrogate, is not. In FourByteCutByAscii the literal is split before "a", because a hex escape
// takes in every hex digit that follows and would swallow it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Rule,
    testing::Values(
        Utf8Case{"Nul", std::string(1, '\0'), 1}, Utf8Case{"Del", "\x7f", 1},
        Utf8Case{"LowestTwoByte", "\xC2\x80", 2}, Utf8Case{"HighestTwoByte", "\xDF\xBF", 2},
        Utf8Case{"LowestThreeByte", "\xE0\xA0\x80", 3}, Utf8Case{"BeforeTheSurrogates", "\xED\x9F\xBF", 3},
        Utf8Case{"AfterTheSurrogates", "\xEE\x80\x80", 3}, Utf8Case{"Uffff", "\xEF\xBF\xBF", 3},
        Utf8Case{"LowestFourByte", "\xF0\x90\x80\x80", 4}, Utf8Case{"U10ffff", "\xF4\x8F\xBF\xBF", 4},
        // Overlong forms.
        Utf8Case{"OverlongC0", "\xC0\xAF", 0}, Utf8Case{"OverlongC1", "\xC1\xBF", 0},
        Utf8Case{"OverlongThreeByte", "\xE0\x9F\xBF", 0}, Utf8Case{"OverlongFourByte", "\xF0\x8F\xBF\xBF", 0},
        // Surrogates, and code points above U+10FFFF.
        Utf8Case{"FirstSurrogate", "\xED\xA0\x80", 0}, Utf8Case{"LastSurrogate", "\xED\xBF\xBF", 0},
        Utf8Case{"U110000", "\xF4\x90\x80\x80", 0}, Utf8Case{"LeadF5", "\xF5\x80\x80\x80", 0},
        Utf8Case{"LeadFf", "\xFF", 0},
        // Cut short, at the end of the text or by a byte that continues nothing.
        Utf8Case{"TwoByteCut", "\xC3", 0}, Utf8Case{"ThreeByteCut", "\xE2\x82", 0},
        Utf8Case{"FourByteCut", "\xF0\x9F\x98", 0}, Utf8Case{"FourByteCutByAscii", "\xF0\x9F\x98" "a", 0},
        Utf8Case{"ThirdByteNoContinuation", "\xE2\x82\xC0", 0},
        Utf8Case{"LoneContinuation", "\x80", 0}),
    [](const testing::TestParamInfo<Utf8Case>& i) { return std::string(i.param.name); });

// The empty text is valid. One bad sequence spoils the whole text, whether it is cut off at the
// end or has valid text on both sides.
TEST(Utf8Rule, ValidityOfWholeTexts) {
  EXPECT_TRUE(is_valid_utf8(""));
  EXPECT_TRUE(is_valid_utf8("Z\xC3\xBCrich \xE2\x82\xAC \xF0\x9F\x93\xB7"));
  EXPECT_FALSE(is_valid_utf8("Z\xC3\xBCrich \xE2\x82"));
  EXPECT_FALSE(is_valid_utf8("ok\xC0\xAFok"));
}

struct DigitsCase {
  const char* text;
  uint64_t value;
};

class ParseDigits : public testing::TestWithParam<DigitsCase> {};

// Characters that are not digits are skipped and do not end the number: "12a3" gives 123, and "-5"
// gives 5 with its sign lost. A text without digits gives 0, the same as "0".
TEST_P(ParseDigits, ReadsOnlyDigits) {
  EXPECT_EQ(parse_digits(string_to_bytes(GetParam().text)), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseDigits,
                         testing::Values(DigitsCase{"12a3", 123}, DigitsCase{"", 0}, DigitsCase{"x", 0},
                                         DigitsCase{"-5", 5}, DigitsCase{"18446744073709551615", UINT64_MAX},
                                         // One more digit wraps modulo 2^64.
                                         DigitsCase{"184467440737095516150", UINT64_MAX * 10}));

// The bytes are the decimal digits as text, not the binary form of the number, which is why
// parse_digits can read them back.
TEST(ByteConversions, NumberToBytesRoundTrips) {
  EXPECT_EQ(bytes_to_string(number_to_bytes(0)), "0");
  EXPECT_EQ(bytes_to_string(number_to_bytes(1700000000123ULL)), "1700000000123");
  for (uint64_t n : {uint64_t{7}, uint64_t{1234567}, UINT64_MAX}) EXPECT_EQ(parse_digits(number_to_bytes(n)), n);
}

// Only the ends are trimmed; the space inside "ab c" stays. Joining keeps empty elements, so their
// separators follow one another.
TEST(Texts, TrimAndJoin) {
  EXPECT_EQ(trim_whitespace(" \t\n\v\f\rab c\r\n "), "ab c");
  EXPECT_EQ(trim_whitespace("   "), "");
  EXPECT_EQ(trim_whitespace(""), "");
  EXPECT_EQ(trim_whitespace("x"), "x");
  EXPECT_EQ(join_strings({}, ", "), "");
  EXPECT_EQ(join_strings({"a"}, ", "), "a");
  EXPECT_EQ(join_strings({"a", "", "c"}, ", "), "a, , c");
}

struct FormatCase {
  double value;
  int decimals;
  // Trailing zeros are dropped until this many decimals are left. It cannot raise the count above
  // decimals: 10.10 with 3 and 5 gives "10.100".
  int min_decimals;
  char separator;
  const char* expected;
};

class FormatDecimal : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatDecimal, Formats) {
  const auto& c = GetParam();
  EXPECT_EQ(format_decimal(c.value, c.decimals, c.min_decimals, c.separator), c.expected);
}

// The sign of a value that rounds to zero depends on what is left after trimming: -0.001 gives "0"
// when no decimals remain, but "-0.0" when one must stay. Trimming stops at the decimal point, so
// 100 does not shrink to "1".
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatDecimal,
    testing::Values(FormatCase{2.5, 2, 0, '\0', "2.5"}, FormatCase{2.0, 2, 0, '\0', "2"},
                    FormatCase{2.0, 2, 1, '\0', "2.0"}, FormatCase{-0.001, 2, 0, '\0', "0"},
                    FormatCase{-0.001, 2, 1, '\0', "-0.0"}, FormatCase{1234.5678, 2, 0, ',', "1234,57"},
                    FormatCase{7, 0, 0, '\0', "7"}, FormatCase{-7.25, 3, 0, '\0', "-7.25"},
                    FormatCase{100, 2, 0, '\0', "100"}, FormatCase{10.10, 3, 5, '\0', "10.100"},
                    FormatCase{1e6, 1, 0, '\0', "1000000"},
                    FormatCase{std::numeric_limits<double>::infinity(), 2, 0, '\0', "inf"},
                    FormatCase{std::nan(""), 2, 0, '\0', "nan"}));

// Only the comma matters to the test below; the other overrides return fixed values.
class CommaPreferences : public BasePreferences {
 public:
  int get_filename_deduplication_digits() const override { return 1; }
  char get_decimal_separator() const override { return ','; }
  std::pair<LanguageSpec, bool> get_ui_language_setting() const override { return {get_ui_language(), false}; }
  LanguageSpec get_ui_language() const override { return LanguageSpec(std::string("en::")); }
  void set_ui_language(const LanguageSpec&) override {}
  std::string get_company_active_user() const override { return {}; }
};

TEST(PreferencesSeparator, UsedWhenNoneGiven) {
  BasePreferences::set_instance(std::make_shared<CommaPreferences>());
  EXPECT_EQ(format_decimal(2.5, 2, 0), "2,5");
  EXPECT_EQ(format_decimal(2.5, 2, 0, '.'), "2.5");
  EXPECT_EQ(double_to_string(0.25), "0,25");
  // The instance is shared by the whole process, and other tests here expect a point. The checks
  // above are EXPECTs, which do not return on failure, so this line is still reached.
  BasePreferences::set_instance(nullptr);
  EXPECT_EQ(format_decimal(2.5, 2, 0), "2.5");
}

// The form is that of a default output stream: six significant digits, then an exponent, so 123456
// is written in full and 1e6 becomes "1e+06".
TEST(DoubleToString, StreamDefaultForm) {
  EXPECT_EQ(double_to_string(0.25), "0.25");
  EXPECT_EQ(double_to_string(1e6), "1e+06");
  EXPECT_EQ(double_to_string(3.14159265), "3.14159");
  EXPECT_EQ(double_to_string(-2), "-2");
  EXPECT_EQ(double_to_string(123456), "123456");
}

struct ParseCase {
  const char* text;
  double expected;
};

class ParseDecimal : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseDecimal, Reads) {
  const double got = parse_decimal(GetParam().text);
  EXPECT_EQ(got, GetParam().expected) << GetParam().text;
  // 0.0 and -0.0 compare equal, so the sign needs a check of its own. The text "-" gives -0.0: the
  // sign is taken even though no digit follows.
  EXPECT_EQ(std::signbit(got), std::signbit(GetParam().expected)) << GetParam().text;
}

// Fraction digits are added in single-precision steps.
const double kTenth = static_cast<double>(1.0f / 10.0f);
const double kTwoHundredths = static_cast<double>(2.0f / 100.0f);

// Reading stops at the first character that does not fit, and what was read so far counts: "1.2.3"
// gives 1.2 and "2e3" gives 2. A leading space or plus sign stops it at once, with 0. Both comma
// and point begin the fraction.
INSTANTIATE_TEST_SUITE_P(Cases, ParseDecimal,
                         testing::Values(ParseCase{"-1,5", -1.5}, ParseCase{"12abc", 12}, ParseCase{",5", 0.5},
                                         ParseCase{"1.2.3", 1 + static_cast<double>(2.0f / 10.0f)},
                                         ParseCase{"", 0}, ParseCase{"-", -0.0}, ParseCase{"0.1", kTenth},
                                         ParseCase{"3.02", 3 + kTwoHundredths}, ParseCase{"+1", 0},
                                         ParseCase{" 1", 0}, ParseCase{"2e3", 2}, ParseCase{"7.", 7}));

TEST(ParseDecimalPrecision, FractionIsNotTheNearestDouble) {
  EXPECT_NE(parse_decimal("0.1"), 0.1);
  EXPECT_NEAR(parse_decimal("0.1"), 0.100000001490116, 1e-15);
}

// Rounds up to a multiple, and a number that already is one stays: 12 with 4 gives 12, 13 with 8
// gives 16.
TEST(Numbers, NextMultipleOf) {
  EXPECT_EQ(next_multiple_of(10, 4), 12);
  EXPECT_EQ(next_multiple_of(12, 4), 12);
  EXPECT_EQ(next_multiple_of(0, 4), 0);
  EXPECT_EQ(next_multiple_of(1, 1), 1);
  EXPECT_EQ(next_multiple_of(13, 8), 16);
}

// The distance to the nearest integer may equal the tolerance: 2.5 passes with 0.5 but not with
// 0.4, and a tolerance of 0 accepts exact integers.
TEST(Numbers, IsNearlyInteger) {
  EXPECT_TRUE(is_nearly_integer(2.999, 0.01));
  EXPECT_FALSE(is_nearly_integer(2.5, 0.4));
  EXPECT_TRUE(is_nearly_integer(-3.004, 0.005));
  EXPECT_FALSE(is_nearly_integer(-3.01, 0.005));
  EXPECT_TRUE(is_nearly_integer(5.0, 0.0));
  EXPECT_TRUE(is_nearly_integer(2.5, 0.5));
}

// Distance is a factor, not a difference: from 2, both 1 and 4 are a factor of two away, so the
// earlier one wins in either order. By difference 1 would win both times.
TEST(Picks, NearestByRatio) {
  EXPECT_EQ(pick_nearest_by_ratio({1, 1.25, 1.5, 2}, 1.4), 1.5);
  EXPECT_EQ(pick_nearest_by_ratio({1, 4}, 2), 1);  // tie keeps the first
  EXPECT_EQ(pick_nearest_by_ratio({4, 1}, 2), 4);
  EXPECT_EQ(pick_nearest_by_ratio({1, 1.25, 1.5, 1.75, 2, 2.5, 3}, 0.5), 1);
  EXPECT_EQ(pick_nearest_by_ratio({1, 1.25, 1.5, 1.75, 2, 2.5, 3}, 2.9), 3);
}

// The result is an index into the list, or the second argument if nothing qualifies. The last
// argument limits the distance, and a negative one means no limit. For 2.4 the nearest value is 2,
// about 0.4 away: a limit of 0.3 gives the fallback 7, while 0.5 gives index 1. A limit of 0
// accepts only an exact match.
TEST(Picks, NearestValue) {
  EXPECT_EQ(find_nearest_value({1, 2, 3}, 7, 2.4f, -1), 1);
  EXPECT_EQ(find_nearest_value({1, 2, 3}, 7, 2.4f, 0.3f), 7);
  EXPECT_EQ(find_nearest_value({1, 2, 3}, 7, 2.4f, 0.5f), 1);
  EXPECT_EQ(find_nearest_value({}, 5, 2.0f, -1), 5);
  EXPECT_EQ(find_nearest_value({2, 1, 3, 1}, 0, 1.0f, 0), 1);  // first of equals
  EXPECT_EQ(find_nearest_value({1, 3}, 9, 2.0f, -1), 0);       // tie keeps the first
}

}  // namespace string_utils_test
