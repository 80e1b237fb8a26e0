#include "desktop/audio/AudioPlayer_QtAvcodec.h"

#include <QAudioFormat>

#include "desktop/audio/AudioFileAdapter.h"
#include "media/audio/FfmpegLog.h"

AudioPlayer_QtAvcodec::AudioPlayer_QtAvcodec(QObject* parent)
    : AudioPlayer_QtAvcodec([](const QAudioFormat& format) { return AudioOutputSink::open(format); }, parent) {}

AudioPlayer_QtAvcodec::AudioPlayer_QtAvcodec(AudioOutputSink::Factory make_output, QObject* parent)
    : AudioPlayer_Qt(parent), make_output_(std::move(make_output)) {}

AudioPlayer_QtAvcodec::~AudioPlayer_QtAvcodec() {
  // The output reads the adapter: it goes first.
  if (output_) output_->stop();
  output_.reset();
  adapter_.reset();
}

VNResult<void> AudioPlayer_QtAvcodec::play(const std::string& path) {
  if (output_) output_->stop();
  output_.reset();
  adapter_ = std::make_unique<AudioFileAdapter>();
  silence_ffmpeg_log();
  if (auto opened = adapter_->decoder().open(path); !opened.ok()) {
    VNErrorPtr error = opened.get_error();
    adapter_.reset();
    return error;
  }
  // Unbuffered: each pull of the output reaches the decoder as it is, so the
  // position runs ahead of the sound by the output's buffer only.
  adapter_->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  adapter_->on_progress = [this](int64_t ms, int state) {
    state_ = static_cast<State>(state);
    emit update(ms, state_);
  };
  adapter_->on_failure = [this](VNErrorPtr failure) {
    state_ = Stopped;
    emit error(std::move(failure));
  };
  QAudioFormat format;
  format.setSampleRate(adapter_->decoder().get_sample_rate());
  // The decoder mixes every stream down to one channel.
  format.setChannelCount(1);
  format.setSampleSize(16);
  format.setCodec("audio/pcm");
  format.setByteOrder(QAudioFormat::LittleEndian);
  format.setSampleType(QAudioFormat::SignedInt);
  output_ = make_output_(format);
  output_->on_idle = [this] { on_output_idle(); };
  state_ = Playing;
  if (VNResult<void> started = output_->start(adapter_.get()); !started.ok()) {
    // Nothing plays: no position would ever move, so the caller is told now.
    VNErrorPtr error = started.get_error();
    state_ = Stopped;
    output_.reset();
    adapter_.reset();
    return error;
  }
  return {};
}

void AudioPlayer_QtAvcodec::stop() {
  if (output_) output_->stop();
}

void AudioPlayer_QtAvcodec::on_output_idle() {
  output_->stop();
  if (VNErrorPtr stored = adapter_ ? adapter_->stored_error() : nullptr) emit error(stored);
}
