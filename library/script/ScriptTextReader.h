#pragma once
// The grammar of script texts, read byte by byte: outside a reference a
// backslash makes the next byte literal and "{" opens a reference; inside,
// "." ends a segment, "}" ends the segment and the reference, and every
// other byte ("{" and "\" included) belongs to the segment. The formatter
// and the blank stripping both read texts through it.

#include <cstdint>

// What one byte is to the grammar.
enum class ScriptByte : uint8_t {
  literal,  // copied as it stands (an escaped byte included)
  escape,   // the backslash that makes the next byte literal
  open,     // the "{" that opens a reference
  segment,  // a byte of a member name
  dot,      // the "." that ends a segment
  close,    // the "}" that ends the last segment and the reference
};

class ScriptTextReader {
 public:
  // The kind of the next byte c of the text.
  ScriptByte next(char c);
  // Whether the bytes read so far end outside a reference and not after an escaping backslash.
  bool is_complete() const { return state_ == State::outside; }

 private:
  enum class State : uint8_t { outside, inside, escaped };
  State state_ = State::outside;
};
