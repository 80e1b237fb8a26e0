#pragma once
// The marker structure of a JPEG stream, walked without decoding: enough to
// tell a file whose data ends before its end-of-image marker (a copy broken
// off, a download cut short), which decoders would show grey where the
// missing data belongs.

#include <cstddef>
#include <cstdint>

// True when data (size bytes) starts as a JPEG stream (SOI) and ends before
// the end-of-image marker of its first image: in a segment's header or
// payload, or in a scan's coded data. False for a complete stream and for
// data that is no JPEG stream at all. Bytes after the end-of-image marker
// (camera trailers, padding) are not looked at.
bool jpeg_ends_early(const uint8_t* data, size_t size);
