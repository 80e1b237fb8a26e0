#include "base/core/VNError.h"

#include <fmt/format.h>

#include "base/core/TextLookup.h"

VNError::~VNError() = default;

std::string VNError::get_short_message() const { return get_message(); }

void VNError::set_cause(const VNErrorPtr& cause) {
  causes.clear();
  causes.push_back(cause);
}

std::vector<std::string> VNError::get_message_list() const {
  std::vector<std::string> out;
  out.push_back(get_message());
  const VNError* e = this;
  while (!e->causes.empty() && e->causes.front()) {
    e = e->causes.front().get();
    out.push_back(e->get_message());
  }
  return out;
}

std::string VNError::get_full_message() const {
  std::string text;
  for (const auto& m : get_message_list()) {
    if (!text.empty()) text += "\n";
    text += m;
  }
  return text;
}

std::string replace_first_placeholder(const std::string& text, const std::string& arg) {
  const auto p = text.find("{}");
  if (p == std::string::npos) return text;
  std::string out;
  out.reserve(text.size() + arg.size());
  out.append(text, 0, p);
  out += arg;
  out.append(text, p + 2, std::string::npos);
  return out;
}

std::string VNError::translate_text(const std::string& id) { return lookup_text(id); }

std::string VNError::translate_with_arg(const std::string& id, const std::string& arg) {
  return replace_first_placeholder(lookup_text(id), arg);
}

std::string VNError::translate_with_number(const std::string& id, long long n) {
  return replace_first_placeholder(lookup_text(id), std::to_string(n));
}

bool VNError::has_short_text(const std::string& short_id) {
  return lookup_has_text(short_id);
}

std::string VNError::format_positional(const std::string& text, fmt::format_args args) {
  try {
    return fmt::vformat(text, args);
  } catch (const std::exception&) {
    // A catalogue with broken placeholders must not take the message down.
    return text;
  }
}
