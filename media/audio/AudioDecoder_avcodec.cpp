#include "media/audio/AudioDecoder_avcodec.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/core/CrashLog.h"
#include "media/audio/FfmpegLog.h"
#include "base/i18n/TranslationPool.h"
#include "media/audio/VNError_AudioDecoder_avcodec.h"
#include "media/ffmpeg/FfmpegLibrary.h"

namespace {

constexpr int kInputBufferSize = 4096;

VNErrorPtr decoder_error(const std::string& detail) {
  return std::make_shared<VNError_AudioDecoder_avcodec>(detail);
}

VNErrorPtr decoder_library_error(int code) { return decoder_error(ffmpeg_error_text(code)); }

}  // namespace

AudioDecoder_avcodec::~AudioDecoder_avcodec() {
  ffmpeg().swr_free(&converter_);
  ffmpeg().av_frame_free(&frame_);
  ffmpeg().av_packet_free(&packet_);
  ffmpeg().avcodec_free_context(&decoder_context_);
  if (demuxer_) {
    // Our own input context is freed below, not by the demuxer.
    demuxer_->pb = nullptr;
    ffmpeg().avformat_close_input(&demuxer_);
  }
  if (io_) {
    ffmpeg().av_freep(&io_->buffer);
    ffmpeg().avio_context_free(&io_);
  }
  if (file_.is_open()) file_.close();
}

int32_t AudioDecoder_avcodec::get_sample_rate() const { return stream_ ? stream_->codecpar->sample_rate : 0; }

int32_t AudioDecoder_avcodec::get_channel_count() const { return stream_ ? stream_->codecpar->ch_layout.nb_channels : 0; }

int16_t AudioDecoder_avcodec::sample_from_float(float value) {
  if (std::isnan(value)) return 0;
  // The decoder may overshoot full scale; the cast must stay in range.
  if (value > 1.0f) value = 1.0f;
  if (value < -1.0f) value = -1.0f;
  return static_cast<int16_t>(value * 32767.0f);
}

VNResult<void> AudioDecoder_avcodec::open(const std::string& path) {
  path_ = path;
  file_size_known_ = false;
  file_.open(path, std::ios::binary);
  if (!file_.is_open()) return decoder_error("cannot open file " + path);
  demuxer_ = ffmpeg().avformat_alloc_context();
  if (!demuxer_) return decoder_error("cannot allocate format context");
  auto* buffer = static_cast<unsigned char*>(ffmpeg().av_malloc(kInputBufferSize));
  if (!buffer) {
    std::puts("Couldn't allocate I/O buffer");
    return decoder_error("cannot allocate io buffer");
  }
  io_ = ffmpeg().avio_alloc_context(buffer, kInputBufferSize, 0, this, &AudioDecoder_avcodec::read_from_input, nullptr,
                           &AudioDecoder_avcodec::seek_in_input);
  if (!io_) {
    ffmpeg().av_free(buffer);
    return decoder_error("cannot allocate io buffer");
  }
  demuxer_->pb = io_;
  demuxer_->flags |= AVFMT_FLAG_CUSTOM_IO;
  int rc = ffmpeg().avformat_open_input(&demuxer_, "arbitrarytext", nullptr, nullptr);
  // A failed open frees the demuxer context itself.
  if (rc < 0) return decoder_library_error(rc);
  rc = ffmpeg().avformat_find_stream_info(demuxer_, nullptr);
  if (rc < 0) return decoder_library_error(rc);
  for (unsigned i = 0; i < demuxer_->nb_streams; ++i) {
    if (demuxer_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
      stream_ = demuxer_->streams[i];
      break;
    }
  }
  if (!stream_) return decoder_error(translate("AudioDecoder_avcodec:no-audio-stream-found"));
  // The position of a playback is samples divided by this rate.
  if (stream_->codecpar->sample_rate <= 0) return decoder_error("invalid sample rate");
  decoder_ = ffmpeg().avcodec_find_decoder(stream_->codecpar->codec_id);
  if (!decoder_) return decoder_error(translate("AudioDecoder_avcodec:unsupported-audio-codec"));
  decoder_context_ = ffmpeg().avcodec_alloc_context3(decoder_);
  if (!decoder_context_) return decoder_error("cannot allocate codec context");
  // The stream's parameters, so that codecs without extradata (raw PCM and the
  // like) learn their format, rate and layout.
  rc = ffmpeg().avcodec_parameters_to_context(decoder_context_, stream_->codecpar);
  if (rc < 0) return decoder_library_error(rc);
  rc = ffmpeg().avcodec_open2(decoder_context_, decoder_, nullptr);
  if (rc < 0) return decoder_library_error(rc);
  packet_ = ffmpeg().av_packet_alloc();
  frame_ = ffmpeg().av_frame_alloc();
  if (!packet_ || !frame_) return decoder_error("cannot allocate frame");
  return {};
}

VNResult<std::vector<int16_t>> AudioDecoder_avcodec::decode_next() {
  if (!decoder_context_ || !ffmpeg().avcodec_is_open(decoder_context_) || !packet_ || !frame_)
    return decoder_error("decoder not open");
  while (true) {
    int rc = ffmpeg().avcodec_receive_frame(decoder_context_, frame_);
    if (rc >= 0) return convert_frame();
    if (rc == AVERROR_EOF) return std::vector<int16_t>{};
    if (rc != AVERROR(EAGAIN)) return decoder_library_error(rc);
    if (input_ended_) return std::vector<int16_t>{};
    rc = ffmpeg().av_read_frame(demuxer_, packet_);
    if (rc == AVERROR_EOF) {
      // The decoder may still hold frames: ask for them before the end.
      input_ended_ = true;
      rc = ffmpeg().avcodec_send_packet(decoder_context_, nullptr);
      if (rc < 0 && rc != AVERROR_EOF) return decoder_library_error(rc);
      continue;
    }
    if (rc < 0) return decoder_library_error(rc);
    if (packet_->stream_index != stream_->index) {
      ffmpeg().av_packet_unref(packet_);
      continue;
    }
    rc = ffmpeg().avcodec_send_packet(decoder_context_, packet_);
    ffmpeg().av_packet_unref(packet_);
    if (rc < 0) return decoder_library_error(rc);
  }
}

VNResult<std::vector<int16_t>> AudioDecoder_avcodec::convert_frame() {
  const int rate = frame_->sample_rate > 0 ? frame_->sample_rate : stream_->codecpar->sample_rate;
  const AVChannelLayout& layout = frame_->ch_layout;
  const uint64_t mask = layout.order == AV_CHANNEL_ORDER_NATIVE ? layout.u.mask : 0;
  if (!converter_ || converter_format_ != frame_->format || converter_rate_ != rate ||
      converter_channels_ != layout.nb_channels || converter_layout_mask_ != mask) {
    ffmpeg().swr_free(&converter_);
    AVChannelLayout in_layout{};
    if (layout.nb_channels > 0 && ffmpeg().av_channel_layout_check(&layout)) {
      ffmpeg().av_channel_layout_copy(&in_layout, &layout);
    } else {
      ffmpeg().av_channel_layout_default(&in_layout, layout.nb_channels > 0 ? layout.nb_channels : 1);
    }
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    int rc = ffmpeg().swr_alloc_set_opts2(&converter_, &mono, AV_SAMPLE_FMT_FLT, rate, &in_layout,
                                 static_cast<AVSampleFormat>(frame_->format), rate, 0, nullptr);
    ffmpeg().av_channel_layout_uninit(&in_layout);
    if (rc >= 0) rc = ffmpeg().swr_init(converter_);
    if (rc < 0) {
      ffmpeg().swr_free(&converter_);
      ffmpeg().av_frame_unref(frame_);
      return decoder_library_error(rc);
    }
    converter_format_ = frame_->format;
    converter_rate_ = rate;
    converter_channels_ = layout.nb_channels;
    converter_layout_mask_ = mask;
  }
  const int capacity = ffmpeg().swr_get_out_samples(converter_, frame_->nb_samples);
  mono_.resize(static_cast<size_t>(capacity > 0 ? capacity : 0));
  auto* out = reinterpret_cast<uint8_t*>(mono_.data());
  const int got = capacity > 0 ? ffmpeg().swr_convert(converter_, &out, capacity,
                                             const_cast<const uint8_t**>(frame_->extended_data), frame_->nb_samples)
                               : 0;
  ffmpeg().av_frame_unref(frame_);
  if (got < 0) return decoder_library_error(got);
  std::vector<int16_t> samples(static_cast<size_t>(got));
  for (int i = 0; i < got; ++i) samples[static_cast<size_t>(i)] = sample_from_float(mono_[static_cast<size_t>(i)]);
  return samples;
}

int AudioDecoder_avcodec::read_from_input(void* opaque, uint8_t* buffer, int size) {
  auto* self = static_cast<AudioDecoder_avcodec*>(opaque);
  if (size <= 0) return 0;
  self->file_.read(reinterpret_cast<char*>(buffer), size);
  const auto got = static_cast<int>(self->file_.gcount());
  return got > 0 ? got : AVERROR_EOF;
}

int64_t AudioDecoder_avcodec::seek_in_input(void* opaque, int64_t offset, int whence) {
  auto* self = static_cast<AudioDecoder_avcodec*>(opaque);
  std::ifstream& f = self->file_;
  if (whence == AVSEEK_SIZE) {
    if (!self->file_size_known_) {
      f.clear();
      const auto here = f.tellg();
      f.seekg(0, std::ios::end);
      self->file_size_ = static_cast<int64_t>(f.tellg());
      f.seekg(here);
      self->file_size_known_ = true;
    }
    return self->file_size_;
  }
  const auto whence_bits = whence & ~AVSEEK_FORCE;
  std::ios::seekdir dir;
  switch (whence_bits) {
    case SEEK_SET: dir = std::ios::beg; break;
    case SEEK_CUR: dir = std::ios::cur; break;
    case SEEK_END: dir = std::ios::end; break;
    default:
      crash_log_message("assert AudioDecoder_avcodec", "unknown seek mode " + std::to_string(whence));
      return static_cast<int64_t>(f.tellg());
  }
  // A read may have run into the end of the file.
  f.clear();
  f.seekg(offset, dir);
  if (!f) {
    f.clear();
    return AVERROR(EINVAL);
  }
  return static_cast<int64_t>(f.tellg());
}
