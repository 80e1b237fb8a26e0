#pragma once
// An HTTP/1.1 reply read as its bytes arrive, within two bounds: the header
// bytes (the status line to the empty line, interim 1xx blocks and a chunked
// body's chunk lines and trailer included) and the body bytes. The body ends at its
// Content-Length, at its last chunk, or with the connection. A reply fails
// at the first byte past a bound, so no more than the bounds is ever held,
// and every byte is looked at once: the time is linear in the reply's size.

#include <cstdint>
#include <string>

#include <QByteArray>

class HttpReplyReader {
 public:
  enum class State { Head, Body, Done, Failed };
  enum class Fault { None, HeadersTooLarge, BodyTooLarge, Malformed, Truncated };

  // A chunk-size line (or a chunk's line end) longer than this many bytes is malformed.
  static constexpr int64_t kMaxChunkLineBytes = 1024;

  // The bounds in bytes; a reply of exactly a bound passes.
  HttpReplyReader(int64_t max_header_bytes, int64_t max_body_bytes);

  // Takes the next bytes of the reply; returns the state after them. Bytes
  // after the reply's end or its fault are ignored.
  State feed(const char* data, int64_t size);
  // The connection ended: a body that runs to the connection's end is whole
  // then; a reply that ends anywhere else is truncated.
  State end_of_stream();

  // Where reading stands.
  State state() const { return state_; }
  // Why the reply failed; None while it has not.
  Fault fault() const { return fault_; }
  // What was wrong with a malformed or truncated reply: the message id of
  // the catalogue ("error:HttpReply:..."); empty for the other faults.
  const std::string& fault_detail_id() const { return detail_id_; }
  // The value that text names (the reply's bytes as they came); empty when it names none.
  const std::string& fault_detail_argument() const { return detail_argument_; }
  // The status of the final header block; 0 until that block is whole.
  int status() const { return status_; }
  // The final block's Location value; empty when it has none.
  const QByteArray& location() const { return location_; }
  // The body so far; whole once the state is Done.
  const QByteArray& body() const { return body_; }

 private:
  enum class Phase { StatusLine, Fields, Length, ChunkSize, ChunkData, ChunkEnd, Trailer, ToEnd };

  bool in_line_phase() const;
  // Charges n more bytes of the current line to its bound; false (and failed) past it.
  bool charge_line(int64_t n);
  // Handles a whole line, its line end removed.
  void take_line(const QByteArray& line);
  void take_status_line(const QByteArray& line);
  void take_field(const QByteArray& line);
  void take_chunk_size(const QByteArray& line);
  // After the empty line of a header block: the next block or the body.
  void end_header_block();
  // Appends body bytes; false (and failed) past the body bound.
  bool take_body(const char* data, int64_t n);
  // detail_id: a message id; argument: the value its text names, if any.
  void fail(Fault fault, const char* detail_id = "", const std::string& argument = std::string());

  int64_t max_header_bytes_;
  int64_t max_body_bytes_;
  State state_ = State::Head;
  Phase phase_ = Phase::StatusLine;
  Fault fault_ = Fault::None;
  std::string detail_id_;
  std::string detail_argument_;
  QByteArray line_;            // the line being read, line end included
  int64_t header_bytes_ = 0;
  int block_status_ = 0;       // the status of the block being read
  int status_ = 0;
  int64_t content_length_ = -1;  // -1: none given
  bool chunked_ = false;
  QByteArray location_;
  int64_t remaining_ = 0;      // bytes left of the body (Length) or of the chunk (ChunkData)
  QByteArray body_;
};
