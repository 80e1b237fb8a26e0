/*
 * Tests the crash reporter, which passes messages, data, exceptions and traces to one uploader
 * installed for the whole process. Each thread has its own stack of context lines, and a report
 * carries the lines its thread holds at that moment. Most tests create a CrashLogRecorder, which
 * installs itself, send something and read back what arrived. The later tests use uploaders that
 * are slow, report again or throw, to check locking and removal, and the last ones check how
 * payloads are shortened and made valid UTF-8.
 */
#include "base/core/CrashLog.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/CrashLogRecorder.h"

using Kind = CrashLogRecorder::Kind;

namespace {

// Counts lines on this thread's stack through the only public view of it.
std::string ctx() { return crash_log_context_text(); }

TEST(CrashLogWithoutUploader, EverythingIsANoOp) {
  set_crash_log_uploader(nullptr);
  crash_log_message("tag", "msg");
  soft_assert(false, "Path::get_parent", "1");
  // -1 stands for "nothing was stored"; with an uploader the result is the stack's depth before
  // the push, from 0 up.
  EXPECT_EQ(crash_log_push_context("line"), -1);
  EXPECT_EQ(ctx(), "");
  {
    CrashLogContext guard("line");
    EXPECT_EQ(guard.get_depth(), -1);
    guard.add("more");
    EXPECT_EQ(guard.get_depth(), -1);
    EXPECT_EQ(ctx(), "");
  }
  EXPECT_EQ(crash_log_begin_trace("touchUp", "begin"), -1);
  // Nothing stored earlier may show up once an uploader exists.
  CrashLogRecorder rec;
  crash_log_message("t", "m");
  ASSERT_EQ(rec.count(), 1u);
  EXPECT_EQ(rec.reports()[0].context, "");
}

// send is a plain function pointer, so the lambdas in the table cannot capture anything.
struct ReportCase {
  const char* name;
  void (*send)();
  Kind kind;
  const char* tag;
  const char* payload;
};

// soft_assert and soft_warn put "assert " and "warn " before the tag. In "a\xC3(b" only the byte
// C3 is replaced: the bracket after it is no continuation byte and stays.
const ReportCase kReportCases[] = {
    {"soft_assert", [] { soft_assert(false, "Path::get_parent", "154766509367"); }, Kind::message,
     "assert Path::get_parent", "154766509367"},
    {"soft_warn", [] { soft_warn(false, "LocalFile::overwrite", "zero bytes written"); }, Kind::message,
     "warn LocalFile::overwrite", "zero bytes written"},
    {"message", [] { crash_log_message("my_substr", "out of range (5 len:3)"); }, Kind::message, "my_substr",
     "out of range (5 len:3)"},
    {"data", [] { crash_log_data("JsonParser read_raw wrong type", "{\"a\":1}"); }, Kind::data,
     "JsonParser read_raw wrong type", "{\"a\":1}"},
    {"json_unless", [] { crash_log_json_unless(false, "odd", nlohmann::json{{"k", {1, 2}}, {"s", "\xC3\xA4"}}); },
     Kind::data, "odd", "{\"k\":[1,2],\"s\":\"\xC3\xA4\"}"},
    {"exception", [] { crash_log_exception("RemoteStorage::change_state", UILayerException{"boom", {"a", "b"}}); },
     Kind::exception, "RemoteStorage::change_state", "boom"},
    {"invalid_utf8_tag_and_message", [] { crash_log_message("t\xFF", "a\xC3(b"); }, Kind::message,
     "t\xEF\xBF\xBD", "a\xEF\xBF\xBD(b"},
    {"json_unless_invalid_utf8", [] { crash_log_json_unless(false, "odd", nlohmann::json("x\xFFy")); }, Kind::data,
     "odd", "\"x\xEF\xBF\xBDy\""},
};

class CrashLogReport : public ::testing::TestWithParam<ReportCase> {};

TEST_P(CrashLogReport, ReachesUploaderWithTagAndPayload) {
  CrashLogRecorder rec;
  GetParam().send();
  const auto reports = rec.reports();
  // Must stop the test on a wrong count, as the lines below read the first element.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].kind, GetParam().kind);
  EXPECT_EQ(reports[0].tag, GetParam().tag);
  EXPECT_EQ(reports[0].payload, GetParam().payload);
  EXPECT_EQ(reports[0].context, "");
  if (GetParam().kind == Kind::exception) {
    EXPECT_EQ(reports[0].stack_trace, (std::vector<std::string>{"a", "b"}));
  }
}

// The names become part of the test names, so they may hold only letters, digits and underscores
// and must be unique.
INSTANTIATE_TEST_SUITE_P(All, CrashLogReport, ::testing::ValuesIn(kReportCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CrashLogReport, TrueConditionsSendNothing) {
  CrashLogRecorder rec;
  soft_assert(true, "p", "1");
  soft_warn(true, "p", "m");
  EXPECT_TRUE(crash_log_json_unless(true, "t", nlohmann::json(1)));
  // The call returns its condition, so a caller can branch on it. This is also the one report
  // counted below.
  EXPECT_FALSE(crash_log_json_unless(false, "t", nlohmann::json(1)));
  EXPECT_EQ(rec.count(), 1u);
}

TEST(CrashLogReport, TracesAreForwarded) {
  CrashLogRecorder rec;
  const int id = crash_log_begin_trace("touchUp", "begin");
  // A running trace has a positive id, which cannot be mistaken for the -1 given without an
  // uploader.
  EXPECT_GT(id, 0);
  crash_log_trace_step(id, "touchUp", "move");
  crash_log_end_trace(id);
  const auto r = rec.reports();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].kind, Kind::trace_begin);
  EXPECT_EQ(r[1].kind, Kind::trace_step);
  EXPECT_EQ(r[1].trace_id, id);
  EXPECT_EQ(r[1].payload, "move");
  EXPECT_EQ(r[2].kind, Kind::trace_end);
  EXPECT_EQ(r[2].trace_id, id);
}

TEST(CrashLogContextTest, GuardDropsAllItsLines) {
  CrashLogRecorder rec;
  // Returns the depth before the push, 0 here. Popping to that depth later removes this line and
  // whatever lies above it.
  const int base = crash_log_push_context("base");
  {
    CrashLogContext g("A");
    EXPECT_EQ(g.get_depth(), base + 1);
    g.add("B");
    // Adding a line leaves the guard's depth as it was, so its end cuts the stack below "A" and
    // takes "B" along.
    EXPECT_EQ(g.get_depth(), base + 1);
    // Pushed without a guard and never popped. The guard still removes it, because it cuts the
    // stack to a depth and does not count its own lines.
    crash_log_push_context("leaked by inner code");
    crash_log_message("t", "m");
  }
  crash_log_message("t", "m");
  crash_log_pop_context(base);
  crash_log_message("t", "m");
  const auto r = rec.reports();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].context, "base\nA\nB\nleaked by inner code");
  EXPECT_EQ(r[1].context, "base");
  EXPECT_EQ(r[2].context, "");
}

TEST(CrashLogContextTest, NestedGuardsUnwindInScopeOrder) {
  CrashLogRecorder rec;
  {
    CrashLogContext outer("A");
    {
      CrashLogContext inner("B");
      crash_log_message("t", "inner");
    }
    crash_log_message("t", "outer");
  }
  crash_log_message("t", "after");
  const auto r = rec.reports();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].context, "A\nB");
  EXPECT_EQ(r[1].context, "A");
  EXPECT_EQ(r[2].context, "");
}

TEST(CrashLogContextTest, AComposedLineIsMadeOnlyForAReportAndInItsPlace) {
  int made = 0;
  std::string value = "first";
  // Captures by reference, so the text shows what value holds at the call, and made counts the
  // calls.
  const auto compose = [&] {
    ++made;
    return "composed " + value;
  };
  {
    set_crash_log_uploader(nullptr);
    // Without an uploader the guard stores nothing and the function is not called.
    CrashLogContext unheard(compose);
    EXPECT_EQ(unheard.get_depth(), -1);
  }
  CrashLogRecorder rec;
  {
    CrashLogContext outer("A");
    CrashLogContext g(compose);
    crash_log_push_context("B");
    // Neither the guard nor the push above it needs the text yet; a line costs its composing only
    // when a report is sent.
    EXPECT_EQ(made, 0);
    // Made when the report is, from the values of that moment.
    value = "second";
    crash_log_message("t", "m");
    EXPECT_EQ(made, 1);
  }
  crash_log_message("t", "after");
  // The guard has removed the function by now, so a later report does not call it, which matters
  // as it refers to locals.
  EXPECT_EQ(made, 1);
  const auto r = rec.reports();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].context, "A\ncomposed second\nB");
  EXPECT_EQ(r[1].context, "");
}

TEST(CrashLogContextTest, AddOnEmptyGuardTakesOver) {
  // A guard made before the uploader existed still drops what it adds later.
  set_crash_log_uploader(nullptr);
  CrashLogRecorder* rec = nullptr;
  {
    CrashLogContext g("lost");
    EXPECT_EQ(g.get_depth(), -1);
    // Made on the heap so that it can be installed inside the guard's scope and still be there
    // when the guard ends.
    rec = new CrashLogRecorder;
    // The guard has depth -1, so this line is pushed as its first and the guard takes the depth 0.
    // Its end then pops to 0; "lost" is not brought back.
    g.add("kept");
    EXPECT_EQ(g.get_depth(), 0);
    EXPECT_EQ(ctx(), "kept");
  }
  EXPECT_EQ(ctx(), "");
  delete rec;
}

TEST(CrashLogContextTest, PopBeyondSizeOrNegativeDoesNothing) {
  CrashLogRecorder rec;
  crash_log_push_context("a");
  // The stack holds one line, so a depth of 1 or more removes nothing. Only 0 reaches the line.
  crash_log_pop_context(1);
  crash_log_pop_context(5);
  crash_log_pop_context(-1);
  EXPECT_EQ(ctx(), "a");
  crash_log_pop_context(0);
  EXPECT_EQ(ctx(), "");
}

TEST(CrashLogContextTest, LinesStayOnTheirThread) {
  CrashLogRecorder rec;
  CrashLogContext g("main thread");
  std::thread([] {
    // The new thread starts with an empty stack, so its report lacks the line the main thread
    // holds.
    CrashLogContext t("worker");
    crash_log_message("t", "worker");
  }).join();
  crash_log_message("t", "main");
  const auto r = rec.reports();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].context, "worker");
  EXPECT_EQ(r[1].context, "main thread");
}

// Holds its first upload until a second thread is about to report, and
// records whether two uploads ever ran at once.
class SlowUploader : public CrashLogRecorder {
 public:
  std::atomic<bool> first_inside{false};
  std::atomic<bool> second_started{false};
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  void upload_message(const std::string& tag, const std::string& context, const std::string& message) override {
    // fetch_add returns the count before this call, so anything above 0 means another upload is
    // still inside.
    if (inside.fetch_add(1) > 0) overlapped = true;
    if (message == "first") {
      first_inside = true;
      while (!second_started) std::this_thread::yield();
      // Give the second thread the chance to run into the upload.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Recorded before the count goes down, so the recorder too is used while this upload still
    // counts as running.
    CrashLogRecorder::upload_message(tag, context, message);
    inside.fetch_sub(1);
  }
};

TEST(CrashLogConcurrency, UploadsFromTwoThreadsAreSerialised) {
  SlowUploader up;
  std::thread first([] { crash_log_message("t", "first"); });
  std::thread second([&] {
    // Only once the first upload holds the reporter, so the order is known.
    while (!up.first_inside) std::this_thread::yield();
    // Set before the report, not after: the first upload waits for this flag, and the report below
    // waits for the first upload, so the other order would hang.
    up.second_started = true;
    crash_log_message("t", "second");
  });
  first.join();
  second.join();
  EXPECT_FALSE(up.overlapped);
  const auto r = up.reports();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].payload, "first");
  EXPECT_EQ(r[1].payload, "second");
}

// Sends a report from inside an upload, on the same thread. This would hang if the reporter's lock
// could not be taken twice by its holder. Only "outer" triggers it, so the nesting ends after one
// level.
class ReentrantUploader : public CrashLogRecorder {
 public:
  void upload_message(const std::string& tag, const std::string& context, const std::string& message) override {
    CrashLogRecorder::upload_message(tag, context, message);
    if (message == "outer") crash_log_message("t", "nested");
  }
};

TEST(CrashLogConcurrency, SameThreadMayReportDuringUpload) {
  ReentrantUploader up;
  crash_log_message("t", "outer");
  const auto r = up.reports();
  ASSERT_EQ(r.size(), 2u);
  // The outer message is recorded before the nested one is sent, which fixes the order.
  EXPECT_EQ(r[1].payload, "nested");
}

// Counts the call and then throws without recording, so calls is the only trace of a report that
// arrived.
class ThrowingUploader : public CrashLogRecorder {
 public:
  std::atomic<int> calls{0};
  void upload_message(const std::string&, const std::string&, const std::string&) override {
    ++calls;
    throw std::runtime_error("collector gone");
  }
};

TEST(CrashLogFailures, ThrowingUploaderNeitherReachesCallerNorKeepsTheLock) {
  {
    ThrowingUploader up;
    crash_log_message("t", "m");
    soft_assert(false, "p", "1");
    // Both reports reached the uploader; its exceptions stopped at the reporter.
    EXPECT_EQ(up.calls.load(), 2);
  }
  CrashLogRecorder rec;
  // Another thread would wait forever if the mutex were still held.
  std::thread([] { crash_log_message("t", "after"); }).join();
  // Counts the worker's report alone, since this recorder was installed after the two failed ones.
  EXPECT_EQ(rec.count(), 1u);
}

// What a slow uploader saw, kept outside it so that it can be read after the
// uploader is gone.
struct FlightLog {
  std::atomic<bool> inside{false};    // an upload is running
  std::atomic<int> uploads{0};        // uploads begun
  // Starts as true, so the test fails if the removal never writes it.
  std::atomic<bool> inside_at_removal{true};
};

// Takes a millisecond over every report, so that a removal meets one in flight.
class LingeringUploader final : public CrashLogUploader {
 public:
  LingeringUploader(FlightLog& log, bool removes_itself) : log_(log), removes_itself_(removes_itself) {}
  // When the uploader removes itself, the removal must return only once no upload is running, as
  // the object's members go right after. Doing it in a final class matters: in a base destructor
  // the derived part, with the running upload's code, would already be gone.
  ~LingeringUploader() override {
    if (!removes_itself_) return;
    remove_crash_log_uploader(this);
    log_.inside_at_removal = log_.inside.load();
  }
  void upload_message(const std::string&, const std::string&, const std::string&) override {
    log_.inside = true;
    ++log_.uploads;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    log_.inside = false;
  }
  // Only messages are sent in these tests, so the other calls need no behaviour.
  void upload_data(const std::string&, const std::string&, const std::string&) override {}
  void upload_exception(const std::string&, const std::string&, const std::string&,
                        const std::vector<std::string>&) override {}
  int begin_trace(const std::string&, const std::string&) override { return -1; }
  void trace_step(int, const std::string&, const std::string&) override {}
  void end_trace(int) override {}

 private:
  // Refers to the test's log, which must outlive the uploader so that it can be read after the
  // delete.
  FlightLog& log_;
  const bool removes_itself_;
};

struct RemovalCase {
  const char* name;
  bool removes_itself;  // else the owner uninstalls it before deleting it
};

class CrashLogRemoval : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(CrashLogRemoval, WaitsForTheReportInFlight) {
  // Whether the removal meets an upload depends on timing, so it is tried ten times, each with a
  // fresh log.
  for (int round = 0; round < 10; ++round) {
    FlightLog log;
    auto* uploader = new LingeringUploader(log, GetParam().removes_itself);
    set_crash_log_uploader(uploader);
    std::atomic<bool> stop{false};
    // Keeps reporting after the uploader is gone, which is what would show a late call into it.
    std::thread reporter([&] {
      while (!stop) crash_log_message("t", "in a loop");
    });
    while (!log.inside) std::this_thread::yield();
    if (!GetParam().removes_itself) {
      // Must block until the running upload has ended; the next line reads the flag at once to see
      // whether it did.
      set_crash_log_uploader(nullptr);
      log.inside_at_removal = log.inside.load();
    }
    delete uploader;
    EXPECT_FALSE(log.inside_at_removal) << "round " << round;
    EXPECT_EQ(get_crash_log_uploader(), nullptr);
    const int uploads = log.uploads;
    // Twice the time an upload takes, enough for the looping thread to start another if the
    // uploader were still reachable.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(log.uploads.load(), uploads) << "an upload began after the removal";
    // The thread uses stop and reports in a loop, so it is told to end and joined before the
    // round's locals go away.
    stop = true;
    reporter.join();
  }
}

INSTANTIATE_TEST_SUITE_P(All, CrashLogRemoval,
                         ::testing::Values(RemovalCase{"uninstalled_then_deleted", false},
                                           RemovalCase{"deleted_only", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CrashLogRemoval, LeavesAnotherInstalledUploaderAlone) {
  CrashLogRecorder installed;
  {
    CrashLogRecorder other;  // installs itself over the first
    // Puts the first one back while the second still exists. The end of the second must then leave
    // the pointer alone, as it is no longer the one installed.
    set_crash_log_uploader(&installed);
  }
  EXPECT_EQ(get_crash_log_uploader(), &installed);
}

TEST(CrashLogPayload, LongMessageIsReplacedBySizeAndExcerpt) {
  CrashLogRecorder rec;
  const std::string doc(100000, 'x');
  crash_log_message("VNMFile::setFromJsonString (parse_error)", doc);
  const auto r = rec.reports();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_LE(r[0].payload.size(), kCrashLogMaxPayloadBytes);
  EXPECT_NE(r[0].payload.find("size: 100000"), std::string::npos) << r[0].payload;
}

TEST(CrashLogPayload, LongDataStaysJson) {
  CrashLogRecorder rec;
  nlohmann::json big = nlohmann::json::array();
  // The dump has 8891 bytes: 6890 digits, 1999 commas and two brackets.
  for (int i = 0; i < 2000; ++i) big.push_back(i);
  crash_log_json_unless(false, "big", big);
  const auto r = rec.reports();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_LE(r[0].payload.size(), kCrashLogMaxPayloadBytes);
  // A text cut in the middle would not parse. The long data is replaced by an object with its full
  // size and the start of the text.
  const auto parsed = nlohmann::json::parse(r[0].payload);
  EXPECT_EQ(parsed.at("size").get<std::size_t>(), big.dump().size());
  EXPECT_EQ(parsed.at("excerpt").get<std::string>().substr(0, 6), "[0,1,2");
}

TEST(CrashLogPayload, ShortPayloadIsKeptWhole) {
  CrashLogRecorder rec;
  // Exactly the limit, which still counts as short.
  const std::string text(kCrashLogMaxPayloadBytes, 'y');
  crash_log_message("t", text);
  EXPECT_EQ(rec.reports().at(0).payload, text);
}

struct ExcerptCase {
  std::size_t size;
  std::size_t place;
  std::size_t expect_begin;  // offset of the first excerpt byte in the document
  std::size_t expect_len;
};

class CrashLogExcerpt : public ::testing::TestWithParam<ExcerptCase> {};

TEST_P(CrashLogExcerpt, ShowsSizePlaceAndBytesAroundIt) {
  const auto c = GetParam();
  std::string doc;
  // The repeating alphabet makes a shifted excerpt differ from the expected one; equal letters
  // would hide the shift.
  for (std::size_t i = 0; i < c.size; ++i) doc += static_cast<char>('a' + i % 26);
  const std::string out = crash_log_excerpt(doc, c.place);
  // A place past the end is shown as the document's size: 5000 in 1000 bytes reads "at: 1000".
  const std::string head =
      "size: " + std::to_string(c.size) + " at: " + std::to_string(std::min(c.place, c.size)) + " excerpt: ";
  ASSERT_EQ(out.substr(0, head.size()), head);
  EXPECT_EQ(out.substr(head.size()), doc.substr(c.expect_begin, c.expect_len));
}

// The excerpt takes 200 bytes, 100 of them before the place: 500 gives 400 to 600. Near an end it
// moves instead of shrinking, so 950 gives 800 to 1000 and 50 gives 0 to 200.
INSTANTIATE_TEST_SUITE_P(All, CrashLogExcerpt,
                         ::testing::Values(ExcerptCase{0, 0, 0, 0}, ExcerptCase{50, 10, 0, 50},
                                           ExcerptCase{1000, 0, 0, 200}, ExcerptCase{1000, 500, 400, 200},
                                           ExcerptCase{1000, 1000, 800, 200}, ExcerptCase{1000, 5000, 800, 200},
                                           ExcerptCase{1000, 950, 800, 200}, ExcerptCase{1000, 50, 0, 200}));

TEST(CrashLogExcerptUtf8, CutsOnlyBetweenCharacters) {
  std::string doc;
  for (int i = 0; i < 400; ++i) doc += "\xC3\xA4";  // 800 bytes of two-byte characters
  // Characters start at even offsets, so 401 lies inside one, and so would a start 100 bytes
  // earlier, at 301.
  const std::string out = crash_log_excerpt(doc, 401);
  EXPECT_EQ(out.find("\xEF\xBF\xBD"), std::string::npos);
  // 9 is the length of "excerpt: ".
  const std::string body = out.substr(out.find("excerpt: ") + 9);
  EXPECT_LE(body.size(), kCrashLogExcerptBytes);
  // Each end may lose one byte to reach a character boundary, hence the 2.
  EXPECT_GE(body.size(), kCrashLogExcerptBytes - 2);
  EXPECT_EQ(body.size() % 2, 0u);
}

struct Utf8Case {
  const char* name;
  std::string in;
  std::string out;
};

class CrashLogUtf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(CrashLogUtf8, BadBytesBecomeReplacementCharacter) {
  EXPECT_EQ(crash_log_valid_utf8(GetParam().in), GetParam().out);
}

const std::string R = "\xEF\xBF\xBD";
// Each bad byte gives one replacement character, not each bad sequence: E2 82 at the end gives
// two. ED A0 80 would be the surrogate D800 and F4 90 80 80 the value 110000, just past the last
// code point 10FFFF. The zero byte is valid and stays, which is why that case is built with a
// length.
INSTANTIATE_TEST_SUITE_P(
    All, CrashLogUtf8,
    ::testing::Values(Utf8Case{"ascii", "abc", "abc"}, Utf8Case{"empty", "", ""},
                      Utf8Case{"two_byte", "\xC3\xA4", "\xC3\xA4"},
                      Utf8Case{"four_byte", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
                      Utf8Case{"nul_kept", std::string("a\0b", 3), std::string("a\0b", 3)},
                      Utf8Case{"lone_continuation", "a\x80z", "a" + R + "z"},
                      Utf8Case{"truncated_at_end", "a\xE2\x82", "a" + R + R},
                      Utf8Case{"overlong_slash", "\xC0\xAF", R + R},
                      Utf8Case{"overlong_three", "\xE0\x80\xAF", R + R + R},
                      Utf8Case{"surrogate", "\xED\xA0\x80", R + R + R},
                      Utf8Case{"beyond_max", "\xF4\x90\x80\x80", R + R + R + R},
                      Utf8Case{"ff", "\xFF", R}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
