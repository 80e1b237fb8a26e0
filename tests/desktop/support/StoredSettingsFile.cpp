#include "desktop/support/StoredSettingsFile.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/SourceTree.h"

namespace {

std::string stored_settings_quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

nlohmann::json read_stored_settings_file(const Path& file) {
  if (!std::filesystem::exists(file.to_string())) return nullptr;
  const std::string command = "python3 " +
                              stored_settings_quoted(vindral_source_dir() + "/tests/desktop/support/read_preferences.py") +
                              " " + stored_settings_quoted(file.to_string());
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return nullptr;
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  if (pclose(pipe) != 0) return nullptr;
  return nlohmann::json::parse(out, nullptr, false);
}
