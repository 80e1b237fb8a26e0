#include "desktop/audio/AudioPlayer_QtAvcodec.h"

#include <gtest/gtest.h>

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QBuffer>
#include <QIODevice>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "desktop/audio/AudioFileAdapter.h"
#include "desktop/audio/AudioOutputSink.h"
#include "desktop/audio/AudioOutputSink_Qt.h"
#include "desktop/audio/VNError_AudioOutput.h"
#include "media/audio/AudioWriter_M4A.h"
#include "media/audio/FfmpegLog.h"
#include "support/FsScratch.h"
#include "support/TestTranslations.h"

namespace AudioPlayer_QtAvcodecTest {

// A note of the given number of samples (whole frames), as the recorder writes it.
std::string write_note(const FsScratchDir& dir, const std::string& name, int samples, int rate = 48000) {
  const std::string path = (dir / name).to_string();
  AudioWriter_M4A w;
  w.set_sample_rate(rate);
  w.set_output_path(path);
  EXPECT_TRUE(w.open().ok());
  std::vector<int16_t> s(static_cast<size_t>(samples));
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(9000 * std::sin(2 * M_PI * 500.0 * i / rate));
  EXPECT_TRUE(w.write_samples(reinterpret_cast<const uint8_t*>(s.data()), static_cast<int32_t>(s.size() * 2)).ok());
  EXPECT_TRUE(w.finish().ok());
  return path;
}

// Stands in for the system's output: the test pulls the source itself.
struct FakeSink : AudioOutputSink {
  QIODevice* source = nullptr;
  int starts = 0;
  int stops = 0;
  VNErrorPtr refusal;  // what start answers; empty: it starts
  bool* gone = nullptr;  // set when the sink is destroyed
  ~FakeSink() override {
    if (gone) *gone = true;
  }
  VNResult<void> start(QIODevice* s) override {
    source = s;
    ++starts;
    return refusal;
  }
  void stop() override { ++stops; }
};

struct Player {
  FakeSink* sink = nullptr;
  QAudioFormat format;
  int outputs_made = 0;
  VNErrorPtr refusal;  // the start answer of the outputs made
  bool sink_gone = false;
  std::vector<std::pair<int64_t, int>> updates;
  std::vector<VNErrorPtr> errors;
  AudioPlayer_QtAvcodec player{[this](const QAudioFormat& f) {
    ++outputs_made;
    format = f;
    auto s = std::make_unique<FakeSink>();
    s->refusal = refusal;
    s->gone = &sink_gone;
    sink = s.get();
    return s;
  }};
  Player() {
    QObject::connect(&player, &AudioPlayer_Qt::update,
                     [this](int64_t ms, AudioPlayer::State state) { updates.emplace_back(ms, state); });
    QObject::connect(&player, &AudioPlayer_Qt::error, [this](VNErrorPtr e) { errors.push_back(std::move(e)); });
  }
  qint64 pull(qint64 bytes) {
    std::vector<char> buf(static_cast<size_t>(bytes > 0 ? bytes : 1));
    return sink->source->read(buf.data(), bytes);
  }
};

TEST(AudioPlayer_QtAvcodecTest, PlaysIntoTheOutputInItsFormat) {
  FsScratchDir dir;
  Player p;
  ASSERT_TRUE(p.player.play(write_note(dir, "a.m4a", 4096, 44100)).ok());
  ASSERT_EQ(p.outputs_made, 1);
  EXPECT_EQ(p.sink->starts, 1);
  EXPECT_EQ(p.format.sampleRate(), 44100);
  EXPECT_EQ(p.format.channelCount(), 1);
  EXPECT_EQ(p.format.sampleSize(), 16);
  EXPECT_EQ(p.format.codec(), "audio/pcm");
  EXPECT_EQ(p.format.byteOrder(), QAudioFormat::LittleEndian);
  EXPECT_EQ(p.format.sampleType(), QAudioFormat::SignedInt);
  EXPECT_EQ(p.player.get_state(), AudioPlayer::Playing);
  EXPECT_TRUE(p.updates.empty());
  p.player.stop();
  EXPECT_EQ(p.sink->stops, 1);
  EXPECT_TRUE(p.updates.empty());  // stop reports nothing
}

TEST(AudioPlayer_QtAvcodecTest, StereoFilePlaysAsTheMonoItIsDecodedTo) {
  FsScratchDir dir;
  const std::string path = (dir / "stereo.m4a").to_string();
  ASSERT_EQ(std::system(("ffmpeg -v error -y -f lavfi -i sine=frequency=500:duration=0.2 -ac 2 -c:a aac '" + path + "'")
                            .c_str()),
            0);
  Player p;
  ASSERT_TRUE(p.player.play(path).ok());
  EXPECT_EQ(p.format.channelCount(), 1);
  // 100 ms of samples are 100 ms of position, not 50.
  ASSERT_EQ(p.pull(2 * 4410), 2 * 4410);
  EXPECT_EQ(p.updates.back().first, 100);
}

TEST(AudioPlayer_QtAvcodecTest, MissingFileMakesNoOutput) {
  FsScratchDir dir;
  Player p;
  EXPECT_FALSE(p.player.play((dir / "missing.m4a").to_string()).ok());
  EXPECT_EQ(p.outputs_made, 0);
  EXPECT_EQ(p.player.get_state(), AudioPlayer::Stopped);
  EXPECT_TRUE(p.errors.empty());
}

// An output that does not start is the result of play: nothing is left
// playing, and nothing would ever report a position or an end.
TEST(AudioPlayer_QtAvcodecTest, AnOutputThatDoesNotStartFailsThePlay) {
  FsScratchDir dir;
  Player p;
  p.refusal = std::make_shared<VNError_AudioOutput>();
  const VNResult<void> played = p.player.play(write_note(dir, "a.m4a", 4096));
  ASSERT_FALSE(played.ok());
  EXPECT_EQ(played.get_error(), p.refusal);
  EXPECT_EQ(p.outputs_made, 1);
  EXPECT_TRUE(p.sink_gone);
  EXPECT_EQ(p.player.get_state(), AudioPlayer::Stopped);
  EXPECT_TRUE(p.updates.empty());
  EXPECT_TRUE(p.errors.empty());
  p.player.stop();  // nothing left to stop
}

// The system's output on a lookup that finds no device refuses to start and
// says that no output device is there; a device that does not start is named.
TEST(AudioPlayer_QtAvcodecTest, TheSystemOutputWithoutADeviceRefusesToStart) {
  QAudioFormat format;
  format.setSampleRate(48000);
  format.setChannelCount(1);
  format.setSampleSize(16);
  format.setCodec("audio/pcm");
  format.setByteOrder(QAudioFormat::LittleEndian);
  format.setSampleType(QAudioFormat::SignedInt);
  AudioOutputSink_Qt output(format, [] { return QAudioDeviceInfo(); });
  QBuffer silence;
  silence.setData(QByteArray(9600, 0));
  ASSERT_TRUE(silence.open(QIODevice::ReadOnly));
  const VNResult<void> started = output.start(&silence);
  ASSERT_FALSE(started.ok());
  const auto* error = dynamic_cast<const VNError_AudioOutput*>(started.get_error().get());
  ASSERT_NE(error, nullptr);
  EXPECT_FALSE(error->has_device());
  EXPECT_EQ(silence.pos(), 0);
  output.stop();

  ScopedTranslationPool pool;
  pool.add("error:AudioOutput:no-device", "No output");
  pool.add("error:AudioOutput:not-started", "Output {} does not start");
  EXPECT_EQ(error->get_message(), "No output");
  EXPECT_EQ(VNError_AudioOutput("Speakers").get_message(), "Output Speakers does not start");
}

// Pulls of the sizes the output uses, and what each one reports.
TEST(AudioPlayer_QtAvcodecTest, AdapterReadsAndReports) {
  silence_ffmpeg_log();
  FsScratchDir dir;
  const int samples = 3 * 1024;  // 64 ms at 48 kHz
  const std::string note = write_note(dir, "n.m4a", samples);
  struct Case {
    const char* name;
    std::vector<qint64> reads;
    std::vector<qint64> delivered;
    std::vector<int> states;  // the state of each read's update
  };
  const Case cases[] = {
      {"odd length gives whole samples", {7, 1, 0}, {6, 0, 0}, {AudioPlayer::Playing, AudioPlayer::Playing,
                                                                AudioPlayer::Playing}},
      {"the last read delivers the rest and stops",
       {4096, 4096, 4096},
       {4096, 2048, 0},
       {AudioPlayer::Playing, AudioPlayer::Stopped, AudioPlayer::Stopped}},
      {"one large read", {65536, 3840}, {6144, 0}, {AudioPlayer::Stopped, AudioPlayer::Stopped}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Player p;
    ASSERT_TRUE(p.player.play(note).ok());
    qint64 total = 0;
    for (size_t i = 0; i < c.reads.size(); ++i) {
      SCOPED_TRACE(i);
      p.updates.clear();
      const qint64 got = p.pull(c.reads[i]);
      EXPECT_EQ(got, c.delivered[i]);
      total += got;
      ASSERT_EQ(p.updates.size(), 1u);
      // Whole milliseconds of the samples handed out so far.
      EXPECT_EQ(p.updates[0].first, total / 2 * 1000 / 48000);
      EXPECT_EQ(p.updates[0].second, c.states[i]);
      EXPECT_EQ(p.player.get_state(), c.states[i]);
    }
    // The output falls idle after the end and is stopped; no error.
    p.sink->on_idle();
    EXPECT_EQ(p.sink->stops, 1);
    EXPECT_TRUE(p.errors.empty());
  }
}

TEST(AudioPlayer_QtAvcodecTest, DecodingFailureIsReportedAndEndsPlayback) {
  silence_ffmpeg_log();
  FsScratchDir dir;
  const std::string note = write_note(dir, "bad.m4a", 40 * 1024);
  // The container stays whole, but most packets are overwritten with bytes
  // the AAC decoder refuses.
  std::ifstream in(note, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  const size_t moov = bytes.rfind("moov");
  ASSERT_NE(moov, std::string::npos);
  const size_t mdat = bytes.find("mdat");
  ASSERT_NE(mdat, std::string::npos);
  ASSERT_LT(mdat + 2000, moov);
  for (size_t i = mdat + 2000; i < moov - 8; ++i) bytes[i] = static_cast<char>(0xFF);
  Player p;
  std::ofstream(note, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(p.player.play(note).ok());
  qint64 got = 1;
  int reads = 0;
  while (got > 0 && reads < 1000) {
    got = p.pull(3840);
    ++reads;
  }
  ASSERT_EQ(p.errors.size(), 1u);
  ASSERT_FALSE(p.updates.empty());
  EXPECT_EQ(p.updates.back().second, AudioPlayer::Stopped);
  EXPECT_EQ(p.player.get_state(), AudioPlayer::Stopped);
  // Later reads deliver nothing and say nothing.
  const size_t updates = p.updates.size();
  EXPECT_EQ(p.pull(3840), 0);
  EXPECT_EQ(p.updates.size(), updates);
  EXPECT_EQ(p.errors.size(), 1u);
  // The idle output is stopped, and the stored error comes once more.
  p.sink->on_idle();
  EXPECT_EQ(p.sink->stops, 1);
  ASSERT_EQ(p.errors.size(), 2u);
  EXPECT_EQ(p.errors[1], p.errors[0]);
}

}  // namespace AudioPlayer_QtAvcodecTest
