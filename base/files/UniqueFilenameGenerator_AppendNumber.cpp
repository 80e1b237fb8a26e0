#include "base/files/UniqueFilenameGenerator_AppendNumber.h"

#include <fmt/format.h>

#include "base/core/BasePreferences.h"
#include "base/files/FilenameUtils.h"

UniqueFilenameGenerator_AppendNumber::UniqueFilenameGenerator_AppendNumber() {
  const auto prefs = BasePreferences::get_instance();
  int width = prefs ? prefs->get_filename_deduplication_digits() : 1;
  // A stored setting outside the sensible range must not break the format or
  // make names longer than any file system takes.
  if (width < 0) width = 1;
  if (width > kMaxNumberWidth) width = kMaxNumberWidth;
  width_ = width;
}

void UniqueFilenameGenerator_AppendNumber::set_suffix(std::string suffix) { suffix_ = std::move(suffix); }

void UniqueFilenameGenerator_AppendNumber::set_base_name(std::string& name, bool strip) {
  if (strip) name = strip_name(name);
  base_ = name;
  strip_ = strip;
  counter_ = 0;
  current_ = suffix_.empty() ? name : name + "-" + suffix_;
}

void UniqueFilenameGenerator_AppendNumber::set_extension(std::string extension) {
  extension_ = std::move(extension);
  current_ = make_candidate(base_);
}

std::string UniqueFilenameGenerator_AppendNumber::get_name() { return current_; }

void UniqueFilenameGenerator_AppendNumber::next() {
  counter_ = counter_ == 0 ? 2 : counter_ + 1;
  current_ = make_candidate(base_);
}

std::string UniqueFilenameGenerator_AppendNumber::apply_numbering(std::string& name) {
  if (strip_) name = strip_name(name);
  return make_candidate(name);
}

std::string UniqueFilenameGenerator_AppendNumber::make_candidate(std::string name) const {
  if (!suffix_.empty() && !ends_with(name, "-" + suffix_, false)) name += "-" + suffix_;
  if (counter_ > 0) name += "-" + fmt::format("{:0{}d}", counter_, width_);
  if (!extension_.empty()) name += "." + extension_;
  return name;
}

std::string UniqueFilenameGenerator_AppendNumber::strip_name(const std::string& name) const {
  std::string cut = name;
  size_t end = name.size();
  while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9') --end;
  if (end > 0 && name[end - 1] == '-') cut = name.substr(0, end - 1);
  const std::string tail = "-" + suffix_;
  if (ends_with(cut, tail, false)) return cut.substr(0, cut.size() - tail.size());
  return name;
}
