#include "base/files/ParsedFilename.h"

#include <climits>

namespace {

bool is_number_text(const std::string& text) {
  if (text.size() > ParsedFilename::kMaxNumberDigits) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

int number_of(const std::string& digits) {
  int n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}

}  // namespace

void ParsedFilename::parse_path(const std::string& text, bool with_suffix) {
  const auto slash = text.rfind('/');
  if (slash == std::string::npos) {
    directory = Path();
    parse_name(text, with_suffix);
  } else {
    directory = Path(text.substr(0, slash));
    parse_name(text.substr(slash + 1), with_suffix);
  }
}

void ParsedFilename::parse_name(const std::string& name_in, bool with_suffix) {
  std::string name = name_in;
  const auto dot = name.rfind('.');
  if (with_suffix && dot != std::string::npos) {
    suffix = name.substr(dot + 1);
    name.resize(dot);
  } else {
    suffix.clear();
  }
  std::deque<Part> found;
  for (auto dash = name.rfind('-'); !name.empty() && dash != std::string::npos; dash = name.rfind('-')) {
    Part part;
    part.text = name.substr(dash + 1);
    found.push_front(std::move(part));
    name.resize(dash);
  }
  base = name;
  parts.insert(parts.begin(), found.begin(), found.end());
  for (Part& part : parts) {
    if (is_number_text(part.text)) {
      part.kind = kNumber;
      part.number = number_of(part.text);
    } else {
      part.kind = kText;
      part.number = 0;
    }
  }
}

int ParsedFilename::get_number() const {
  for (const Part& part : parts)
    if (part.kind == kNumber) return part.number;
  return 0;
}

void ParsedFilename::set_number(int n) {
  for (Part& part : parts) {
    if (part.kind == kNumber) {
      part.number = n;
      part.text = std::to_string(n);
      return;
    }
  }
  parts.push_back(Part{kNumber, std::to_string(n), n});
}

void ParsedFilename::increment_number() {
  const int n = get_number();
  if (n == 0) {
    set_number(2);
  } else if (n == INT_MAX) {
    // Set by hand beyond any count: start a new number rather than overflow.
    for (Part& part : parts) {
      if (part.kind == kNumber) {
        part.kind = kText;
        part.number = 0;
        break;
      }
    }
    parts.push_back(Part{kNumber, "2", 2});
  } else {
    set_number(n + 1);
  }
}

std::string ParsedFilename::to_string() const {
  std::string out = base;
  for (const Part& part : parts) {
    out += '-';
    out += part.text;
  }
  if (!suffix.empty()) {
    out += '.';
    out += suffix;
  }
  return out;
}

void ParsedFilename::add_text_part(const std::string& text) {
  for (const Part& part : parts)
    if (part.text == text) return;
  parts.push_back(Part{kText, text, 0});
}

void ParsedFilename::remove_part(const std::string& text) {
  for (auto it = parts.begin(); it != parts.end();) {
    if (it->text == text)
      it = parts.erase(it);
    else
      ++it;
  }
}
