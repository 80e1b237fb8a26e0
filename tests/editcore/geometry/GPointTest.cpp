/*
 * Points pass through JSON in two ways here. GPoint's own functions work in double precision,
 * accept integers and throw on bad members. JsonParser returns a flag, records problems instead of
 * throwing, narrows coordinates to single precision and refuses integers.
 */
#include <nlohmann/json.hpp>

#include "editcore/geometry/GPoint.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/CrashLogRecorder.h"

namespace {

TEST(GPoint, InvalidPointIsNaN) {
  EXPECT_TRUE(std::isnan(invalid_point.x));
  EXPECT_TRUE(std::isnan(invalid_point.y));
  // NaN is unequal to itself, so comparing with invalid_point never finds an invalid point; the
  // coordinates have to be tested with isnan.
  EXPECT_FALSE(invalid_point == invalid_point);
}

TEST(GPoint, WritesFloatingPointMembers) {
  const nlohmann::json j = GPoint::writeJson(GPoint(1.5, -2));
  EXPECT_EQ(j.dump(), R"({"x":1.5,"y":-2.0})");
  // The whole number must be written as -2.0. Written as an integer, it would be refused by
  // JsonParser when read back.
  EXPECT_TRUE(j["y"].is_number_float());

  // The target starts as an array to show that its old content is replaced as a whole, not added
  // to.
  nlohmann::json target = nlohmann::json::array({1, 2});
  GPoint::assign_to_json(target, GPoint(3, 4));
  EXPECT_EQ(target.dump(), R"({"x":3.0,"y":4.0})");
}

TEST(GPoint, ReadJsonTakesIntegersAndThrowsOnBadMembers) {
  const GPoint p = GPoint::readJson(nlohmann::json::parse(R"({"x": 1, "y": 2.5})"));
  EXPECT_EQ(p, GPoint(1, 2.5));
  EXPECT_THROW(GPoint::readJson(nlohmann::json::parse(R"({"x": 1})")), nlohmann::json::exception);
  EXPECT_THROW(GPoint::readJson(nlohmann::json::parse(R"({"x": "1", "y": 2})")), nlohmann::json::exception);
}

// Stored points go through the parser, which never throws.
struct ParserCase {
  const char* name;
  const char* document;
  bool result;
  GPoint point;  // expected when read, else the untouched start value
};

class GPointParser : public ::testing::TestWithParam<ParserCase> {
 protected:
  CrashLogRecorder recorder;
};

// The start value (-7, -7) reveals partial writes: with a string for x and a good y, neither
// coordinate may change. A null or a value too large for single precision does not count as a
// failure; it becomes 0 while the other coordinate is kept.
TEST_P(GPointParser, ReadsThroughSinglePrecision) {
  const ParserCase& c = GetParam();
  JsonParser parser(c.document);
  GPoint p(-7, -7);
  EXPECT_EQ(parser.read_point(p, "p", true), c.result);
  EXPECT_EQ(p, c.point);
  // Problems are recorded exactly when the read fails, so a coordinate replaced by 0 leaves no
  // trace here.
  EXPECT_EQ(parser.get_problems().empty(), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Members, GPointParser,
    ::testing::Values(
        ParserCase{"Plain", R"({"p": {"x": 0.1, "y": -2.5}})", true, GPoint(double(0.1f), -2.5)},
        ParserCase{"NullCoordinate", R"({"p": {"x": 3.5, "y": null}})", true, GPoint(0, 0)},
        ParserCase{"HugeCoordinate", R"({"p": {"x": 1e300, "y": 4.5}})", true, GPoint(0, 4.5)},
        ParserCase{"StringCoordinate", R"({"p": {"x": "1.5", "y": 4.5}})", false, GPoint(-7, -7)},
        ParserCase{"IntegerCoordinate", R"({"p": {"x": 1, "y": 4.5}})", false, GPoint(-7, -7)},
        ParserCase{"MissingCoordinate", R"({"p": {"x": 1.5}})", false, GPoint(-7, -7)},
        ParserCase{"NullMember", R"({"p": null})", false, GPoint(-7, -7)},
        ParserCase{"MissingMember", R"({"q": {"x": 1.5, "y": 2.5}})", false, GPoint(-7, -7)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GVector, ReadsWithoutReplacingCoordinates) {
  CrashLogRecorder recorder;
  JsonParser parser(R"({"v": {"x": 2e10, "y": -0.5}, "w": {"x": null, "y": 1.5}})");
  GVector v;
  ASSERT_TRUE(parser.read_vector(v, "v", true));
  EXPECT_EQ(v, GVector(double(2e10f), -0.5));
  GVector w(9, 9);
  // A null coordinate makes the whole vector fail and leaves it untouched, whereas a point would
  // take 0 in its place.
  EXPECT_FALSE(parser.read_vector(w, "w", true));
  EXPECT_EQ(w, GVector(9, 9));
}

}  // namespace
