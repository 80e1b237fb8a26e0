/*
 * Decodes one paragraph into parallel per-character arrays up to and including its first
 * separator, then has fribidi write the levels in place. Code points, offsets and classes grow
 * together, so one index means the same character in all of them; the levels are sized once the
 * count is known.
 */
#include "editcore/graphics/text/bidi/BidiParagraph.h"

#include <fribidi.h>

#include <climits>

#include "editcore/graphics/text/Utf8.h"

namespace {

constexpr uint32_t kCarriageReturn = 13;

}  // namespace

BidiParagraph::BidiParagraph(const char* text, size_t length, size_t offset) : offset_(offset) {
  if (!text || offset >= length) return;
  const char* const end = text + length;
  const char* p = text + offset;
  while (p < end) {
    const size_t at = static_cast<size_t>(p - text);
    const uint32_t code_point = utf8_next_scalar(p);
    const FriBidiCharType type = fribidi_get_bidi_type(code_point);
    code_points_.push_back(code_point);
    byte_offsets_.push_back(at);
    classes_.push_back(type);
    if (type == FRIBIDI_TYPE_BS) {
      // CR LF ends a paragraph once, with both bytes.
      if (code_point == kCarriageReturn && p < end && *p == '\n') {
        code_points_.push_back('\n');
        byte_offsets_.push_back(static_cast<size_t>(p - text));
        classes_.push_back(FRIBIDI_TYPE_BS);
        ++p;
      }
      // p already stands behind the separator here: CR LF gives 2, a lone LF 1.
      separator_length_ = static_cast<size_t>(p - text) - at;
      break;
    }
  }
  // utf8_next never passes a NUL, but a sequence cut by the length must not count past it.
  if (p > end) p = end;
  length_ = static_cast<size_t>(p - text) - offset;
  if (separator_length_ > length_) separator_length_ = length_;

  const size_t n = code_points_.size();
  levels_.assign(n, 0);
  // fribidi counts in int, so a longer paragraph keeps the zero levels just assigned and a
  // left-to-right base.
  if (n == 0 || n > static_cast<size_t>(INT_MAX)) return;
  const auto count = static_cast<FriBidiStrIndex>(n);
  std::vector<FriBidiBracketType> brackets(n);
  fribidi_get_bracket_types(code_points_.data(), count, classes_.data(), brackets.data());
  // A weak direction lets the first strong character decide; fribidi writes the direction it
  // settled on back into this variable.
  FriBidiParType direction = FRIBIDI_PAR_WLTR;
  static_assert(sizeof(FriBidiLevel) == sizeof(int8_t), "levels are read in place");
  if (!fribidi_get_par_embedding_levels_ex(classes_.data(), brackets.data(), count, &direction,
                                           reinterpret_cast<FriBidiLevel*>(levels_.data()))) {
    // Out of memory inside fribidi: the paragraph stays left to right.
    levels_.assign(n, 0);
    return;
  }
  base_level_ = direction == FRIBIDI_PAR_RTL ? 1 : 0;
}
