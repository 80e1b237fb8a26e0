#include "cloud/sync/SyncStateJsonText.h"

#include <cstdint>

#include "base/core/StringUtils.h"
#include "base/json/JsonParser.h"

namespace {

// Appends text as a JSON string; a byte that is not part of valid UTF-8
// becomes U+FFFD when replace, else ends the append with false and out as it was.
bool append_escaped(std::string& out, const std::string& text, bool replace) {
  const std::size_t mark = out.size();
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const auto u = static_cast<uint8_t>(c);
    if (u >= 0x80) {
      const std::size_t n = utf8_sequence_length(text, i);
      if (n > 0) {
        out.append(text, i, n);
        i += n;
        continue;
      }
      if (!replace) {
        out.resize(mark);
        return false;
      }
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (u < 0x20) {
          out += "\\u00";
          out += hex_digit(u >> 4);
          out += hex_digit(u & 0xF);
        } else {
          out += c;
        }
    }
    ++i;
  }
  out += '"';
  return true;
}

}  // namespace

std::string json_bytes_member(const std::string& name) { return name + "-bytes"; }

void append_json_text_member(std::string& out, const char* name, const std::string& text) {
  out += '"';
  out += name;
  out += "\":";
  if (append_json_string(out, text)) return;
  append_json_string_replacing(out, text);
  out += ",\"";
  out += json_bytes_member(name);
  out += "\":\"";
  out += bytes_to_hex(std::vector<uint8_t>(text.begin(), text.end()));
  out += '"';
}

bool read_json_text_member(JsonParser& parser, std::string& out, const char* name, bool required,
                           bool without_bytes_form) {
  // A missing or mistyped member is recorded by the parser itself and leaves
  // out at its default; the caller's checks of out decide what follows.
  if (required) (void)parser.read_required_string(out, name);
  else (void)parser.read_string(out, name, "");
  if (without_bytes_form) return true;
  const std::string bytes_name = json_bytes_member(name);
  if (!parser.has_member(bytes_name.c_str())) return true;
  std::string hex;
  if (parser.read_required_string(hex, bytes_name.c_str()) && hex_to_bytes(hex, out)) return true;
  out.clear();
  return false;
}

bool append_json_string(std::string& out, const std::string& text) { return append_escaped(out, text, false); }

void append_json_string_replacing(std::string& out, const std::string& text) { (void)append_escaped(out, text, true); }
