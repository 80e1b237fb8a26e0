#include "editcore/graphics/text/bidi/BidiLine.h"

#include <fribidi.h>

#include <algorithm>

#include "editcore/graphics/text/bidi/BidiParagraph.h"

namespace {

// Characters that take the paragraph level at the end of a line: white
// space, isolate controls and what explicit embedding leaves in place.
bool resets_at_line_end(uint32_t type) {
  return FRIBIDI_IS_EXPLICIT_OR_BN_OR_WS(type) || FRIBIDI_IS_ISOLATE(type);
}

}  // namespace

BidiLine::BidiLine(const BidiParagraph& paragraph, size_t offset, size_t length) : paragraph_(paragraph) {
  const std::vector<size_t>& bytes = paragraph.byte_offsets();
  const size_t paragraph_end = paragraph.offset() + paragraph.length();
  if (offset >= paragraph_end) return;
  const size_t start = std::max(offset, paragraph.offset());
  const size_t stop = length > paragraph_end - offset ? paragraph_end : offset + length;
  if (start >= stop) return;
  // The character that holds the start byte, and every character that begins before the stop byte.
  first_ = static_cast<size_t>(std::upper_bound(bytes.begin(), bytes.end(), start) - bytes.begin());
  if (first_ > 0) --first_;
  end_ = static_cast<size_t>(std::lower_bound(bytes.begin(), bytes.end(), stop) - bytes.begin());
  if (end_ <= first_) return;

  const std::vector<int8_t>& levels = paragraph.levels();
  const std::vector<uint32_t>& classes = paragraph.classes();
  levels_.assign(levels.begin() + first_, levels.begin() + end_);
  // Rule L1 at the end of the line (the paragraph resolved it before separators).
  for (size_t i = end_; i > first_ && resets_at_line_end(classes[i - 1]); --i)
    levels_[i - 1 - first_] = static_cast<int8_t>(paragraph.base_level());

  auto byte_at = [&](size_t i) { return i < bytes.size() ? bytes[i] : paragraph_end; };
  // Runs of equal level in text order.
  for (size_t i = first_; i < end_;) {
    size_t j = i + 1;
    while (j < end_ && levels_[j - first_] == levels_[i - first_]) ++j;
    runs_.push_back({byte_at(i), byte_at(j) - byte_at(i), static_cast<uint8_t>(levels_[i - first_])});
    i = j;
  }
  // Rule L2: from the highest level down to the lowest odd one, reverse
  // every stretch of runs at that level or above.
  int highest = 0, lowest = 255;
  for (const BidiRun& run : runs_) {
    highest = std::max(highest, int(run.level));
    lowest = std::min(lowest, int(run.level));
  }
  for (int level = highest; level >= (lowest | 1); --level) {
    for (size_t i = 0; i < runs_.size();) {
      if (runs_[i].level < level) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < runs_.size() && runs_[j].level >= level) ++j;
      std::reverse(runs_.begin() + static_cast<std::ptrdiff_t>(i), runs_.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  }
}

std::vector<BidiMirror> BidiLine::mirrors() const {
  std::vector<BidiMirror> out;
  const std::vector<uint32_t>& code_points = paragraph_.code_points();
  const std::vector<size_t>& bytes = paragraph_.byte_offsets();
  for (size_t i = first_; i < end_; ++i) {
    if (!(levels_[i - first_] & 1)) continue;
    FriBidiChar mirrored = 0;
    if (fribidi_get_mirror_char(code_points[i], &mirrored)) out.push_back({bytes[i], mirrored});
  }
  return out;
}

void apply_single_byte_mirrors(char* text, size_t length, const std::vector<BidiMirror>& mirrors) {
  for (const BidiMirror& mirror : mirrors)
    if (mirror.index < length && mirror.code_point < 128 && static_cast<unsigned char>(text[mirror.index]) < 128)
      text[mirror.index] = static_cast<char>(mirror.code_point);
}
