#pragma once
// Decodes an audio file with FFmpeg into 16-bit mono frames at the stream's rate.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "media/audio/AudioDecoder.h"

struct AVFormatContext;
struct AVIOContext;
struct AVCodecContext;
struct AVCodec;
struct AVStream;
struct AVPacket;
struct AVFrame;
struct SwrContext;

class AudioDecoder_avcodec : public AudioDecoder {
 public:
  AudioDecoder_avcodec() = default;
  ~AudioDecoder_avcodec() override;
  AudioDecoder_avcodec(const AudioDecoder_avcodec&) = delete;
  AudioDecoder_avcodec& operator=(const AudioDecoder_avcodec&) = delete;

  VNResult<void> open(const std::string& path) override;
  VNResult<std::vector<int16_t>> decode_next() override;

  // The selected stream's samples per second; 0 before a stream is selected.
  int32_t get_sample_rate() const;
  // The selected stream's channel count; valid after a successful open.
  int32_t get_channel_count() const;

  // The 16-bit sample of a decoded value: clamped to -1..1, times 32767,
  // truncated toward zero; not a number gives 0.
  static int16_t sample_from_float(float value);

  // The custom input's callbacks, as libavformat calls them.
  static int read_from_input(void* opaque, uint8_t* buffer, int size);
  static int64_t seek_in_input(void* opaque, int64_t offset, int whence);

 private:
  VNResult<std::vector<int16_t>> convert_frame();

  std::string path_;
  std::ifstream file_;
  int64_t file_size_ = 0;
  bool file_size_known_ = false;
  AVFormatContext* demuxer_ = nullptr;
  AVIOContext* io_ = nullptr;
  AVCodecContext* decoder_context_ = nullptr;
  const AVCodec* decoder_ = nullptr;
  AVStream* stream_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  // Brings every frame to packed mono floats, from whatever format and layout it has.
  SwrContext* converter_ = nullptr;
  int converter_format_ = -1;
  int converter_rate_ = 0;
  uint64_t converter_layout_mask_ = 0;
  int converter_channels_ = 0;
  std::vector<float> mono_;
  bool input_ended_ = false;
};
