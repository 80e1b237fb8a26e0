#pragma once
// Takes an audio note's 16-bit samples as they arrive and turns them into a file.
//
// AudioWriter_M4A encodes 16-bit mono blocks to AAC and muxes them into an
// in-memory M4A file with FFmpeg. The reading side, AudioDecoder with
// AudioDecoder_avcodec, decodes any audio stream FFmpeg reads to 16-bit mono
// frames through libswresample. silence_ffmpeg_log keeps FFmpeg quiet. Nothing
// in this folder uses Qt.

#include <cstdint>

#include "base/core/VNResult.h"

class AudioWriter {
 public:
  virtual ~AudioWriter() = default;
  // Builds the encoder and the container; the writer then accepts samples.
  virtual VNResult<void> open() = 0;
  // Appends byte_count bytes of signed 16-bit little-endian samples (an even
  // count) and encodes every whole frame they complete.
  virtual VNResult<void> write_samples(const uint8_t* data, int32_t byte_count) = 0;
  // Ends the stream and completes the file; a second call does nothing.
  virtual VNResult<void> finish() = 0;
};
