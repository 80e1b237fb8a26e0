#include "desktop/update/HttpReplyReader.h"

#include <algorithm>
#include <cstring>

#include "base/core/StringUtils.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A decimal number of at most 18 digits; -1 for anything else.
int64_t decimal_value(const QByteArray& text) {
  if (text.isEmpty() || text.size() > 18) return -1;
  int64_t value = 0;
  for (char c : text) {
    if (!is_digit(c)) return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

HttpReplyReader::HttpReplyReader(int64_t max_header_bytes, int64_t max_body_bytes)
    : max_header_bytes_(max_header_bytes), max_body_bytes_(max_body_bytes) {}

HttpReplyReader::State HttpReplyReader::feed(const char* data, int64_t size) {
  int64_t at = 0;
  while (at < size && (state_ == State::Head || state_ == State::Body)) {
    const char* here = data + at;
    const int64_t left = size - at;
    if (in_line_phase()) {
      const void* end = std::memchr(here, '\n', static_cast<size_t>(left));
      const int64_t n = end ? static_cast<const char*>(end) - here + 1 : left;
      if (!charge_line(n)) break;
      line_.append(here, static_cast<int>(n));
      at += n;
      if (!end) break;
      QByteArray line;
      line.swap(line_);
      line.chop(line.endsWith("\r\n") ? 2 : 1);
      take_line(line);
      continue;
    }
    // Length, ChunkData or ToEnd: body bytes.
    const int64_t n = phase_ == Phase::ToEnd ? left : std::min(left, remaining_);
    if (!take_body(here, n)) break;
    at += n;
    if (phase_ == Phase::ToEnd) continue;
    remaining_ -= n;
    if (remaining_ > 0) continue;
    if (phase_ == Phase::Length) {
      state_ = State::Done;
    } else {
      phase_ = Phase::ChunkEnd;
    }
  }
  return state_;
}

HttpReplyReader::State HttpReplyReader::end_of_stream() {
  if (state_ == State::Body && phase_ == Phase::ToEnd) {
    state_ = State::Done;
  } else if (state_ == State::Head || state_ == State::Body) {
    fail(Fault::Truncated, state_ == State::Head ? "error:HttpReply:ended_within_header"
                                                 : "error:HttpReply:ended_within_body");
  }
  return state_;
}

bool HttpReplyReader::in_line_phase() const {
  return phase_ == Phase::StatusLine || phase_ == Phase::Fields || phase_ == Phase::ChunkSize ||
         phase_ == Phase::ChunkEnd || phase_ == Phase::Trailer;
}

bool HttpReplyReader::charge_line(int64_t n) {
  // Counted before the bytes are kept: a line without end fails at the bound.
  // The chunk lines count to the header bytes too, so that a body in many
  // small chunks cannot make the reply cost more than the two bounds. The
  // bound that an earlier byte passes decides the fault, wherever the pieces break.
  const bool chunk_line = phase_ == Phase::ChunkSize || phase_ == Phase::ChunkEnd;
  const int64_t line_room = chunk_line ? kMaxChunkLineBytes - line_.size() : INT64_MAX;
  const int64_t header_room = max_header_bytes_ - header_bytes_;
  if (n <= line_room && n <= header_room) {
    header_bytes_ += n;
    return true;
  }
  if (line_room <= header_room) {
    fail(Fault::Malformed, "error:HttpReply:chunk_line_too_long");
  } else {
    header_bytes_ = max_header_bytes_ + 1;
    fail(Fault::HeadersTooLarge);
  }
  return false;
}

void HttpReplyReader::take_line(const QByteArray& line) {
  switch (phase_) {
    case Phase::StatusLine:
      return take_status_line(line);
    case Phase::Fields:
      if (line.isEmpty()) return end_header_block();
      return take_field(line);
    case Phase::ChunkSize:
      return take_chunk_size(line);
    case Phase::ChunkEnd:
      if (!line.isEmpty()) return fail(Fault::Malformed, "error:HttpReply:chunk_without_line_end");
      phase_ = Phase::ChunkSize;
      return;
    case Phase::Trailer:
      if (line.isEmpty()) state_ = State::Done;
      return;
    default:
      return;
  }
}

void HttpReplyReader::take_status_line(const QByteArray& line) {
  // "HTTP/1.x NNN" and an optional reason after a space.
  const bool form = line.size() >= 12 && line.startsWith("HTTP/1.") && is_digit(line[7]) && line[8] == ' ' &&
                    is_digit(line[9]) && is_digit(line[10]) && is_digit(line[11]) &&
                    (line.size() == 12 || line[12] == ' ');
  if (!form) return fail(Fault::Malformed, "error:HttpReply:no_status_line");
  block_status_ = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
  if (block_status_ < 100 || block_status_ > 599)
    return fail(Fault::Malformed, "error:HttpReply:status_out_of_range");
  phase_ = Phase::Fields;
}

void HttpReplyReader::take_field(const QByteArray& line) {
  const int colon = line.indexOf(':');
  // A line that begins with white space would continue the one before (an
  // obsolete form); a name with white space is none.
  if (colon <= 0 || line[0] == ' ' || line[0] == '\t' || line.left(colon).contains(' ') ||
      line.left(colon).contains('\t'))
    return fail(Fault::Malformed, "error:HttpReply:no_field");
  const QByteArray name = line.left(colon).toLower();
  const QByteArray value = line.mid(colon + 1).trimmed();
  if (name == "content-length") {
    const int64_t length = decimal_value(value);
    if (length < 0 || (content_length_ >= 0 && content_length_ != length))
      return fail(Fault::Malformed, "error:HttpReply:content_length");
    content_length_ = length;
  } else if (name == "transfer-encoding") {
    const QByteArray coding = value.toLower();
    if (coding == "chunked") {
      chunked_ = true;
    } else if (coding != "identity") {
      return fail(Fault::Malformed, "error:HttpReply:transfer_coding", value.toStdString());
    }
  } else if (name == "location") {
    location_ = value;
  }
}

void HttpReplyReader::end_header_block() {
  // Interim replies (100 Continue, 103 Early Hints) come before the reply itself.
  if (block_status_ < 200) {
    if (block_status_ == 101) return fail(Fault::Malformed, "error:HttpReply:switched_protocols");
    content_length_ = -1;
    chunked_ = false;
    location_.clear();
    phase_ = Phase::StatusLine;
    return;
  }
  status_ = block_status_;
  state_ = State::Body;
  if (status_ == 204 || status_ == 304) {
    state_ = State::Done;
  } else if (chunked_) {
    phase_ = Phase::ChunkSize;
  } else if (content_length_ > max_body_bytes_) {
    fail(Fault::BodyTooLarge);
  } else if (content_length_ == 0) {
    state_ = State::Done;
  } else if (content_length_ > 0) {
    remaining_ = content_length_;
    phase_ = Phase::Length;
  } else {
    phase_ = Phase::ToEnd;
  }
}

void HttpReplyReader::take_chunk_size(const QByteArray& line) {
  int64_t size = 0;
  int digits = 0;
  for (char c : line) {
    const int digit = hex_digit_value(c);
    if (digit < 0) break;
    size = size * 16 + digit;
    ++digits;
    // Checked at every digit, so that no size overflows.
    if (body_.size() + size > max_body_bytes_) return fail(Fault::BodyTooLarge);
  }
  const QByteArray rest = line.mid(digits).trimmed();
  if (digits == 0 || (!rest.isEmpty() && !rest.startsWith(';')))
    return fail(Fault::Malformed, "error:HttpReply:chunk_size");
  if (size == 0) {
    phase_ = Phase::Trailer;
    return;
  }
  remaining_ = size;
  phase_ = Phase::ChunkData;
}

bool HttpReplyReader::take_body(const char* data, int64_t n) {
  if (body_.size() + n > max_body_bytes_) {
    fail(Fault::BodyTooLarge);
    return false;
  }
  body_.append(data, static_cast<int>(n));
  return true;
}

void HttpReplyReader::fail(Fault fault, const char* detail_id, const std::string& argument) {
  state_ = State::Failed;
  fault_ = fault;
  detail_id_ = detail_id;
  detail_argument_ = argument;
  body_.clear();
}
