#pragma once
// FFmpeg's own messages: its log, which would otherwise write to standard
// error, and the texts of its result codes.

#include <string>

// Sets FFmpeg's log level to quiet.
void silence_ffmpeg_log();
// FFmpeg's description of a negative result code (at most 999 bytes).
std::string ffmpeg_error_text(int code);
