// The Google Drive storage against the Drive fake: path-to-id resolution and
// its cache, every operation with its requests read back from the journal,
// the faults of the shared fake module, and the replies that make no sense.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QThread>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include "base/core/VNError_InternalError.h"
#include "base/files/FileErrors.h"
#include "base/network/NetworkAccess.h"
#include "base/network/VNError_QtNetworkError.h"
#include "cloud/googledrive/RemoteStorage_GoogleDrive.h"
#include "cloud/googledrive/SyncerServerOptions_GoogleDrive.h"
#include "cloud/googledrive/VNError_CloudBackend_GoogleDrive_DirectoryNotSet.h"
#include "cloud/googledrive/VNError_Cloud_ServerError.h"
#include "cloud/oauth/OAuthFlow.h"
#include "cloud/oauth/OAuthTokenStore.h"
#include "cloud/storage/VNError_Cloud_CannotLogin.h"
#include "cloud/storage/VNError_Cloud_CannotUploadFile.h"
#include "cloud/storage/VNError_Cloud_GetUserInfo.h"
#include "cloud/storage/VNError_Cloud_RemoteFolderDoesNotExist.h"
#include "cloud/storage/VNError_NetworkError.h"
#include "cloud/support/BrowserStub.h"
#include "cloud/support/CloudTexts.h"
#include "cloud/support/FakeOAuthServices.h"
#include "cloud/support/SharedFaultCase.h"
#include "cloud/support/WebStorageTest.h"
#include "support/CrashLogRecorder.h"
#include "support/QtSpin.h"

namespace RemoteStorage_GoogleDriveTest {

// Drives the Google Drive storage over HTTP against a fake server and compares both its results
// and the requests it sent. A typical test seeds items, sets a fault if it needs one, runs the
// operation through worker() because the storage refuses the GUI thread, and then reads the fake's
// journal. The state in play is the fake's items, faults and journal plus the storage's path-to-id
// cache. Order matters: a listing warms the cache, and clearing the journal afterwards leaves only
// the requests under test.
nlohmann::json folder(const std::string& id, const std::string& name, const std::string& parent = "root") {
  return {{"id", id}, {"name", name}, {"parent", parent}, {"folder", true}};
}
// The parent is an id and not a name: file("c", "c.jpg", "b") lies in the folder whose id is "b".
nlohmann::json file(const std::string& id, const std::string& name, const std::string& parent,
                    const std::string& data = "x") {
  return {{"id", id}, {"name", name}, {"parent", parent}, {"data", data}};
}

// The Drive fake on the service's API root.
OAuthServiceConfig drive_config(const FakeOAuthServices& fakes) {
  OAuthServiceConfig c = fakes.config("googledrive");
  // This replaces the list of roots, so API requests go to the graph fake. The oauth fake has
  // another address and is not in the list.
  c.api_roots = {fakes.graph.url("/")};
  return c;
}

// Fixture for the tests that need a server. The paths given to the operations are relative to the
// data directory Photos, while get_file_id and cached_file_id take full paths from the Drive root.
class GoogleDrive : public WebStorageTest<RemoteStorage_GoogleDrive> {
 public:
  GoogleDrive()
      : WebStorageTest("drive_fake.py", "googledrive", [](const FakeOAuthServices& f) {
          return RemoteStorage_GoogleDrive::create_for_service(drive_config(f));
        }) {}
  void SetUp() override {
    // The base is set up before seeding, because seed() is itself a request to the fake. The
    // folder seeded next is the data directory that errors such as "missing Photos/gone" refer to.
    WebStorageTest::SetUp();
    seed({folder("photos", "Photos")});
  }
  // A braced list of one item reads as that item itself.
  void seed(const nlohmann::json& items) {
    // The fake gets an array in both cases. Seeding adds to what is there: files that a test seeds
    // under "photos" still find the folder from SetUp.
    fakes.graph.call("POST", "/_control/seed",
                     {{"items", items.is_array() ? items : nlohmann::json::array({items})}});
  }
  void page_size(int n) { set({{"page_size", n}}); }
  nlohmann::json items() { return nlohmann::json::parse(fakes.graph.call("GET", "/_control/items").toStdString()); }
  // The journal's requests as "METHOD path", with the decoded "q" or the
  // other query items when asked for.
  std::vector<std::string> requests(bool with_query = false) {
    // Gives one line for each journal entry in the same order, so an index into the result is also
    // an index into the journal; DriveChanges relies on that.
    std::vector<std::string> out;
    for (const auto& e : fakes.graph.journal()) {
      std::string line = e["method"].get<std::string>() + " " + e["path"].get<std::string>();
      const QUrlQuery query(QString::fromStdString(e["query"]));
      // A request with a "q" shows nothing but the "q", so page tokens do not appear here and have
      // to be looked up in the raw journal.
      if (with_query && query.hasQueryItem("q"))
        line += " q=" + query.queryItemValue("q", QUrl::FullyDecoded).toStdString();
      else if (with_query && !query.isEmpty())
        line += "?" + query.toString(QUrl::FullyDecoded).toStdString();
      out.push_back(line);
    }
    return out;
  }
};

// Name lookups and folder listings both use this method and path, so only the query tells them
// apart.
const char* const kIdQuery = "GET /drive/v3/files";

// The request counts are what prove the cache: the first is for a cold lookup, the second for the
// same lookup repeated.
struct IdCase {
  const char* name;
  nlohmann::json seed;
  std::string path;  // full path
  std::string id;    // expected; empty: none
  size_t requests;
  size_t again;  // requests of a second lookup
};

class FileIds : public GoogleDrive, public ::testing::WithParamInterface<IdCase> {};

TEST_P(FileIds, ResolveOnePartPerRequestAndFindExactlyTheirName) {
  const IdCase& c = GetParam();
  seed(c.seed);
  // A path that leads nowhere is not an error. The result then holds an empty id, which is why the
  // error is checked apart from the value.
  const VNResult<std::string> id = worker([&] { return storage->get_file_id(Path(c.path)); });
  ASSERT_FALSE(id.get_error()) << kind(id.get_error());
  EXPECT_EQ(id.value(), c.id);
  EXPECT_EQ(requests().size(), c.requests);
  // A second lookup answers from the cache when there was an id to keep.
  fakes.graph.clear_journal();
  // The journal was emptied just before, so the count below belongs to this lookup alone. A
  // missing name is not remembered and costs a request again.
  const VNResult<std::string> again = worker([&] { return storage->get_file_id(Path(c.path)); });
  ASSERT_FALSE(again.get_error()) << kind(again.get_error());
  EXPECT_EQ(again.value(), c.id);
  EXPECT_EQ(requests().size(), c.again);
}

// Names come in near-identical pairs, such as "it's" beside "its" and "back\slash" beside
// "backslash". A query with wrong escaping could match the neighbour, and the differing ids would
// show it.
const nlohmann::json kTricky = {
    folder("a", "A"), folder("b", "B", "a"), file("c", "c.jpg", "b"),
    file("q1", "it's", "photos"), file("q2", "its", "photos"),
    file("s1", "back\\slash", "photos"), file("s2", "backslash", "photos"),
    file("i1", "' or name != '", "photos"), file("i2", "other", "photos"),
    file("t1", "trashed", "photos"), file("slash", "x/y", "photos"), file("plus", "a+b&c=d", "photos")};

// "A/B/c.jpg" takes three requests: A under root, B under "a", c.jpg under "b"; repeated, it takes
// none. "gone/B/c.jpg/d" stops after its first part, so it costs 1 both times. For "Photos/gone"
// the first lookup asks twice and the second once, because Photos is cached by then and the
// trashed item gives no id.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileIds,
    ::testing::Values(IdCase{"root", kTricky, "", "root", 0, 0},
                      IdCase{"one_part", kTricky, "Photos", "photos", 1, 0},
                      IdCase{"cold_path_of_three_parts", kTricky, "A/B/c.jpg", "c", 3, 0},
                      IdCase{"missing_first_part_of_a_deep_path", kTricky, "gone/B/c.jpg/d", "", 1, 1},
                      IdCase{"single_quote", kTricky, "Photos/it's", "q1", 2, 0},
                      IdCase{"backslash", kTricky, "Photos/back\\slash", "s1", 2, 0},
                      IdCase{"query_injection", kTricky, "Photos/' or name != '", "i1", 2, 0},
                      IdCase{"query_item_separators", kTricky, "Photos/a+b&c=d", "plus", 2, 0},
                      IdCase{"trashed_item", {{{"id", "t"}, {"name", "gone"}, {"parent", "photos"}, {"trashed", true}}},
                             "Photos/gone", "", 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Both the name and the parent id are escaped: it's becomes it\'s, one backslash becomes two, and
// p'1 becomes p\'1. Backslashes have to be doubled before or together with the quotes; doing it
// afterwards would double the ones just put before the quotes.
TEST_F(GoogleDrive, IdQueryEscapesQuotesAndBackslashes) {
  EXPECT_EQ(RemoteStorage_GoogleDrive::file_id_query("it's a \\ b", "p'1").toStdString(),
            "name = 'it\\'s a \\\\ b' and 'p\\'1' in parents and trashed = false");
}

struct IdReplyCase {
  const char* name;
  const char* body;
  std::string outcome;  // the id, or "error"
};

// read_file_id_reply is static and works on the bytes alone, so these cases need neither the fake
// server nor a worker thread.
class IdReplies : public ::testing::TestWithParam<IdReplyCase> {};

TEST_P(IdReplies, ReadTheFirstMatchOrFail) {
  const IdReplyCase& c = GetParam();
  const VNResult<std::string> id = RemoteStorage_GoogleDrive::read_file_id_reply(QByteArray(c.body));
  if (c.outcome == "error") {
    EXPECT_EQ(GoogleDrive::kind(id.get_error()), "net invalid server response (get_file_id)");
  } else {
    ASSERT_FALSE(id.get_error());
    EXPECT_EQ(id.value(), c.outcome);
  }
}

// An empty "files" list means no such item and gives an empty id, while a reply lacking "files" is
// an error. Only the first entry counts: if it has no id the reading fails, even though the second
// has one. With a repeated key the JSON parser keeps the last value, hence "late".
INSTANTIATE_TEST_SUITE_P(
    Cases, IdReplies,
    ::testing::Values(IdReplyCase{"first_of_duplicates", R"({"files":[{"id":"a"},{"id":"b"}]})", "a"},
                      IdReplyCase{"none", R"({"files":[]})", ""},
                      IdReplyCase{"without_files", R"({"kind":"drive#fileList"})", "error"},
                      IdReplyCase{"first_without_id", R"({"files":[{"name":"x"},{"id":"b"}]})", "error"},
                      IdReplyCase{"not_json", "<html>", "error"},
                      IdReplyCase{"json_array", "[1]", "error"},
                      IdReplyCase{"a_key_given_twice_the_last_counts",
                                  R"({"files":[{"id":"early"}],"files":[{"id":"late"}]})", "late"}),
    [](const auto& info) { return std::string(info.param.name); });

// Both the folder and the expected paths are relative to the data directory, so listing "Site A"
// gives "Site A/x #1.jpg" and not the bare name. The request count includes the lookups that lead
// to the folder.
struct ListCase {
  const char* name;
  std::string folder;
  nlohmann::json seed;
  int page_size;
  nlohmann::json fault;  // null for none
  std::vector<std::string> files;
  std::vector<std::string> folders;
  std::string error;
  size_t requests;
};

class DriveListing : public GoogleDrive, public ::testing::WithParamInterface<ListCase> {};

TEST_P(DriveListing, ReadsEveryPageAndWarmsTheCache) {
  const ListCase& c = GetParam();
  seed(c.seed);
  page_size(c.page_size);
  // The fault is set before the first request, so the lookup of Photos counts toward the "skip" in
  // page_reply.
  if (!c.fault.is_null()) fakes.graph.fault(c.fault);
  auto content = worker([&] { return storage->get_folder_content(Path(c.folder)); });
  // The content object comes back even on failure. The error is a member beside the lists, and
  // entries read before the failure stay in them.
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(kind(content->error), c.error);
  EXPECT_EQ(texts(content->files), c.files);
  EXPECT_EQ(texts(content->folders), c.folders);
  EXPECT_EQ(requests().size(), c.requests);
  // Every listed child is known by id now: no lookup request for it.
  for (const auto* list : {&content->files, &content->folders})
    for (const Path& p : *list)
      EXPECT_FALSE(storage->cached_file_id(Path::join(Path("Photos"), p)).empty()) << p.to_string();
  // The check that follows is only for complete listings. With an empty journal, one single lookup
  // by exists() would show up, so the answers have to come from the cache that the listing filled.
  if (c.error != "ok") return;
  fakes.graph.clear_journal();
  for (const std::string& f : c.files) EXPECT_EQ(worker([&] { return storage->exists(Path(f)); }), 1);
  EXPECT_TRUE(requests().empty());
}

// Three children directly in Photos, so the page size alone decides how many listing requests are
// sent: three at size 1, one at size 100.
const nlohmann::json kThree = {folder("site", "Site A", "photos"), file("a", "a.jpg", "photos"),
                               file("b", "b.jpg", "photos")};
// The listing's request path, which faults are set on.
const char* const kFiles = "/drive/v3/files";

// Replaces the first page of a listing. Skipping one request lets the lookup of Photos through;
// without it the lookup would receive this body and the listing would not be reached.
nlohmann::json page_reply(const std::string& body) {
  return {{"path", kFiles}, {"kind", "reply"}, {"body", body}, {"skip", 1}};
}

// Counts are lookups plus pages: one lookup and one page make 2, one lookup and three pages of
// size 1 make 4, and the subfolder needs two lookups and one page, 3. A malformed entry ends the
// listing with an error but keeps the earlier "k". Unusable names, that is empty, ".", "..", with
// a slash or with a zero character, are skipped without an error, so only "ok" is left.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriveListing,
    ::testing::Values(
        ListCase{"one_page", "", kThree, 100, nullptr, {"a.jpg", "b.jpg"}, {"Site A"}, "ok", 2},
        ListCase{"three_pages", "", kThree, 1, nullptr, {"a.jpg", "b.jpg"}, {"Site A"}, "ok", 4},
        ListCase{"subfolder", "Site A", {folder("site", "Site A", "photos"), file("x", "x #1.jpg", "site")}, 100,
                 nullptr, {"Site A/x #1.jpg"}, {}, "ok", 3},
        ListCase{"missing_folder", "gone", kThree, 100, nullptr, {}, {}, "missing Photos/gone", 2},
        ListCase{"duplicate_names_both_listed", "",
                 {file("d1", "same", "photos"), file("d2", "same", "photos")}, 100, nullptr, {"same", "same"}, {},
                 "ok", 2},
        ListCase{"without_files", "", kThree, 100, page_reply(R"({"nextPageToken":"1"})"), {}, {},
                 "net invalid server response for 'files' (get_folder_content)", 2},
        ListCase{"not_json", "", kThree, 100, page_reply("<html>proxy</html>"), {}, {},
                 "net invalid server response for 'files' (get_folder_content)", 2},
        ListCase{"entry_without_name", "", kThree, 100,
                 page_reply(R"({"files":[{"id":"k","name":"k","mimeType":"t"},{"id":"n"}]})"), {"k"}, {},
                 "net invalid server response for 'name' (get_folder_content)", 2},
        ListCase{"entry_without_id", "", kThree, 100,
                 page_reply(R"({"files":[{"name":"n","mimeType":"t"}]})"), {}, {},
                 "net invalid server response for 'id' (get_folder_content)", 2},
        ListCase{"entry_without_mime_type_is_cached_not_listed", "", kThree, 100,
                 page_reply(R"({"files":[{"id":"k","name":"k","mimeType":"t"},{"id":"m","name":"m"}]})"), {"k"}, {},
                 "net invalid server response for 'mimeType' (get_folder_content)", 2},
        ListCase{"unusable_names_skipped", "", kThree, 100,
                 page_reply(R"({"files":[{"id":"1","name":"","mimeType":"t"},{"id":"2","name":".","mimeType":"t"},)"
                            R"({"id":"3","name":"..","mimeType":"t"},{"id":"4","name":"a/b","mimeType":"t"},)"
                            R"({"id":"5","name":"x\u0000y","mimeType":"t"},{"id":"6","name":"ok","mimeType":"t"}]})"),
                 {"ok"}, {}, "ok", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GoogleDrive, ListingSendsTheFolderQueryAndPageTokens) {
  seed(kThree);
  // Three children at two to a page give two listing requests after the lookup.
  page_size(2);
  auto content = worker([&] { return storage->get_folder_content(Path()); });
  EXPECT_EQ(kind(content->error), "ok");
  // Stops the test if the count is off, since the journal is indexed below. The spacing around
  // "trashed" tells a lookup from a listing in these lines.
  ASSERT_EQ(requests(true),
            (std::vector<std::string>{
                "GET /drive/v3/files q=name = 'Photos' and 'root' in parents and trashed = false",
                "GET /drive/v3/files q='photos' in parents and trashed=false",
                "GET /drive/v3/files q='photos' in parents and trashed=false"}));
  const nlohmann::json journal = fakes.graph.journal();
  // Only the second page may carry a token; the first page request must go without one.
  EXPECT_NE(journal[2]["query"].get<std::string>().find("pageToken=2"), std::string::npos);
  EXPECT_EQ(journal[1]["query"].get<std::string>().find("pageToken"), std::string::npos);
}

TEST_F(GoogleDrive, ListedChildWithAnUnusableNameIsNotCached) {
  seed({file("slash", "x/y", "photos")});
  auto content = worker([&] { return storage->get_folder_content(Path()); });
  EXPECT_TRUE(content->files.empty());
  // A cached "Photos/x/y" would read as an item y in a folder x and give the wrong id to a later
  // lookup. Nothing may be kept for "Photos/x" either.
  EXPECT_TRUE(storage->cached_file_id(Path("Photos/x/y")).empty());
  EXPECT_TRUE(storage->cached_file_id(Path("Photos/x")).empty());
}

class DriveFaults : public GoogleDrive, public ::testing::WithParamInterface<SharedFaultCase> {};

TEST_P(DriveFaults, EndTheOperationAtOnceWithoutRetry) {
  const SharedFaultCase& c = GetParam();
  nlohmann::json fault = c.fault;
  // The shared cases do not know this service's addresses, so the path is filled in on a copy of
  // the fault.
  fault["path"] = kFiles;
  fakes.graph.fault(fault);
  auto content = worker([&] { return storage->get_folder_content(Path()); });
  // Compares only the beginning, as long as the expected text, so a case may leave out the details
  // at the end of the error.
  EXPECT_EQ(kind(content->error).substr(0, c.error.size()), c.error);
  // The count is the proof that a failed request was not tried again.
  EXPECT_EQ(requests().size(), c.requests());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DriveFaults,
    ::testing::ValuesIn(shared_fault_cases()),
    [](const auto& info) { return std::string(info.param.name); });

// The fault is null for none. With into_missing_folder the target lies in a local folder that was
// not created, so the failure comes from writing and not from the network.
struct DownloadCase {
  const char* name;
  std::string remote;
  bool into_missing_folder;
  nlohmann::json fault;
  std::string error;
};

class DriveDownload : public GoogleDrive, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(DriveDownload, WritesTheWholeFileOrLeavesTheOldOne) {
  const DownloadCase& c = GetParam();
  seed({file("a", "a b.jpg", "photos", "new content")});
  const std::string target = c.into_missing_folder ? local("missing/x.jpg") : local("x.jpg");
  // The target starts with other content, so a failed download that had opened or emptied it would
  // be noticed at the end.
  if (!c.into_missing_folder) std::ofstream(target) << "old";
  if (!c.fault.is_null()) fakes.graph.fault(c.fault);
  const VNErrorPtr error = worker([&] { return storage->download_file(Path(c.remote), Path(target)); });
  EXPECT_EQ(kind(error), c.error);
  // There is no old file to compare in this case.
  if (c.into_missing_folder) return;
  std::ifstream in(target);
  const std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(now, c.error == "ok" ? "new content" : "old");
}

// The faults sit on the path of the id "a", which the lookups do not use, so they strike the media
// request. The number after "qt" is Qt's network error and not the HTTP status: status 500 shows
// as 401, and a connection that ends too early as 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriveDownload,
    ::testing::Values(DownloadCase{"whole_file", "a b.jpg", false, nullptr, "ok"},
                      DownloadCase{"missing_remote_file", "b.jpg", false, nullptr, "missing Photos/b.jpg"},
                      DownloadCase{"media_request_fails", "a b.jpg", false,
                                   {{"path", "/drive/v3/files/a"}, {"kind", "status"}, {"status", 500}}, "qt 401"},
                      DownloadCase{"truncated_media", "a b.jpg", false,
                                   {{"path", "/drive/v3/files/a"}, {"kind", "truncate"}}, "qt 2"},
                      DownloadCase{"local_file_cannot_be_written", "a b.jpg", true, nullptr, "write"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GoogleDrive, DownloadAsksForTheMediaOfTheId) {
  seed({file("a", "a.jpg", "photos")});
  worker([&] { return storage->download_file(Path("a.jpg"), Path(local("a.jpg"))); });
  // Without alt=media the Drive API answers with the file's metadata instead of its content. The
  // last request is taken because the lookups come before it.
  EXPECT_EQ(requests(true).back(), "GET /drive/v3/files/a?alt=media");
}

// The local file is made only when local_exists is set. The remote path is relative to the data
// directory.
struct UploadCase {
  const char* name;
  std::string remote;
  bool overwrite;
  bool local_exists;
  nlohmann::json fault;
  std::string error;
  std::vector<std::string> requests;  // after the lookups
};

class DriveUpload : public GoogleDrive, public ::testing::WithParamInterface<UploadCase> {};

// The item named name in the folder photos, or null.
nlohmann::json item_named(const nlohmann::json& all, const std::string& name) {
  // The fake's items are keyed by id. Trashed items and items in other folders are passed over, so
  // a file of the same name elsewhere is not taken for the result.
  for (const auto& [id, item] : all.items())
    if (item["name"] == name && !item["trashed"].get<bool>() && item["parents"] == nlohmann::json{"photos"})
      return nlohmann::json{{"id", id}, {"data", item["data"]}, {"mimeType", item["mimeType"]}};
  // The result is a JSON null and not an empty object, so callers test it with is_null().
  return nullptr;
}

TEST_P(DriveUpload, StartsASessionAndSendsTheContent) {
  const UploadCase& c = GetParam();
  CrashLogRecorder reports;
  seed({file("old", "old.jpg", "photos", "old content")});
  // These 11 bytes are the length that the start request has to announce in its header, checked
  // further down.
  if (c.local_exists) std::ofstream(local("up.bin"), std::ios::binary) << "new content";
  // Warm the cache, so that only the upload's own requests remain.
  worker([&] { return storage->get_folder_content(Path()); });
  fakes.graph.clear_journal();
  // The fault is set after the warming listing, so it cannot hit that listing instead of the
  // upload.
  if (!c.fault.is_null()) fakes.graph.fault(c.fault);
  const VNErrorPtr error = worker([&] {
    return storage->upload_file(Path(c.remote), Path(local("up.bin")), "image/jpeg", 0, false, c.overwrite);
  });
  EXPECT_EQ(kind(error), c.error);
  std::vector<std::string> seen;
  for (const auto& e : fakes.graph.journal()) {
    std::string line = e["method"].get<std::string>() + " " + e["path"].get<std::string>();
    // Lookups are left without their query, which keeps the expected lists short. Other requests
    // show it as it was sent, still encoded.
    if (line != kIdQuery && !e["query"].get<std::string>().empty()) line += "?" + e["query"].get<std::string>();
    // The request that starts the session has to announce length and type of the content; its JSON
    // body is added to the line for the comparison with kStartNew or kStartOld.
    if (line.find("upload/drive") != std::string::npos) {
      EXPECT_EQ(e["headers"]["x-upload-content-length"], "11");
      EXPECT_EQ(e["headers"]["x-upload-content-type"], "image/jpeg");
      line += " " + e["body"].get<std::string>();
    }
    // The last part of the session address is cut off, so "/_upload/" and whatever follows it
    // reads as "/_upload" and equals kContent.
    if (line.find("/_upload/") != std::string::npos) line.erase(line.rfind('/'));
    seen.push_back(line);
  }
  EXPECT_EQ(seen, c.requests);
  const nlohmann::json after = item_named(items(), Path(c.remote).get_last_part());
  if (c.error == "ok") {
    ASSERT_FALSE(after.is_null());
    EXPECT_EQ(after["data"], "new content");
    // The id from the content reply has to be in the cache under the full path, so the next
    // operation on this file needs no lookup.
    EXPECT_EQ(storage->cached_file_id(Path::join(Path("Photos"), Path(c.remote))), after["id"]);
    if (c.remote == "old.jpg") EXPECT_EQ(after["id"], "old");  // replaced in place
  } else if (c.remote == "old.jpg") {
    // After a refusal or a failed overwrite the old file must still be there with its content and
    // its id. An upload that deleted first and created afterwards would fail here.
    ASSERT_FALSE(after.is_null());
    EXPECT_EQ(after["data"], "old content");
    EXPECT_EQ(after["id"], "old");
  }
  // Compares two truth values, so it also checks that the warning is absent after success and
  // after other errors. It is expected only when an existing remote file was refused.
  EXPECT_EQ(reports.has_tag("warn RemoteStorage_GoogleDrive::upload_file"),
            c.error == "upload old.jpg" && c.local_exists);
}

// A new file is started with POST and names its parent folder. Replacing uses PATCH on the old id
// and leaves the parents out, so the file keeps its place and id.
const char* const kStartNew =
    R"(POST /upload/drive/v3/files?uploadType=resumable {"name":"new.jpg","parents":["photos"],"mimeType":"image/jpeg"})";
const char* const kStartOld =
    R"(PATCH /upload/drive/v3/files/old?uploadType=resumable {"name":"old.jpg","mimeType":"image/jpeg"})";
const char* const kContent = "PUT /_upload";

// The cached old.jpg is refused without a request, while new.jpg costs one lookup because missing
// names are not cached. For "gone/new.jpg" the target is looked up first and its folder second,
// one request each. The local file is opened between the two, so a missing one gives "read" after
// a single lookup. An unusable or absent Location ends the upload before content is sent, so
// kContent is not in those lists.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriveUpload,
    ::testing::Values(
        UploadCase{"new_file", "new.jpg", false, true, nullptr, "ok",
                   {"GET /drive/v3/files", kStartNew, kContent}},
        UploadCase{"existing_without_overwrite_is_refused", "old.jpg", false, true, nullptr, "upload old.jpg", {}},
        UploadCase{"overwrite_replaces_in_place", "old.jpg", true, true, nullptr, "ok", {kStartOld, kContent}},
        UploadCase{"overwrite_whose_content_fails_keeps_the_old_file", "old.jpg", true, true,
                   {{"path", "/_upload/"}, {"kind", "status"}, {"status", 500}}, "qt 401", {kStartOld, kContent}},
        UploadCase{"missing_folder", "gone/new.jpg", false, true, nullptr, "missing Photos/gone",
                   {"GET /drive/v3/files", "GET /drive/v3/files"}},
        UploadCase{"missing_local_file_before_the_folder", "gone/new.jpg", false, false, nullptr, "read",
                   {"GET /drive/v3/files"}},
        UploadCase{"start_without_location", "new.jpg", false, true,
                   {{"path", "/upload/drive/v3/files"}, {"kind", "reply"}, {"body", "{}"}},
                   "upload new.jpg / no Location header returned", {"GET /drive/v3/files", kStartNew}},
        UploadCase{"location_over_plain_http_elsewhere", "new.jpg", false, true,
                   {{"path", "/upload/drive/v3/files"},
                    {"kind", "reply"},
                    {"headers", {{"Location", "http://example.com/upload"}}}},
                   "net unusable upload address (upload_file)", {"GET /drive/v3/files", kStartNew}},
        UploadCase{"start_fails", "new.jpg", false, true,
                   {{"path", "/upload/drive/v3/files"}, {"kind", "status"}, {"status", 403}}, "qt 201",
                   {"GET /drive/v3/files", kStartNew}},
        UploadCase{"content_reply_without_id", "new.jpg", false, true,
                   {{"path", "/_upload/"}, {"kind", "reply"}, {"body", R"({"name":"new.jpg"})"}},
                   "upload new.jpg / no file id returned", {"GET /drive/v3/files", kStartNew, kContent}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GoogleDrive, UploadAddressOnAnotherLoopbackPortGetsNoToken) {
  // The start reply points to the oauth fake, a loopback address outside the API root. The upload
  // may go there, but the access token must not go with it.
  fakes.graph.fault({{"path", "/upload/drive/v3/files"},
                     {"kind", "reply"},
                     {"headers", {{"Location", fakes.oauth.url("/_upload/elsewhere")}}}});
  worker([&] {
    std::ofstream(local("up.bin")) << "data";
    return storage->upload_file(Path("new.jpg"), Path(local("up.bin")), "image/jpeg", 0, false, false);
  });
  const nlohmann::json elsewhere = fakes.oauth.requests("PUT", "/_upload/elsewhere");
  // The count is checked first because the next line reads entry 0.
  ASSERT_EQ(elsewhere.size(), 1u);
  EXPECT_FALSE(elsewhere[0]["headers"].contains("authorization"));
  // Requests to the API root do carry the token, which shows that its absence above comes from the
  // address and not from a missing sign-in.
  for (const auto& e : fakes.graph.journal()) EXPECT_TRUE(e["headers"].contains("authorization"));
}

// The change is a function on the storage, so one test body can serve creating, deleting, renaming
// and moving.
struct ChangeCase {
  const char* name;
  std::function<VNErrorPtr(RemoteStorage_GoogleDrive&)> change;
  nlohmann::json fault;
  std::string error;
  std::vector<std::string> requests;  // with the query items, after the warming listing
};

class DriveChanges : public GoogleDrive, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(DriveChanges, SendTheirRequestsAfterTheLookups) {
  const ChangeCase& c = GetParam();
  seed({folder("old", "Old", "photos"), folder("new", "New", "photos"), file("a", "a.jpg", "old"),
        file("p", "p.jpg", "photos")});
  // Puts the ids of Old, New and p.jpg in the cache. Lookups in the expected lists are therefore
  // for names that this listing did not contain.
  worker([&] { return storage->get_folder_content(Path()); });
  fakes.graph.clear_journal();
  if (!c.fault.is_null()) fakes.graph.fault(c.fault);
  const VNErrorPtr error = worker([&] { return c.change(*storage); });
  EXPECT_EQ(kind(error), c.error);
  std::vector<std::string> seen = requests(true);
  const nlohmann::json journal = fakes.graph.journal();
  // Bodies are joined to their lines by index. Requests without a body, such as lookups and
  // deletions, stay as they are.
  for (size_t i = 0; i < seen.size(); ++i)
    if (!journal[i]["body"].get<std::string>().empty()) seen[i] += " " + journal[i]["body"].get<std::string>();
  EXPECT_EQ(seen, c.requests);
}

// Status 409 on creating a folder and 404 on deleting count as success, since the wanted state
// already holds; a 403 stays an error. A rename within the folder sends only the name, while
// moving Old into New also swaps the parents, photos out and new in. The name that is not UTF-8 is
// turned down before a request is made, hence the empty list. Creating the empty path creates the
// data directory itself under root.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriveChanges,
    ::testing::Values(
        ChangeCase{"create_folder", [](RemoteStorage_GoogleDrive& s) { return s.create_folder(Path("Old/Sub")); },
                   nullptr, "ok",
                   {R"(POST /drive/v3/files {"name":"Sub","mimeType":"application/vnd.google-apps.folder","parents":["old"]})"}},
        ChangeCase{"create_folder_conflict_is_success",
                   [](RemoteStorage_GoogleDrive& s) { return s.create_folder(Path("Sub")); },
                   {{"path", kFiles}, {"kind", "status"}, {"status", 409}}, "ok",
                   {R"(POST /drive/v3/files {"name":"Sub","mimeType":"application/vnd.google-apps.folder","parents":["photos"]})"}},
        ChangeCase{"create_folder_in_a_missing_folder",
                   [](RemoteStorage_GoogleDrive& s) { return s.create_folder(Path("gone/Sub")); }, nullptr,
                   "missing Photos/gone",
                   {"GET /drive/v3/files q=name = 'gone' and 'photos' in parents and trashed = false"}},
        ChangeCase{"create_the_data_directory",
                   [](RemoteStorage_GoogleDrive& s) { return s.create_folder(Path()); }, nullptr, "ok",
                   {R"(POST /drive/v3/files {"name":"Photos","mimeType":"application/vnd.google-apps.folder","parents":["root"]})"}},
        ChangeCase{"delete", [](RemoteStorage_GoogleDrive& s) { return s.delete_file(Path("p.jpg")); }, nullptr, "ok",
                   {"DELETE /drive/v3/files/p"}},
        ChangeCase{"delete_already_gone", [](RemoteStorage_GoogleDrive& s) { return s.delete_folder(Path("Old")); },
                   {{"path", "/drive/v3/files/old"}, {"kind", "status"}, {"status", 404}}, "ok",
                   {"DELETE /drive/v3/files/old"}},
        ChangeCase{"delete_fails", [](RemoteStorage_GoogleDrive& s) { return s.delete_file(Path("p.jpg")); },
                   {{"path", "/drive/v3/files/p"}, {"kind", "status"}, {"status", 403}}, "qt 201",
                   {"DELETE /drive/v3/files/p"}},
        ChangeCase{"delete_missing", [](RemoteStorage_GoogleDrive& s) { return s.delete_file(Path("q.jpg")); },
                   nullptr, "missing Photos/q.jpg",
                   {"GET /drive/v3/files q=name = 'q.jpg' and 'photos' in parents and trashed = false"}},
        ChangeCase{"rename_within_a_folder",
                   [](RemoteStorage_GoogleDrive& s) { return s.rename_file(Path("p.jpg"), Path("r.jpg")); }, nullptr,
                   "ok", {R"(PATCH /drive/v3/files/p {"name":"r.jpg"})"}},
        ChangeCase{"move_across_folders",
                   [](RemoteStorage_GoogleDrive& s) { return s.rename_folder(Path("Old"), Path("New/Old")); },
                   nullptr, "ok",
                   {R"(PATCH /drive/v3/files/old?removeParents=photos&addParents=new {"name":"Old"})"}},
        ChangeCase{"move_into_a_missing_folder",
                   [](RemoteStorage_GoogleDrive& s) { return s.rename_file(Path("p.jpg"), Path("gone/p.jpg")); },
                   nullptr, "missing Photos/gone",
                   {"GET /drive/v3/files q=name = 'gone' and 'photos' in parents and trashed = false"}},
        ChangeCase{"rename_to_a_name_that_is_not_utf8",
                   [](RemoteStorage_GoogleDrive& s) { return s.rename_file(Path("p.jpg"), Path("r\xff.jpg")); },
                   nullptr, "net a path is not UTF-8 text (rename_file)", {}},
        ChangeCase{"rename_fails",
                   [](RemoteStorage_GoogleDrive& s) { return s.rename_file(Path("p.jpg"), Path("r.jpg")); },
                   {{"path", "/drive/v3/files/p"}, {"kind", "status"}, {"status", 500}}, "qt 401",
                   {R"(PATCH /drive/v3/files/p {"name":"r.jpg"})"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GoogleDrive, MoveFromTheDriveRootSendsNoRemoveParents) {
  // With an empty data directory the paths start at the Drive root, so "Photos/r.jpg" here is the
  // full path.
  set_dir("");
  seed({file("r", "r.jpg", "root")});
  worker([&] { return storage->rename_file(Path("r.jpg"), Path("Photos/r.jpg")); });
  // Across other folders both parameters are sent; from the root only the new parent is named.
  EXPECT_EQ(requests(true).back(), "PATCH /drive/v3/files/r?addParents=photos");
}

// The change receives the whole fixture and not just the storage, because some cases also seed
// items, switch the data directory or change the account on the fake.
struct CacheCase {
  const char* name;
  // Changes the storage after Photos/Old/a.jpg was listed and cached.
  std::function<void(GoogleDrive&)> change;
  bool still_cached;
};

class CacheCorrection : public GoogleDrive, public ::testing::WithParamInterface<CacheCase> {};

TEST_P(CacheCorrection, DropsIdsThatCouldNameOtherItems) {
  const CacheCase& c = GetParam();
  seed({folder("old", "Old", "photos"), file("a", "a.jpg", "old")});
  // Caches the ids of Photos, Old and a.jpg, the three parts of the path checked below.
  worker([&] { return storage->get_folder_content(Path("Old")); });
  // Without this check a cache that had not been filled would pass the cases that expect the id to
  // be gone.
  ASSERT_EQ(storage->cached_file_id(Path("Photos/Old/a.jpg")), "a");
  c.change(*this);
  EXPECT_EQ(storage->cached_file_id(Path("Photos/Old/a.jpg")).empty(), !c.still_cached);
}

// Deleting or moving a folder has to drop the ids of what lies below it too, since those paths no
// longer lead there. Setting the same data directory again keeps the cache, a different one
// empties it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CacheCorrection,
    ::testing::Values(
        CacheCase{"listing_again", [](GoogleDrive& t) { t.worker([&] { return t.storage->get_folder_content(Path()); }); },
                  true},
        CacheCase{"same_data_directory", [](GoogleDrive& t) { t.set_dir("Photos"); }, true},
        CacheCase{"other_data_directory", [](GoogleDrive& t) { t.set_dir("Other"); }, false},
        CacheCase{"deleted_folder",
                  [](GoogleDrive& t) { t.worker([&] { return t.storage->delete_folder(Path("Old")); }); }, false},
        CacheCase{"moved_folder",
                  [](GoogleDrive& t) {
                    // The target folder is added only now, after Old was listed, so the move has
                    // to look it up.
                    t.seed({folder("new", "New", "photos")});
                    t.worker([&] { return t.storage->rename_folder(Path("Old"), Path("New/Old")); });
                  },
                  false},
        CacheCase{"deleted_sibling_with_a_longer_name",
                  [](GoogleDrive& t) {
                    // "Old 2" begins with the text "Old" but is a sibling. Dropping ids must go by
                    // whole path parts, or deleting one would reach into the other.
                    t.seed({folder("old2", "Old 2", "photos")});
                    t.worker([&] { return t.storage->delete_folder(Path("Old 2")); });
                  },
                  true},
        CacheCase{"sign_out", [](GoogleDrive& t) { t.storage->logout(); }, false},
        CacheCase{"same_account_again",
                  [](GoogleDrive& t) {
                    // Makes the account known first, so that the second query can compare its id
                    // with an earlier one.
                    t.worker([&] { return t.storage->query_user_info(); });
                    t.seed({folder("old", "Old", "photos"), file("a", "a.jpg", "old")});
                    t.worker([&] { return t.storage->get_folder_content(Path("Old")); });
                    t.worker([&] { return t.storage->query_user_info(); });
                  },
                  true},
        CacheCase{"another_account",
                  [](GoogleDrive& t) {
                    t.worker([&] { return t.storage->query_user_info(); });
                    // Lists again after the first query, so the cache is known to be filled when
                    // the account changes. Otherwise an emptying by the first query could pass for
                    // the expected result.
                    t.worker([&] { return t.storage->get_folder_content(Path("Old")); });
                    // The fake's user has the id "user-1" until here. With "user-2" the same path
                    // may name a different item, so the old ids must go.
                    t.fakes.graph.call("POST", "/_control/set", {{"user", {{"id", "user-2"}, {"name", "B"}}}});
                    t.worker([&] { return t.storage->query_user_info(); });
                  },
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GoogleDrive, ExistsAsksAgainAfterADelete) {
  seed({file("p", "p.jpg", "photos")});
  EXPECT_EQ(worker([&] { return storage->exists(Path("p.jpg")); }), 1);
  EXPECT_EQ(worker([&] { return storage->delete_file(Path("p.jpg")); }), nullptr);
  fakes.graph.clear_journal();
  EXPECT_EQ(worker([&] { return storage->exists(Path("p.jpg")); }), 0);
  // Just one request: the id of Photos is still cached, and only the deleted name has to be asked
  // for again.
  EXPECT_EQ(requests().size(), 1u);
}

// exists() answers 1 for there, 0 for not there and -1 when the lookup failed, so a network error
// is not mistaken for a missing file.
struct ExistsCase {
  const char* name;
  std::string data_directory;
  std::string path;
  nlohmann::json fault;
  int expected;
  size_t requests;
};

class DriveExists : public GoogleDrive, public ::testing::WithParamInterface<ExistsCase> {};

TEST_P(DriveExists, TellsThreeAnswers) {
  const ExistsCase& c = GetParam();
  set_dir(c.data_directory);
  seed({file("p", "p.jpg", "photos")});
  if (!c.fault.is_null()) fakes.graph.fault(c.fault);
  EXPECT_EQ(worker([&] { return storage->exists(Path(c.path)); }), c.expected);
  EXPECT_EQ(requests().size(), c.requests);
}

// "p.jpg" takes two lookups, Photos and the file, and the data directory itself takes one. The
// Drive root needs none because its id is known beforehand. A failed first lookup ends the
// question with -1 after one request.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriveExists,
    ::testing::Values(ExistsCase{"file", "Photos", "p.jpg", nullptr, 1, 2},
                      ExistsCase{"missing", "Photos", "q.jpg", nullptr, 0, 2},
                      ExistsCase{"data_directory_itself", "Photos", "", nullptr, 1, 1},
                      ExistsCase{"missing_data_directory", "Gone", "", nullptr, 0, 1},
                      ExistsCase{"drive_root", "", "", nullptr, 1, 0},
                      ExistsCase{"failed_lookup", "Photos", "p.jpg",
                                 {{"path", kFiles}, {"kind", "status"}, {"status", 500}}, -1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// If user is a string, the fake sends it as the raw reply body, which is how the reply that is not
// JSON is made.
struct UserCase {
  const char* name;
  nlohmann::json user;  // object, or text for a raw body
  bool ok;
  std::string user_name;
  std::string storage_id;  // empty: none
};

class DriveUserQuery : public GoogleDrive, public ::testing::WithParamInterface<UserCase> {};

TEST_P(DriveUserQuery, ReadsNameAndId) {
  const UserCase& c = GetParam();
  set({{"user", c.user}});
  // No storage id may be offered before the account is known.
  EXPECT_FALSE(storage->get_storage_id().has_value());
  const VNErrorPtr error = worker([&] { return storage->check_login(); });
  EXPECT_EQ(error == nullptr, c.ok) << kind(error);
  EXPECT_EQ(storage->get_state(), c.ok ? RemoteStorageState::Ready : RemoteStorageState::NotLoggedIn);
  EXPECT_EQ(storage->get_user_name(), c.user_name);
  EXPECT_EQ(storage->has_user_info(), !c.user_name.empty());
  EXPECT_EQ(storage->get_storage_id().value_or(""), c.storage_id);
  // The login check consists of this one request; Drive files are not touched.
  EXPECT_EQ(requests(), std::vector<std::string>{"GET /oauth2/v1/userinfo"});
}

// The id is required and the name is not: without a name the storage becomes Ready, without an id
// it does not, yet the name "Ann" is kept. The storage id joins service, account id and data
// directory, and "u+/=1" goes in unescaped.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriveUserQuery,
    ::testing::Values(UserCase{"complete", {{"id", "u+/=1"}, {"name", "Ann"}}, true, "Ann", "googledrive:u+/=1:Photos"},
                      UserCase{"without_name", {{"id", "u1"}}, true, "", "googledrive:u1:Photos"},
                      UserCase{"without_id_keeps_the_name", {{"name", "Ann"}}, false, "Ann", ""},
                      UserCase{"not_json", "<html>", false, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GoogleDrive, FailedUserQueryClearsTheStorageId) {
  EXPECT_EQ(worker([&] { return storage->query_user_info(); }), nullptr);
  EXPECT_EQ(storage->get_storage_id().value_or(""), "googledrive:user-1:Photos");
  set_dir("Other");
  // The storage id follows the new data directory without another user query; only the account
  // part comes from the server.
  EXPECT_EQ(storage->get_storage_id().value_or(""), "googledrive:user-1:Other");
  fakes.graph.fault(nlohmann::json{{"path", "/oauth2/v1/userinfo"}, {"kind", "status"}, {"status", 500}});
  EXPECT_EQ(kind(worker([&] { return storage->query_user_info(); })), "user / qt 401");
  // After a failed query the account is in doubt, so the id and name from the earlier success must
  // not be offered any longer.
  EXPECT_FALSE(storage->get_storage_id().has_value());
  EXPECT_FALSE(storage->has_user_info());
}

TEST_F(GoogleDrive, SignsInThroughTheBrowserAndPassesTheLoginCheck) {
  BrowserStub browser;
  // The stored entries are removed before the new storage is made, so the sign-in cannot be
  // skipped by an earlier token.
  store.entries.clear();
  auto fresh = make_storage();
  fresh->login();
  // login() returns before the sign-in is finished. The event loop has to run meanwhile, here for
  // at most 15 seconds.
  ASSERT_TRUE(spin_until([&] { return fresh->get_state() == RemoteStorageState::Ready; }, 15000));
  EXPECT_EQ(fresh->get_user_name(), "Test User");
  // Unlike login(), the check is a blocking request and belongs on a worker thread.
  EXPECT_EQ(worker([&] { return fresh->check_login(); }), nullptr);
  EXPECT_EQ(fresh->get_state(), RemoteStorageState::Ready);
  EXPECT_EQ(store.entries.count({OAuthTokenStore::kService, "googledrive.client+/=1"}), 1u);
}

TEST_F(GoogleDrive, OperationsOnTheGuiThreadAreRefusedAtOnce) {
  CrashLogRecorder reports;
  // These calls are made directly, without worker(), so they run on the GUI thread, where waiting
  // for the network would freeze the window.
  EXPECT_EQ(kind(storage->get_folder_content(Path())->error), "internal");
  EXPECT_EQ(kind(storage->download_file(Path("a"), Path(local("a")))), "internal");
  EXPECT_EQ(kind(storage->upload_file(Path("a"), Path(local("a")), "", 0, false, false)), "internal");
  EXPECT_EQ(kind(storage->create_folder(Path("a"))), "internal");
  EXPECT_EQ(kind(storage->rename_file(Path("a"), Path("b"))), "internal");
  EXPECT_EQ(kind(storage->delete_file(Path("a"))), "internal");
  // exists() has no error to return, so the refusal shows as -1, the same answer as a failed
  // lookup.
  EXPECT_EQ(storage->exists(Path("a")), -1);
  // The refusal comes before the path is looked up, so the fake must have seen nothing.
  EXPECT_TRUE(requests().empty());
}

TEST_F(GoogleDrive, ProcessInstanceIsMadeOnceOnTheGuiThread) {
  // Two threads ask for the instance, and both have to get the same one.
  const auto instances = call_from_two_threads(&RemoteStorage_GoogleDrive::get_instance_googledrive);
  const std::shared_ptr<RemoteStorage_GoogleDrive> first = instances.first, second = instances.second;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  // A QObject handles its events in the thread it belongs to, so the flow must live on the GUI
  // thread even when another thread asked for the instance.
  EXPECT_EQ(first->flow()->thread(), QThread::currentThread());
  EXPECT_EQ(first->get_name(), "GoogleDrive");
  EXPECT_EQ(static_cast<int>(first->get_type()), 1);
}

// The single slash is cut to an empty directory, which reads without error but does not pass
// validate(). "Photos/Site/" loses only its last slash; the one inside stays.
TEST(GoogleDriveOptions, ReadWriteAndValidate) {
  ScopedCloudTexts texts;
  SyncerServerOptions_GoogleDrive options;
  EXPECT_NE(dynamic_cast<const VNError_CloudBackend_GoogleDrive_DirectoryNotSet*>(options.validate().get()), nullptr);
  EXPECT_FALSE(options.from_json({{"data-directory", "Photos/Site/"}}).get_error());
  EXPECT_EQ(options.data_directory, "Photos/Site");
  EXPECT_EQ(options.validate(), nullptr);
  EXPECT_EQ(options.to_json(), (nlohmann::json{{"data-directory", "Photos/Site"}}));
  EXPECT_EQ(options.get_description(), "Google Drive directory 'Photos/Site'");
  EXPECT_FALSE(options.from_json({{"data-directory", "/"}}).get_error());
  EXPECT_EQ(options.data_directory, "");
  EXPECT_NE(options.validate(), nullptr);
  EXPECT_EQ(options.validate()->get_message(), "Google Drive server data directory is not set");
}

TEST_F(GoogleDrive, ServerOptionsOfOtherModulesAreNone) {
  auto none = storage->read_server_options({{"data-directory", "X"}}, SyncModule::None);
  EXPECT_FALSE(none.get_error());
  // None gives success with a null pointer, so callers have to check the pointer as well as the
  // error.
  EXPECT_EQ(none.value(), nullptr);
  auto read = storage->read_server_options({{"data-directory", "Other"}}, SyncModule::ImageUpload);
  ASSERT_FALSE(read.get_error());
  ASSERT_NE(read.value(), nullptr);
  EXPECT_EQ(read.value()->to_json(), (nlohmann::json{{"data-directory", "Other"}}));
}

}  // namespace RemoteStorage_GoogleDriveTest
