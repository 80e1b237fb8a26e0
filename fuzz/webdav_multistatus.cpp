// Bytes -> WebDAVMultistatus::read_names. The first line is the server root,
// the second the listed folder (as the client joins them), the rest the
// reply. Every name returned must be one entry directly below the folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cloud/webdav/WebDAVMultistatus.h"
#include "cloud/webdav/WebDAVPath.h"

namespace {

// The next line of text from pos on (without its line feed).
std::string next_line(const std::string& text, size_t* pos) {
  const size_t end = text.find('\n', *pos);
  const size_t stop = end == std::string::npos ? text.size() : end;
  std::string line = text.substr(*pos, stop - *pos);
  *pos = end == std::string::npos ? text.size() : end + 1;
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  size_t pos = 0;
  const std::string root = next_line(input, &pos);
  const std::string folder_path = next_line(input, &pos);
  const WebDAVPath folder((WebDAVPath(root, true) + folder_path).path(), true);
  if (folder.path().empty() || folder.path().front() != '/' || folder.path().back() != '/' ||
      folder.path().find("//") != std::string::npos)
    abort();
  VNResult<std::vector<std::string>> names =
      WebDAVMultistatus::read_names(input.data() + pos, input.size() - pos, folder, "http://127.0.0.1:8080");
  if (names.get_error()) return 0;
  for (const std::string& name : names.value()) {
    const bool is_folder = !name.empty() && name.back() == '/';
    const std::string bare = is_folder ? name.substr(0, name.size() - 1) : name;
    if (bare.empty() || bare == "." || bare == ".." || bare.find('/') != std::string::npos ||
        bare.find('\0') != std::string::npos)
      abort();
    const WebDAVPath entry(folder.path() + name);
    if (entry.parent() != folder || entry.name() != name || entry.is_directory() != is_folder) abort();
  }
  return 0;
}
