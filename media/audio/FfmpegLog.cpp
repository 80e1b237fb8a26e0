#include "media/audio/FfmpegLog.h"

extern "C" {
#include <libavutil/log.h>
}

void silence_ffmpeg_log() { av_log_set_level(AV_LOG_QUIET); }
