/*
 * Checks how the name and characteristics of a scanned device pick a row of the device table, and
 * how sure that pick is. The tests build on one another: a row's name rule gives a score, a
 * candidate pairs that score with a verdict on the characteristics, and match_scanned_device turns
 * this into a row and a result. Small builders make the scans and candidates, which keeps the case
 * tables short. Ids, scores and positions are written out as they stand in the catalogue, so a
 * change to its rows or rules has to be carried over here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bluetooth/devices/BluetoothDeviceCandidate.h"
#include "bluetooth/devices/BluetoothDeviceInfo.h"
#include "bluetooth/devices/ScannedDeviceInfo.h"
#include "bluetooth/protocols/BluetoothProtocol_BoschGLM100.h"

namespace BluetoothDeviceInfo_MatchingTest {

using Info = BluetoothDeviceInfo;
using Result = Info::MatchResult;
using Order = Info::CandidateOrder;

// The cast checks nothing, so a test can also ask for an id that has no row, such as 0.
BluetoothDeviceID id_of(int32_t value) { return static_cast<BluetoothDeviceID>(value); }

// Leaving the characteristics out means that no deep scan was made, while a present but empty list
// means that one found nothing. Matching must tell the two apart: "Foo" gives NeedsIdentification
// in the first case and NoMatch in the second.
ScannedDeviceInfo scanned(std::optional<std::string> name,
                          std::optional<std::vector<std::string>> characteristics = std::nullopt) {
  ScannedDeviceInfo device;
  device.name = std::move(name);
  device.characteristic_uuids = std::move(characteristics);
  return device;
}

// Scores against the catalogue's own row, so the patterns under test are the real ones and are not
// repeated here.
int32_t score_of(int32_t id, const std::string& name) { return Info::get_by_id(id_of(id)).name_match_score(name); }

// One name against one row: every rule, its hits, near misses and bounds.
TEST(BluetoothDeviceInfo_MatchingTest, NameScoresOfEachRule) {
  // Makes a name of 5009 bytes, which must still score 9 + 15: a long tail neither spoils a prefix
  // hit nor adds to its score.
  const std::string long_tail(5000, 'x');
  // A hit scores the bytes matched plus a bonus for the rule: 30 for exact, 15 for prefix, 10 for
  // contains and regex. In "Condtrol XP3 Green 2" the 9 bytes of "XP3 Green" count, giving 19. A
  // miss is -1, which differs from the 0 of the any rule: that one fits but says nothing about the
  // device. Contains and regex read the first 248 bytes, so 240 + 8 bytes is a hit, while "T7"
  // starting at offset 247 loses its "7" and misses.
  const struct {
    const char* label;
    int32_t id;
    std::string name;
    int32_t score;
  } cases[] = {
      {"any, a name", 42, "Foo", 0},
      {"any, empty", 36, "", 0},
      {"exact", 33, "iLDM-80C", 8 + 30},
      {"exact, longer", 33, "iLDM-80C ", -1},
      {"exact, one byte short", 33, "iLDM-80", -1},
      {"exact, other case", 33, "ildm-80c", -1},
      {"exact, empty name", 33, "", -1},
      {"prefix, goes on", 3, "GLM 120 C 1234", 9 + 15},
      {"prefix, the pattern alone", 3, "GLM 120 C", 24},
      {"prefix, one byte short", 3, "GLM 120 ", -1},
      {"prefix, other case", 3, "glm 120 c", -1},
      {"prefix with its trailing blank", 31, "PD-I 123", 5 + 15},
      {"prefix without the trailing blank", 31, "PD-I", -1},
      {"contains", 77, "Condtrol XP3 Green 2", 9 + 10},
      {"contains, other case", 77, "XP3 green", -1},
      {"regex, the whole name", 75, "XP3 PRO", 7 + 10},
      {"regex, leading blank and underscore", 75, " XP3_PRO", 8 + 10},
      {"regex, lower case", 75, "xp3 pro", -1},
      {"regex, anchored end", 75, "XP3 PRO2", -1},
      {"regex, first alternative found inside", 68, "Mileseey T7", 11 + 10},
      {"regex, alternative", 70, "SEELAND P9", 7 + 10},
      {"contains beside regex", 69, "Mileseey T7", 8 + 10},
      {"non-ASCII name", 33, "iLDM-80C\xc3\xa9", -1},
      {"invalid UTF-8 name", 75, "\xff\xfeXP3 PRO", -1},
      {"invalid UTF-8 around a contains hit", 69, "\xc3Mileseey\xff", 18},
      {"prefix hit in a very long name", 3, "GLM 120 C" + long_tail, 24},
      {"contains only past 248 bytes", 69, std::string(248, 'a') + "Mileseey", -1},
      {"contains ending at byte 248", 69, std::string(240, 'a') + "Mileseey", 18},
      {"regex only past 248 bytes", 68, std::string(247, ' ') + "T7", -1},
  };
  // The label is printed with a failure, as the loop would otherwise not show which case broke.
  for (const auto& c : cases) EXPECT_EQ(score_of(c.id, c.name), c.score) << c.label;
}

// An empty pattern is found in any string, the empty one included, so it scores 0 matched bytes
// plus the bonus of 10.
TEST(BluetoothDeviceInfo_MatchingTest, AnEmptyContainsPatternAndAnUnknownRuleScore) {
  Info row;
  row.name_match = Info::NameMatch::Contains;
  EXPECT_EQ(row.name_match_score("anything"), 10);
  EXPECT_EQ(row.name_match_score(""), 10);
  // A value without a rule behind it must count as a miss, not as a fit with score 0, or such a
  // row could be offered for any name.
  row.name_match = static_cast<Info::NameMatch>(9);
  EXPECT_EQ(row.name_match_score("anything"), -1);
}

// The edge table: the reported row (0: any of several) and how sure it is.
struct MatchCase {
  // Shown by PrintTo when a case fails.
  const char* label;
  ScannedDeviceInfo device;
  std::set<int32_t> rows;  // the row ids that may be reported; empty: any LE row
  Result result;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MatchCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.label; }

// Carries no state; it ties the one test body to the two lists of cases, before and after a deep
// scan.
class Matching : public ::testing::TestWithParam<MatchCase> {};

TEST_P(Matching, ReportsTheRowAndHowSureItIs) {
  const MatchCase& c = GetParam();
  const Info got = Info::match_scanned_device(c.device);
  EXPECT_EQ(got.match_result, c.result);
  // With no id pinned, the kind is still checked: a device without a name must be reported as a
  // low-energy row.
  if (c.rows.empty()) {
    EXPECT_EQ(got.kind, Info::Kind::LowEnergy);
  } else {
    // A set is needed because an ambiguous name fits several rows equally well, and the test does
    // not fix which of them is reported.
    EXPECT_EQ(c.rows.count(static_cast<int32_t>(got.id)), 1u) << static_cast<int32_t>(got.id);
  }
  // The row comes as the catalogue holds it, apart from the result.
  const Info row = Info::get_by_id(got.id);
  EXPECT_EQ(got.model, row.model);
  EXPECT_EQ(got.characteristics, row.characteristics);
}

// Written in lower case as in the catalogue, because UUIDs are compared byte for byte.
const std::string kEtape = "23455102-8322-1805-a3da-78e4000c659c";
const std::string kMileseey = "0000ffb2-0000-1000-8000-00805f9b34fb";

// The name alone decides here. One best row gives Matched, several that fit equally give
// Ambiguous, and a name that fits no specific rule falls to row 42, the any-name row, with
// NeedsIdentification. A missing name is not the same as an empty one: the empty name must give
// row 42, the missing one may give any low-energy row.
INSTANTIATE_TEST_SUITE_P(
    WithoutDeepScan, Matching,
    ::testing::Values(
        MatchCase{"GLM 120 C and more", scanned("GLM 120 C 1234"), {3}, Result::Matched},
        MatchCase{"XP3 PRO", scanned("XP3 PRO"), {75}, Result::Matched},
        MatchCase{"XP3 PRO with a blank and an underscore", scanned(" XP3_PRO"), {75}, Result::Matched},
        MatchCase{"xp3 pro", scanned("xp3 pro"), {42}, Result::NeedsIdentification},
        MatchCase{"XP3 Green", scanned("XP3 Green"), {77}, Result::Matched},
        MatchCase{"Mileseey T7", scanned("Mileseey T7"), {68}, Result::Matched},
        MatchCase{"Laser Distance Meter", scanned("Laser Distance Meter"), {65, 90, 91}, Result::Ambiguous},
        MatchCase{"DISTO D810", scanned("DISTO D810"), {15, 24, 20, 14, 17, 18, 19, 16}, Result::Ambiguous},
        MatchCase{"PD-I and more", scanned("PD-I 12"), {31}, Result::Matched},
        MatchCase{"PD-I without the blank", scanned("PD-I"), {42}, Result::NeedsIdentification},
        MatchCase{"a name no rule fits", scanned("Foo"), {42}, Result::NeedsIdentification},
        MatchCase{"no name", scanned(std::nullopt), {}, Result::NeedsIdentification},
        MatchCase{"LDM042-", scanned("LDM042-77"), {41}, Result::Matched},
        MatchCase{"empty name", scanned(""), {42}, Result::NeedsIdentification},
        MatchCase{"a bare address", scanned("00:13:43:A1:B2:C3"), {42}, Result::NeedsIdentification},
        MatchCase{"Bosch classic", scanned("Bosch GLM50C 0042"), {1}, Result::Matched},
        MatchCase{"a prefix hit in a very long name", scanned("GLM 120 C" + std::string(100000, 'z')), {3},
                  Result::Matched}));

// The outer braces fill the optional and the inner ones the list, so {{}} is a scan that found
// nothing, whereas {} would mean no scan. A characteristic can settle the row without a name, as
// for row 52, but it does not help when the rows in question share it: "Laser Distance Meter"
// stays Ambiguous.
INSTANTIATE_TEST_SUITE_P(
    AfterDeepScan, Matching,
    ::testing::Values(
        MatchCase{"no name, eTape's characteristic", scanned(std::nullopt, {{kEtape}}), {52}, Result::Matched},
        MatchCase{"a name no rule fits, nothing found", scanned("Foo", {{}}), {36, 42}, Result::NoMatch},
        MatchCase{"eTape's characteristic listed twice", scanned("eTape", {{kEtape, kEtape}}), {52}, Result::Matched},
        MatchCase{"Laser Distance Meter, Mileseey's characteristic", scanned("Laser Distance Meter", {{kMileseey}}),
                  {65, 90, 91}, Result::Ambiguous},
        MatchCase{"Bosch LE name, its characteristic", scanned("GLM 150 C", {{"02a6c0d1-0451-4000-b000-fb3210111989"}}),
                  {4}, Result::Matched}));

std::vector<BluetoothDeviceCandidate> candidates(const ScannedDeviceInfo& device, Order order) {
  return Info::find_candidates(device, order);
}

TEST(BluetoothDeviceInfo_MatchingTest, CandidatesScoreEveryRowInTableOrder) {
  const auto rows = Info::get_devices(false);
  const auto unsorted = candidates(scanned("eTape", {{kEtape}}), Order::Unsorted);
  // Must stop the test on a mismatch, since the loop below reads both lists with the same index.
  ASSERT_EQ(unsorted.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const int32_t id = static_cast<int32_t>(rows[i]->id);
    EXPECT_EQ(unsorted[i].id, rows[i]->id) << i;
    EXPECT_EQ(unsorted[i].kind, rows[i]->kind) << id;
    EXPECT_EQ(unsorted[i].name_score, rows[i]->name_match_score("eTape")) << id;
    // Classic rows get 1 whatever was found, as they are not told apart by characteristics. Among
    // the low-energy rows the one UUID in the scan belongs to row 52, so the others get -1, known
    // to be missing.
    const int32_t expected_chars = rows[i]->kind == Info::Kind::Classic ? 1 : (id == 52 ? 1 : -1);
    EXPECT_EQ(unsorted[i].characteristics_match, expected_chars) << id;
  }
  // The comparison is exact: an upper-case UUID is another characteristic.
  const auto upper = candidates(scanned("eTape", {{"23455102-8322-1805-A3DA-78E4000C659C"}}), Order::Unsorted);
  for (const auto& c : upper) {
    if (c.kind == Info::Kind::LowEnergy) {
      EXPECT_EQ(c.characteristics_match, -1) << static_cast<int32_t>(c.id);
    }
  }
  // Before a deep scan only the classic rows know their characteristics.
  for (const auto& c : candidates(scanned("eTape"), Order::Unsorted))
    EXPECT_EQ(c.characteristics_match, c.kind == Info::Kind::Classic ? 1 : 0) << static_cast<int32_t>(c.id);
}

TEST(BluetoothDeviceInfo_MatchingTest, TheServiceIsNotComparedAndThousandsOfEntriesAreRead) {
  std::vector<std::string> many;
  // Fills the list with 5000 differing entries that fit no row, so that the real one, added last,
  // is found only if the whole list is read.
  for (int i = 0; i < 5000; ++i) many.push_back("0000" + std::to_string(10000 + i) + "-0000-1000-8000-00805f9b34fb");
  many.push_back("02a6c0d1-0451-4000-b000-fb3210111989");  // the Bosch LE characteristic, without its service
  const auto list = candidates(scanned(std::nullopt, many), Order::Unsorted);
  for (const auto& c : list) {
    // Classic rows score 1 without a look at the list, so they would prove nothing here.
    if (c.kind == Info::Kind::Classic) continue;
    const int32_t id = static_cast<int32_t>(c.id);
    // The Bosch low-energy rows share this one characteristic, so they match together.
    const bool bosch_le = id >= 3 && id <= 9;
    EXPECT_EQ(c.characteristics_match, bosch_le ? 1 : -1) << id;
  }
}

// A candidate as the rules see it.
BluetoothDeviceCandidate candidate(Info::Kind kind, int32_t characteristics, int32_t score) {
  BluetoothDeviceCandidate c;
  c.kind = kind;
  c.characteristics_match = characteristics;
  c.name_score = score;
  return c;
}

TEST(BluetoothDeviceInfo_MatchingTest, AcceptableAndGoodCandidates) {
  const auto le = Info::Kind::LowEnergy;
  const auto classic = Info::Kind::Classic;
  // A candidate is acceptable while nothing speaks against it, and good once something speaks for
  // it; a -1 on either side rules it out. Classic rows start with a characteristics value of 1
  // that proves nothing, so they need a name score above 0: (1, 0) is good for a low-energy row
  // but not even acceptable for a classic one.
  const struct {
    const char* label;
    BluetoothDeviceCandidate c;
    bool acceptable;
    bool good;
  } cases[] = {
      {"LE, nothing known", candidate(le, 0, 0), true, false},
      {"LE, name fits", candidate(le, 0, 20), true, true},
      {"LE, characteristics fit", candidate(le, 1, 0), true, true},
      {"LE, characteristic missing", candidate(le, -1, 20), false, false},
      {"LE, name does not fit", candidate(le, 1, -1), false, false},
      {"classic, name fits", candidate(classic, 1, 20), true, true},
      {"classic, any-name score", candidate(classic, 1, 0), false, false},
      {"classic, name does not fit", candidate(classic, 1, -1), false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.c.is_acceptable(), c.acceptable) << c.label;
    EXPECT_EQ(c.c.is_good(), c.good) << c.label;
  }
}

// BestFirst puts the good ahead of the acceptable ahead of the rest, and by
// score within each; the mixed lists sort under the sanitizers, whatever the
// rule's intransitivity does to ties.
TEST(BluetoothDeviceInfo_MatchingTest, BestFirstPutsGoodThenAcceptableThenTheRest) {
  const std::vector<ScannedDeviceInfo> devices{
      scanned("DISTO D810"),           scanned("DISTO D810", {{"3ab10101-f831-4395-b29d-570977d5bf94"}}),
      scanned(std::nullopt),           scanned("Foo", {{}}),
      scanned("Laser Distance Meter"), scanned("Bosch GLM50C", {{kMileseey, kEtape}}),
      scanned("LDM-")};
  for (const ScannedDeviceInfo& device : devices) {
    const auto sorted = candidates(device, Order::BestFirst);
    const auto unsorted = candidates(device, Order::Unsorted);
    ASSERT_EQ(sorted.size(), unsorted.size());
    // Comparing the sorted ids of both lists shows that ordering neither loses nor doubles a row.
    auto key = [](const BluetoothDeviceCandidate& c) { return static_cast<int32_t>(c.id); };
    std::vector<int32_t> a, b;
    for (const auto& c : sorted) a.push_back(key(c));
    for (const auto& c : unsorted) b.push_back(key(c));
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b) << device.name.value_or("(none)");
    // Good has to be asked first, because a good candidate is acceptable too and would otherwise
    // get rank 1.
    auto rank = [](const BluetoothDeviceCandidate& c) { return c.is_good() ? 0 : (c.is_acceptable() ? 1 : 2); };
    for (size_t i = 1; i < sorted.size(); ++i) {
      EXPECT_LE(rank(sorted[i - 1]), rank(sorted[i])) << device.name.value_or("(none)") << " " << i;
    }
    // The first candidate has the top score among the good ones.
    int32_t top = -2;
    // The search starts from -2, below the -1 of a name that does not fit, so any good candidate
    // replaces it.
    for (const auto& c : sorted)
      if (c.is_good()) top = std::max(top, c.name_score);
    // If the first candidate is not good, the rank check above has already shown that none is, and
    // there is no top score to compare.
    if (sorted[0].is_good()) {
      EXPECT_EQ(sorted[0].name_score, top) << device.name.value_or("(none)");
    }
  }
}

TEST(BluetoothDeviceInfo_MatchingTest, ByVendorAndModelComparesBytesWithCase) {
  const auto sorted = candidates(scanned("x"), Order::ByVendorAndModel);
  // The size of the catalogue. A new row changes this number and may also shift the positions
  // counted from the end below.
  ASSERT_EQ(sorted.size(), 91u);
  std::vector<std::pair<std::string, std::string>> names;
  for (const auto& c : sorted) {
    const Info row = Info::get_by_id(c.id);
    names.emplace_back(row.vendor, row.model);
  }
  // Pairs compare the vendor first and the model only on a tie, which is the order asked for.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(names.front().first, "Ada Instruments");
  // Upper case before lower case: the two vendors in lower case come last.
  EXPECT_EQ(names.back(), (std::pair<std::string, std::string>{"geo-FENNEL", "GeoDist 80"}));
  const auto cem = std::find_if(names.begin(), names.end(), [](const auto& n) { return n.first == "CEM"; });
  const auto calc = std::find_if(names.begin(), names.end(), [](const auto& n) { return n.first == "Calculated Industries"; });
  // 'E' (0x45) sorts before 'a' (0x61), so "CEM" precedes "Calculated Industries"; an order that
  // ignores case would turn them round.
  EXPECT_LT(cem, calc);
  // The second byte, 0xc3, is compared as unsigned, so this vendor comes after ASCII spellings
  // with the same first letter and still before the lower-case vendors.
  EXPECT_EQ(names[names.size() - 4], (std::pair<std::string, std::string>{"W\xc3\xbcrth", "WDM 8-14"}));
  EXPECT_EQ(names[names.size() - 7], (std::pair<std::string, std::string>{"Uni-T", "LM40B"}));
}

TEST(BluetoothDeviceInfo_MatchingTest, CreateProtocolMakesANewObjectEachTime) {
  // Id 0 has no protocol, and the caller gets a null pointer instead of an exception.
  EXPECT_EQ(Info::create_protocol(id_of(0)), nullptr);
  const auto first = Info::create_protocol(id_of(2));
  const auto second = Info::create_protocol(id_of(2));
  ASSERT_NE(std::dynamic_pointer_cast<BluetoothProtocol_BoschGLM100>(first), nullptr);
  ASSERT_NE(std::dynamic_pointer_cast<BluetoothProtocol_BoschGLM100>(second), nullptr);
  EXPECT_NE(first, second);
  // One owner means that the factory keeps no reference of its own. The pointers made by the casts
  // above are gone by now and do not count.
  EXPECT_EQ(first.use_count(), 1);
}

}  // namespace BluetoothDeviceInfo_MatchingTest
