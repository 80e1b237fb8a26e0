#include "media/audio/AudioDecoder_avcodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "media/audio/AudioWriter_M4A.h"
#include "media/audio/FfmpegLog.h"
#include "media/audio/VNError_AudioDecoder_avcodec.h"
#include "support/CrashLogRecorder.h"
#include "support/FsScratch.h"
#include "support/TestTranslations.h"

namespace AudioDecoder_avcodecTest {

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool ffmpeg(const std::string& args) { return std::system(("ffmpeg -v error -y " + args).c_str()) == 0; }

// Two seconds of a 1 kHz tone as the recorder writes it.
std::string write_note(const FsScratchDir& dir) {
  const std::string path = (dir / "note.m4a").to_string();
  AudioWriter_M4A w;
  w.set_sample_rate(48000);
  w.set_output_path(path);
  EXPECT_TRUE(w.open().ok());
  std::vector<int16_t> s(96000);
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(9000 * std::sin(2 * M_PI * 1000.0 * i / 48000));
  EXPECT_TRUE(w.write_samples(reinterpret_cast<const uint8_t*>(s.data()), static_cast<int32_t>(s.size() * 2)).ok());
  EXPECT_TRUE(w.finish().ok());
  return path;
}

// ffmpeg's own decoding of the first audio stream, mixed to mono floats,
// brought to 16 bits by the same rule.
std::vector<int16_t> reference(const FsScratchDir& dir, const std::string& path) {
  const std::string raw = (dir / "reference.f32").to_string();
  EXPECT_TRUE(ffmpeg("-i '" + path + "' -map 0:a:0 -ac 1 -f f32le -acodec pcm_f32le '" + raw + "'"));
  const std::string bytes = read_bytes(raw);
  std::vector<float> f(bytes.size() / 4);
  std::memcpy(f.data(), bytes.data(), f.size() * 4);
  std::vector<int16_t> out;
  for (float v : f) out.push_back(AudioDecoder_avcodec::sample_from_float(v));
  return out;
}

struct Decoded {
  std::vector<int16_t> samples;
  VNErrorPtr error;
  int frames = 0;
};

Decoded decode_all(AudioDecoder_avcodec& d) {
  Decoded out;
  while (true) {
    auto r = d.decode_next();
    if (!r.ok()) {
      out.error = r.get_error();
      return out;
    }
    if (r.value().empty()) return out;
    ++out.frames;
    out.samples.insert(out.samples.end(), r.value().begin(), r.value().end());
  }
}

std::string detail_of(const VNErrorPtr& e) {
  auto d = std::dynamic_pointer_cast<const VNError_AudioDecoder_avcodec>(e);
  return d ? d->detail() : std::string("<not a decoder error>");
}

TEST(AudioDecoder_avcodecTest, Conversions) {
  struct Case {
    float value;
    int16_t sample;
  };
  const Case cases[] = {
      {1.0f, 32767},   {-1.0f, -32767}, {0.99999f, 32766}, {0.0f, 0},
      {0.5f, 16383},   {-0.5f, -16383},  // truncated toward zero, not rounded
      {1.5f, 32767},   {-3.0f, -32767},  // overshoot is clamped, never overflows
      {std::numeric_limits<float>::infinity(), 32767},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(AudioDecoder_avcodec::sample_from_float(c.value), c.sample);
  }
}

// Files of the recorder and of ffmpeg itself, decoded as ffmpeg decodes them.
TEST(AudioDecoder_avcodecTest, DecodesLikeFfmpeg) {
  silence_ffmpeg_log();
  FsScratchDir dir;
  struct Case {
    const char* name;
    const char* make;  // ffmpeg arguments before the output; empty: the recorder's note
    const char* file;
    int rate;
    int channels;
  };
  const Case cases[] = {
      {"the recorder's note", "", "note.m4a", 48000, 1},
      {"another sample rate", "-f lavfi -i sine=frequency=500:sample_rate=44100:duration=1 -c:a aac", "r44.m4a", 44100,
       1},
      {"stereo, mixed to mono",
       "-f lavfi -i sine=frequency=500:duration=1 -f lavfi -i sine=frequency=700:duration=1 "
       "-filter_complex amerge=inputs=2 -c:a aac",
       "stereo.m4a", 44100, 2},
      {"16-bit lossless audio in MP4", "-f lavfi -i sine=frequency=500:sample_rate=48000:duration=1 -c:a alac",
       "alac.mp4", 48000, 1},
      {"video before the audio stream",
       "-f lavfi -i color=c=red:s=32x32:d=1 -f lavfi -i sine=frequency=500:duration=1 -map 0:v -map 1:a "
       "-c:v mpeg4 -c:a aac",
       "video_first.mp4", 44100, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = (dir / c.file).to_string();
    if (*c.make) {
      ASSERT_TRUE(ffmpeg(std::string(c.make) + " '" + path + "'"));
    } else {
      path = write_note(dir);
    }
    AudioDecoder_avcodec d;
    ASSERT_TRUE(d.open(path).ok());
    EXPECT_EQ(d.get_sample_rate(), c.rate);
    EXPECT_EQ(d.get_channel_count(), c.channels);
    const Decoded got = decode_all(d);
    ASSERT_FALSE(got.error) << got.error->get_message();
    EXPECT_GT(got.frames, 1);
    const auto want = reference(dir, path);
    ASSERT_EQ(got.samples.size(), want.size());
    int worst = 0;
    for (size_t i = 0; i < want.size(); ++i) worst = std::max(worst, std::abs(got.samples[i] - want[i]));
    EXPECT_LE(worst, 1);
    // The end stays the end.
    auto again = d.decode_next();
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(again.value().empty());
  }
}

// Files that cannot be played: the decoder's error, once, and no crash.
TEST(AudioDecoder_avcodecTest, BadFiles) {
  silence_ffmpeg_log();
  ScopedTranslationPool texts{{"AudioDecoder_avcodec:no-audio-stream-found", "No audio stream in file."},
                              {"error:AudioDecoder_avcodec", "Cannot play audio file ({})."}};
  FsScratchDir dir;
  const std::string note = write_note(dir);
  const std::string whole = read_bytes(note);
  write_bytes((dir / "empty.m4a").to_string(), "");
  write_bytes((dir / "text.m4a").to_string(), "this is no MP4 file, just some words\n");
  write_bytes((dir / "cut.m4a").to_string(), whole.substr(0, whole.size() / 2));
  ASSERT_TRUE(ffmpeg("-f lavfi -i color=c=red:s=32x32:d=0.2 -c:v mpeg4 '" + (dir / "video.mp4").to_string() + "'"));
  struct Case {
    const char* name;
    const char* file;
    const char* detail;  // nullptr: the library's own text
  };
  const Case cases[] = {
      {"missing file", "missing.m4a", "cannot open file "},
      {"empty file", "empty.m4a", nullptr},
      {"no MP4", "text.m4a", nullptr},
      {"cut short", "cut.m4a", nullptr},
      {"no audio stream", "video.mp4", "No audio stream in file."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir / c.file).to_string();
    AudioDecoder_avcodec d;
    const auto r = d.open(path);
    VNErrorPtr error = r.get_error();
    if (!error) error = decode_all(d).error;
    ASSERT_TRUE(error);
    const std::string detail = detail_of(error);
    EXPECT_FALSE(detail.empty());
    EXPECT_EQ(error->get_message(), "Cannot play audio file (" + detail + ").");
    if (c.detail && std::string(c.detail) == "cannot open file ") {
      EXPECT_EQ(detail, "cannot open file " + path);
    } else if (c.detail) {
      EXPECT_EQ(detail, c.detail);
    }
  }
}

TEST(AudioDecoder_avcodecTest, InputSeeks) {
  FsScratchDir dir;
  const std::string path = (dir / "ten.bin").to_string();
  write_bytes(path, "0123456789");
  AudioDecoder_avcodec d;
  (void)d.open(path).get_error();  // not a media file; the input stays open
  uint8_t buf[16];
  ASSERT_EQ(AudioDecoder_avcodec::seek_in_input(&d, 0, SEEK_SET), 0);
  EXPECT_EQ(AudioDecoder_avcodec::read_from_input(&d, buf, 16), 10);
  EXPECT_LT(AudioDecoder_avcodec::read_from_input(&d, buf, 16), 0);  // the end
  // A seek after the end works: the stream's error state is cleared first.
  EXPECT_EQ(AudioDecoder_avcodec::seek_in_input(&d, 4, SEEK_SET), 4);
  ASSERT_EQ(AudioDecoder_avcodec::read_from_input(&d, buf, 2), 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 2), "45");
  EXPECT_EQ(AudioDecoder_avcodec::seek_in_input(&d, 1, SEEK_CUR), 7);
  EXPECT_EQ(AudioDecoder_avcodec::seek_in_input(&d, -1, SEEK_END), 9);
  EXPECT_EQ(AudioDecoder_avcodec::seek_in_input(&d, 0, 0x10000), 10);
  EXPECT_EQ(AudioDecoder_avcodec::seek_in_input(&d, 0, SEEK_CUR), 9);  // the size query does not move
  CrashLogRecorder log;
  EXPECT_EQ(AudioDecoder_avcodec::seek_in_input(&d, 3, 7), 9);
  ASSERT_EQ(log.count(), 1u);
  EXPECT_EQ(log.reports()[0].tag, "assert AudioDecoder_avcodec");
  EXPECT_EQ(log.reports()[0].payload, "unknown seek mode 7");
}

}  // namespace AudioDecoder_avcodecTest
