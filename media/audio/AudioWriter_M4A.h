#pragma once
// Encodes an audio note to AAC and keeps the whole M4A file in memory.

#include <cstdint>
#include <string>
#include <vector>

#include "media/audio/AudioWriter.h"

struct AVFormatContext;
struct AVIOContext;
struct AVCodecContext;
struct AVCodec;
struct AVStream;
struct AVPacket;

class AudioWriter_M4A : public AudioWriter {
 public:
  AudioWriter_M4A() = default;
  // Runs finish (its result ignored).
  ~AudioWriter_M4A() override;
  AudioWriter_M4A(const AudioWriter_M4A&) = delete;
  AudioWriter_M4A& operator=(const AudioWriter_M4A&) = delete;

  VNResult<void> open() override;
  VNResult<void> write_samples(const uint8_t* data, int32_t byte_count) override;
  VNResult<void> finish() override;

  // Samples per second; set before open.
  void set_sample_rate(int32_t rate) { sample_rate_ = rate; }
  int32_t sample_rate() const { return sample_rate_; }
  // 1 for mono, otherwise stereo; set before open.
  void set_channel_count(int32_t count) { channel_count_ = count; }
  // Bits per input sample; always 16, kept for the caller's record only.
  void set_sample_size(int32_t bits) { sample_size_ = bits; }
  // Encoder bit rate in bit/s; 64000 unless set before open.
  int32_t bit_rate = 64000;
  // When set before open, finish writes the file to this path as well.
  void set_output_path(const std::string& path);

  // Samples handed to the encoder since open; whole frames only.
  int64_t samples_sent() const { return samples_sent_; }
  // The container as the muxer wrote it; a valid file after finish.
  const std::vector<uint8_t>& output_bytes() const { return output_bytes_; }
  // Samples received but not encoded yet.
  size_t pending_sample_count() const { return pending_.size(); }

  // The in-memory output's callbacks, as libavformat calls them.
  static int write_to_output(void* opaque, uint8_t* data, int length);
  static int64_t seek_in_output(void* opaque, int64_t offset, int whence);

 private:
  VNResult<void> encode_pending();
  VNResult<void> write_packet(AVPacket* packet);
  VNResult<void> drain_encoder();
  void release();

  int32_t sample_rate_ = 0;
  int32_t channel_count_ = 1;
  int32_t sample_size_ = 16;
  std::string output_path_;
  bool has_output_path_ = false;
  AVFormatContext* container_ = nullptr;
  AVIOContext* io_ = nullptr;
  AVCodecContext* encoder_context_ = nullptr;
  const AVCodec* encoder_ = nullptr;
  AVStream* stream_ = nullptr;
  std::vector<int16_t> pending_;
  std::vector<uint8_t> output_bytes_;
  int64_t output_pos_ = 0;
  int64_t samples_sent_ = 0;
  // True from a whole open until finish: the header is written.
  bool opened_ = false;
};
