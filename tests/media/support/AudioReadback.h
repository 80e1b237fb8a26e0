#pragma once
// Audio note files read back with ffmpeg's own tools, an independent reader
// of what the encoder wrote, and the measures the recording tests take of
// the decoded samples.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// ffprobe's codec_name, sample_rate, channels and bit_rate of the file's
// first audio stream; empty when it finds none.
std::map<std::string, std::string> probe_audio_stream(const std::string& file);
// Expects the file's first audio stream to be what the recorder writes, as
// ffprobe reads it: AAC, 48000 Hz, one channel, about 64 kbit/s.
void expect_recorded_note_stream(const std::string& file);
// The file decoded by ffmpeg to signed 16-bit samples of its own layout;
// empty when ffmpeg fails. raw is the scratch file it writes.
std::vector<int16_t> decode_with_ffmpeg(const std::string& file, const std::string& raw);
// The index of the sample farthest from zero (0 for no samples).
size_t loudest_sample(const std::vector<int16_t>& samples);
// The number of rising zero crossings from sample from up to sample to.
int rising_zero_crossings(const std::vector<int16_t>& samples, size_t from, size_t to);
