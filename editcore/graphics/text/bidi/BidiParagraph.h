#pragma once
// One paragraph of a UTF-8 text with its resolved bidirectional levels: it
// starts at a byte offset and ends after its first paragraph separator (a
// CR LF pair counts as one). The paragraph takes the direction of its first
// strong character, left to right without one. Offsets are in bytes.
//
// The algorithm itself is fribidi's. BidiLine takes one line of a paragraph and
// gives its directional runs in visual order and the mirrored characters of its
// right-to-left runs.

#include <cstddef>
#include <cstdint>
#include <vector>

class BidiParagraph {
 public:
  // The paragraph of text (length bytes, NUL at text[length]) that starts at
  // offset; an offset at or past the end gives an empty paragraph. Broken
  // UTF-8 counts as U+FFFD, one per broken sequence, at its own offset.
  BidiParagraph(const char* text, size_t length, size_t offset);

  // Where the paragraph starts in the text, in bytes.
  size_t offset() const { return offset_; }
  // Its length in bytes, the separator included; 0 only at the text's end.
  size_t length() const { return length_; }
  // The length in bytes of the separator that ends it (0 at the text's end without one).
  size_t separator_length() const { return separator_length_; }
  // 0 for a left-to-right paragraph, 1 for a right-to-left one.
  uint8_t base_level() const { return base_level_; }

  // Per code point, in logical order: the code point, its byte offset in
  // the text, its bidirectional class and its resolved level.
  const std::vector<uint32_t>& code_points() const { return code_points_; }
  const std::vector<size_t>& byte_offsets() const { return byte_offsets_; }
  const std::vector<uint32_t>& classes() const { return classes_; }
  const std::vector<int8_t>& levels() const { return levels_; }

 private:
  size_t offset_ = 0;
  size_t length_ = 0;
  size_t separator_length_ = 0;
  uint8_t base_level_ = 0;
  std::vector<uint32_t> code_points_;
  std::vector<size_t> byte_offsets_;
  std::vector<uint32_t> classes_;
  std::vector<int8_t> levels_;
};
