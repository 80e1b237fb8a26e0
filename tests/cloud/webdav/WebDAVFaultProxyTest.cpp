// The client through tests/cloud/fakes/webdav_fault_proxy.py in front of
// Apache: without faults everything passes as it is (the authorisation and
// the expectation of large uploads included); each fault hits the chosen
// request from its n-th match on, and the journal tells what the server did.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "cloud/storage/VNError_Cloud_TransferStopped.h"
#include "cloud/storage/VNError_NetworkError.h"
#include "cloud/support/WebDAVFaultProxy.h"
#include "cloud/support/WebDAVTestCase.h"
#include "cloud/webdav/VNError_HTTP_Error.h"
#include "cloud/webdav/WebDAVClient.h"
#include "support/FsScratch.h"
#include "support/TestTime.h"

namespace WebDAVFaultProxyTest {

// Runs the real client through a proxy that can drop, refuse, cut short, stall or slow down chosen
// requests on their way to Apache. A test builds its client from proxy_options(), adds its faults,
// makes the calls and then compares three views of the same request: the error the client reports,
// the proxy's journal and the folder on disk. Faults have to be added after the setup requests
// they could match. The journal may lag behind the client's return, so tests of broken requests
// wait for their entry.
class ProxyCase : public WebDAVTestCase {
 protected:
  // Takes the base fixture's options and replaces the host alone, so the account and the folder
  // stay those of the other WebDAV tests while the requests go to the proxy.
  std::map<std::string, std::string> proxy_options() {
    auto options = client_options(false);
    options["webdav_hostname"] = proxy.origin();
    return options;
  }
  // Looks at the disk instead of asking the client, so the answer does not pass through the proxy,
  // cannot meet a fault and adds nothing to the journal.
  bool on_server(const std::string& rel) { return fs_exists(Path(on_disk(rel))); }
  // The names in the test's folder on disk, Apache's temporary files included.
  std::vector<std::string> served_names() {
    return fs_names(Path(on_disk()));
  }
  WebDAVFaultProxy proxy;
};

TEST_F(ProxyCase, PassesEveryOperationWithItsAuthorisationAndExpectation) {
  // Without a port there is no proxy to talk to. The assertion ends the test here, before each
  // call fails with a network error that hides the cause.
  ASSERT_GT(proxy.port(), 0);
  WebDAVClient client(proxy_options());
  // Big enough for the upload to announce itself with an Expect header, which is checked on
  // puts[0] below.
  const std::string big = local_file("big.bin", std::string(1500000, 'b'));
  const std::string small = local_file("small.txt", "small");
  ASSERT_TRUE(client.create_folder(in_folder("a")).ok());
  ASSERT_TRUE(seen(client.upload_file(in_folder("a/big.bin"), big, true).get_error()) == nullptr);
  ASSERT_TRUE(seen(client.upload_file(in_folder("a/small.txt"), small, true).get_error()) == nullptr);
  ASSERT_TRUE(seen(client.move(in_folder("a/small.txt"), in_folder("a/moved.txt")).get_error()) == nullptr);
  VNResult<std::vector<std::string>> names = client.list_folder(in_folder("a"));
  ASSERT_TRUE(names.ok()) << seen(names.get_error())->get_message();
  // The order of a listing is up to the server, so the names are sorted before the comparison.
  std::vector<std::string> sorted = names.value();
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{"big.bin", "moved.txt"}));
  const std::string back = sandbox.home().to_string() + "/back.bin";
  ASSERT_TRUE(client.download_file(in_folder("a/big.bin"), back).ok());
  EXPECT_EQ(fs_read_text(Path(back)), std::string(1500000, 'b'));
  EXPECT_EQ(fs_read_text(Path(on_disk("a/moved.txt"))), "small");

  // The journal holds paths as the server sees them, with "/dav/" in front of what the client was
  // given. The pattern matches both uploads, and puts[0] is big.bin because it was sent first.
  const auto puts = proxy.requests("PUT", "/dav/" + in_folder("a/*"));
  ASSERT_EQ(puts.size(), 2u);
  EXPECT_TRUE(puts[0].expect_continue);
  EXPECT_EQ(puts[0].content_length, 1500000);
  EXPECT_EQ(puts[0].body_received, 1500000);
  // Looks at every request, not just the uploads. A first try without credentials would be listed
  // with a 401, so the range 200 to 299 also shows that each request carried its authorisation
  // from the start.
  for (const auto& r : proxy.journal()) {
    EXPECT_EQ(r.authorization, "Basic") << r.method << " " << r.path;
    EXPECT_EQ(r.outcome, "answered") << r.method << " " << r.path;
    EXPECT_GE(r.status, 200) << r.method << " " << r.path;
    EXPECT_LT(r.status, 300) << r.method << " " << r.path;
  }
}

TEST_F(ProxyCase, ARefusalBeforeTheBodyReachesTheClient) {
  // Without the account Apache refuses the upload before its body: the
  // proxy must not answer the expectation itself.
  ASSERT_GT(proxy.port(), 0);
  auto options = proxy_options();
  options["webdav_password"] = "wrong";
  WebDAVClient client(options);
  const std::string big = local_file("big.bin", std::string(1500000, 'b'));
  const VNErrorPtr error = client.upload_file(in_folder("big.bin"), big, true).get_error();
  // The cast gives null for a missing error as well as for one of another class; the message of
  // the assertion tells the two apart.
  const auto* http = dynamic_cast<const VNError_HTTP_Error*>(error.get());
  ASSERT_NE(http, nullptr) << (error ? error->get_message() : "no error");
  EXPECT_EQ(http->get_code(), 401);
  const auto puts = proxy.requests("PUT", "*");
  // Exactly one entry: the refused upload is not sent a second time.
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_LT(puts[0].body_received, 1500000);
  EXPECT_FALSE(on_server("big.bin"));
}

enum class Op { create, upload, download, list };

// One row joins a fault to the operation it hits and to what must be seen afterwards on three
// sides: client, server and journal. message counts only when status is -1, and server_acted only
// for create and upload, since a download or a listing leaves nothing on the server to look for.
struct FaultCase {
  const char* name;
  WebDAVFaultProxy::Fault fault;  // path relative to the test's folder
  Op op;
  int status;               // the HTTP status of the error, or -1 for a network error
  const char* message;      // a part of the network error's message
  bool server_acted;        // the server holds the folder or file afterwards
  const char* outcome;      // the journal's outcome
};

// The fixture already brings the test base class, so just the parameter interface is mixed in;
// TestWithParam would add a second Test base.
class ProxyFaults : public ProxyCase, public ::testing::WithParamInterface<FaultCase> {};

// Reduces results of different types to their error, so that one test body serves all operations.
// local is the source of an upload and the target of a download; the other operations ignore it.
static VNErrorPtr run(WebDAVClient& client, Op op, const std::string& path, const std::string& local) {
  switch (op) {
    case Op::create:
      return client.create_folder(path).get_error();
    case Op::upload:
      return client.upload_file(path, local, true).get_error();
    case Op::download:
      return client.download_file(path, local).get_error();
    case Op::list:
      return client.list_folder(path).get_error();
  }
  return nullptr;
}

TEST_P(ProxyFaults, HitTheChosenRequestAndTheJournalTellsIt) {
  const FaultCase& c = GetParam();
  ASSERT_GT(proxy.port(), 0);
  WebDAVClient client(proxy_options());
  // Lets a stalled request fail after about a second; the stalled case holds its reply for 30, far
  // beyond the limit of 10 checked below.
  client.set_low_speed_time(1);
  // The object of the operation exists for downloads and listings.
  ASSERT_TRUE(client.create_folder(in_folder("d")).ok());
  // Serves as the source of the upload and the target of the download. Its text must survive both,
  // so a download cut short may not replace it.
  const std::string local = local_file("local.jpg", "what was here");
  ASSERT_TRUE(client.upload_file(in_folder("d/x.jpg"), local_file("x.jpg", std::string(200000, 'x')), true).ok());
  WebDAVFaultProxy::Fault fault = c.fault;
  // The rows are made before the fixture and its folder exist, so their paths are completed here:
  // "new*" becomes "/dav/" followed by the test folder's "new*".
  fault.path = "/dav/" + in_folder(fault.path);
  proxy.add_fault(fault);
  proxy.clear_journal();

  const auto start = std::chrono::steady_clock::now();
  // Create and upload get names that do not exist yet, so finding them on disk later proves that
  // the server acted. Download and list get what the setup made.
  const std::string path = c.op == Op::create ? in_folder("new") : c.op == Op::upload ? in_folder("d/new.jpg")
                                                 : c.op == Op::download ? in_folder("d/x.jpg")
                                                                        : in_folder("d");
  const VNErrorPtr error = seen(run(client, c.op, path, local));
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
  ASSERT_NE(error, nullptr);
  if (c.status >= 0) {
    const auto* http = dynamic_cast<const VNError_HTTP_Error*>(error.get());
    ASSERT_NE(http, nullptr) << error->get_message();
    EXPECT_EQ(http->get_code(), c.status);
  } else {
    EXPECT_NE(dynamic_cast<const VNError_NetworkError*>(error.get()), nullptr) << error->get_message();
    EXPECT_NE(error->get_message().find(c.message), std::string::npos) << error->get_message();
  }
  if (c.op == Op::create) {
    EXPECT_EQ(on_server("new"), c.server_acted);
  } else if (c.op == Op::upload) {
    EXPECT_EQ(on_server("d/new.jpg"), c.server_acted);
  }
  EXPECT_EQ(fs_read_text(Path(local)), "what was here");
  // The client can have its error before the proxy is done with the request, so the entry is
  // waited for instead of read at once. Index 0 is the first match since the journal was cleared.
  const WebDAVFaultProxy::Request hit = proxy.wait_for("*", "/dav/" + in_folder("*"), 0, true, 5);
  EXPECT_EQ(hit.fault, fault.kind);
  EXPECT_EQ(hit.outcome, c.outcome);
}

// The defaults fill fields that many kinds have no use for. nth, count and rate keep the values
// Fault gives them; a test that needs others sets them on the result.
static WebDAVFaultProxy::Fault fault(const char* method, const char* path, const char* kind, int status = 500,
                                     double seconds = 3600) {
  WebDAVFaultProxy::Fault f;
  f.method = method;
  f.path = path;
  f.kind = kind;
  f.status = status;
  f.seconds = seconds;
  return f;
}

// dropped_before and dropped_after give the client the same network error, yet only the second
// leaves a folder behind: from the error alone a caller cannot know whether the server acted. In
// the stalled row 500 is just the default status, written out to reach the seconds after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProxyFaults,
    ::testing::Values(
        FaultCase{"dropped_before", fault("MKCOL", "new*", "drop_before"), Op::create, -1, "Network error: ", false,
                  "dropped_before"},
        FaultCase{"dropped_after", fault("MKCOL", "new*", "drop_after"), Op::create, -1, "Network error: ", true,
                  "dropped_after"},
        FaultCase{"upload_dropped_after", fault("PUT", "d/new.jpg", "drop_after"), Op::upload, -1,
                  "Network error: ", true, "dropped_after"},
        FaultCase{"internal_error", fault("PUT", "d/*", "status", 500), Op::upload, 500, "", false, "refused"},
        FaultCase{"unavailable", fault("PROPFIND", "d*", "status", 503), Op::list, 503, "", false, "refused"},
        FaultCase{"body_cut_short", fault("GET", "d/x.jpg", "truncate"), Op::download, -1, "Network error: ", false,
                  "truncated"},
        FaultCase{"stalled", fault("*", "d*", "stall", 500, 30), Op::list, -1, "Operation too slow", false,
                  "stalled"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProxyCase, AFaultStartsAtItsNthMatchAndEndsAfterItsCount) {
  ASSERT_GT(proxy.port(), 0);
  WebDAVClient client(proxy_options());
  // The joined string is a temporary that lives to the end of this statement, long enough for
  // fault() to copy it into the path.
  WebDAVFaultProxy::Fault f = fault("MKCOL", ("/dav/" + in_folder("f*")).c_str(), "status", 503);
  // Matches 2 and 3 are hit: f1 passes, f2 and f3 are refused, f4 and f5 pass again.
  f.nth = 2;
  f.count = 2;
  proxy.add_fault(f);
  std::vector<bool> made;
  for (int i = 1; i <= 5; ++i) made.push_back(client.create_folder(in_folder("f" + std::to_string(i))).ok());
  // Other methods and paths are not counted.
  EXPECT_TRUE(client.list_folder(in_folder("")).ok());
  EXPECT_TRUE(client.create_folder(in_folder("g")).ok());
  EXPECT_EQ(made, (std::vector<bool>{true, false, false, true, true}));

  f.nth = 1;
  // A count of 0 sets no end: f6 and f7 are both refused, and only clear_faults() lets f8 through.
  f.count = 0;
  proxy.add_fault(f);
  EXPECT_FALSE(client.create_folder(in_folder("f6")).ok());
  EXPECT_FALSE(client.create_folder(in_folder("f7")).ok());
  proxy.clear_faults();
  EXPECT_TRUE(client.create_folder(in_folder("f8")).ok());
}

TEST_F(ProxyCase, AStopDuringAThrottledUploadCutsItsBodyShortAndLeavesNoFile) {
  ASSERT_GT(proxy.port(), 0);
  WebDAVClient client(proxy_options());
  const long long size = 16000000;
  const std::string big = local_file("big.jpg", std::string(size, 'p'));
  WebDAVFaultProxy::Fault f = fault("PUT", ("/dav/" + in_folder("*.jpg")).c_str(), "throttle");
  // At this rate the 16000000 bytes would take 8 seconds. A stop after 0.7 seconds leaves about
  // 1.4 million passed on, well inside the bounds checked below, more than 0 and less than half.
  f.rate = 2000000;
  proxy.add_fault(f);
  const auto start = std::chrono::steady_clock::now();
  // Once the 700 ms are over the check stays true, so it does not matter how often or exactly when
  // the client asks. It refers to start, which outlives the upload.
  client.set_stop_check([&] { return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(700); });
  const VNErrorPtr error = seen(client.upload_file(in_folder("big.jpg"), big, true).get_error());
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 3.0);
  EXPECT_NE(dynamic_cast<const VNError_Cloud_TransferStopped*>(error.get()), nullptr)
      << (error ? error->get_message() : "no error");
  std::remove(big.c_str());  // spares the password scan of the settings folder 16 MB

  const WebDAVFaultProxy::Request put = proxy.wait_for("PUT", "*", 0, true, 30);
  EXPECT_EQ(put.outcome, "client_closed");
  // The announced length is still the full size; only the bytes that arrived show where the upload
  // was cut.
  EXPECT_EQ(put.content_length, size);
  EXPECT_GT(put.body_received, 0);
  EXPECT_LT(put.body_received, size / 2);
  // Apache drops its temporary file once the proxy gives up the request.
  poll_until([&] { return served_names().empty(); }, std::chrono::seconds(5));
  // The wait itself decides nothing; this check does. The upload was the only thing put into the
  // folder, so an empty list means that neither big.jpg nor a part of it is left.
  EXPECT_TRUE(served_names().empty());
}

}  // namespace WebDAVFaultProxyTest
