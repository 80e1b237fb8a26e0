#include "media/audio/FfmpegLog.h"

#include "media/ffmpeg/FfmpegLibrary.h"

void silence_ffmpeg_log() { ffmpeg().av_log_set_level(AV_LOG_QUIET); }

std::string ffmpeg_error_text(int code) {
  char text[1000] = {};
  ffmpeg().av_strerror(code, text, sizeof text);
  return text;
}
