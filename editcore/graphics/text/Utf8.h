#pragma once
// UTF-8 decoding for the text operations: forgiving, never reads past a NUL.

#include <cstdint>

// Decodes the code point at p and moves p past the bytes it consumed. A
// broken sequence (stray continuation byte, lead byte of more than six bytes,
// a missing continuation) gives 0; the bytes before the fault stay consumed
// and a NUL is never consumed. Overlong forms and surrogates keep their value.
// p must not point at the terminating NUL.
uint32_t utf8_next(const char*& p);

// utf8_next for code that needs Unicode scalar values: a broken sequence,
// a surrogate or a value past U+10FFFF gives U+FFFD.
uint32_t utf8_next_scalar(const char*& p);
