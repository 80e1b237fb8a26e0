/*
 * Feeds short lists of timed touch positions into a TouchTrack and checks what it stores and what
 * it answers. One group looks at the stored samples: their running path length and which of them
 * survive trimming. The other runs a table of queries for movement, displacement and lagged
 * position, where one parameterized body picks the method from the case's Query value. Both build
 * their tracks through track_of, so they share a window of 0.3 seconds.
 */
#include "editcore/input/TouchTrack.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace touch_track_test {

struct S {
  double t, x, y;
};

TouchTrack track_of(const std::vector<S>& samples) {
  TouchTrack track(0.3);
  for (const S& s : samples) track.add_sample(s.t, s.x, s.y);
  return track;
}

std::vector<double> times(const TouchTrack& track) {
  std::vector<double> out;
  for (const auto& s : track.get_samples()) out.push_back(s.time);
  return out;
}

TEST(TouchTrack, PathLengthAddsStraightDistances) {
  TouchTrack track = track_of({{0.0, 1, 1}, {0.01, 4, 1}, {0.02, 4, 5}});
  ASSERT_EQ(track.get_samples().size(), 3u);
  EXPECT_EQ(track.get_samples()[0].path_length, 0.0);
  EXPECT_EQ(track.get_samples()[1].path_length, 3.0);
  EXPECT_EQ(track.get_samples()[2].path_length, 7.0);
  track.clear();
  track.add_sample(1.0, 100, 100);
  EXPECT_EQ(track.get_samples().front().path_length, 0.0);
}

TEST(TouchTrack, TrimKeepsTheNewestSampleBeforeTheWindow) {
  // Samples older than the window start go, except the newest of them. With the last sample at
  // 0.35 the window starts at 0.05, so 0.0 stays; at 0.45 it starts at 0.15, so 0.1 stays and 0.0
  // goes.
  TouchTrack track = track_of({{0.0, 0, 0}, {0.1, 0, 0}, {0.2, 0, 0}, {0.35, 0, 0}});
  EXPECT_EQ(times(track), (std::vector<double>{0.0, 0.1, 0.2, 0.35}));
  track.add_sample(0.45, 0, 0);
  EXPECT_EQ(times(track), (std::vector<double>{0.1, 0.2, 0.35, 0.45}));
  track.add_sample(5.0, 0, 0);
  EXPECT_EQ(times(track), (std::vector<double>{0.45, 5.0}));
  // Path lengths stay measured from the first sample since the clear.
  EXPECT_EQ(track_of({{0.0, 0, 0}, {1.0, 10, 0}, {2.0, 20, 0}}).get_samples().back().path_length, 20.0);
}

enum class Query { Movement, Displacement, PositionX, PositionY };

struct QueryCase {
  const char* name;
  std::vector<S> samples;
  Query query;
  double a;  // seconds, or the time of position_at
  double b;  // lag of position_at
  double expected;
};

class Queries : public testing::TestWithParam<QueryCase> {};

TEST_P(Queries, Give) {
  const QueryCase& c = GetParam();
  const TouchTrack track = track_of(c.samples);
  double got = 0;
  switch (c.query) {
    case Query::Movement:
      got = track.movement_within(c.a);
      break;
    case Query::Displacement:
      got = track.displacement_within(c.a);
      break;
    case Query::PositionX:
      got = track.position_at(c.a, c.b).x;
      break;
    case Query::PositionY:
      got = track.position_at(c.a, c.b).y;
      break;
  }
  EXPECT_DOUBLE_EQ(got, c.expected);
}

// Adding 0.4 trims the sample at 0.0, so the track runs from 10 to 40. A displacement over 10
// seconds is therefore 30, not 40, and movement is a rate: 30 units in 0.3 seconds give 100.
const std::vector<S> kLine = {{0.0, 0, 0}, {0.1, 10, 0}, {0.2, 20, 0}, {0.3, 30, 0}, {0.4, 40, 0}};
// No time passes between these samples, so a rate would divide by zero and 0 is expected. The
// displacement needs no division: (0, 0) to (6, 8) gives 10.
const std::vector<S> kSame = {{1.0, 0, 0}, {1.0, 3, 4}, {1.0, 6, 8}};

// The lag is taken off the time before the lookup: 0.4 - 0.15 = 0.25 falls between samples and
// gives the one at 0.2, with x 20. The case names become part of the test names, so they must be
// unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Queries,
    testing::Values(
        QueryCase{"MovementOverALine", kLine, Query::Movement, 0.25, 0, 100.0},
        QueryCase{"DisplacementOverALine", kLine, Query::Displacement, 0.25, 0, 30.0},
        QueryCase{"MovementOverTheWholeTrack", kLine, Query::Movement, 10.0, 0, 100.0},
        QueryCase{"DisplacementBeyondTheFirstSample", kLine, Query::Displacement, 10.0, 0, 30.0},
        QueryCase{"MovementWithNoTimeGivesZero", kLine, Query::Movement, 0.0, 0, 0.0},
        QueryCase{"DisplacementWithNoTimeGivesZero", kLine, Query::Displacement, 0.0, 0, 0.0},
        QueryCase{"MovementOfEmptyTrack", {}, Query::Movement, 0.25, 0, 0.0},
        QueryCase{"DisplacementOfEmptyTrack", {}, Query::Displacement, 0.25, 0, 0.0},
        QueryCase{"PositionOfEmptyTrack", {}, Query::PositionX, 1.0, 0.2, 0.0},
        QueryCase{"MovementOfOneSample", {{2.0, 5, 5}}, Query::Movement, 0.25, 0, 0.0},
        QueryCase{"DisplacementOfOneSample", {{2.0, 5, 5}}, Query::Displacement, 0.25, 0, 0.0},
        QueryCase{"PositionOfOneSample", {{2.0, 5, 6}}, Query::PositionY, 0.0, 0.0, 6.0},
        QueryCase{"MovementOfEqualTimesGivesZero", kSame, Query::Movement, 0.25, 0, 0.0},
        QueryCase{"DisplacementOfEqualTimesReachesTheFirstSample", kSame, Query::Displacement, 0.25, 0, 10.0},
        QueryCase{"PositionBeforeEverySampleIsTheFirst", {{0.1, 10, 0}, {0.2, 20, 0}, {0.3, 30, 0}},
                  Query::PositionX, 0.0, 0.05, 10.0},
        QueryCase{"PositionAfterEverySampleIsTheLast", kLine, Query::PositionX, 9.0, 0.2, 40.0},
        QueryCase{"PositionBetweenSamplesIsTheEarlierOne", kLine, Query::PositionX, 0.4, 0.15, 20.0},
        QueryCase{"PositionAtASampleTimeIsThatSample", kLine, Query::PositionX, 0.4, 0.2, 20.0}),
    [](const testing::TestParamInfo<QueryCase>& info) { return std::string(info.param.name); });

}  // namespace touch_track_test
