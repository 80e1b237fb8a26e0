/*
 * Checks how camera settings travel from JSON to a spec and back, and when two cameras count as
 * the same. Reading goes through CameraSpec::create_from_json, which depends on one globally
 * registered back end; a SyntheticCameraBackend registers itself for its own lifetime, so a test
 * that expects a spec keeps one alive while it reads. A failed read can show in two places, the
 * returned error and the problem list of the JsonParser, and the tests look at both where they
 * differ. Writing, cloning, comparing, scoring and the error texts need no registered back end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/i18n/BuiltinErrorTexts.h"
#include "base/json/JsonParser.h"
#include "media/camera/CameraBackend.h"
#include "media/camera/CameraSpec.h"
#include "media/camera/VNError_CameraBackendMismatch.h"
#include "media/camera/VNError_QtCamera_MultipleDifferentStreams.h"
#include "media/camera/VNError_QtCamera_NotFound.h"
#include "media/camera/VNError_UnknownCameraBackend.h"
#include "media/support/SyntheticCameraBackend.h"
#include "media/support/SyntheticCameraSpec.h"
#include "support/CrashLogRecorder.h"
#include "support/TestTranslations.h"

namespace {

// Flattens each problem to "path: kind" in the order it was recorded, so that one comparison
// checks number, order and content and a failure prints readable text.
std::vector<std::string> problems(const JsonParser& parser) {
  std::vector<std::string> out;
  for (const auto& p : parser.get_problems()) out.push_back(p.path + ": " + JsonParser::kind_words(p.kind));
  return out;
}

// A null error gives false, since dynamic_cast of a null pointer yields null. A true answer
// therefore also proves that there was an error.
bool is_unknown_backend(const VNErrorPtr& e) {
  return dynamic_cast<const VNError_UnknownCameraBackend*>(e.get()) != nullptr;
}

// One document and what reading it must give. The size and frame rate are compared only for the
// result "spec", so failing rows fill them with zeros and kNoRate; the problem list is compared
// for every row.
struct ReadCase {
  const char* name;
  const char* object;
  // "spec", "unknown" (VNError_UnknownCameraBackend) or "parser" (the parser's error)
  const char* result;
  std::vector<std::string> problems;
  int32_t width, height;
  std::optional<float> framerate;
};

constexpr std::nullopt_t kNoRate = std::nullopt;

class CameraSpecRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CameraSpecRead, ThroughTheRegisteredBackend) {
  const ReadCase& c = GetParam();
  // Has to exist before the read and outlive it, because the spec is made by whichever back end is
  // registered at that moment.
  SyntheticCameraBackend backend;
  // This parse throws on malformed text, so each object in the table must be valid JSON; the rows
  // vary the members, not the syntax.
  const nlohmann::json doc = nlohmann::json::parse(c.object);
  JsonParser parser(doc, "[root]");
  // The false asks for the extras too; with true the frame rate would be skipped.
  auto made = CameraSpec::create_from_json(parser, false);
  // Copied into a string because == between two const char pointers would compare addresses, not
  // text.
  const std::string result = c.result;
  if (result == "spec") {
    // Fatal on purpose: the next line takes the value, which exists only when there is no error.
    ASSERT_FALSE(made.get_error()) << made.get_error()->get_full_message();
    // The static type is the base class, so the cast is what shows that the registered back end
    // built its own kind of spec.
    const auto* spec = dynamic_cast<const SyntheticCameraSpec*>(made.value().get());
    ASSERT_NE(spec, nullptr) << "the back end's own kind";
    EXPECT_EQ(spec->camera.backend, SyntheticCameraBackend::kType);
    EXPECT_EQ(spec->camera.id, "cam-1");
    EXPECT_EQ(spec->camera.name, "Bench camera");
    EXPECT_EQ(spec->width, c.width);
    EXPECT_EQ(spec->height, c.height);
    EXPECT_EQ(spec->framerate, c.framerate);
  } else {
    ASSERT_TRUE(made.get_error());
    EXPECT_FALSE(made.has_value());
    // Checks both directions: an "unknown" row needs exactly that error type, and a "parser" row
    // must fail with some other one.
    EXPECT_EQ(is_unknown_backend(made.get_error()), result == "unknown") << made.get_error()->get_full_message();
  }
  EXPECT_EQ(problems(parser), c.problems);
}

// A macro because the compiler joins only adjacent literals, which a constant could not take part
// in. The commas around it belong to the rows.
#define CAM R"("id": "cam-1", "name": "Bench camera")"

// A missing, null or unserved back end gives the unknown error without a recorded problem, while
// the number 4 gives that error and a problem at the parent's path, "[root]". Names are matched
// with case, so "Basler" is not served. Integers are strict: 1920.0 is a wrong type for the width,
// yet a frame rate of 30 is taken as 30.0. A null frame rate reads as none, but text in its place
// fails the spec. The row names become test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraSpecRead,
    ::testing::Values(
        ReadCase{"served", R"({"backend": "basler", )" CAM R"(, "width": 100, "height": 80})", "spec", {}, 100, 80, kNoRate},
        ReadCase{"framerate", R"({"backend": "basler", )" CAM R"(, "width": 4, "height": 3, "framerate": 30})",
                 "spec", {}, 4, 3, 30.0f},
        ReadCase{"framerate_fraction",
                 R"({"backend": "basler", )" CAM R"(, "width": 4, "height": 3, "framerate": 7.5})", "spec", {}, 4,
                 3, 7.5f},
        ReadCase{"framerate_null",
                 R"({"backend": "basler", )" CAM R"(, "width": 4, "height": 3, "framerate": null})", "spec", {}, 4,
                 3, kNoRate},
        ReadCase{"framerate_text",
                 R"({"backend": "basler", )" CAM R"(, "width": 4, "height": 3, "framerate": "fast"})", "parser",
                 {"[root]/framerate: wrong type"}, 0, 0, kNoRate},
        ReadCase{"not_served", R"({"backend": "daheng", )" CAM R"(, "width": 4, "height": 3})", "unknown", {}, 0, 0, kNoRate},
        ReadCase{"undefined", R"({"backend": "undefined", )" CAM R"(, "width": 4, "height": 3})", "unknown", {}, 0, 0, kNoRate},
        ReadCase{"no_backend", R"({)" CAM R"(, "width": 4, "height": 3})", "unknown", {}, 0, 0, kNoRate},
        ReadCase{"letter_case", R"({"backend": "Basler", )" CAM R"(, "width": 4, "height": 3})", "unknown", {}, 0, 0, kNoRate},
        ReadCase{"backend_null", R"({"backend": null, )" CAM R"(, "width": 4, "height": 3})", "unknown", {}, 0, 0, kNoRate},
        ReadCase{"backend_number", R"({"backend": 4, )" CAM R"(, "width": 4, "height": 3})", "unknown",
                 {"[root]: wrong type"}, 0, 0, kNoRate},
        ReadCase{"width_missing", R"({"backend": "basler", )" CAM R"(, "height": 3})", "parser",
                 {"[root]/width: node does not exist"}, 0, 0, kNoRate},
        ReadCase{"width_float", R"({"backend": "basler", )" CAM R"(, "width": 1920.0, "height": 3})", "parser",
                 {"[root]/width: wrong type"}, 0, 0, kNoRate},
        ReadCase{"id_missing", R"({"backend": "basler", "name": "n", "width": 4, "height": 3})", "parser",
                 {"[root]/id: node does not exist"}, 0, 0, kNoRate}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CameraSpecReadOther, NoRegisteredBackendServesNothing) {
  // The registration is shared by the whole process, so this also fails if an earlier test left
  // its back end behind.
  ASSERT_EQ(get_global_camera_backend(), nullptr) << "the product registers none here";
  const nlohmann::json doc = {{"backend", "basler"}, {"id", "x"}, {"name", "y"}, {"width", 4}, {"height", 3}};
  JsonParser parser(doc, "[root]");
  auto made = CameraSpec::create_from_json(parser, false);
  EXPECT_TRUE(is_unknown_backend(made.get_error()));
}

// The inner braces destroy the back end before the second check. Other tests in this process
// depend on that, since they expect to start with nothing registered.
TEST(CameraSpecReadOther, BackendGoneWithItsScope) {
  { SyntheticCameraBackend backend; EXPECT_EQ(get_global_camera_backend(), &backend); }
  EXPECT_EQ(get_global_camera_backend(), nullptr);
}

TEST(CameraSpecReadOther, AnEarlierProblemOfTheDocumentFailsAValidSpec) {
  SyntheticCameraBackend backend;
  const nlohmann::json doc = {{"size", "big"},
                              {"camera", {{"backend", "basler"}, {"id", "x"}, {"name", "y"}, {"width", 4}, {"height", 3}}}};
  JsonParser parser(doc, "[root]");
  int32_t size = 0;
  // The text "big" is no integer, so this records a problem at the root before the camera is
  // looked at. The value read is of no interest.
  parser.read_int(size, "size");
  // Held in a variable so that the parser stays inside "camera" while the spec is read.
  auto scope = parser.enter("camera");
  auto made = CameraSpec::create_from_json(parser, false);
  ASSERT_TRUE(made.get_error());
  // The camera object is valid and its back end is served, so the error can only come from the
  // problem recorded earlier by the same parser. A caller that wants the spec judged alone needs a
  // parser without earlier problems.
  EXPECT_FALSE(is_unknown_backend(made.get_error()));
}

TEST(CameraSpecReadOther, NullBackendIsNotedOnTheCrashLog) {
  SyntheticCameraBackend backend;
  // Must be in place before the read to catch the note. A null back end leaves no entry in the
  // problem list, so the log is where it can be told from a missing one.
  CrashLogRecorder log;
  const nlohmann::json doc = nlohmann::json::parse(R"({"backend": null, "id": "a", "name": "b", "width": 1, "height": 1})");
  JsonParser parser(doc, "[root]");
  (void)CameraSpec::create_from_json(parser, false);
  EXPECT_TRUE(log.has_tag("null value read for tag: backend"));
}

TEST(CameraSpecReadOther, WithoutExtrasTheFramerateIsNotRead) {
  SyntheticCameraBackend backend;
  const nlohmann::json doc = {{"backend", "basler"}, {"id", "x"}, {"name", "y"},
                              {"width", 4},          {"height", 3}, {"framerate", 25}};
  JsonParser parser(doc, "[root]");
  // With true the read succeeds and leaves the frame rate empty although the document holds 25.
  auto made = CameraSpec::create_from_json(parser, true);
  ASSERT_TRUE(made.ok());
  EXPECT_FALSE(made.value()->framerate.has_value());
}

TEST(CameraSpecJson, WritesItsMembers) {
  struct Case {
    const char* name;
    CameraBackendType backend;
    std::optional<float> framerate;
    bool without_extras;
    const char* json;
  };
  // The frame rate appears only if it is set and extras are wanted. A back end value without a
  // name, such as 9, is written as an empty text and the other members still follow.
  const Case cases[] = {
      {"basler", CameraBackendType::basler, std::nullopt, false,
       R"({"backend": "basler", "id": "i", "name": "n", "width": 640, "height": 480})"},
      {"framerate", CameraBackendType::qt_linux, 30.0f, false,
       R"({"backend": "qt-linux", "id": "i", "name": "n", "width": 640, "height": 480, "framerate": 30.0})"},
      {"without_extras", CameraBackendType::daheng, 30.0f, true,
       R"({"backend": "daheng", "id": "i", "name": "n", "width": 640, "height": 480})"},
      {"outside_the_table", static_cast<CameraBackendType>(9), std::nullopt, false,
       R"({"backend": "", "id": "i", "name": "n", "width": 640, "height": 480})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CameraSpec spec;
    spec.camera = CameraId{c.backend, "i", "n"};
    spec.width = 640;
    spec.height = 480;
    spec.framerate = c.framerate;
    // Both sides are JSON values, so spacing and member order in the expected text do not matter.
    EXPECT_EQ(spec.writeJson(c.without_extras), nlohmann::json::parse(c.json));
  }
}

TEST(CameraSpecJson, ReadsBackWhatItWrote) {
  SyntheticCameraBackend backend;
  auto spec = SyntheticCameraSpec::make("dev", 2048, 1536);
  spec->framerate = 12.5f;
  // Reduces the delivered width to 2048 - 512 = 1536. The size check after reading shows that this
  // member of the derived kind survived the trip through JSON.
  spec->cut_width = 512;
  const nlohmann::json written = spec->writeJson(false);
  JsonParser parser(written, "[root]");
  auto read = CameraSpec::create_from_json(parser, false);
  ASSERT_TRUE(read.ok()) << read.get_error()->get_full_message();
  // Writing the spec again and comparing documents covers every written member at once, without
  // naming each field here.
  EXPECT_EQ(read.value()->writeJson(false), written);
  EXPECT_EQ(read.value()->get_image_size(), (PixelSize{1536, 1536}));
  EXPECT_EQ(read.value()->camera.name, "Synthetic dev");
}

TEST(CameraSpecValue, CloneKeepsKindAndFields) {
  auto spec = SyntheticCameraSpec::make("dev", 2048, 1536);
  spec->cut_height = 36;
  spec->framerate = 5.0f;
  // Cloned into a base pointer, as a caller that does not know the kind would hold it. A clone
  // that made a plain CameraSpec would fail the cast below and lose the cut: 1536 - 36 = 1500.
  std::shared_ptr<CameraSpec> copy = spec->clone();
  ASSERT_NE(dynamic_cast<SyntheticCameraSpec*>(copy.get()), nullptr);
  EXPECT_NE(copy.get(), spec.get());
  EXPECT_EQ(copy->writeJson(false), spec->writeJson(false));
  EXPECT_EQ(copy->get_image_size(), (PixelSize{2048, 1500}));

  CameraSpec plain;
  plain.width = 7;
  plain.height = 5;
  EXPECT_EQ(plain.clone()->get_image_size(), (PixelSize{7, 5})) << "the base delivers its configured size";
}

TEST(CameraSpecValue, IdentityAndEquality) {
  // The other ids differ from this one in a single field each, so a failure points to the field
  // that was wrongly compared or ignored.
  const CameraId a{CameraBackendType::daheng, "SN1", "Daheng - A"};
  const CameraId renamed{CameraBackendType::daheng, "SN1", "Daheng - B"};
  const CameraId other_id{CameraBackendType::daheng, "SN2", "Daheng - A"};
  const CameraId other_backend{CameraBackendType::basler, "SN1", "Daheng - A"};
  EXPECT_TRUE(a == renamed) << "names are not compared";
  EXPECT_FALSE(a == other_id);
  EXPECT_FALSE(a == other_backend);

  auto spec = std::make_shared<CameraSpec>();
  spec->camera = a;
  spec->width = 100;
  spec->height = 80;
  spec->framerate = 10.0f;
  // Each variant starts from a fresh clone and changes only what its check is about. Dropping the
  // frame rate altogether still counts as equal, while one row more in height does not.
  std::shared_ptr<CameraSpec> same = spec->clone();
  same->camera.name = "else";
  same->framerate.reset();
  EXPECT_TRUE(spec->equals(same)) << "name and frame rate are not compared";
  std::shared_ptr<CameraSpec> taller = spec->clone();
  taller->height = 81;
  EXPECT_FALSE(spec->equals(taller));
  // A null spec is a permitted argument and compares as different.
  EXPECT_FALSE(spec->equals(nullptr));
}

// The score is what a gives for b; the table holds both directions for the Linux and Windows
// pairs.
struct ScoreCase {
  const char* name;
  CameraId a, b;
  int score;
};

// Short names that keep each table row on one line.
constexpr CameraBackendType kLinux = CameraBackendType::qt_linux;
constexpr CameraBackendType kWindows = CameraBackendType::qt_windows;
constexpr CameraBackendType kDaheng = CameraBackendType::daheng;
constexpr CameraBackendType kUndefined = CameraBackendType::undefined;
constexpr CameraBackendType kBasler = CameraBackendType::basler;

class CameraIdScore : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(CameraIdScore, OfTheOther) {
  const ScoreCase& c = GetParam();
  EXPECT_EQ(c.a.match_score(c.b), c.score);
}

// On Linux the name has to match: 100 with the same device, 50 with another, and 0 for the same
// device under a new name. On Windows the same id is enough for 100, and a matching name alone
// gives 50. Between these two systems only the name counts, for 50, even when the ids are equal.
// Daheng cameras go by id alone, with 100 or 0, and other mixed pairs score 0 although all texts
// agree. Empty texts compare as equal, so they reach 100 too.
INSTANTIATE_TEST_SUITE_P(
    Table, CameraIdScore,
    ::testing::Values(
        ScoreCase{"linux_same", {kLinux, "/dev/video0", "Cam"}, {kLinux, "/dev/video0", "Cam"}, 100},
        ScoreCase{"linux_device_moved", {kLinux, "/dev/video0", "Cam"}, {kLinux, "/dev/video2", "Cam"}, 50},
        ScoreCase{"linux_renamed_same_device", {kLinux, "/dev/video0", "Cam"}, {kLinux, "/dev/video0", "Cam 2"}, 0},
        ScoreCase{"linux_all_differ", {kLinux, "/dev/video0", "Cam"}, {kLinux, "/dev/video1", "Other"}, 0},
        ScoreCase{"linux_names_differ_in_case", {kLinux, "v", "cam"}, {kLinux, "v", "Cam"}, 0},
        ScoreCase{"linux_empty_texts", {kLinux, "", ""}, {kLinux, "", ""}, 100},
        ScoreCase{"windows_same", {kWindows, "usb#1", "Cam"}, {kWindows, "usb#1", "Cam"}, 100},
        ScoreCase{"windows_renamed_same_device", {kWindows, "usb#1", "Cam"}, {kWindows, "usb#1", "Cam 2"}, 100},
        ScoreCase{"windows_device_moved", {kWindows, "usb#1", "Cam"}, {kWindows, "usb#2", "Cam"}, 50},
        ScoreCase{"windows_all_differ", {kWindows, "usb#1", "Cam"}, {kWindows, "usb#2", "Other"}, 0},
        ScoreCase{"linux_to_windows_by_name", {kLinux, "/dev/video0", "Cam"}, {kWindows, "usb#1", "Cam"}, 50},
        ScoreCase{"linux_to_windows_same_id_only", {kLinux, "x", "Cam"}, {kWindows, "x", "Other"}, 0},
        ScoreCase{"windows_to_linux_by_name", {kWindows, "usb#1", "Cam"}, {kLinux, "/dev/video0", "Cam"}, 50},
        ScoreCase{"windows_to_linux_other_name", {kWindows, "x", "Cam"}, {kLinux, "x", "Other"}, 0},
        ScoreCase{"daheng_same_serial_renamed", {kDaheng, "SN1", "A"}, {kDaheng, "SN1", "B"}, 100},
        ScoreCase{"daheng_other_serial_same_name", {kDaheng, "SN1", "A"}, {kDaheng, "SN2", "A"}, 0},
        ScoreCase{"daheng_empty_ids", {kDaheng, "", ""}, {kDaheng, "", ""}, 100},
        ScoreCase{"undefined_same_id", {kUndefined, "a", "n"}, {kUndefined, "a", "m"}, 100},
        ScoreCase{"basler_same_id", {kBasler, "a", "n"}, {kBasler, "a", "n"}, 100},
        ScoreCase{"daheng_and_linux_same_texts", {kDaheng, "a", "n"}, {kLinux, "a", "n"}, 0},
        ScoreCase{"linux_and_daheng_same_texts", {kLinux, "a", "n"}, {kDaheng, "a", "n"}, 0},
        ScoreCase{"windows_and_undefined", {kWindows, "a", "n"}, {kUndefined, "a", "n"}, 0},
        ScoreCase{"daheng_and_basler", {kDaheng, "a", "n"}, {kBasler, "a", "n"}, 0}),
    [](const ::testing::TestParamInfo<ScoreCase>& info) { return std::string(info.param.name); });

TEST(CameraErrors, TextsAndShortForms) {
  struct Row {
    const char* name;
    std::shared_ptr<VNError> error;
    const char* message;
    const char* short_message;  // with the short texts in the pool
  };
  // The errors are built before a translation pool exists and are then used with two different
  // ones, so their texts have to be looked up when asked for, not when constructed.
  const Row rows[] = {
      {"unknown back end", std::make_shared<VNError_UnknownCameraBackend>(), "Unknown camera backend",
       "Unknown camera backend"},
      {"other system", std::make_shared<VNError_CameraBackendMismatch>("Cam A"),
       "Camera 'Cam A' was configured on a different system.", "Cam A: other system"},
      {"not connected", std::make_shared<VNError_QtCamera_NotFound>("Web cam"),
       "Camera with name 'Web cam' is not connected.", "Web cam is missing"},
      {"another stream", std::make_shared<VNError_QtCamera_MultipleDifferentStreams>(),
       "Cannot start video because another stream with different settings is active.",
       "Cannot start video because another stream with different settings is active."},
  };
  // The first pass has no short texts, so the short message must fall back to the full one. The
  // second adds them, each pass with a pool of its own.
  for (bool with_short : {false, true}) {
    ScopedTranslationPool pool;
    register_error_texts(pool.pool());
    if (with_short) {
      pool.add("error:CameraBackendMismatch-short", "{}: other system");
      pool.add("error:QtCamera_NotFound-short", "{} is missing");
      // Present in the pool to show that this error ignores it: its short message stays the full
      // sentence in both passes.
      pool.add("error:QtCamera_MultipleDifferentStreams-short", "not used");
    }
    for (const Row& r : rows) {
      EXPECT_EQ(r.error->get_message(), r.message) << r.name;
      EXPECT_EQ(r.error->get_short_message(), with_short ? r.short_message : r.message) << r.name;
    }
  }
}

}  // namespace
