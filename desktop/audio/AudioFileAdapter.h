#pragma once
// A read-only device over a decoded audio note, from which an audio output
// pulls 16-bit mono samples; it decodes only as much as each read asks for.

#include <QIODevice>

#include <cstdint>
#include <functional>
#include <vector>

#include "base/core/VNError.h"
#include "media/audio/AudioDecoder_avcodec.h"

class AudioFileAdapter : public QIODevice {
 public:
  AudioFileAdapter() = default;

  // The decoder the reads take their samples from; open it before reading.
  AudioDecoder_avcodec& decoder() { return decoder_; }
  // The failure that ended decoding, empty until then.
  const VNErrorPtr& stored_error() const { return error_; }
  // Samples handed out so far.
  int64_t total() const { return total_; }

  // After every read that delivered or ended: milliseconds handed out and
  // the state (AudioPlayer::Playing or Stopped).
  std::function<void(int64_t ms, int state)> on_progress;
  // A decoding failure, once, from the read that met it.
  std::function<void(VNErrorPtr error)> on_failure;

 protected:
  qint64 readData(char* data, qint64 max_length) override;
  qint64 writeData(const char* data, qint64 length) override;

 private:
  int64_t position_ms() const;

  AudioDecoder_avcodec decoder_;
  std::vector<int16_t> buffered_;
  int64_t total_ = 0;
  bool ended_ = false;
  VNErrorPtr error_;
};
