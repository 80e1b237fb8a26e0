/*
 * Classifies the bytes of a script text with a three-state machine, so callers must pass each byte
 * once and in order.
 */
#include "library/script/ScriptTextReader.h"

ScriptByte ScriptTextReader::next(char c) {
  switch (state_) {
    case State::escaped:
      // Whatever the byte is, the escape covers it alone: "\{" opens no reference.
      state_ = State::outside;
      return ScriptByte::literal;
    case State::outside:
      if (c == '\\') {
        state_ = State::escaped;
        return ScriptByte::escape;
      }
      if (c == '{') {
        state_ = State::inside;
        return ScriptByte::open;
      }
      return ScriptByte::literal;
    case State::inside:
      if (c == '.') return ScriptByte::dot;
      if (c == '}') {
        state_ = State::outside;
        return ScriptByte::close;
      }
      return ScriptByte::segment;
  }
  return ScriptByte::literal;
}
