// The OneDrive storage against the Graph fake: addresses, every operation
// with its requests read back from the fake's journal, and the failures.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <QThread>

#include <nlohmann/json.hpp>

#include "base/core/VNError_InternalError.h"
#include "base/files/FileErrors.h"
#include "base/network/NetworkAccess.h"
#include "base/network/VNError_QtNetworkError.h"
#include "cloud/dropbox/SyncerServerOptions_Dropbox.h"
#include "cloud/oauth/OAuthTokenStore.h"
#include "cloud/onedrive/RemoteStorage_OneDrive.h"
#include "cloud/onedrive/SyncerServerOptions_OneDrive.h"
#include "cloud/onedrive/VNError_CloudBackend_OneDrive_DirectoryNotSet.h"
#include "cloud/onedrive/VNError_Cloud_IsNotAFolder.h"
#include "cloud/oauth/VNError_Cloud_NoClientRegistration.h"
#include "cloud/storage/VNError_Cloud_CannotLogin.h"
#include "cloud/storage/VNError_Cloud_GetUserInfo.h"
#include "cloud/storage/VNError_Cloud_TransferStopped.h"
#include "cloud/storage/VNError_NetworkError.h"
#include "cloud/oauth/OAuthFlow.h"
#include "cloud/support/CloudTexts.h"
#include "cloud/support/FakeOAuthServices.h"
#include "cloud/support/SharedFaultCase.h"
#include "cloud/support/WebStorageTest.h"
#include "support/CrashLogRecorder.h"
#include "support/QtSpin.h"

namespace RemoteStorage_OneDriveTest {

// Common fixture: it hands the base class the fake's script, the service name and a factory for
// the storage. The parameterized fixtures below derive from it and add just their case type, so
// they share fakes, storage and the helpers here.
class OneDrive : public WebStorageTest<RemoteStorage_OneDrive> {
 public:
  OneDrive()
      : WebStorageTest("graph_fake.py", "msgraph", [](const FakeOAuthServices& f) {
          // The storage gets its addresses from the fake's configuration, which is why its
          // requests show up in the fake's journal.
          return RemoteStorage_OneDrive::create_for_service(f.config("msgraph"));
        }) {}
  void SetUp() override {
    // The base set-up has to run first because seeding already talks to the fake. Photos is the
    // folder most cases work in, and the one folder the "root" listing expects.
    WebStorageTest::SetUp();
    seed({{"folders", {"Photos"}}});
  }
  // Seeding adds to what the drive holds: the "root" listing seeds an empty object and still finds
  // Photos. Control calls like this one stay out of the journal, or the exact request lists below
  // would not match.
  void seed(const nlohmann::json& j) { fakes.graph.call("POST", "/_control/seed", j); }
  nlohmann::json tree() { return nlohmann::json::parse(fakes.graph.call("GET", "/_control/tree").toStdString()); }
  // The journal's requests as "METHOD path[?query]".
  std::vector<std::string> requests() {
    std::vector<std::string> out;
    for (const auto& e : fakes.graph.journal()) {
      std::string q = e["query"];
      out.push_back(e["method"].get<std::string>() + " " + e["path"].get<std::string>() + (q.empty() ? "" : "?" + q));
    }
    return out;
  }
};

// One address example: path is raw text relative to the drive's root, suffix the part that follows
// the item, empty for the item itself.
struct UrlCase {
  const char* path;
  const char* suffix;
  const char* expected;  // after graph_root
};

class OneDriveAddresses : public OneDrive, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(OneDriveAddresses, AreBuiltFromEncodedSegments) {
  const UrlCase& c = GetParam();
  // Building an address sends nothing, so this runs directly on the test's thread without a
  // worker.
  EXPECT_EQ(storage->graph_item_url("me/drive/root", Path(std::string(c.path)), c.suffix).toStdString(),
            fakes.graph.url("/v1.0/") + c.expected);
}

// An empty path gives root/children with no colon. Any other path is set off as root:/path, and a
// second colon closes it only if a suffix follows. Slashes stay as separators while the segments
// between them are percent-encoded byte by byte: '#' becomes %23, the two UTF-8 bytes of the
// u-umlaut become %C3%BC, and the unreserved characters -._~ stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Examples, OneDriveAddresses,
    ::testing::Values(UrlCase{"", "children", "me/drive/root/children"},
                      UrlCase{"Photos/Site A", "children", "me/drive/root:/Photos/Site%20A:/children"},
                      UrlCase{"Photos/a.jpg", "", "me/drive/root:/Photos/a.jpg"},
                      UrlCase{"Photos/a.jpg", "content", "me/drive/root:/Photos/a.jpg:/content"},
                      UrlCase{"a#b/c?d/e%f", "", "me/drive/root:/a%23b/c%3Fd/e%25f"},
                      UrlCase{"q\"b\\s:t", "", "me/drive/root:/q%22b%5Cs%3At"},
                      UrlCase{"Fl\xC3\xBCsse/-._~", "", "me/drive/root:/Fl%C3%BCsse/-._~"}));

// One listing: the drive's content and page size going in, and the names, error text and exact
// request order expected back. The names in files and folders are relative to data_directory, so
// listing "Site A" under Photos yields "Site A/x #1.jpg".
struct ListCase {
  const char* name;
  std::string data_directory;
  std::string folder;
  nlohmann::json seed;
  int page_size;
  nlohmann::json fault;  // null for none
  std::vector<std::string> files;
  std::vector<std::string> folders;
  std::string error;
  std::vector<std::string> requests;
};

class OneDriveListing : public OneDrive, public ::testing::WithParamInterface<ListCase> {};

TEST_P(OneDriveListing, ReadsEveryPage) {
  const ListCase& c = GetParam();
  set_dir(c.data_directory);
  seed(c.seed);
  set({{"page_size", c.page_size}});
  // The fault is set after the seeding, so that it can meet nothing but the listing's own
  // requests.
  if (!c.fault.is_null()) fakes.graph.fault(c.fault);
  auto content = worker([&] { return storage->get_folder_content(Path(c.folder)); });
  // A failed listing still returns a content object: the failure sits in its error member, beside
  // the entries read before it.
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(kind(content->error), c.error);
  EXPECT_EQ(texts(content->files), c.files);
  EXPECT_EQ(texts(content->folders), c.folders);
  EXPECT_EQ(requests(), c.requests);
}

// Three children of Photos, the folder being the first the fake lists. With page_size 1 they take
// three requests.
const nlohmann::json kThree = {{"folders", {"Photos/Site A"}}, {"files", {{"Photos/a.jpg", "a"}, {"Photos/b.jpg", "b"}}}};
// The address of the first page; the rows append the skip token for the pages after it.
const char* const kPhotos = "GET /v1.0/me/drive/root:/Photos:/children";

// In "second_page_fails" the skip of 1 lets the first request through, so Site A is kept and the
// 503 hits page two. Fault paths match as prefixes: "/v1.0/me" catches the listing. Empty names,
// dots and names with a slash or a zero byte are dropped without an error, and an entry without a
// folder key counts as a file. A next link to plain HTTP on another host is refused without a
// request, but the entry "a" from the first page stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, OneDriveListing,
    ::testing::Values(
        ListCase{"root", "", "", nlohmann::json::object(), 10, nullptr, {}, {"Photos"}, "ok",
                 {"GET /v1.0/me/drive/root/children"}},
        ListCase{"data_directory", "Photos", "", kThree, 10, nullptr, {"a.jpg", "b.jpg"}, {"Site A"}, "ok", {kPhotos}},
        ListCase{"relative_to_the_data_directory", "Photos", "Site A",
                 {{"folders", {"Photos/Site A"}}, {"files", {{"Photos/Site A/x #1.jpg", "x"}}}}, 10, nullptr, {"Site A/x #1.jpg"}, {}, "ok",
                 {"GET /v1.0/me/drive/root:/Photos/Site%20A:/children"}},
        ListCase{"three_pages", "Photos", "", kThree, 1, nullptr, {"a.jpg", "b.jpg"}, {"Site A"}, "ok",
                 {kPhotos, std::string(kPhotos) + "?$skiptoken=1", std::string(kPhotos) + "?$skiptoken=2"}},
        ListCase{"second_page_fails", "Photos", "", kThree, 1,
                 {{"path", "/v1.0/me/drive/root:/Photos:/children"}, {"kind", "status"}, {"status", 503}, {"skip", 1}},
                 {}, {"Site A"}, "qt 403",
                 {kPhotos, std::string(kPhotos) + "?$skiptoken=1"}},
        ListCase{"body_not_json", "Photos", "", kThree, 10,
                 {{"path", "/v1.0/me"}, {"kind", "reply"}, {"body", "<html>proxy</html>"}}, {}, {},
                 "net invalid server response (get_folder_content)", {kPhotos}},
        ListCase{"unusable_names_skipped", "Photos", "", nlohmann::json::object(), 10,
                 {{"path", "/v1.0/me"},
                  {"kind", "reply"},
                  {"body", R"({"value":[{"name":""},{"name":"."},{"name":".."},{"name":"a/b"},)"
                           R"({"name":"x\u0000y"},{"name":"ok","file":{}},{"name":"d","folder":{}}]})"}},
                 {"ok"}, {"d"}, "ok", {kPhotos}},
        ListCase{"a_key_given_twice_the_last_counts", "Photos", "", nlohmann::json::object(), 10,
                 {{"path", "/v1.0/me"},
                  {"kind", "reply"},
                  {"body", R"({"value":[{"name":"early","folder":{}}],"value":[{"name":"late"}]})"}},
                 {"late"}, {}, "ok", {kPhotos}},
        ListCase{"next_link_over_plain_http_elsewhere", "Photos", "", nlohmann::json::object(), 10,
                 {{"path", "/v1.0/me"},
                  {"kind", "reply"},
                  {"body", R"({"value":[{"name":"a"}],"@odata.nextLink":"http://example.com/next"})"}},
                 {"a"}, {}, "net unsafe next page address (get_folder_content)", {kPhotos}},
        ListCase{"missing_folder", "Photos", "gone", nlohmann::json::object(), 10, nullptr, {}, {}, "qt 203",
                 {"GET /v1.0/me/drive/root:/Photos/gone:/children"}}),
    [](const auto& info) { return std::string(info.param.name); });

class OneDriveFaults : public OneDrive, public ::testing::WithParamInterface<SharedFaultCase> {};

TEST_P(OneDriveFaults, EndTheOperationAtOnceWithoutRetry) {
  const SharedFaultCase& c = GetParam();
  // The parameter is const and carries no path of its own, so a copy is pointed at the address
  // this storage lists.
  nlohmann::json fault = c.fault;
  fault["path"] = "/v1.0/me/drive/root:/Photos:/children";
  fakes.graph.fault(fault);
  auto content = worker([&] { return storage->get_folder_content(Path()); });
  // Compared as a prefix: a case may give just the start of the error text and leave open the
  // detail that follows.
  EXPECT_EQ(kind(content->error).substr(0, c.error.size()), c.error);
  // Each further attempt would add a journal entry, so the count is what shows that nothing was
  // repeated.
  EXPECT_EQ(requests().size(), c.requests());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OneDriveFaults,
    ::testing::ValuesIn(shared_fault_cases()),
    [](const auto& info) { return std::string(info.param.name); });

// One download. requests counts the journal entries: 1 if the operation ends with the Graph
// answer, 2 if the address it names was fetched as well.
struct DownloadCase {
  const char* name;
  nlohmann::json fault;
  bool into_missing_folder;
  std::string error;
  size_t requests;
};

class OneDriveDownload : public OneDrive, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(OneDriveDownload, WritesTheWholeFileOrLeavesTheOldOne) {
  const DownloadCase& c = GetParam();
  seed({{"files", {{"Photos/a b.jpg", "new content"}}}});
  const std::string target = c.into_missing_folder ? local("missing/x.jpg") : local("x.jpg");
  // An older file is put in place first, so that a failed download which touched the target shows
  // up in the final comparison. The temporary stream closes at the end of the statement, before
  // the download starts.
  if (!c.into_missing_folder) std::ofstream(target) << "old";
  if (!c.fault.is_null()) fakes.graph.fault(c.fault);
  // The remote path is relative to the data directory: "a b.jpg" is requested as Photos/a%20b.jpg.
  const VNErrorPtr error = worker([&] { return storage->download_file(Path("a b.jpg"), Path(target)); });
  EXPECT_EQ(kind(error), c.error);
  const nlohmann::json journal = fakes.graph.journal();
  // Must stop the test on a mismatch, because the entries are indexed below and reading past the
  // end of a const JSON array is undefined.
  ASSERT_EQ(journal.size(), c.requests);
  EXPECT_EQ(journal[0]["path"], "/v1.0/me/drive/root:/Photos/a%20b.jpg:/content");
  EXPECT_TRUE(journal[0]["headers"].contains("authorization"));
  if (c.requests > 1) {
    // The pre-authenticated address on another host name gets no token.
    EXPECT_EQ(journal[1]["headers"]["host"].get<std::string>().rfind("localhost:", 0), 0u);
    EXPECT_FALSE(journal[1]["headers"].contains("authorization"));
  }
  // There is no earlier file to look at in a folder that does not exist.
  if (c.into_missing_folder) return;
  std::ifstream in(target);
  const std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(now, c.error == "ok" ? "new content" : "old");
}

// Faults are matched against the encoded path, the same form the journal shows.
const char* const kContent = "/v1.0/me/drive/root:/Photos/a%20b.jpg:/content";

// A 200 reply without a Location, or one leading to plain HTTP on another host, ends the download
// after one request. "download_fails" puts the fault on /_download/, so the Graph request succeeds
// and the second one fails. The missing local folder is reported after both requests were made.
INSTANTIATE_TEST_SUITE_P(
    Cases, OneDriveDownload,
    ::testing::Values(
        DownloadCase{"follows_the_location", nullptr, false, "ok", 2},
        DownloadCase{"first_request_fails", {{"path", kContent}, {"kind", "status"}, {"status", 404}}, false,
                     "qt 203", 1},
        DownloadCase{"no_location", {{"path", kContent}, {"kind", "reply"}, {"status", 200}}, false,
                     "net unusable download address (download_file)", 1},
        DownloadCase{"location_over_plain_http_elsewhere",
                     {{"path", kContent},
                      {"kind", "reply"},
                      {"status", 302},
                      {"headers", {{"Location", "http://example.com/file"}}}},
                     false, "net unusable download address (download_file)", 1},
        DownloadCase{"download_fails", {{"path", "/_download/"}, {"kind", "status"}, {"status", 500}}, false,
                     "qt 401", 2},
        DownloadCase{"local_file_cannot_be_written", nullptr, true, "write", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// One upload of size generated bytes. requests lists the expected journal lines in order,
// including the byte ranges of chunks and the body of the session request.
struct UploadCase {
  const char* name;
  int64_t size;
  bool overwrite;
  nlohmann::json fault;
  std::string error;
  std::vector<std::string> requests;
};

class OneDriveUpload : public OneDrive, public ::testing::WithParamInterface<UploadCase> {};

// Sessions are created under items/root:, the single PUT goes to root: directly. A fault on
// "/v1.0/me/drive/items/" therefore meets the session request alone.
const char* const kSession = "POST /v1.0/me/drive/items/root:/Photos/up%20%231.bin:/createUploadSession";

TEST_P(OneDriveUpload, SendsOneRequestOrExactChunks) {
  const UploadCase& c = GetParam();
  std::string bytes(static_cast<size_t>(c.size), '\0');
  // The pattern repeats after 26 bytes, and 983040 leaves a remainder of 6 when divided by 26. The
  // second chunk thus starts with 'q' where the first starts with 'a', so chunks that were swapped
  // or sent twice would change the content.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + (i * 7) % 26);
  std::ofstream(local("up.bin"), std::ios::binary) << bytes;
  if (!c.fault.is_null()) fakes.graph.fault(c.fault);
  const VNErrorPtr error = worker([&] {
    // The fourth argument is 0 in every row, yet the rows differ between one PUT and a session.
    // The choice must come from the local file's real size, not from this value.
    return storage->upload_file(Path("up #1.bin"), Path(local("up.bin")), "image/jpeg", 0, false, c.overwrite);
  });
  EXPECT_EQ(kind(error), c.error);
  std::vector<std::string> seen;
  for (const auto& e : fakes.graph.journal()) {
    std::string line = e["method"].get<std::string>() + " " + e["path"].get<std::string>();
    if (!e["query"].get<std::string>().empty()) line += "?" + e["query"].get<std::string>();
    // Only chunk requests carry a content-range header, so the single PUT and the session request
    // keep their short form.
    if (e["headers"].contains("content-range")) line += " " + e["headers"]["content-range"].get<std::string>();
    // The session's upload address is already authorized and lies on another host name: the access
    // token must not travel there.
    if (line.find("/_upload/") != std::string::npos) {
      EXPECT_FALSE(e["headers"].contains("authorization"));
      EXPECT_EQ(e["headers"]["host"].get<std::string>().rfind("localhost:", 0), 0u);
    }
    // The body is added just for the session request, where it holds the conflict behaviour. File
    // contents stay out of the compared lines.
    if (line.rfind(kSession, 0) == 0) line += " " + e["body"].get<std::string>();
    seen.push_back(line);
  }
  EXPECT_EQ(seen, c.requests);
  const nlohmann::json files = tree()["files"];
  if (c.error == "ok") {
    // Looking up a missing key in a const JSON object is undefined, so the test has to stop here
    // if the file is absent.
    ASSERT_TRUE(files.contains("Photos/up #1.bin"));
    // A plain truth check keeps a mismatch from printing megabytes of content.
    EXPECT_TRUE(files["Photos/up #1.bin"].get<std::string>() == bytes);
  } else {
    // Chunks that did arrive before a failure must not leave a file under the target name.
    EXPECT_FALSE(files.contains("Photos/up #1.bin"));
  }
}

// The journal line of one chunk. Both ends of the range are inclusive: 0 to 983039 is 983040
// bytes.
std::string chunk(int64_t first, int64_t last, int64_t total) {
  return "PUT /_upload/s1 bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(total);
}

// Ends right after the equals sign; the rows append "fail" or "replace".
const std::string kSingle = "PUT /v1.0/me/drive/root:/Photos/up%20%231.bin:/content?@microsoft.graph.conflictBehavior=";
// The whole session line, with the body as the loop above appends it after a space.
const std::string kSessionFail = std::string(kSession) + R"( {"@microsoft.graph.conflictBehavior":"fail"})";

// The limit is exact: 3999999 bytes go in one PUT, 4000000 open a session. Four full chunks of
// 983040 bytes make 3932160, and the fifth carries the remaining 67840. In "third_chunk_fails" the
// skip of 2 lets two chunks pass; the third is journalled and nothing follows it.
// "session_overwrite_replaces" lets its first chunk fail on purpose of the table: what it compares
// is the "replace" in the session body.
INSTANTIATE_TEST_SUITE_P(
    Cases, OneDriveUpload,
    ::testing::Values(
        UploadCase{"below_the_threshold_one_put", 3999999, false, nullptr, "ok", {kSingle + "fail"}},
        UploadCase{"overwrite_replaces", 10, true, nullptr, "ok", {kSingle + "replace"}},
        UploadCase{"empty_file", 0, false, nullptr, "ok", {kSingle + "fail"}},
        UploadCase{"at_the_threshold_five_chunks", 4000000, false, nullptr, "ok",
                   {kSessionFail, chunk(0, 983039, 4000000), chunk(983040, 1966079, 4000000),
                    chunk(1966080, 2949119, 4000000), chunk(2949120, 3932159, 4000000),
                    chunk(3932160, 3999999, 4000000)}},
        UploadCase{"session_overwrite_replaces", 4000000, true,
                   {{"path", "/_upload/"}, {"kind", "status"}, {"status", 500}},
                   "qt 401",
                   {std::string(kSession) + R"( {"@microsoft.graph.conflictBehavior":"replace"})",
                    chunk(0, 983039, 4000000)}},
        UploadCase{"session_cannot_be_created", 4000000, false,
                   {{"path", "/v1.0/me/drive/items/"}, {"kind", "status"}, {"status", 500}}, "qt 401", {kSessionFail}},
        UploadCase{"third_chunk_fails", 4000000, false,
                   {{"path", "/_upload/"}, {"kind", "status"}, {"status", 500}, {"skip", 2}}, "qt 401",
                   {kSessionFail, chunk(0, 983039, 4000000), chunk(983040, 1966079, 4000000),
                    chunk(1966080, 2949119, 4000000)}},
        UploadCase{"upload_url_over_plain_http_elsewhere", 4000000, false,
                   {{"path", "/v1.0/me/drive/items/"},
                    {"kind", "reply"},
                    {"body", R"({"uploadUrl":"http://example.com/upload"})"}},
                   "net unusable upload session address (upload_file)", {kSessionFail}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OneDrive, UploadOfAMissingLocalFileSendsNothing) {
  const VNErrorPtr error =
      worker([&] { return storage->upload_file(Path("x"), Path(local("none")), "", 0, false, false); });
  // The local file is opened before the first request, so the error is a read error and the
  // journal stays empty.
  EXPECT_EQ(kind(error), "read");
  EXPECT_TRUE(requests().empty());
}

// One change to the drive: run performs it, then both the requests and the resulting tree are
// compared. An empty requests list means the operation must end without contacting the fake.
struct ChangeCase {
  const char* name;
  std::string data_directory;
  std::function<VNErrorPtr(RemoteStorage_OneDrive&)> run;
  nlohmann::json fault;
  std::string error;
  std::vector<std::string> requests;  // "METHOD path body"
  std::vector<std::string> present;   // paths the drive holds afterwards
  std::vector<std::string> absent;    // paths it does not
};

class OneDriveChanges : public OneDrive, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(OneDriveChanges, SendTheRightRequests) {
  const ChangeCase& c = GetParam();
  set_dir(c.data_directory);
  // Old holds a file and New is empty, which gives the rows a folder to delete with its content, a
  // target for moves and a name that is already taken.
  seed({{"folders", {"Photos/Old", "Photos/New"}}, {"files", {{"Photos/Old/a.jpg", "a"}}}});
  if (!c.fault.is_null()) fakes.graph.fault(c.fault);
  const VNErrorPtr error = worker([&] { return c.run(*storage); });
  EXPECT_EQ(kind(error), c.error);
  std::vector<std::string> seen;
  for (const auto& e : fakes.graph.journal())
    seen.push_back(e["method"].get<std::string>() + " " + e["path"].get<std::string>() +
                   (e["body"].get<std::string>().empty() ? "" : " " + e["body"].get<std::string>()));
  EXPECT_EQ(seen, c.requests);
  const nlohmann::json t = tree();
  // The tree gives folders as an array of paths but files as an object keyed by path, hence the
  // two ways of collecting them into one set.
  std::set<std::string> all(t["folders"].begin(), t["folders"].end());
  for (auto it = t["files"].begin(); it != t["files"].end(); ++it) all.insert(it.key());
  for (const std::string& p : c.present) EXPECT_TRUE(all.count(p)) << p;
  for (const std::string& p : c.absent) EXPECT_FALSE(all.count(p)) << p;
}

const char* const kItem = "/v1.0/me/drive/root:/Photos/Old/a.jpg";

// Creating a folder that exists and deleting an item that is missing both count as success,
// although the request is sent. A path that is not UTF-8 and the root itself send nothing. A
// rename within one folder is a single PATCH with the name; a move to another folder first reads
// that folder's id and passes it as parentReference. If the answer has no id, the PATCH is not
// sent and Old stays where it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, OneDriveChanges,
    ::testing::Values(
        ChangeCase{"create_folder", "Photos", [](RemoteStorage_OneDrive& s) { return s.create_folder(Path("Old/Sub \"1\"")); },
                   nullptr, "ok",
                   {R"(POST /v1.0/me/drive/root:/Photos/Old:/children {"@microsoft.graph.conflictBehavior":"fail","name":"Sub \"1\"","folder":{}})"},
                   {"Photos/Old/Sub \"1\""}, {}},
        ChangeCase{"create_existing_folder_succeeds", "Photos",
                   [](RemoteStorage_OneDrive& s) { return s.create_folder(Path("New")); }, nullptr, "ok",
                   {R"(POST /v1.0/me/drive/root:/Photos:/children {"@microsoft.graph.conflictBehavior":"fail","name":"New","folder":{}})"},
                   {"Photos/New"}, {}},
        ChangeCase{"create_folder_without_parent_fails", "Photos",
                   [](RemoteStorage_OneDrive& s) { return s.create_folder(Path("Gone/Sub")); }, nullptr, "qt 203",
                   {R"(POST /v1.0/me/drive/root:/Photos/Gone:/children {"@microsoft.graph.conflictBehavior":"fail","name":"Sub","folder":{}})"},
                   {}, {"Photos/Gone/Sub"}},
        ChangeCase{"create_folder_with_a_name_that_is_not_utf8", "Photos",
                   [](RemoteStorage_OneDrive& s) { return s.create_folder(Path("Old/x\xff")); }, nullptr,
                   "net a path is not UTF-8 text (create_folder)", {}, {}, {}},
        ChangeCase{"create_root_does_nothing", "", [](RemoteStorage_OneDrive& s) { return s.create_folder(Path()); },
                   nullptr, "ok", {}, {}, {}},
        ChangeCase{"delete_file", "Photos", [](RemoteStorage_OneDrive& s) { return s.delete_file(Path("Old/a.jpg")); },
                   nullptr, "ok", {std::string("DELETE ") + kItem}, {"Photos/Old"}, {"Photos/Old/a.jpg"}},
        ChangeCase{"delete_folder", "Photos", [](RemoteStorage_OneDrive& s) { return s.delete_folder(Path("Old")); },
                   nullptr, "ok", {"DELETE /v1.0/me/drive/root:/Photos/Old"}, {}, {"Photos/Old", "Photos/Old/a.jpg"}},
        ChangeCase{"delete_missing_succeeds", "Photos",
                   [](RemoteStorage_OneDrive& s) { return s.delete_file(Path("none")); }, nullptr, "ok",
                   {"DELETE /v1.0/me/drive/root:/Photos/none"}, {}, {}},
        ChangeCase{"delete_refused", "Photos", [](RemoteStorage_OneDrive& s) { return s.delete_file(Path("Old/a.jpg")); },
                   {{"path", kItem}, {"kind", "status"}, {"status", 403}}, "qt 201", {std::string("DELETE ") + kItem},
                   {"Photos/Old/a.jpg"}, {}},
        ChangeCase{"rename_in_place", "Photos",
                   [](RemoteStorage_OneDrive& s) { return s.rename_file(Path("Old/a.jpg"), Path("Old/b\\\"c.jpg")); },
                   nullptr, "ok",
                   {std::string("PATCH ") + kItem + R"( {"@microsoft.graph.conflictBehavior":"fail","name":"b\\\"c.jpg"})"},
                   {"Photos/Old/b\\\"c.jpg"}, {"Photos/Old/a.jpg"}},
        ChangeCase{"move_reads_the_target_id_first", "Photos",
                   [](RemoteStorage_OneDrive& s) { return s.rename_file(Path("Old/a.jpg"), Path("New/c.jpg")); },
                   nullptr, "ok",
                   {"GET /v1.0/me/drive/root:/Photos/New",
                    std::string("PATCH ") + kItem +
                        R"( {"@microsoft.graph.conflictBehavior":"fail","parentReference":{"id":"id-1"},"name":"c.jpg"})"},
                   {"Photos/New/c.jpg"}, {"Photos/Old/a.jpg"}},
        ChangeCase{"move_into_an_item_without_id", "Photos",
                   [](RemoteStorage_OneDrive& s) { return s.rename_folder(Path("Old"), Path("New/Old")); },
                   {{"path", "/v1.0/me/drive/root:/Photos/New"}, {"kind", "reply"}, {"body", "{}"}},
                   "not-folder Photos/New", {"GET /v1.0/me/drive/root:/Photos/New"}, {"Photos/Old"}, {}},
        ChangeCase{"rename_onto_an_existing_name_fails", "Photos",
                   [](RemoteStorage_OneDrive& s) { return s.rename_folder(Path("Old"), Path("New")); }, nullptr, "qt 206",
                   {R"(PATCH /v1.0/me/drive/root:/Photos/Old {"@microsoft.graph.conflictBehavior":"fail","name":"New"})"},
                   {"Photos/Old"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// One question to exists. expected is 1 for present, 0 for absent and -1 if the answer could not
// be obtained.
struct ExistsCase {
  const char* path;
  nlohmann::json fault;
  int expected;
};

class OneDriveExists : public OneDrive, public ::testing::WithParamInterface<ExistsCase> {};

TEST_P(OneDriveExists, TellsThreeAnswers) {
  const ExistsCase& c = GetParam();
  seed({{"files", {{"Photos/a.jpg", "a"}}}});
  if (!c.fault.is_null()) fakes.graph.fault(c.fault);
  EXPECT_EQ(worker([&] { return storage->exists(Path(c.path)); }), c.expected);
  // One request must settle the question, in the failing case too.
  EXPECT_EQ(requests().size(), 1u);
}

// In the last row a.jpg does exist but the request is refused with 403. The result has to be -1,
// since 0 would tell the caller that the file is gone.
INSTANTIATE_TEST_SUITE_P(Cases, OneDriveExists,
                         ::testing::Values(ExistsCase{"a.jpg", nullptr, 1}, ExistsCase{"b.jpg", nullptr, 0},
                                           ExistsCase{"a.jpg",
                                                      {{"path", "/v1.0/me/drive/root:/Photos/a.jpg"},
                                                       {"kind", "status"},
                                                       {"status", 403}},
                                                      -1}));

// One reply to the user query and the state the storage must be in afterwards.
struct UserCase {
  const char* name;
  nlohmann::json me;  // object, or text for a raw body
  bool ok;
  bool has_user_info;
  std::string storage_id;  // empty: none
};

class OneDriveUserQuery : public OneDrive, public ::testing::WithParamInterface<UserCase> {};

TEST_P(OneDriveUserQuery, ReadsNameAndId) {
  const UserCase& c = GetParam();
  set({{"me", c.me}});
  // No storage id before the query: it contains the user's id, which the reply brings.
  EXPECT_FALSE(storage->get_storage_id().has_value());
  const VNErrorPtr error = worker([&] { return storage->check_login(); });
  EXPECT_EQ(error == nullptr, c.ok) << kind(error);
  EXPECT_EQ(storage->get_state(), c.ok ? RemoteStorageState::Ready : RemoteStorageState::NotLoggedIn);
  EXPECT_EQ(storage->has_user_info(), c.has_user_info);
  // value_or turns a missing id into the empty text that the cases use for none.
  EXPECT_EQ(storage->get_storage_id().value_or(""), c.storage_id);
}

// The storage id joins "onedrive", the user's id and the data directory with colons, and the id's
// special characters are kept as they are. A reply without an id still yields user info from the
// display name, but the login fails; without the display name there is neither.
INSTANTIATE_TEST_SUITE_P(
    Cases, OneDriveUserQuery,
    ::testing::Values(UserCase{"complete", {{"id", "u+/=1"}, {"displayName", "Ann"}}, true, true, "onedrive:u+/=1:Photos"},
                      UserCase{"without_id", {{"displayName", "Ann"}}, false, true, ""},
                      UserCase{"without_display_name", {{"id", "u1"}}, false, false, ""},
                      UserCase{"not_json", "<html>", false, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The calls below skip the worker helper and so run on the GUI thread itself. The local file "a"
// was not created, yet the upload reports "internal" and not "read": the thread is checked before
// the file is touched.
TEST_F(OneDrive, OperationsOnTheGuiThreadAreRefusedAtOnce) {
  // Has to exist before the first refused call, whose report it records.
  CrashLogRecorder reports;
  EXPECT_EQ(kind(storage->get_folder_content(Path())->error), "internal");
  EXPECT_EQ(kind(storage->download_file(Path("a"), Path(local("a")))), "internal");
  EXPECT_EQ(kind(storage->upload_file(Path("a"), Path(local("a")), "", 0, false, false)), "internal");
  EXPECT_EQ(kind(storage->create_folder(Path("a"))), "internal");
  EXPECT_EQ(kind(storage->rename_file(Path("a"), Path("b"))), "internal");
  EXPECT_EQ(kind(storage->delete_file(Path("a"))), "internal");
  // exists has no error to return, so the refusal takes the form of its third answer.
  EXPECT_EQ(storage->exists(Path("a")), -1);
  EXPECT_TRUE(reports.has_tag("assert RemoteStorage_OneDrive::get_folder_content"));
  EXPECT_TRUE(requests().empty());
}

TEST_F(OneDrive, ProcessInstanceIsMadeOnceOnTheGuiThreadAndNeedsAClientIdentity) {
  // Two threads ask for the instance, and both must receive the same object.
  const auto instances = call_from_two_threads(&RemoteStorage_OneDrive::get_instance_onedrive);
  const std::shared_ptr<RemoteStorage_OneDrive> first = instances.first, second = instances.second;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  // The flow object must belong to the GUI thread, whichever thread asked for the instance first.
  EXPECT_EQ(first->flow()->thread(), QThread::currentThread());
  EXPECT_EQ(RemoteStorage_OneDrive::get_instance_onedrive(), first);
  // The source names no registration: nothing can sign in, and the error says which value is missing.
  const VNErrorPtr error = worker([&] { return first->check_login(); });
  const auto* setup = dynamic_cast<const VNError_Cloud_NoClientRegistration*>(error.get());
  // Stops the test before setup is dereferenced in case the login failed with another error or not
  // at all.
  ASSERT_NE(setup, nullptr);
  EXPECT_EQ(setup->get_missing(), std::vector<std::string>{"VINDRAL_ONEDRIVE_CLIENT_ID"});
}

// A stop while the fake holds back an upload's reply ends the pending reply
// at once: the single PUT, or a chunk of an upload session. After the stop
// is lifted the storage works again; a stop already set sends nothing.
TEST_F(OneDrive, AStopEndsAHeldBackUploadAtOnce) {
  struct HeldBack {
    int64_t size;
    const char* path;  // the held-back request's path prefix
  };
  // 1000 bytes go up in a single PUT, 4000000 through a session, so the two rounds hold back two
  // different kinds of request.
  for (const HeldBack c : {HeldBack{1000, "/v1.0/me/drive/root:/Photos/"}, HeldBack{4000000, "/_upload/"}}) {
    SCOPED_TRACE(c.path);
    std::ofstream(local("big.jpg"), std::ios::binary) << std::string(static_cast<size_t>(c.size), 'p');
    fakes.graph.clear_journal();
    // For the session the skip of 1 lets the first chunk through and holds the second, so the stop
    // arrives in the middle of the transfer. The single PUT is held straight away.
    fakes.graph.fault({{"path", c.path}, {"kind", "delay"}, {"seconds", 60}, {"skip", c.size > 1000 ? 1 : 0}});
    std::thread stopper([&] {
      // The wait gives the upload time to reach the fake before the stop is requested; the count
      // of held requests below confirms that it did.
      std::this_thread::sleep_for(std::chrono::milliseconds(600));
      storage->request_abort();
    });
    const auto start = std::chrono::steady_clock::now();
    const VNErrorPtr error = worker([&] {
      return storage->upload_file(Path("big.jpg"), Path(local("big.jpg")), "image/jpeg", c.size, false, true);
    });
    // Joined before the stop is lifted, so that request_abort cannot come after clear_abort.
    stopper.join();
    // The fake would hold the reply for 60 seconds. Ending in under 5 shows that the upload did
    // not wait for it.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
    EXPECT_NE(dynamic_cast<const VNError_Cloud_TransferStopped*>(error.get()), nullptr) << kind(error);
    // The held-back request had reached the fake.
    int held = 0;
    // Each comparison adds 0 or 1, which counts the requests whose path starts with the held
    // prefix.
    for (const auto& e : fakes.graph.journal()) held += e["path"].get<std::string>().rfind(c.path, 0) == 0;
    EXPECT_GE(held, 1);

    storage->clear_abort();
    // This address continues with "Photos:/children", not "Photos/", so neither held prefix
    // matches it.
    const auto content = worker([&] { return storage->get_folder_content(Path("")); });
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->error, nullptr) << kind(content->error);
  }

  // Emptied so that the final check sees nothing but the last upload.
  fakes.graph.clear_journal();
  // Set before the upload begins: the stop stays in force until clear_abort and is not reset by a
  // new operation.
  storage->request_abort();
  const VNErrorPtr error = worker([&] {
    return storage->upload_file(Path("big.jpg"), Path(local("big.jpg")), "image/jpeg", 1000, false, true);
  });
  EXPECT_NE(dynamic_cast<const VNError_Cloud_TransferStopped*>(error.get()), nullptr) << kind(error);
  EXPECT_TRUE(fakes.graph.journal().empty());
  storage->clear_abort();
}

TEST(OneDriveOptions, ReadWriteAndValidate) {
  ScopedCloudTexts texts;
  SyncerServerOptions_OneDrive options;
  // Fresh options have no directory, which validate reports as an error of its own kind.
  EXPECT_NE(dynamic_cast<const VNError_CloudBackend_OneDrive_DirectoryNotSet*>(options.validate().get()), nullptr);
  EXPECT_FALSE(options.from_json({{"data-directory", "Photos/Site/"}}).get_error());
  // The trailing slash is dropped on reading, and to_json writes the shortened form.
  EXPECT_EQ(options.data_directory, "Photos/Site");
  EXPECT_EQ(options.validate(), nullptr);
  EXPECT_EQ(options.to_json(), (nlohmann::json{{"data-directory", "Photos/Site"}}));
  EXPECT_EQ(options.get_description(), "OneDrive directory 'Photos/Site'");
  EXPECT_TRUE(options.from_json({{"data-directory", 5}}).get_error());
  // The rejected number leaves the earlier value in place.
  EXPECT_EQ(options.data_directory, "Photos/Site");
}

TEST_F(OneDrive, ServerOptionsOfOtherKindsAndModulesChangeNothing) {
  // For a module without server options the result is a null pointer and not an error, so callers
  // have to check the value too.
  auto none = storage->read_server_options({{"data-directory", "X"}}, SyncModule::None);
  EXPECT_FALSE(none.get_error());
  EXPECT_EQ(none.value(), nullptr);
  // Null options are ignored: the address built next still starts with Photos.
  storage->set_server_options(SyncModule::TwoWay, nullptr);
  EXPECT_EQ(storage->graph_item_url("me/drive/root", Path("Photos"), "").toStdString(),
            fakes.graph.url("/v1.0/me/drive/root:/Photos"));
  auto read = storage->read_server_options({{"data-directory", "Other"}}, SyncModule::ImageUpload);
  ASSERT_FALSE(read.get_error());
  // Reading only returns the options; the storage's directory changes with this call.
  storage->set_server_options(SyncModule::ImageUpload, read.value());
  // Another backend's options of the same shape are not taken.
  auto foreign = std::make_shared<SyncerServerOptions_Dropbox>();
  // Same field, different type: if these options were taken, the listing below would ask for
  // Elsewhere and not for Other.
  foreign->data_directory = "Elsewhere";
  storage->set_server_options(SyncModule::TwoWay, foreign);
  auto content = worker([&] { return storage->get_folder_content(Path()); });
  EXPECT_EQ(requests().back(), "GET /v1.0/me/drive/root:/Other:/children");
}

}  // namespace RemoteStorage_OneDriveTest
