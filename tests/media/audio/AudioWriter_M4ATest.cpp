#include "media/audio/AudioWriter_M4A.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "support/CrashLogRecorder.h"
#include "support/FsScratch.h"
#include "media/support/AudioReadback.h"
#include "media/audio/VNError_AudioWriter_M4A.h"

namespace AudioWriter_M4ATest {

constexpr int kRate = 48000;
constexpr int kFrame = 1024;
const char* const kWarnTag = "warn AudioWriter_M4A";

std::vector<int16_t> tone(int count, double hz, double amplitude, int click_at = -1) {
  std::vector<int16_t> out(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    out[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * i / kRate)));
  // A short full-scale burst that stands far above the tone.
  if (click_at >= 0)
    for (int i = click_at; i < click_at + 4 && i < count; ++i) out[static_cast<size_t>(i)] = 30000;
  return out;
}

VNResult<void> feed(AudioWriter_M4A& w, const std::vector<int16_t>& s, size_t from, size_t count) {
  return w.write_samples(reinterpret_cast<const uint8_t*>(s.data() + from), static_cast<int32_t>(count * 2));
}

std::string detail_of(const VNResult<void>& r) {
  auto e = std::dynamic_pointer_cast<const VNError_AudioWriter_M4A>(r.get_error());
  return e ? e->detail() : std::string("<not a writer error>");
}

// Blocks of the sizes given go in; the counters show what reached the encoder.
struct FramesCase {
  const char* name;
  std::vector<int> blocks;
  int64_t sent_after_writes;
  size_t pending_after_writes;
  int64_t sent_after_finish;
};

TEST(AudioWriter_M4ATest, FramesAndEnd) {
  const FramesCase cases[] = {
      {"block shorter than a frame waits", {500}, 0, 500, 0},
      {"short blocks join into one frame", {500, 600}, kFrame, 76, kFrame},
      {"exactly one frame", {kFrame}, kFrame, 0, kFrame},
      {"one large block, several frames", {4096 + 10}, 4096, 10, 4096},
      {"blocks as the audio input delivers them", {1920, 1920, 1920, 1920}, 7168, 512, 7168},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AudioWriter_M4A w;
    w.set_sample_rate(kRate);
    w.set_channel_count(1);
    w.set_sample_size(16);
    ASSERT_TRUE(w.open().ok());
    int total = 0;
    for (int b : c.blocks) total += b;
    const auto samples = tone(total, 440, 8000);
    size_t at = 0;
    for (int b : c.blocks) {
      ASSERT_TRUE(feed(w, samples, at, static_cast<size_t>(b)).ok());
      at += static_cast<size_t>(b);
    }
    EXPECT_EQ(w.samples_sent(), c.sent_after_writes);
    EXPECT_EQ(w.pending_sample_count(), c.pending_after_writes);
    ASSERT_TRUE(w.finish().ok());
    EXPECT_EQ(w.samples_sent(), c.sent_after_finish);
    EXPECT_EQ(w.pending_sample_count(), 0u);
    EXPECT_FALSE(w.output_bytes().empty());
    // A second finish finds nothing to do and changes nothing.
    const auto bytes = w.output_bytes();
    EXPECT_TRUE(w.finish().ok());
    EXPECT_EQ(w.output_bytes(), bytes);
  }
}

TEST(AudioWriter_M4ATest, WriteBeforeOpenKeepsSamplesAndWarns) {
  CrashLogRecorder log;
  AudioWriter_M4A w;
  w.set_sample_rate(kRate);
  const auto samples = tone(3000, 440, 8000);
  EXPECT_TRUE(feed(w, samples, 0, samples.size()).ok());
  EXPECT_EQ(w.pending_sample_count(), samples.size());
  EXPECT_EQ(w.samples_sent(), 0);
  ASSERT_EQ(log.count(), 1u);
  EXPECT_EQ(log.reports()[0].tag, kWarnTag);
  EXPECT_EQ(log.reports()[0].payload, "encode before context available");
  EXPECT_TRUE(w.finish().ok());
  EXPECT_TRUE(w.output_bytes().empty());
}

// The in-memory output as the muxer moves in it.
struct SeekCase {
  const char* name;
  int64_t start_pos;
  int64_t offset;
  int whence;
  int64_t result;
  const char* warning;  // nullptr: none
};

TEST(AudioWriter_M4ATest, Seeks) {
  const SeekCase cases[] = {
      {"from the start", 3, 2, SEEK_SET, 2, nullptr},
      {"from the current place", 3, 4, SEEK_CUR, 7, nullptr},
      {"back from the current place", 3, -3, SEEK_CUR, 0, nullptr},
      {"from the end", 3, -4, SEEK_END, 6, nullptr},
      {"past the end leaves the size", 3, 5, SEEK_END, 15, nullptr},
      {"negative from the start", 3, -1, SEEK_SET, 0, "seekInOutput: negative pos"},
      {"negative from the end", 3, -11, SEEK_END, 0, "seekInOutput: negative pos"},
      {"size query is not served", 3, 0, 0x10000, 0, "seekInOutput: invalid mode"},
      {"unknown mode", 3, 1, 7, 0, "seekInOutput: invalid mode"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CrashLogRecorder log;
    AudioWriter_M4A w;
    uint8_t ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_EQ(AudioWriter_M4A::write_to_output(&w, ten, 10), 10);
    ASSERT_EQ(AudioWriter_M4A::seek_in_output(&w, c.start_pos, SEEK_SET), c.start_pos);
    EXPECT_EQ(AudioWriter_M4A::seek_in_output(&w, c.offset, c.whence), c.result);
    EXPECT_EQ(w.output_bytes().size(), 10u);
    if (c.warning) {
      ASSERT_EQ(log.count(), 1u);
      EXPECT_EQ(log.reports()[0].tag, kWarnTag);
      EXPECT_EQ(log.reports()[0].payload, c.warning);
    } else {
      EXPECT_EQ(log.count(), 0u);
    }
    // The next write lands where the seek left the place; the array grows only past its end.
    uint8_t two[2] = {0xAA, 0xBB};
    AudioWriter_M4A::write_to_output(&w, two, 2);
    const size_t at = static_cast<size_t>(c.result);
    ASSERT_EQ(w.output_bytes().size(), std::max<size_t>(10, at + 2));
    EXPECT_EQ(w.output_bytes()[at], 0xAA);
    EXPECT_EQ(w.output_bytes()[at + 1], 0xBB);
    if (at > 10) {
      EXPECT_EQ(w.output_bytes()[10], 0);
    }
  }
}

TEST(AudioWriter_M4ATest, EncoderThatCannotOpenFailsWithTheLibraryText) {
  AudioWriter_M4A w;
  w.set_sample_rate(0);
  const auto r = w.open();
  ASSERT_FALSE(r.ok());
  EXPECT_FALSE(detail_of(r).empty());
  // What the failed open built is released without a file being made.
  EXPECT_TRUE(w.finish().ok());
  EXPECT_TRUE(w.output_bytes().empty());
}

TEST(AudioWriter_M4ATest, OutputPathThatCannotBeWrittenFailsFinish) {
  FsScratchDir dir;
  AudioWriter_M4A w;
  w.set_sample_rate(kRate);
  w.set_output_path((dir / "missing/note.m4a").to_string());
  ASSERT_TRUE(w.open().ok());
  const auto samples = tone(4096, 440, 8000);
  ASSERT_TRUE(feed(w, samples, 0, samples.size()).ok());
  EXPECT_FALSE(w.finish().ok());
}

// Two seconds of a tone with a click, read back by ffmpeg's own tools.
TEST(AudioWriter_M4ATest, RecordingReadsBackWithFfmpeg) {
  FsScratchDir dir;
  const int total = 2 * kRate + 700;  // not a whole number of frames
  const int click = 60000;
  const double hz = 1000;
  const auto samples = tone(total, hz, 6000, click);
  const std::string file = (dir / "note.m4a").to_string();
  AudioWriter_M4A w;
  w.set_sample_rate(kRate);
  w.set_channel_count(1);
  w.set_sample_size(16);
  w.set_output_path(file);
  ASSERT_TRUE(w.open().ok());
  for (size_t at = 0; at < samples.size(); at += 1920)
    ASSERT_TRUE(feed(w, samples, at, std::min<size_t>(1920, samples.size() - at)).ok());
  ASSERT_TRUE(w.finish().ok());
  const int64_t whole = total / kFrame * kFrame;
  EXPECT_EQ(w.samples_sent(), whole);

  expect_recorded_note_stream(file);

  const std::vector<int16_t> decoded = decode_with_ffmpeg(file, (dir / "note.raw").to_string());
  // Every whole frame fed comes back, no more and no fewer.
  EXPECT_EQ(static_cast<int64_t>(decoded.size()), whole);
  ASSERT_GT(decoded.size(), static_cast<size_t>(click + kRate / 2));

  const size_t loudest = loudest_sample(decoded);
  EXPECT_NEAR(static_cast<double>(loudest), click, 8.0);

  // The tone's frequency from its rising zero crossings over half a second after the click.
  const size_t from = static_cast<size_t>(click) + 2000, to = from + kRate / 2;
  const int rising = rising_zero_crossings(decoded, from, to);
  EXPECT_NEAR(rising * 2.0, hz, 4.0);
}

}  // namespace AudioWriter_M4ATest
