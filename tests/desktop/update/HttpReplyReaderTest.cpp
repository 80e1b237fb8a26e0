/*
 * Feeds raw HTTP replies, held as strings in a table, to an HttpReplyReader and compares the
 * state, fault, status, body and location it ends with. Each row is read twice by fresh readers,
 * once in one piece and once byte by byte, and both must match the same expectations. No network
 * is involved: the end of the connection is a call made after the last byte, for the rows that ask
 * for it. Small helpers build replies of an exact length, so that the rows on the size bounds sit
 * exactly at a bound or one byte past it.
 */
#include "desktop/update/HttpReplyReader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using State = HttpReplyReader::State;
using Fault = HttpReplyReader::Fault;

// Small bounds, so that the cases show them: 100 header bytes, 10 body bytes.
constexpr int64_t kHeaderBound = 100;
constexpr int64_t kBodyBound = 10;

// "HTTP/1.1 200 OK\r\n" and padding, making a header block of exactly size
// bytes with the fields given.
std::string head_of_size(int64_t size, const std::string& fields = "Content-Length: 2\r\n") {
  // With the default field this start is 41 bytes long: 17 for the status line, 19 for the length
  // field and 5 for the name of the padding field.
  const std::string start = "HTTP/1.1 200 OK\r\n" + fields + "X-P: ";
  // The 4 bytes taken off are the two line ends that close the block. For a size of 100 the
  // padding is 100 - 41 - 4 = 55 bytes. The subtraction is unsigned, so size must be at least the
  // start's length plus 4, which is 45 with the default field.
  return start + std::string(static_cast<size_t>(size) - start.size() - 4, 'p') + "\r\n\r\n";
}

// One row of the table: the bytes to feed, then what the reader must report once they are read.
// The rows fill it by position, so the order of the fields matters.
struct ReadCase {
  const char* name;
  std::string reply;
  bool connection_ends;  // the server closes after the bytes
  State state;
  Fault fault;
  // Stays 0 until a whole header block has been accepted. A bad length field therefore expects 0
  // although its status line was good, while a fault in the body or in a chunk expects 200.
  int status;
  // A failed reply gives no partial body: "hel" cut off before its announced 5 bytes expects an
  // empty string. A reply still being read does show what has arrived so far.
  std::string body;
  // Belongs to the final reply; the Location of an interim 103 reply before it must not appear
  // here.
  std::string location;
  // Stands last with a default, so that rows can leave it out. The rows about the length of a
  // single chunk line raise it to 4096, as the usual 100 bytes would be used up long before a line
  // reaches 1,024.
  int64_t header_bound = kHeaderBound;
};

// Under the usual bound of 100 header bytes this leaves 53 for chunk lines, the line ends after
// the chunks' data and the trailer.
const std::string kChunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";  // 47 bytes

// The chunk-size line of a chunk of one byte, padded with an extension to
// size bytes, its line end included.
std::string chunk_line_of_size(size_t size) { return "1;" + std::string(size - 4, 'e') + "\r\n"; }

// n chunks of the byte 'a', with the shortest chunk lines.
std::string one_byte_chunks(int n) {
  // Each of these chunks adds 5 bytes to the header count, its size line of 3 and the line end of
  // 2 after the data, and one byte to the body. Eight of them make 40 and 8. Together with the
  // longer first chunk the body has 9 bytes, below its own bound of 10, so the header bound alone
  // decides.
  std::string chunks;
  for (int i = 0; i < n; ++i) chunks += "1\r\na\r\n";
  return chunks;
}

class ReplyReading : public testing::TestWithParam<ReadCase> {};

// The expectations are not fatal, so a failing row reports every value that differs. The text
// passed as fed tells which of the two ways of reading failed, and the fault detail is printed
// with the state and the fault.
void check(const ReadCase& c, const HttpReplyReader& reader, const char* fed) {
  EXPECT_EQ(reader.state(), c.state) << fed << reader.fault_detail_id();
  EXPECT_EQ(reader.fault(), c.fault) << fed << reader.fault_detail_id();
  EXPECT_EQ(reader.status(), c.status) << fed;
  EXPECT_EQ(reader.body().toStdString(), c.body) << fed;
  EXPECT_EQ(reader.location().toStdString(), c.location) << fed;
}

// Whole, and byte by byte: where the pieces break must not matter.
TEST_P(ReplyReading, GivesTheSameWhereverThePiecesBreak) {
  const ReadCase& c = GetParam();
  // A reader keeps its state between calls, so each way of feeding needs a new one.
  HttpReplyReader whole(c.header_bound, kBodyBound);
  whole.feed(c.reply.data(), static_cast<int64_t>(c.reply.size()));
  // Comes after the last byte, since it settles replies that run to the connection's end: a body
  // without a length is then complete, and one short of its announced length is truncated.
  if (c.connection_ends) whole.end_of_stream();
  check(c, whole, "whole: ");

  HttpReplyReader bytes(c.header_bound, kBodyBound);
  // Breaks the reply at every possible place, inside line ends, numbers and field names too.
  // Feeding also goes on after the reader is done or has failed, so later bytes must change
  // neither the result nor the first fault. An empty reply gets no call at all here, while the
  // whole reading gets one of length 0.
  for (char b : c.reply) bytes.feed(&b, 1);
  if (c.connection_ends) bytes.end_of_stream();
  check(c, bytes, "byte by byte: ");
}

// Row names become test names, so they must be unique and made of letters and digits. In the bound
// rows small changes in length decide: the interim block is 25 bytes and the head after it 76,
// together 101 and so one too many. The huge chunk size has 22 hex digits, more than 64 bits hold,
// and must count as too large instead of wrapping round to a small number. In the row that passes
// two bounds, the header bound falls at the 54th byte of the chunk line, long before the line's
// own 1,024.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyReading,
    testing::Values(
        ReadCase{"BodyByLength", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", false, State::Done, Fault::None,
                 200, "hello", ""},
        ReadCase{"BytesAfterTheLengthIgnored", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhello", false, State::Done,
                 Fault::None, 200, "he", ""},
        ReadCase{"BodyToTheConnectionsEnd", "HTTP/1.0 200 OK\r\n\r\nhello", true, State::Done, Fault::None, 200,
                 "hello", ""},
        ReadCase{"BodyToTheEndStillOpen", "HTTP/1.0 200 OK\r\n\r\nhello", false, State::Body, Fault::None, 200,
                 "hello", ""},
        ReadCase{"Chunked",
                 "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;x=y\r\nhel\r\n2\r\nlo\r\n0\r\nT: 1\r\n\r\n",
                 false, State::Done, Fault::None, 200, "hello", ""},
        ReadCase{"ChunkedWinsOverLength",
                 "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nTransfer-Encoding: Chunked\r\n\r\nA\r\n0123456789\r\n0\r\n\r\n",
                 false, State::Done, Fault::None, 200, "0123456789", ""},
        ReadCase{"LineFeedsOnly", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", false, State::Done, Fault::None, 200,
                 "ok", ""},
        ReadCase{"NameInAnyCase", "HTTP/1.1 200 OK\r\ncOnTeNt-LeNgTh: 2\r\n\r\nok", false, State::Done, Fault::None,
                 200, "ok", ""},
        ReadCase{"InterimReplyFirst",
                 "HTTP/1.1 103 Early Hints\r\nLocation: /x\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", false,
                 State::Done, Fault::None, 200, "ok", ""},
        ReadCase{"NoContent", "HTTP/1.1 204 No Content\r\n\r\n", false, State::Done, Fault::None, 204, "", ""},
        ReadCase{"RedirectKeepsItsLocation",
                 "HTTP/1.1 302 Found\r\nLocation: https://other.invalid/v\r\nContent-Length: 2\r\n\r\n{}", false,
                 State::Done, Fault::None, 302, "{}", "https://other.invalid/v"},
        ReadCase{"StatusWithoutReason", "HTTP/1.1 500\r\nContent-Length: 0\r\n\r\n", false, State::Done, Fault::None,
                 500, "", ""},
        // The bounds: exactly at them passes, one byte more fails.
        ReadCase{"HeadersAtTheBound", head_of_size(kHeaderBound) + "ok", false, State::Done, Fault::None, 200, "ok",
                 ""},
        ReadCase{"HeadersOneByteOver", head_of_size(kHeaderBound + 1) + "ok", false, State::Failed,
                 Fault::HeadersTooLarge, 0, "", ""},
        ReadCase{"HeaderLineWithoutEnd", "HTTP/1.1 200 OK\r\nX: " + std::string(200, 'x'), false, State::Failed,
                 Fault::HeadersTooLarge, 0, "", ""},
        ReadCase{"InterimBlocksCount", "HTTP/1.1 100 Continue\r\n\r\n" + head_of_size(kHeaderBound - 24) + "ok",
                 false, State::Failed, Fault::HeadersTooLarge, 0, "", ""},
        ReadCase{"TrailerCounts",
                 "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\na\r\n0\r\nT: " + std::string(60, 't') +
                     "\r\n\r\n",
                 false, State::Failed, Fault::HeadersTooLarge, 200, "", ""},
        ReadCase{"BodyAtTheBound", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789", false, State::Done,
                 Fault::None, 200, "0123456789", ""},
        ReadCase{"LengthOverTheBound", "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n", false, State::Failed,
                 Fault::BodyTooLarge, 200, "", ""},
        ReadCase{"BodyToTheEndOverTheBound", "HTTP/1.0 200 OK\r\n\r\n0123456789x", false, State::Failed,
                 Fault::BodyTooLarge, 200, "", ""},
        ReadCase{"ChunksOverTheBound",
                 "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n6\r\n012345\r\n5\r\n6789x\r\n0\r\n\r\n", false,
                 State::Failed, Fault::BodyTooLarge, 200, "", ""},
        ReadCase{"HugeChunkSize", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFFFFFFF\r\n",
                 false, State::Failed, Fault::BodyTooLarge, 200, "", ""},
        // What is no HTTP/1 reply.
        ReadCase{"NoStatusLine", "hello\r\n\r\n", false, State::Failed, Fault::Malformed, 0, "", ""},
        ReadCase{"HttpTwoStatusLine", "HTTP/2 200\r\n\r\n", false, State::Failed, Fault::Malformed, 0, "", ""},
        ReadCase{"StatusOutOfRange", "HTTP/1.1 700 Odd\r\n\r\n", false, State::Failed, Fault::Malformed, 0, "", ""},
        ReadCase{"SwitchingProtocols", "HTTP/1.1 101 Switching\r\n\r\n", false, State::Failed, Fault::Malformed, 0,
                 "", ""},
        ReadCase{"FoldedLine", "HTTP/1.1 200 OK\r\nX: a\r\n b\r\n\r\n", false, State::Failed, Fault::Malformed, 0, "",
                 ""},
        ReadCase{"LineWithoutColon", "HTTP/1.1 200 OK\r\nnothing\r\n\r\n", false, State::Failed, Fault::Malformed, 0,
                 "", ""},
        ReadCase{"LengthNotANumber", "HTTP/1.1 200 OK\r\nContent-Length: 2x\r\n\r\nok", false, State::Failed,
                 Fault::Malformed, 0, "", ""},
        ReadCase{"TwoLengths", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nok", false,
                 State::Failed, Fault::Malformed, 0, "", ""},
        ReadCase{"CodingNotRead", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n", false, State::Failed,
                 Fault::Malformed, 0, "", ""},
        ReadCase{"ChunkSizeNotHex", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false,
                 State::Failed, Fault::Malformed, 200, "", ""},
        ReadCase{"ChunkWithoutLineEnd", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nokXX\r\n", false,
                 State::Failed, Fault::Malformed, 200, "", ""},
        ReadCase{"ChunkLineWithoutEnd",
                 "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1;" + std::string(2000, 'e'), false,
                 State::Failed, Fault::Malformed, 200, "", "", 4096},
        // A chunk line of 1,024 bytes passes, one of 1,025 fails, under a header bound that holds both.
        ReadCase{"ChunkLineAtItsBound", kChunkedHead + chunk_line_of_size(1024) + "a\r\n0\r\n\r\n", false,
                 State::Done, Fault::None, 200, "a", "", 4096},
        ReadCase{"ChunkLineOneByteOver", kChunkedHead + chunk_line_of_size(1025) + "a\r\n0\r\n\r\n", false,
                 State::Failed, Fault::Malformed, 200, "", "", 4096},
        // The chunk lines count to the header bytes: the head (47), nine
        // chunks of one byte (1;ab, 1 ... and their line ends, 48) and the
        // last chunk with the trailer's end (5) make exactly the bound.
        ReadCase{"ChunkLinesAtTheHeaderBound",
                 kChunkedHead + "1;ab\r\na\r\n" + one_byte_chunks(8) + "0\r\n\r\n",
                 false, State::Done, Fault::None, 200, "aaaaaaaaa", ""},
        ReadCase{"ChunkLinesOneByteOverTheHeaderBound",
                 kChunkedHead + "1;abc\r\na\r\n" + one_byte_chunks(8) + "0\r\n\r\n",
                 false, State::Failed, Fault::HeadersTooLarge, 200, "", ""},
        // Where a chunk line without end passes both bounds, the one its
        // earlier byte passes decides.
        ReadCase{"ChunkLinePastTheHeaderBoundFirst", kChunkedHead + "1;" + std::string(2000, 'e'), false,
                 State::Failed, Fault::HeadersTooLarge, 200, "", ""},
        // The connection ends before the reply does.
        ReadCase{"EndWithinTheHead", "HTTP/1.1 200 OK\r\nContent-", true, State::Failed, Fault::Truncated, 0, "", ""},
        ReadCase{"EndWithinTheLength", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhel", true, State::Failed,
                 Fault::Truncated, 200, "", ""},
        ReadCase{"EndWithinTheChunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n", true,
                 State::Failed, Fault::Truncated, 200, "", ""},
        ReadCase{"EndBeforeAnything", "", true, State::Failed, Fault::Truncated, 0, "", ""}),
    [](const testing::TestParamInfo<ReadCase>& i) { return std::string(i.param.name); });

}  // namespace
