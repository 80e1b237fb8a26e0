#pragma once
// FFmpeg's own logging, which would otherwise write to standard error.

// Sets FFmpeg's log level to quiet.
void silence_ffmpeg_log();
