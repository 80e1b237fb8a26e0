#pragma once
// One line over a byte range of a bidirectional paragraph: its directional
// runs in visual order from left to right, and the characters that right to
// left runs show mirrored. Offsets are byte offsets in the paragraph's text.

#include <cstddef>
#include <cstdint>
#include <vector>

class BidiParagraph;

// A directional run: bytes [offset, offset + length) at one level; an odd
// level runs right to left.
struct BidiRun {
  size_t offset = 0;
  size_t length = 0;
  uint8_t level = 0;
};

// A character with a mirror image that stands in a right-to-left run.
struct BidiMirror {
  size_t index = 0;         // byte offset of the character in the text
  uint32_t code_point = 0;  // the mirrored character
};

// Writes the mirrors into text (length bytes) where both the character and
// its mirror are single bytes (brackets, braces, angle brackets); other
// mirrors are left alone, so that the text stays valid UTF-8.
void apply_single_byte_mirrors(char* text, size_t length, const std::vector<BidiMirror>& mirrors);

class BidiLine {
 public:
  // The line over bytes [offset, offset + length) of paragraph, cut to the
  // paragraph and widened to whole characters. The paragraph must outlive it.
  BidiLine(const BidiParagraph& paragraph, size_t offset, size_t length);

  // The runs in visual order from left to right; none for an empty line.
  const std::vector<BidiRun>& runs() const { return runs_; }
  // Every mirrored character of the line's right-to-left runs, in text order.
  std::vector<BidiMirror> mirrors() const;

 private:
  const BidiParagraph& paragraph_;
  size_t first_ = 0;            // code points [first_, end_) of the paragraph
  size_t end_ = 0;
  std::vector<int8_t> levels_;  // of those code points, trailing whitespace reset
  std::vector<BidiRun> runs_;
};
