// The client against tests/cloud/fakes/webdav_faults.py: stalls, cut-off
// bodies, server failures, pages that are no listing, hostile listings and
// replies without bound. Each ends in a clear error, in time, with the local
// file as it was and the client still usable.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "cloud/storage/VNError_Cloud_TransferStopped.h"
#include "cloud/storage/VNError_NetworkError.h"
#include "cloud/support/WebDAVFaultServer.h"
#include "cloud/support/WebDAVTestCase.h"
#include "cloud/webdav/VNError_HTTP_Error.h"
#include "cloud/webdav/WebDAVClient.h"
#include "support/FsScratch.h"

namespace WebDAVFaultsTest {

// Sends each client operation to a fake server whose first path segment picks the misbehaviour,
// then checks the kind of error, the time taken and what the client can still do. FaultServerCase
// points the client at that server, and four groups of tests build on it: faults by table, stops
// from another thread, listings with bad entries, and listings that get no reply. The server
// counts requests by fault name, and tests read that count with an ordinary download through the
// same client. Short time limits have to be set before the call, or a silent server would hold the
// test up.
enum class Op { list, exists, download, upload, create, remove, move };

struct FaultCase {
  const char* name;
  const char* path;  // the fault and the folder
  Op op;
  int status;           // the HTTP status, or -1 for a network error
  const char* message;  // the message, or a part of it for network errors
};

// A test against the fault server, with the options of a client of it.
class FaultServerCase : public WebDAVTestCase {
 protected:
  // root decides how a test writes its paths: with "" they start with a slash, as "/silent/x", and
  // with "/" they do not, as "dotdot/data".
  std::map<std::string, std::string> fault_options(const char* root) {
    auto options = client_options(false);
    options["webdav_hostname"] = faults.origin();
    options["webdav_root"] = root;
    return options;
  }
  WebDAVFaultServer faults;
};

// Adds only the parameter interface, because the fixture already derives from the test base class.
class WebDAVFaults : public FaultServerCase, public ::testing::WithParamInterface<FaultCase> {};

// Keeps the download target apart from the upload source, so the target's old text can be checked
// after any operation. A move goes to the same path with "-moved" added, which leaves the first
// segment, and with it the fault, unchanged.
VNErrorPtr run(WebDAVClient& client, Op op, const std::string& path, const std::string& local,
               const std::string& upload) {
  switch (op) {
    case Op::list:
      return client.list_folder(path).get_error();
    case Op::exists:
      return client.exists(path).get_error();
    case Op::download:
      return client.download_file(path, local).get_error();
    case Op::upload:
      return client.upload_file(path, upload, true).get_error();
    case Op::create:
      return client.create_folder(path).get_error();
    case Op::remove:
      return client.remove(path).get_error();
    case Op::move:
      return client.move(path, path + "-moved").get_error();
  }
  return nullptr;
}

TEST_P(WebDAVFaults, EndInAClearErrorInTime) {
  const FaultCase& c = GetParam();
  ASSERT_GT(faults.port(), 0);
  WebDAVClient client(fault_options(""));
  // Both limits are far below the 10 seconds allowed, so a server that never answers is given up
  // in time.
  client.set_connect_timeout(2);
  client.set_low_speed_time(1);
  const std::string local = local_file("local.jpg", "what was here");
  const std::string upload = local_file("upload.bin", std::string(300000, 'u'));

  const auto start = std::chrono::steady_clock::now();
  const VNErrorPtr error = seen(run(client, c.op, c.path, local, upload));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 10.0);
  ASSERT_NE(error, nullptr);
  // A status error must match its message in full. For network errors a part is enough, which
  // leaves the rest of the wording open.
  if (c.status >= 0) {
    const auto* http = dynamic_cast<const VNError_HTTP_Error*>(error.get());
    ASSERT_NE(http, nullptr) << error->get_message();
    EXPECT_EQ(http->get_code(), c.status);
    EXPECT_EQ(error->get_message(), c.message);
  } else {
    EXPECT_NE(dynamic_cast<const VNError_NetworkError*>(error.get()), nullptr) << error->get_message();
    EXPECT_NE(error->get_message().find(c.message), std::string::npos) << error->get_message();
  }
  // Matters most for the downloads that break off in the body: the bytes that did arrive must not
  // end up in the target file.
  EXPECT_EQ(fs_read_text(Path(local)), "what was here");

  // Nothing is tried twice, and the same client still works.
  const std::string fault = std::string(c.path).substr(1, std::string(c.path).find('/', 1) - 1);
  // For "/silent/x" the second slash is at index 7, so six characters from index 1 give "silent"
  // and the counter is read from "/count/silent". It gets a file of its own, as local.jpg must
  // stay as it was.
  const std::string count = sandbox.home().to_string() + "/count";
  ASSERT_TRUE(client.download_file("/count/" + fault, count).ok());
  EXPECT_EQ(fs_read_text(Path(count)), "1");
  // This folder's listing holds nothing but the folder itself, so the right result is success with
  // no names. It shows that the client can still send a listing and read the reply after the
  // fault.
  VNResult<std::vector<std::string>> after = client.list_folder("/selfonly/x");
  ASSERT_TRUE(after.ok()) << seen(after.get_error())->get_message();
  EXPECT_TRUE(after.value().empty());
}

// The two size limits are 2147483647, the largest signed 32-bit number, for a download and
// 67108864, which is 64 * 1024 * 1024, for a listing. The existence check shares the listing's
// limit. An HTML page and a reply that is no XML must end in the same message, so neither passes
// for an empty folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, WebDAVFaults,
    ::testing::Values(
        FaultCase{"never_answers", "/silent/x", Op::list, -1, "Operation too slow"},
        FaultCase{"never_answers_upload", "/silent/x", Op::upload, -1, "Operation too slow"},
        FaultCase{"headers_then_nothing", "/headersonly/a.jpg", Op::download, -1, "Operation too slow"},
        FaultCase{"dropped_in_the_body", "/dropbody/a.jpg", Op::download, -1, "Network error: "},
        FaultCase{"shorter_than_announced", "/short/a.jpg", Op::download, -1, "Network error: "},
        FaultCase{"dropped_upload", "/dropupload/a.bin", Op::upload, -1, "Network error: "},
        FaultCase{"internal_error", "/500/a.jpg", Op::download, 500, "HTTP error 500 : Internal Server Error"},
        FaultCase{"unavailable", "/503/x", Op::create, 503, "HTTP error 503 : Service Unavailable"},
        FaultCase{"too_many_requests", "/429/a.jpg", Op::upload, 429, "HTTP error: 429"},
        FaultCase{"too_many_requests_move", "/429/a.jpg", Op::move, 429, "HTTP error: 429"},
        FaultCase{"html_page_as_listing", "/html/x", Op::list, -1,
                  "Network error: invalid server response (list_folder)"},
        FaultCase{"not_xml", "/notxml/x", Op::list, -1, "Network error: invalid server response (list_folder)"},
        FaultCase{"download_too_large", "/hugelength/a.jpg", Op::download, -1, "reply larger than 2147483647 bytes"},
        FaultCase{"listing_too_large", "/hugelisting/x", Op::list, -1, "reply larger than 67108864 bytes"},
        FaultCase{"existence_reply_too_large", "/hugelisting/x", Op::exists, -1,
                  "reply larger than 67108864 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

// A stop ends a request at once, also one whose server never answers; the
// next request after the stop is lifted goes through.
class Stops : public FaultServerCase {};

TEST_F(Stops, AStopEndsAStalledRequestAtOnce) {
  ASSERT_GT(faults.port(), 0);
  WebDAVClient client(fault_options(""));
  // Long enough that the low speed limit cannot end the request within the 5 seconds allowed
  // below; only the stop can.
  client.set_low_speed_time(60);
  // Atomic because the second thread sets it while the running request keeps reading it through
  // the check.
  std::atomic<bool> stop{true};
  client.set_stop_check([&] { return stop.load(); });
  const std::string upload = local_file("upload.bin", std::string(300000, 'u'));
  // Covers a request that waits for a reply and one that has a body to send.
  for (Op op : {Op::list, Op::upload}) {
    // First the stop is set before the request starts: this too must give the stop error, not a
    // network error.
    stop = true;
    EXPECT_NE(dynamic_cast<const VNError_Cloud_TransferStopped*>(seen(run(client, op, "/silent/x", "", upload)).get()),
              nullptr);
    // Then the request starts unhindered and the stop comes 300 ms later, while the server stays
    // silent.
    stop = false;
    const auto start = std::chrono::steady_clock::now();
    std::thread stopper([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      stop = true;
    });
    const VNErrorPtr error = seen(run(client, op, "/silent/x", "", upload));
    // Joined before the assertions: a failed ASSERT leaves the function, and destroying a thread
    // that was not joined ends the whole program.
    stopper.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 5.0);
    ASSERT_NE(error, nullptr);
    EXPECT_NE(dynamic_cast<const VNError_Cloud_TransferStopped*>(error.get()), nullptr) << error->get_message();
  }
  stop = false;
  VNResult<std::vector<std::string>> after = client.list_folder("/selfonly/x");
  ASSERT_TRUE(after.ok()) << seen(after.get_error())->get_message();
}

// names is the exact result expected, order included, as the test compares it unsorted.
struct HostileCase {
  const char* name;
  const char* folder;
  std::vector<std::string> names;
};

class HostileListings : public FaultServerCase, public ::testing::WithParamInterface<HostileCase> {};

// A bad entry must not fail the listing: the call has to succeed and leave that entry out.
TEST_P(HostileListings, GiveOnlyNamesBelowTheFolder) {
  ASSERT_GT(faults.port(), 0);
  WebDAVClient client(fault_options("/"));
  VNResult<std::vector<std::string>> names = client.list_folder(GetParam().folder);
  ASSERT_TRUE(names.ok()) << seen(names.get_error())->get_message();
  EXPECT_EQ(names.value(), GetParam().names);
}

// Each reply but the last must yield ok.jpg, which shows that the bad entries are dropped one by
// one and the good one is kept. only_itself expects an empty list, because the folder's own entry
// is not one of its names.
INSTANTIATE_TEST_SUITE_P(Cases, HostileListings,
                         ::testing::Values(HostileCase{"dot_dot", "dotdot/data", {"ok.jpg"}},
                                           HostileCase{"escaped_slash", "slash/data", {"ok.jpg"}},
                                           HostileCase{"outside", "outside/data", {"ok.jpg"}},
                                           HostileCase{"absolute_urls", "absolute/data", {"ok.jpg"}},
                                           HostileCase{"missing_href", "missing/data", {"ok.jpg"}},
                                           HostileCase{"nul", "nul/data", {"ok.jpg"}},
                                           HostileCase{"dots", "dot/data", {"ok.jpg"}},
                                           HostileCase{"only_itself", "selfonly/data", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A listing answered with no reply at all (Apache's for a folder its user
// may not read) is asked once more for the folder alone: answered, the
// folder is refused (403) and the server is not down; unanswered too, it
// is the network error. A listing that failed otherwise is not asked again.
struct NoReplyCase {
  const char* name;
  const char* folder;
  int status;     // the HTTP status of the error, -1: a network error
  int asked_alone;  // the requests for the folder alone
};

class NoReplies : public FaultServerCase, public ::testing::WithParamInterface<NoReplyCase> {};

// The error alone cannot show how it was reached, so the test also reads how often the server was
// asked for the folder alone.
TEST_P(NoReplies, AreAskedForTheFolderAloneOnce) {
  const NoReplyCase& c = GetParam();
  ASSERT_GT(faults.port(), 0);
  WebDAVClient client(fault_options("/"));
  // An unanswered listing is followed by a second request that may go unanswered too, so the
  // limits can be used up twice in one call.
  client.set_connect_timeout(2);
  client.set_low_speed_time(1);
  const VNErrorPtr error = seen(client.list_folder(c.folder).get_error());
  ASSERT_NE(error, nullptr);
  const auto* http = dynamic_cast<const VNError_HTTP_Error*>(error.get());
  if (c.status > 0) {
    ASSERT_NE(http, nullptr) << error->get_message();
    EXPECT_EQ(http->get_code(), c.status);
  } else {
    EXPECT_NE(dynamic_cast<const VNError_NetworkError*>(error.get()), nullptr) << error->get_message();
  }
  // These folders have no leading slash, so the name starts at index 0: "nolisting/data" gives
  // "nolisting", and its counter is "/count/nolisting-alone".
  const std::string fault = std::string(c.folder).substr(0, std::string(c.folder).find('/'));
  const std::string count = sandbox.home().to_string() + "/count";
  ASSERT_TRUE(client.download_file("/count/" + fault + "-alone", count).ok());
  EXPECT_EQ(fs_read_text(Path(count)), std::to_string(c.asked_alone));
}

// In the first two rows the listing gets no reply and the folder is asked for once more; whether
// that is answered decides between 403 and a network error. The third gets a 500 at once, which is
// already an answer, so the count stays at 0.
INSTANTIATE_TEST_SUITE_P(Cases, NoReplies,
                         ::testing::Values(NoReplyCase{"folder_answered", "nolisting/data", 403, 1},
                                           NoReplyCase{"nothing_answered", "noreply/data", -1, 1},
                                           NoReplyCase{"another_failure", "500/data", 500, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace WebDAVFaultsTest
