#include "desktop/audio/AudioInputSource_Qt.h"

#include <QAudioFormat>
#include <QAudioInput>
#include <QByteArray>
#include <QIODevice>

std::unique_ptr<AudioInputSource> AudioInputSource_Qt::open_device(const std::string& device_name) {
  const QString name = QString::fromStdString(device_name);
  for (const QAudioDeviceInfo& device : QAudioDeviceInfo::availableDevices(QAudio::AudioInput))
    if (device.deviceName() == name) return std::make_unique<AudioInputSource_Qt>(device);
  return nullptr;
}

AudioInputSource_Qt::AudioInputSource_Qt(const QAudioDeviceInfo& device) : device_(device) {}

AudioInputSource_Qt::~AudioInputSource_Qt() { stop(); }

bool AudioInputSource_Qt::start(BlockHandler on_block) {
  stop();
  QAudioFormat format;
  format.setSampleRate(kSampleRate);
  format.setChannelCount(kChannels);
  format.setSampleSize(16);
  format.setCodec(QStringLiteral("audio/pcm"));
  format.setByteOrder(QAudioFormat::LittleEndian);
  format.setSampleType(QAudioFormat::SignedInt);
  input_ = new QAudioInput(device_, format, this);
  stream_ = input_->start();
  if (!stream_) {
    stop();
    return false;
  }
  on_block_ = std::move(on_block);
  connect(stream_, &QIODevice::readyRead, this, &AudioInputSource_Qt::read_available);
  return true;
}

void AudioInputSource_Qt::stop() {
  on_block_ = nullptr;
  stream_ = nullptr;
  if (!input_) return;
  // A block's handler may stop the capture: the input and its stream are
  // still emitting then, so they go once the event loop has them back.
  input_->stop();
  input_->deleteLater();
  input_ = nullptr;
}

void AudioInputSource_Qt::read_available() {
  if (!stream_ || !on_block_) return;
  const QByteArray bytes = stream_->readAll();
  // A copy, since the handler may stop the capture and drop its own.
  const BlockHandler handler = on_block_;
  handler(reinterpret_cast<const int16_t*>(bytes.constData()), static_cast<int32_t>(bytes.size()));
}
