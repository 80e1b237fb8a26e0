/*
 * Maps between suffixes, file names and MIME types through two fixed tables, and recognises PNG
 * and JPEG by their leading bytes. The tables are not mirror images: image/jpeg leads back to jpg
 * alone, and the PPM and PDF types have no way back, so suffix_for_mime_type answers "unknown" for
 * them.
 */
#include "media/image/MimeTypes.h"

#include <algorithm>
#include <map>

#include "base/files/FilenameUtils.h"

std::string mime_type_for_suffix(const std::string& suffix) {
  static const std::map<std::string, std::string> table{
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"ppm", "image/x-portable-pixmap"},
      {"vni", "application/vnd.vindral.image+zip"},
      {"vnf", "application/vnd.vindral.folder+zip"},
      {"pdf", "application/pdf"},
      {"heic", "image/heic"},
      {"avif", "image/avif"},
  };
  std::string lower = suffix;
  // The table holds lower-case keys only, so "JPG" must become "jpg" first; other bytes pass
  // unchanged, whatever the locale.
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  auto it = table.find(lower);
  return it == table.end() ? std::string() : it->second;
}

std::string mime_type_for_filename(const std::string& filename) {
  const std::string suffix = split_path(filename).suffix;
  return suffix.empty() ? std::string() : mime_type_for_suffix(suffix);
}

std::string suffix_for_mime_type(const std::string& mime_type) {
  static const std::map<std::string, std::string> table{
      {"image/jpeg", "jpg"},
      {"image/png", "png"},
      {"image/heic", "heic"},
      {"image/avif", "avif"},
      {"application/vnd.vindral.image+zip", "vni"},
      {"application/vnd.vindral.folder+zip", "vnf"},
  };
  auto it = table.find(mime_type);
  return it == table.end() ? std::string("unknown") : it->second;
}

std::string detect_image_mime_type(const uint8_t* d, size_t size) {
  static const uint8_t png[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  if (size >= 8 && std::equal(png, png + 8, d)) return "image/png";
  // The size test comes first so that short data is never read past its end. The fourth byte must
  // be a DB or E0 to EF marker: FF D8 FF E1 passes, FF D8 FF C4 gives "".
  if (size >= 4 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF && (d[3] == 0xDB || (d[3] >= 0xE0 && d[3] <= 0xEF)))
    return "image/jpeg";
  return std::string();
}

std::string detect_image_mime_type(const std::vector<uint8_t>& bytes) {
  return detect_image_mime_type(bytes.data(), bytes.size());
}

bool is_supported_image_mime_type(const std::string& mime_type, int purpose) {
  if (mime_type == "image/jpeg" || mime_type == "image/png") return true;
  return mime_type == "image/x-portable-pixmap" && purpose == 1;
}
