#include "media/audio/AudioWriter_M4A.h"

#include <cstring>

#include "base/core/CrashLog.h"
#include "media/audio/FfmpegLog.h"
#include "base/core/Path.h"
#include "base/files/FileIO.h"
#include "media/audio/VNError_AudioWriter_M4A.h"
#include "media/ffmpeg/FfmpegLibrary.h"

namespace {

constexpr int kIoBufferSize = 4096;
const char* const kWarnTag = "warn AudioWriter_M4A";

VNErrorPtr writer_error(const std::string& detail) { return std::make_shared<VNError_AudioWriter_M4A>(detail); }

VNErrorPtr library_error(int code) { return writer_error(ffmpeg_error_text(code)); }

struct PacketAndFrame {
  AVPacket* packet = ffmpeg().av_packet_alloc();
  AVFrame* frame = ffmpeg().av_frame_alloc();
  ~PacketAndFrame() {
    ffmpeg().av_packet_free(&packet);
    ffmpeg().av_frame_free(&frame);
  }
};

}  // namespace

AudioWriter_M4A::~AudioWriter_M4A() { (void)finish().get_error(); }

void AudioWriter_M4A::set_output_path(const std::string& path) {
  output_path_ = path;
  has_output_path_ = true;
}

VNResult<void> AudioWriter_M4A::open() {
  container_ = ffmpeg().avformat_alloc_context();
  if (!container_) return writer_error("alloc avformat context failed");
  if (has_output_path_) container_->url = ffmpeg().av_strdup(output_path_.c_str());
  const AVOutputFormat* format = ffmpeg().av_guess_format("ipod", "record.m4a", nullptr);
  if (!format) return writer_error("set m4a format failed");
  container_->oformat = format;
  encoder_ = ffmpeg().avcodec_find_encoder(AV_CODEC_ID_AAC);
  if (!encoder_) return writer_error("AAC codec not found");
  encoder_context_ = ffmpeg().avcodec_alloc_context3(encoder_);
  if (!encoder_context_) return writer_error("alloc codec context failed");
  encoder_context_->sample_fmt = AV_SAMPLE_FMT_FLTP;
  encoder_context_->bit_rate = bit_rate;
  // Frames are stamped in samples, so the encoder counts in samples too;
  // any other base makes its packet durations and start delay wrong.
  encoder_context_->time_base = AVRational{1, sample_rate_};
  ffmpeg().av_channel_layout_default(&encoder_context_->ch_layout, channel_count_ == 1 ? 1 : 2);
  encoder_context_->sample_rate = sample_rate_;
  if (format->flags & AVFMT_GLOBALHEADER) encoder_context_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int rc = ffmpeg().avcodec_open2(encoder_context_, encoder_, nullptr);
  if (rc < 0) return library_error(rc);
  stream_ = ffmpeg().avformat_new_stream(container_, nullptr);
  if (!stream_) return writer_error("new stream failed");
  stream_->time_base = AVRational{1, sample_rate_};
  rc = ffmpeg().avcodec_parameters_from_context(stream_->codecpar, encoder_context_);
  if (rc < 0) return library_error(rc);
  auto* buffer = static_cast<unsigned char*>(ffmpeg().av_malloc(kIoBufferSize));
  if (!buffer) return writer_error("alloc output buffer failed");
  io_ = ffmpeg().avio_alloc_context(buffer, kIoBufferSize, 1, this, nullptr, &AudioWriter_M4A::write_to_output,
                           &AudioWriter_M4A::seek_in_output);
  if (!io_) {
    ffmpeg().av_free(buffer);
    return writer_error("alloc output context failed");
  }
  container_->pb = io_;
  rc = ffmpeg().avformat_write_header(container_, nullptr);
  if (rc < 0) return library_error(rc);
  opened_ = true;
  samples_sent_ = 0;
  return {};
}

VNResult<void> AudioWriter_M4A::write_samples(const uint8_t* data, int32_t byte_count) {
  if (byte_count > 0) {
    const size_t old = pending_.size();
    pending_.resize(old + static_cast<size_t>(byte_count) / 2);
    std::memcpy(pending_.data() + old, data, (static_cast<size_t>(byte_count) / 2) * 2);
  }
  return encode_pending();
}

VNResult<void> AudioWriter_M4A::write_packet(AVPacket* packet) {
  packet->flags |= AV_PKT_FLAG_KEY;
  packet->stream_index = stream_->index;
  // The muxer reads stamps in the stream's base, which it may have changed.
  ffmpeg().av_packet_rescale_ts(packet, encoder_context_->time_base, stream_->time_base);
  const int rc = ffmpeg().av_interleaved_write_frame(container_, packet);
  if (rc < 0) return library_error(rc);
  return {};
}

VNResult<void> AudioWriter_M4A::encode_pending() {
  if (!opened_) {
    crash_log_message(kWarnTag, "encode before context available");
    return {};
  }
  const int frame_size = encoder_context_->frame_size;
  if (frame_size <= 0 || pending_.size() < static_cast<size_t>(frame_size)) return {};
  PacketAndFrame pf;
  if (!pf.packet || !pf.frame) return writer_error("alloc frame failed");
  std::vector<float> floats(static_cast<size_t>(frame_size));
  size_t consumed = 0;
  VNResult<void> result;
  while (pending_.size() - consumed >= static_cast<size_t>(frame_size)) {
    ffmpeg().av_frame_unref(pf.frame);
    pf.frame->nb_samples = frame_size;
    pf.frame->format = encoder_context_->sample_fmt;
    ffmpeg().av_channel_layout_copy(&pf.frame->ch_layout, &encoder_context_->ch_layout);
    pf.frame->pts = samples_sent_;
    const int channels = encoder_context_->ch_layout.nb_channels;
    const int buffer_size =
        ffmpeg().av_samples_get_buffer_size(nullptr, channels, frame_size, encoder_context_->sample_fmt, 1);
    // Every channel plane reads the same mono samples.
    floats.assign(static_cast<size_t>(buffer_size) / sizeof(float), 0.0f);
    for (int c = 0; c < channels; ++c)
      for (int i = 0; i < frame_size; ++i)
        floats[static_cast<size_t>(c * frame_size + i)] = pending_[consumed + static_cast<size_t>(i)] * (1.0f / 32768.0f);
    int rc = ffmpeg().avcodec_fill_audio_frame(pf.frame, channels, encoder_context_->sample_fmt,
                                      reinterpret_cast<const uint8_t*>(floats.data()), buffer_size, 1);
    if (rc < 0) {
      result = library_error(rc);
      break;
    }
    rc = ffmpeg().avcodec_send_frame(encoder_context_, pf.frame);
    if (rc < 0) {
      result = library_error(rc);
      break;
    }
    samples_sent_ += frame_size;
    consumed += static_cast<size_t>(frame_size);
    bool ended = false;
    while (true) {
      rc = ffmpeg().avcodec_receive_packet(encoder_context_, pf.packet);
      if (rc == AVERROR_EOF) {
        ended = true;
        break;
      }
      if (rc == AVERROR(EAGAIN)) break;
      if (rc < 0) {
        result = library_error(rc);
        break;
      }
      result = write_packet(pf.packet);
      if (!result.ok()) break;
    }
    if (ended || !result.ok()) break;
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(consumed));
  return result;
}

VNResult<void> AudioWriter_M4A::drain_encoder() {
  AVPacket* packet = ffmpeg().av_packet_alloc();
  if (!packet) return writer_error("alloc packet failed");
  VNResult<void> result;
  while (true) {
    const int rc = ffmpeg().avcodec_receive_packet(encoder_context_, packet);
    if (rc == AVERROR_EOF) break;
    if (rc < 0) {
      result = library_error(rc);
      break;
    }
    result = write_packet(packet);
    if (!result.ok()) break;
  }
  ffmpeg().av_packet_free(&packet);
  return result;
}

void AudioWriter_M4A::release() {
  encoder_ = nullptr;
  ffmpeg().avcodec_free_context(&encoder_context_);
  if (container_) {
    // The trailer is only written over a header that was written.
    if (opened_) ffmpeg().av_write_trailer(container_);
    container_->pb = nullptr;
    ffmpeg().avformat_free_context(container_);
    container_ = nullptr;
  }
  stream_ = nullptr;
  opened_ = false;
  if (io_) {
    ffmpeg().av_free(io_->buffer);
    ffmpeg().avio_context_free(&io_);
  }
}

VNResult<void> AudioWriter_M4A::finish() {
  if (!opened_) {
    // An open that failed half way may have left library objects behind.
    release();
    return {};
  }
  const int rc = ffmpeg().avcodec_send_frame(encoder_context_, nullptr);
  if (rc < 0) return library_error(rc);
  VNResult<void> result = drain_encoder();
  pending_.clear();
  release();
  if (has_output_path_ && result.ok()) return LocalFile::overwrite(Path(output_path_), output_bytes_);
  return result;
}

int AudioWriter_M4A::write_to_output(void* opaque, uint8_t* data, int length) {
  auto* self = static_cast<AudioWriter_M4A*>(opaque);
  if (length <= 0) return 0;
  const size_t end = static_cast<size_t>(self->output_pos_) + static_cast<size_t>(length);
  if (self->output_bytes_.size() < end) self->output_bytes_.resize(end, 0);
  std::memcpy(self->output_bytes_.data() + self->output_pos_, data, static_cast<size_t>(length));
  self->output_pos_ += length;
  return length;
}

int64_t AudioWriter_M4A::seek_in_output(void* opaque, int64_t offset, int whence) {
  auto* self = static_cast<AudioWriter_M4A*>(opaque);
  int64_t pos = 0;
  switch (whence) {
    case SEEK_SET: pos = offset; break;
    case SEEK_CUR: pos = self->output_pos_ + offset; break;
    case SEEK_END: pos = static_cast<int64_t>(self->output_bytes_.size()) + offset; break;
    default:
      crash_log_message(kWarnTag, "seekInOutput: invalid mode");
      self->output_pos_ = 0;
      return 0;
  }
  if (pos < 0) {
    crash_log_message(kWarnTag, "seekInOutput: negative pos");
    self->output_pos_ = 0;
    return 0;
  }
  self->output_pos_ = pos;
  return pos;
}
