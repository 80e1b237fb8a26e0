#include "media/audio/FfmpegLog.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

void silence_ffmpeg_log() { av_log_set_level(AV_LOG_QUIET); }

std::string ffmpeg_error_text(int code) {
  char text[1000] = {};
  av_strerror(code, text, sizeof text);
  return text;
}
