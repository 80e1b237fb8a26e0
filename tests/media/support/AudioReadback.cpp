#include "media/support/AudioReadback.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

#include "support/ShellCommand.h"

std::map<std::string, std::string> probe_audio_stream(const std::string& file) {
  std::map<std::string, std::string> probe;
  std::istringstream lines(run_shell_command("ffprobe -v error -select_streams a:0 -show_entries "
                                             "stream=codec_name,sample_rate,channels,bit_rate "
                                             "-of default=noprint_wrappers=1 '" +
                                             file + "'")
                               .second);
  for (std::string line; std::getline(lines, line);) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) probe[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return probe;
}

void expect_recorded_note_stream(const std::string& file) {
  std::map<std::string, std::string> probe = probe_audio_stream(file);
  EXPECT_EQ(probe["codec_name"], "aac") << file;
  EXPECT_EQ(probe["sample_rate"], "48000") << file;
  EXPECT_EQ(probe["channels"], "1") << file;
  const double kbit = std::atof(probe["bit_rate"].c_str()) / 1000;
  EXPECT_GT(kbit, 48) << file;
  EXPECT_LT(kbit, 80) << file;
}

std::vector<int16_t> decode_with_ffmpeg(const std::string& file, const std::string& raw) {
  const std::string command = "ffmpeg -v error -y -i '" + file + "' -f s16le -acodec pcm_s16le '" + raw + "'";
  if (run_shell_command(command).first != 0) return {};
  std::ifstream in(raw, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> decoded(bytes.size() / 2);
  std::memcpy(decoded.data(), bytes.data(), decoded.size() * 2);
  return decoded;
}

size_t loudest_sample(const std::vector<int16_t>& samples) {
  size_t loudest = 0;
  for (size_t i = 0; i < samples.size(); ++i)
    if (std::abs(samples[i]) > std::abs(samples[loudest])) loudest = i;
  return loudest;
}

int rising_zero_crossings(const std::vector<int16_t>& samples, size_t from, size_t to) {
  int rising = 0;
  for (size_t i = from + 1; i < to && i < samples.size(); ++i)
    if (samples[i - 1] < 0 && samples[i] >= 0) ++rising;
  return rising;
}
