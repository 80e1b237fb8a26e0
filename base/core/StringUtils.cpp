#include "base/core/StringUtils.h"

#include <cctype>
#include <cmath>
#include <locale>
#include <sstream>
#include <utility>

#include <fmt/format.h>

#include "base/core/BasePreferences.h"
#include "base/core/RandomGenerator.h"

namespace {

char preferred_separator() {
  auto prefs = BasePreferences::get_instance();
  return prefs ? prefs->get_decimal_separator() : '.';
}

void replace_first_separator(std::string& text, char separator, size_t* index) {
  const size_t i = text.find_first_of(",.");
  if (index) *index = i;
  if (i != std::string::npos) text[i] = separator;
}

bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::string random_alphanumeric_string(int n) { return RandomGenerator::names()->alphanumeric_string(n); }

std::string generate_entity_id() {
  auto generator = RandomGenerator::entity_ids();
  std::string id;
  id.reserve(29);
  for (int group = 0; group < 6; ++group) {
    if (group > 0) id += '-';
    id += generator->alphanumeric_string(4);
  }
  return id;
}

std::vector<uint8_t> string_to_bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::string bytes_to_string(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::vector<uint8_t> bytes_from_buffer(const uint8_t* data, int n) {
  if (n <= 0) return {};
  return std::vector<uint8_t>(data, data + n);
}

char hex_digit(int v) { return static_cast<char>(v < 10 ? '0' + v : 'a' + (v - 10)); }

std::string bytes_to_hex(const std::vector<uint8_t>& bytes, char separator) {
  std::string out;
  out.reserve(bytes.size() * 3);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0 && separator != '\0') out += separator;
    out += hex_digit(bytes[i] >> 4);
    out += hex_digit(bytes[i] & 0x0f);
  }
  return out;
}

int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool hex_to_bytes(std::string_view hex, std::string& out) {
  if (hex.size() % 2 != 0) return false;
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = hex_digit_value(hex[i]), low = hex_digit_value(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes += static_cast<char>(high * 16 + low);
  }
  out = std::move(bytes);
  return true;
}

std::size_t utf8_sequence_length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char first = byte(i);
  if (first < 0x80) return 1;
  std::size_t n;
  unsigned char lo = 0x80, hi = 0xBF;  // the bounds of the second byte
  if (first >= 0xC2 && first <= 0xDF) {
    n = 2;
  } else if (first >= 0xE0 && first <= 0xEF) {
    n = 3;
    if (first == 0xE0) lo = 0xA0;  // overlong
    if (first == 0xED) hi = 0x9F;  // surrogates
  } else if (first >= 0xF0 && first <= 0xF4) {
    n = 4;
    if (first == 0xF0) lo = 0x90;  // overlong
    if (first == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    return 0;  // a continuation byte, an overlong two-byte lead, or past F4
  }
  if (n > text.size() - i) return 0;
  if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  return n;
}

bool is_valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = utf8_sequence_length(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::vector<uint8_t> number_to_bytes(uint64_t n) {
  std::ostringstream s;
  s.imbue(std::locale::classic());
  s << n;
  return string_to_bytes(s.str());
}

uint64_t parse_digits(const std::vector<uint8_t>& bytes) {
  uint64_t value = 0;
  for (uint8_t b : bytes) {
    if (b >= '0' && b <= '9') value = value * 10 + (b - '0');
  }
  return value;
}

std::string trim_whitespace(const std::string& s) {
  size_t begin = 0;
  size_t end = s.size();
  while (begin < end && is_space(s[begin])) ++begin;
  while (end > begin && is_space(s[end - 1])) --end;
  return s.substr(begin, end - begin);
}

std::string join_strings(const std::vector<std::string>& items, const char* separator) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += separator;
    out += items[i];
  }
  return out;
}

std::string double_to_string(double value) {
  std::ostringstream s;
  // The user's locale must not add grouping or its own separator here.
  s.imbue(std::locale::classic());
  s << value;
  std::string text = s.str();
  replace_first_separator(text, preferred_separator(), nullptr);
  return text;
}

std::string format_decimal(double value, int decimals, int min_decimals, char separator) {
  std::string text = fmt::format("{:.{}f}", value, decimals);
  size_t i = std::string::npos;
  replace_first_separator(text, separator != '\0' ? separator : preferred_separator(), &i);
  if (i != std::string::npos) {
    const size_t keep = i + 1 + static_cast<size_t>(std::max(min_decimals, 0));
    while (text.size() > keep && text.back() == '0') text.pop_back();
    if (text.size() == i + 1) text.pop_back();
  }
  if (text == "-0") text = "0";
  return text;
}

double parse_decimal(const char* text) {
  const char* p = text;
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  double value = 0.0;
  while (*p >= '0' && *p <= '9') {
    value = value * 10.0 + (*p - '0');
    ++p;
  }
  if (*p == ',' || *p == '.') {
    ++p;
    // Device texts were read this way from the start; the fraction keeps
    // single-precision steps so that stored values compare equal.
    float divisor = 10.0f;
    while (*p >= '0' && *p <= '9') {
      value += static_cast<double>(static_cast<float>(*p - '0') / divisor);
      divisor *= 10.0f;
      ++p;
    }
  }
  return negative ? -value : value;
}

int next_multiple_of(int n, int m) {
  const int r = n % m;
  return r == 0 ? n : n + m - r;
}

bool is_nearly_integer(double a, double tolerance) { return std::fabs(a - std::round(a)) <= tolerance; }

double pick_nearest_by_ratio(const std::vector<double>& values, double x) {
  double best = values.front();
  double best_distance = 0.0;
  bool first = true;
  for (double v : values) {
    const double distance = std::max(v / x, x / v);
    if (first || distance < best_distance) {
      best = v;
      best_distance = distance;
      first = false;
    }
  }
  return best;
}

int find_nearest_value(const std::vector<float>& values, int fallback_index, float x, float tolerance) {
  int best = fallback_index;
  float best_distance = 0.0f;
  bool found = false;
  for (size_t i = 0; i < values.size(); ++i) {
    const float distance = std::fabs(values[i] - x);
    if (tolerance >= 0.0f && !(distance <= tolerance)) continue;
    if (!found || distance < best_distance) {
      best = static_cast<int>(i);
      best_distance = distance;
      found = true;
    }
  }
  return best;
}
