// Bytes -> the update check's reader of the version service's HTTP reply, fed
// whole, byte by byte and in pieces cut at places the input chooses: every
// way gives the same outcome, the body never passes its bound, and while the
// reader still reads, what it took is within the two bounds together.
//
// The first byte says whether the connection ends after the reply (bit 0);
// the second seeds the cut places; the rest is the reply.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <QByteArray>

#include "desktop/update/HttpReplyReader.h"

namespace {

// Small bounds, so that inputs reach them; the header bound holds a chunk
// line of the longest kind, so that either bound can be the one passed.
constexpr int64_t kHeaderBound = 2 * HttpReplyReader::kMaxChunkLineBytes;
constexpr int64_t kBodyBound = 256;

struct Outcome {
  HttpReplyReader::State state;
  HttpReplyReader::Fault fault;
  std::string detail_id;
  std::string detail_argument;
  int status;
  QByteArray location;
  QByteArray body;

  bool operator==(const Outcome& o) const {
    return state == o.state && fault == o.fault && detail_id == o.detail_id && detail_argument == o.detail_argument &&
           status == o.status && location == o.location && body == o.body;
  }
};

// Feeds one piece and checks the bounds after it; taken counts the bytes
// fed while the reader was still reading.
void feed(HttpReplyReader& reader, const char* data, int64_t size, int64_t& taken) {
  const bool reading = reader.state() == HttpReplyReader::State::Head || reader.state() == HttpReplyReader::State::Body;
  reader.feed(data, size);
  if (reader.body().size() > kBodyBound) abort();
  if (!reading) return;
  taken += size;
  const bool still_reading =
      reader.state() == HttpReplyReader::State::Head || reader.state() == HttpReplyReader::State::Body;
  if (still_reading && taken > kHeaderBound + kBodyBound) abort();
}

// Reads reply in pieces of the sizes next_piece gives (at least 1 byte each).
template <typename NextPiece>
Outcome read(const char* reply, int64_t size, bool connection_ends, NextPiece next_piece) {
  HttpReplyReader reader(kHeaderBound, kBodyBound);
  int64_t taken = 0;
  for (int64_t at = 0; at < size;) {
    const int64_t n = std::min<int64_t>(next_piece(), size - at);
    feed(reader, reply + at, n, taken);
    at += n;
  }
  if (connection_ends) reader.end_of_stream();
  if (reader.body().size() > kBodyBound) abort();
  // A reply that failed keeps no body.
  if (reader.state() == HttpReplyReader::State::Failed && !reader.body().isEmpty()) abort();
  return {reader.state(),    reader.fault(),    reader.fault_detail_id(), reader.fault_detail_argument(),
          reader.status(),   reader.location(), reader.body()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const bool connection_ends = (data[0] & 1) != 0;
  uint32_t state = 0x9E3779B9u ^ (static_cast<uint32_t>(data[1]) * 0x01000193u);
  const char* reply = reinterpret_cast<const char*>(data + 2);
  const int64_t reply_size = static_cast<int64_t>(size - 2);

  const Outcome whole = read(reply, reply_size, connection_ends, [&] { return reply_size; });
  const Outcome bytes = read(reply, reply_size, connection_ends, [] { return int64_t{1}; });
  // Pieces of 1 to 64 bytes, mostly short, from a xorshift of the seed.
  const Outcome pieces = read(reply, reply_size, connection_ends, [&] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<int64_t>(1 + (state >> 8) % (state % 4 == 0 ? 64 : 4));
  });
  if (!(whole == bytes) || !(whole == pieces)) abort();
  return 0;
}
