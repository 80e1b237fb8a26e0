// The stored settings of a Daheng camera: their JSON for both exposure
// modes and the region of interest, damaged documents, the cropped size
// (also for margins that would overflow 32 bits) and the error texts.

#include "media/camera/daheng/CameraSpec_Daheng.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/i18n/BuiltinErrorTexts.h"
#include "base/json/JsonParser.h"
#include "media/camera/daheng/VNError_Daheng_Camera.h"
#include "support/TestTranslations.h"

namespace CameraSpec_DahengTest {

using nlohmann::json;

// Gives "path: kind" for each problem in recorded order; an empty result means that nothing was
// recorded.
std::vector<std::string> problem_paths(const JsonParser& parser) {
  std::vector<std::string> out;
  for (const auto& p : parser.get_problems()) out.push_back(p.path + ": " + JsonParser::kind_words(p.kind));
  return out;
}

// Returns the spec even when problems were recorded, because the tests also check what a damaged
// document leaves in the fields. Pass problems to see them, or leave it null when only the values
// matter.
std::shared_ptr<CameraSpec_Daheng> read_spec(const json& doc, std::vector<std::string>* problems = nullptr) {
  JsonParser parser(doc, "[root]");
  auto spec = std::make_shared<CameraSpec_Daheng>();
  spec->readJson(parser, false);
  if (problems) *problems = problem_paths(parser);
  return spec;
}

// Margins and mode go in, and expected names just the members specific to this camera kind.
struct WriteCase {
  std::string name;
  ExposureMode mode;
  int32_t left, right, top, bottom;
  bool without_extras;
  std::string expected;  // the members after the camera's and the size
};

class SpecWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(SpecWrite, WritesTheModesMemberAndTheMarginsThatAreSet) {
  const WriteCase& c = GetParam();
  CameraSpec_Daheng spec;
  spec.exposure_mode = c.mode;
  // Both exposure values are set whatever the mode, and neither is the default (50000 and 128).
  // Only then can the test show that the value of the inactive mode is left out.
  spec.exposure_time = 1500.5;
  spec.target_grey_level = 200;
  spec.roi_left = c.left;
  spec.roi_right = c.right;
  spec.roi_top = c.top;
  spec.roi_bottom = c.bottom;
  json out = spec.writeJson(c.without_extras);
  // Removes the shared members so that the table need not repeat them. Erasing a key that is
  // absent does nothing, so this loop does not prove that they were written.
  for (const char* base : {"backend", "id", "name", "width", "height"}) out.erase(base);
  EXPECT_EQ(out, json::parse(c.expected));
}

// A margin of 0 is left out, and without any margin there is no "roi" at all; a negative one
// counts as set. Leaving out the extras drops the exposure members but keeps the region, since
// that changes the picture size. A mode without a name is written as an empty text with neither
// exposure value.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpecWrite,
    ::testing::Values(
        WriteCase{"timed", ExposureMode::timed, 0, 0, 0, 0, false,
                  R"({"exposure-mode": "timed", "exposure-time": 1500.5})"},
        WriteCase{"automatic", ExposureMode::auto_grey_level, 0, 0, 0, 0, false,
                  R"({"exposure-mode": "auto-grey-level", "exposure-target-grey-level": 200})"},
        WriteCase{"mode_outside_the_table", ExposureMode(7), 0, 0, 0, 0, false, R"({"exposure-mode": ""})"},
        WriteCase{"only_top", ExposureMode::timed, 0, 0, 8, 0, false,
                  R"({"exposure-mode": "timed", "exposure-time": 1500.5, "roi": {"top": 8}})"},
        WriteCase{"all_margins", ExposureMode::timed, 1, -2, 3, 4, true,
                  R"({"roi": {"left": 1, "right": -2, "top": 3, "bottom": 4}})"},
        WriteCase{"without_extras", ExposureMode::auto_grey_level, 0, 0, 0, 0, true, R"({})"}),
    [](const auto& info) { return info.param.name; });

// The fields are the values expected after reading, including those that must keep their defaults
// because the member was missing, damaged or belongs to the other mode.
struct ReadCase {
  std::string name;
  std::string members;  // added to a valid camera and size
  ExposureMode mode;
  double time;
  int grey;
  std::vector<int32_t> margins;  // left, right, top, bottom
  std::vector<std::string> problems;
};

class SpecRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SpecRead, ReadsOrRecordsAProblemAndReadsBackWhatItWrites) {
  const ReadCase& c = GetParam();
  // The comma is added only when members follow, since a trailing comma is not valid JSON and the
  // parse would throw.
  const json doc = json::parse(R"({"backend": "daheng", "id": "SN", "name": "n", "width": 1280, "height": 1024)" +
                               std::string(c.members.empty() ? "" : ", ") + c.members + "}");
  std::vector<std::string> problems;
  const std::shared_ptr<CameraSpec_Daheng> read = read_spec(doc, &problems);
  const CameraSpec_Daheng& spec = *read;
  EXPECT_EQ(problems, c.problems);
  EXPECT_EQ(spec.exposure_mode, c.mode);
  EXPECT_EQ(spec.exposure_time, c.time);
  EXPECT_EQ(int(spec.target_grey_level), c.grey);
  // The outer parentheses keep the commas inside the braces from being taken as macro arguments.
  EXPECT_EQ((std::vector<int32_t>{spec.roi_left, spec.roi_right, spec.roi_top, spec.roi_bottom}), c.margins);
  const json written = spec.writeJson(false);
  // Compares written documents instead of fields, as a value of the inactive mode is not written
  // and so cannot come back. This runs for damaged input too: what was kept from it must be
  // stable.
  EXPECT_EQ(read_spec(written)->writeJson(false), written);
}

const std::vector<int32_t> kNoMargins{0, 0, 0, 0};
constexpr ExposureMode kTimed = ExposureMode::timed;
constexpr ExposureMode kAuto = ExposureMode::auto_grey_level;

// A grey level keeps its low eight bits, so 300 becomes 300 - 256 = 44, while -1, 2.5 and text are
// wrong types and leave 128. Only the exposure member of the active mode is read. An unknown mode
// name silently keeps the automatic mode, whereas a number is recorded at the parent's path.
// Margins fail one by one: 2147483648 is one above the 32-bit range, so left stays 0 and is
// reported, but top is still read as 3. Negative margins are kept as they are.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpecRead,
    ::testing::Values(
        ReadCase{"defaults", "", kAuto, 50000.0, 128, kNoMargins, {}},
        ReadCase{"timed", R"("exposure-mode": "timed", "exposure-time": 250.0)", kTimed, 250.0, 128, kNoMargins, {}},
        ReadCase{"timed_without_time", R"("exposure-mode": "timed")", kTimed, 50000.0, 128, kNoMargins, {}},
        ReadCase{"time_as_text", R"("exposure-mode": "timed", "exposure-time": "fast")", kTimed, 50000.0, 128,
                 kNoMargins, {"[root]/exposure-time: wrong type"}},
        ReadCase{"grey_low_bits", R"("exposure-target-grey-level": 300)", kAuto, 50000.0, 44, kNoMargins, {}},
        ReadCase{"grey_negative", R"("exposure-target-grey-level": -1)", kAuto, 50000.0, 128, kNoMargins,
                 {"[root]/exposure-target-grey-level: wrong type"}},
        ReadCase{"grey_fraction", R"("exposure-target-grey-level": 2.5)", kAuto, 50000.0, 128, kNoMargins,
                 {"[root]/exposure-target-grey-level: wrong type"}},
        ReadCase{"grey_text", R"("exposure-target-grey-level": "x")", kAuto, 50000.0, 128, kNoMargins,
                 {"[root]/exposure-target-grey-level: wrong type"}},
        ReadCase{"mode_outside_the_table", R"("exposure-mode": "manual")", kAuto, 50000.0, 128, kNoMargins, {}},
        ReadCase{"mode_not_text", R"("exposure-mode": 0)", kAuto, 50000.0, 128, kNoMargins,
                 {"[root]: wrong type"}},
        ReadCase{"both_exposure_members_timed",
                 R"("exposure-mode": "timed", "exposure-time": 9.0, "exposure-target-grey-level": 7)", kTimed, 9.0,
                 128, kNoMargins, {}},
        ReadCase{"both_exposure_members_automatic",
                 R"("exposure-time": 9.0, "exposure-target-grey-level": 7)", kAuto, 50000.0, 7, kNoMargins, {}},
        ReadCase{"roi", R"("roi": {"left": 8, "right": 8, "top": 1, "bottom": 2})", kAuto, 50000.0, 128,
                 {8, 8, 1, 2}, {}},
        ReadCase{"roi_negative_kept", R"("roi": {"left": -5})", kAuto, 50000.0, 128, {-5, 0, 0, 0}, {}},
        ReadCase{"roi_at_the_limits", R"("roi": {"left": 2147483647, "right": -2147483648})", kAuto, 50000.0, 128,
                 {INT32_MAX, INT32_MIN, 0, 0}, {}},
        ReadCase{"roi_beyond_32_bits", R"("roi": {"left": 2147483648, "top": 3})", kAuto, 50000.0, 128,
                 {0, 0, 3, 0}, {"[root]/roi/left: value out of range"}},
        ReadCase{"roi_margin_text", R"("roi": {"bottom": "a"})", kAuto, 50000.0, 128, kNoMargins,
                 {"[root]/roi/bottom: wrong type"}},
        ReadCase{"roi_not_an_object", R"("roi": [1, 2])", kAuto, 50000.0, 128, kNoMargins,
                 {"[root]/roi: wrong type"}}),
    [](const auto& info) { return info.param.name; });

TEST(SpecDaheng, ReadingWithoutRoiClearsTheMargins) {
  const json doc = json::parse(R"({"width": 4, "height": 3})");
  JsonParser parser(doc, "[root]");
  CameraSpec_Daheng spec;
  // Starts from margins other than 0, so the test fails if reading merely skips an absent "roi"
  // and leaves the values of an earlier document in a reused spec.
  spec.roi_left = spec.roi_right = spec.roi_top = spec.roi_bottom = 9;
  spec.readJson(parser, false);
  EXPECT_EQ((std::vector<int32_t>{spec.roi_left, spec.roi_right, spec.roi_top, spec.roi_bottom}), kNoMargins);
}

// Every field gets a value of its own, different from the defaults where these are known from the
// read table, so that a forgotten or swapped field shows.
TEST(SpecDaheng, CloneCopiesEveryField) {
  CameraSpec_Daheng spec;
  spec.camera = CameraId{CameraBackendType::daheng, "SN", "Daheng - M"};
  spec.width = 1280;
  spec.height = 1024;
  spec.framerate = 12.0f;
  spec.exposure_mode = ExposureMode::timed;
  spec.exposure_time = 77.0;
  spec.target_grey_level = 9;
  spec.roi_left = 1;
  spec.roi_right = 2;
  spec.roi_top = 3;
  spec.roi_bottom = 4;
  // The cast fails if clone made only the base kind, in which case the exposure and region would
  // be lost.
  auto copy = std::dynamic_pointer_cast<CameraSpec_Daheng>(spec.clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->writeJson(false), spec.writeJson(false));
  EXPECT_EQ(copy->camera.name, "Daheng - M");
  EXPECT_EQ(copy->target_grey_level, 9);  // written only for the automatic mode
}

// Full size, margins in the order left, right, top, bottom, and the size that must come out.
struct SizeCase {
  std::string name;
  int32_t width, height, left, right, top, bottom;
  PixelSize expected;
};

class SpecImageSize : public ::testing::TestWithParam<SizeCase> {};

// The width loses left and right, the height top and bottom: 1280 - 8 - 8 = 1264 and 1024 - 0 - 16
// = 1008 in the cropped row.
TEST_P(SpecImageSize, IsTheFullSizeLessTheMarginsHeldTo32Bits) {
  const SizeCase& c = GetParam();
  CameraSpec_Daheng spec;
  spec.width = c.width;
  spec.height = c.height;
  spec.roi_left = c.left;
  spec.roi_right = c.right;
  spec.roi_top = c.top;
  spec.roi_bottom = c.bottom;
  EXPECT_EQ(spec.get_image_size(), c.expected);
}

// Results are limited to the 32-bit range but not to zero, so margins beyond the height give -1
// and callers can meet empty or negative sizes. Taking INT32_MAX twice from 0 gives -4294967294,
// which is held at INT32_MIN; the height beside it, -2147483647 - 1, lands on that limit exactly.
// Negative margins enlarge: 10 + 5 = 15. The subtraction therefore needs a type wider than 32
// bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpecImageSize,
    ::testing::Values(SizeCase{"no_margins", 1280, 1024, 0, 0, 0, 0, {1280, 1024}},
                      SizeCase{"cropped", 1280, 1024, 8, 8, 0, 16, {1264, 1008}},
                      SizeCase{"margins_fill_it", 1280, 1024, 640, 640, 0, 1025, {0, -1}},
                      SizeCase{"below_32_bits", 0, 0, INT32_MAX, INT32_MAX, INT32_MAX, 1, {INT32_MIN, INT32_MIN}},
                      SizeCase{"above_32_bits", INT32_MAX, 10, INT32_MIN, INT32_MIN, -5, 0, {INT32_MAX, 15}}),
    [](const auto& info) { return info.param.name; });

struct MessageCase {
  std::string name;
  int32_t status;
  std::string expected;
};

class DahengErrorMessage : public ::testing::TestWithParam<MessageCase> {};

TEST_P(DahengErrorMessage, NamesTheNegatedStatusAndItsDetail) {
  // The pool and its texts have to be there before the messages are asked for. It holds no short
  // text for this error, so both forms must be the same.
  ScopedTranslationPool pool;
  register_error_texts(pool.pool());
  const VNError_Daheng_Camera error(GetParam().status);
  EXPECT_EQ(error.get_message(), GetParam().expected);
  EXPECT_EQ(error.get_short_message(), GetParam().expected);
}

// The number shown is the status with its sign turned, so -3 reads as 3 and a positive 1 as -1;
// statuses without a text of their own get 'Unknown error'. INT32_MIN becomes 2147483648, which
// does not fit 32 bits, so the negation has to happen in a wider type.
INSTANTIATE_TEST_SUITE_P(
    Cases, DahengErrorMessage,
    ::testing::Values(
        MessageCase{"internal", -1, "Daheng camera error (1): 'Unspecified internal error'"},
        MessageCase{"no_library", -2, "Daheng camera error (2): 'Cannot find TL library'"},
        MessageCase{"not_found", -3, "Daheng camera error (3): 'Camera device not found'"},
        MessageCase{"timeout", -14, "Daheng camera error (14): 'Timeout error'"},
        MessageCase{"beyond_the_table", -20, "Daheng camera error (20): 'Unknown error'"},
        MessageCase{"positive", 1, "Daheng camera error (-1): 'Unknown error'"},
        MessageCase{"lowest", INT32_MIN, "Daheng camera error (2147483648): 'Unknown error'"}),
    [](const auto& info) { return info.param.name; });

}  // namespace CameraSpec_DahengTest
