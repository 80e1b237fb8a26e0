// The Dropbox storage against the Dropbox fake: every call with its
// argument read back from the journal (in the body or the "Dropbox-API-Arg"
// header), the listing's cursors, the error replies, the faults of the
// shared fake module, and the replies that make no sense.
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

#include <nlohmann/json.hpp>

#include "base/core/VNError_InternalError.h"
#include "base/files/FileErrors.h"
#include "base/network/NetworkAccess.h"
#include "base/network/VNError_QtNetworkError.h"
#include "cloud/dropbox/DropboxReplyError.h"
#include "cloud/dropbox/RemoteStorage_Dropbox.h"
#include "cloud/dropbox/SyncerServerOptions_Dropbox.h"
#include "cloud/dropbox/VNError_CloudBackend_Dropbox_DirectoryNotSet.h"
#include "cloud/dropbox/VNError_Cloud_RemoteFileDoesNotExist.h"
#include "cloud/oauth/OAuthFlow.h"
#include "cloud/oauth/OAuthTokenStore.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/storage/VNError_Cloud_GetUserInfo.h"
#include "cloud/storage/VNError_Cloud_RemoteFolderDoesNotExist.h"
#include "cloud/storage/VNError_NetworkError.h"
#include "cloud/support/BrowserStub.h"
#include "cloud/support/CloudTexts.h"
#include "cloud/support/FakeOAuthServices.h"
#include "cloud/support/SharedFaultCase.h"
#include "cloud/support/WebStorageTest.h"
#include "library/support/LogCapture.h"
#include "support/CrashLogRecorder.h"
#include "support/QtSpin.h"

namespace RemoteStorage_DropboxTest {

nlohmann::json folder(const std::string& path) { return {{"path", path}, {"folder", true}}; }
nlohmann::json file(const std::string& path, const std::string& data = "x") { return {{"path", path}, {"data", data}}; }

// The web host on the authorisation fake, the API and content hosts on the Dropbox fake.
O2Dropbox::Hosts dropbox_hosts(const FakeOAuthServices& fakes) {
  return {fakes.oauth.url(""), fakes.graph.url("/api"), fakes.graph.url("/content")};
}

class Dropbox : public WebStorageTest<RemoteStorage_Dropbox> {
 public:
  Dropbox()
      : WebStorageTest("dropbox_fake.py", "dropbox", [](const FakeOAuthServices& f) {
          return RemoteStorage_Dropbox::create_for_service(dropbox_hosts(f), f.config("dropbox"));
        }) {}
  void SetUp() override {
    WebStorageTest::SetUp();
    seed({folder("/Photos")});
  }
  // A braced list of one item reads as that item itself.
  void seed(const nlohmann::json& items) {
    fakes.graph.call("POST", "/_control/seed", {{"items", items.is_array() ? items : nlohmann::json::array({items})}});
  }
  nlohmann::json items() { return nlohmann::json::parse(fakes.graph.call("GET", "/_control/items").toStdString()); }
  // The journal's requests as "path argument": the argument from the
  // "Dropbox-API-Arg" header when there is one, else the body.
  std::vector<std::string> requests() {
    std::vector<std::string> out;
    for (const auto& e : fakes.graph.journal()) {
      EXPECT_EQ(e["method"], "POST");
      std::string line = e["path"].get<std::string>();
      const auto& headers = e["headers"];
      const std::string arg = headers.contains("dropbox-api-arg") ? headers["dropbox-api-arg"].get<std::string>()
                                                                   : e["body"].get<std::string>();
      if (!arg.empty()) line += " " + arg;
      out.push_back(line);
    }
    return out;
  }
};

const char* const kList = "/api/2/files/list_folder";
const char* const kListPhotos = R"(/api/2/files/list_folder {"path":"/Photos","include_non_downloadable_files":false})";

nlohmann::json page_reply(const std::string& body) { return {{"path", kList}, {"kind", "reply"}, {"body", body}}; }

struct ListCase {
  const char* name;
  std::string data_directory;
  std::string folder;
  nlohmann::json seed;
  int page_size;
  nlohmann::json control;  // settings of the fake, or a fault (with "kind"); null for none
  std::vector<std::string> files;
  std::vector<std::string> folders;
  std::string error;
  std::vector<std::string> requests;  // only the paths
  int skipped;  // log lines about skipped entries
};

class DropboxListing : public Dropbox, public ::testing::WithParamInterface<ListCase> {};

TEST_P(DropboxListing, ReadsEveryPageOrStopsWithItsError) {
  const ListCase& c = GetParam();
  LogCapture log;
  set_dir(c.data_directory);
  seed(c.seed);
  set({{"page_size", c.page_size}});
  if (c.control.contains("kind")) fakes.graph.fault(c.control);
  else if (!c.control.is_null()) set(c.control);
  auto content = worker([&] { return storage->get_folder_content(Path(c.folder)); });
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(kind(content->error), c.error);
  EXPECT_EQ(texts(content->files), c.files);
  EXPECT_EQ(texts(content->folders), c.folders);
  std::vector<std::string> paths;
  for (const auto& e : fakes.graph.journal()) paths.push_back(e["path"]);
  EXPECT_EQ(paths, c.requests);
  int skipped = 0;
  for (const std::string& line : log.lines()) {
    if (line.find("unusable names skipped") == std::string::npos) continue;
    ++skipped;
    EXPECT_NE(line.find("'" + Path::join(Path(c.data_directory), Path(c.folder)).to_string() + "'"),
              std::string::npos)
        << "names the folder: " << line;
  }
  EXPECT_EQ(skipped, c.skipped);
}

const nlohmann::json kThree = {folder("/Photos/Site A"), file("/Photos/a.jpg"), file("/Photos/b.jpg")};
const char* const kContinue = "/api/2/files/list_folder/continue";

INSTANTIATE_TEST_SUITE_P(
    Cases, DropboxListing,
    ::testing::Values(
        ListCase{"one_page", "Photos", "", kThree, 100, nullptr, {"a.jpg", "b.jpg"}, {"Site A"}, "ok", {kList}, 0},
        ListCase{"three_pages", "Photos", "", kThree, 1, nullptr, {"a.jpg", "b.jpg"}, {"Site A"}, "ok",
                 {kList, kContinue, kContinue}, 0},
        ListCase{"subfolder", "Photos", "Site A", {folder("/Photos/Site A"), file("/Photos/Site A/x #1.jpg")}, 100,
                 nullptr, {"Site A/x #1.jpg"}, {}, "ok", {kList}, 0},
        ListCase{"root_of_the_account", "", "", {file("/top.jpg")}, 100, nullptr, {"top.jpg"}, {"Photos"}, "ok",
                 {kList}, 0},
        ListCase{"missing_folder", "Photos", "gone", kThree, 100, nullptr, {}, {}, "missing gone", {kList}, 0},
        ListCase{"more_without_a_cursor_is_an_error_and_keeps_the_first_page", "Photos", "", kThree, 2,
                 {{"drop_cursor", true}}, {"a.jpg"}, {"Site A"},
                 "net invalid server response for 'cursor' (get_folder_content)", {kList}, 0},
        ListCase{"deleted_entry_is_a_file", "Photos", "", kThree, 100,
                 page_reply(R"({"entries":[{".tag":"deleted","name":"gone.jpg"}],"has_more":false})"), {"gone.jpg"},
                 {}, "ok", {kList}, 0},
        ListCase{"more_false_with_a_cursor_ends", "Photos", "", kThree, 100,
                 page_reply(R"({"entries":[],"has_more":false,"cursor":"c"})"), {}, {}, "ok", {kList}, 0},
        ListCase{"without_entries", "Photos", "", kThree, 100, page_reply(R"({"has_more":false})"), {}, {},
                 "net invalid server response for 'entries' (get_folder_content)", {kList}, 0},
        ListCase{"not_json", "Photos", "", kThree, 100, page_reply("<html>proxy</html>"), {}, {},
                 "net invalid server response for 'entries' (get_folder_content)", {kList}, 0},
        ListCase{"entry_without_name", "Photos", "", kThree, 100,
                 page_reply(R"({"entries":[{".tag":"file","name":"k"},{".tag":"file"}],"has_more":false})"), {"k"},
                 {}, "net invalid server response for 'name' (get_folder_content)", {kList}, 0},
        ListCase{"entry_that_is_no_object", "Photos", "", kThree, 100,
                 page_reply(R"({"entries":["a.jpg"],"has_more":false})"), {}, {},
                 "net invalid server response for 'name' (get_folder_content)", {kList}, 0},
        ListCase{"entry_without_tag", "Photos", "", kThree, 100,
                 page_reply(R"({"entries":[{"name":"k"}],"has_more":false})"), {}, {},
                 "net invalid server response for '.tag' (get_folder_content)", {kList}, 0},
        ListCase{"unusable_names_skipped", "Photos", "", kThree, 100,
                 page_reply(R"({"entries":[{".tag":"file","name":""},{".tag":"file","name":"."},)"
                            R"({".tag":"folder","name":".."},{".tag":"file","name":"a/b"},)"
                            R"({".tag":"file","name":"x\u0000y"},{".tag":"file","name":"ok"}],"has_more":false})"),
                 {"ok"}, {}, "ok", {kList}, 1},
        ListCase{"refused_with_500", "Photos", "", kThree, 100, {{"path", kList}, {"kind", "status"}, {"status", 500}},
                 {}, {}, "qt 401", {kList}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dropbox, ListingContinuesWithTheCursorExactlyAsGiven) {
  seed(kThree);
  set({{"page_size", 2}});
  auto content = worker([&] { return storage->get_folder_content(Path()); });
  EXPECT_EQ(kind(content->error), "ok");
  EXPECT_EQ(requests(), (std::vector<std::string>{kListPhotos, std::string(kContinue) + R"( {"cursor":"AAE+/=1"})"}));
  for (const auto& e : fakes.graph.journal()) EXPECT_EQ(e["headers"]["content-type"], "application/json");
}

struct ReplyErrorCase {
  const char* name;
  const char* body;
  bool is_folder;
  std::string error;
};

class ReplyErrors : public ::testing::TestWithParam<ReplyErrorCase> {};

TEST_P(ReplyErrors, NameThePathOnlyInTheOneShape) {
  const ReplyErrorCase& c = GetParam();
  ScopedCloudTexts texts;
  const DropboxReplyError read = DropboxReplyError::read(206, "conflict", QByteArray(c.body), c.is_folder, "A/b.jpg");
  EXPECT_EQ(read.code, 206);
  EXPECT_EQ(read.text, "conflict");
  EXPECT_EQ(read.path, "A/b.jpg");
  EXPECT_EQ(Dropbox::kind(read.to_error()), c.error);
  EXPECT_EQ(read.not_found, c.error != "qt 206");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyErrors,
    ::testing::Values(
        ReplyErrorCase{"file", R"({"error":{".tag":"path","path":{".tag":"not_found"}}})", false, "missing file A/b.jpg"},
        ReplyErrorCase{"folder", R"({"error":{".tag":"path","path":{".tag":"not_found"}}})", true, "missing A/b.jpg"},
        ReplyErrorCase{"other_tag", R"({"error":{".tag":"path","path":{".tag":"conflict"}}})", false, "qt 206"},
        ReplyErrorCase{"other_member", R"({"error":{".tag":"path_lookup","path_lookup":{".tag":"not_found"}}})", false,
                       "qt 206"},
        ReplyErrorCase{"tag_in_other_case", R"({"error":{"path":{".tag":"Not_Found"}}})", false, "qt 206"},
        ReplyErrorCase{"a_key_given_twice_the_last_counts",
                       R"({"error":{"path":{".tag":"conflict"}},"error":{"path":{".tag":"not_found"}}})", false,
                       "missing file A/b.jpg"},
        ReplyErrorCase{"error_is_text", R"({"error":"not_found"})", false, "qt 206"},
        ReplyErrorCase{"path_is_text", R"({"error":{"path":"not_found"}})", false, "qt 206"},
        ReplyErrorCase{"tag_is_no_text", R"({"error":{"path":{".tag":["not_found"]}}})", false, "qt 206"},
        ReplyErrorCase{"top_is_an_array", R"([{"error":{"path":{".tag":"not_found"}}}])", false, "qt 206"},
        ReplyErrorCase{"not_json", "Error in call to API function", false, "qt 206"},
        ReplyErrorCase{"empty", "", true, "qt 206"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DropboxErrors, FileMessageHasNoShortFormOfItsOwn) {
  ScopedCloudTexts texts;
  const VNError_Cloud_RemoteFileDoesNotExist missing("A/b.jpg");
  EXPECT_EQ(missing.get_message(), "File 'A/b.jpg' does not exist on server");
  EXPECT_EQ(missing.get_short_message(), missing.get_message());
}

class DropboxFaults : public Dropbox, public ::testing::WithParamInterface<SharedFaultCase> {};

TEST_P(DropboxFaults, EndTheOperationAtOnceWithoutRetry) {
  const SharedFaultCase& c = GetParam();
  nlohmann::json fault = c.fault;
  fault["path"] = kList;
  fakes.graph.fault(fault);
  auto content = worker([&] { return storage->get_folder_content(Path()); });
  EXPECT_EQ(kind(content->error).substr(0, c.error.size()), c.error);
  EXPECT_EQ(fakes.graph.journal().size(), c.requests());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DropboxFaults,
    ::testing::ValuesIn(shared_fault_cases()),
    [](const auto& info) { return std::string(info.param.name); });

const char* const kDownload = "/content/2/files/download";

struct DownloadCase {
  const char* name;
  std::string remote;
  bool into_missing_folder;
  nlohmann::json fault;
  std::string error;
};

class DropboxDownload : public Dropbox, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(DropboxDownload, WritesTheWholeFileOrLeavesTheOldOne) {
  const DownloadCase& c = GetParam();
  seed({file("/Photos/a b.jpg", "new content")});
  const std::string target = c.into_missing_folder ? local("missing/x.jpg") : local("x.jpg");
  if (!c.into_missing_folder) std::ofstream(target) << "old";
  if (!c.fault.is_null()) fakes.graph.fault(c.fault);
  const VNErrorPtr error = worker([&] { return storage->download_file(Path(c.remote), Path(target)); });
  EXPECT_EQ(kind(error), c.error);
  EXPECT_EQ(fakes.graph.journal().size(), 1u);
  if (c.into_missing_folder) return;
  std::ifstream in(target);
  const std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(now, c.error == "ok" ? "new content" : "old");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DropboxDownload,
    ::testing::Values(DownloadCase{"whole_file", "a b.jpg", false, nullptr, "ok"},
                      DownloadCase{"missing_remote_file", "b.jpg", false, nullptr, "missing file b.jpg"},
                      DownloadCase{"request_fails", "a b.jpg", false,
                                   {{"path", kDownload}, {"kind", "status"}, {"status", 500}}, "qt 401"},
                      DownloadCase{"truncated_body", "a b.jpg", false, {{"path", kDownload}, {"kind", "truncate"}},
                                   "qt 2"},
                      DownloadCase{"local_file_cannot_be_written", "a b.jpg", true, nullptr, "write"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dropbox, DownloadSendsItsArgumentInTheHeaderToTheContentHost) {
  seed({file("/Photos/a.jpg")});
  worker([&] { return storage->download_file(Path("a.jpg"), Path(local("a.jpg"))); });
  EXPECT_EQ(requests(), std::vector<std::string>{std::string(kDownload) + R"( {"path":"/Photos/a.jpg"})"});
  EXPECT_EQ(fakes.graph.journal()[0]["body"], "");
  EXPECT_FALSE(fakes.graph.journal()[0]["headers"].contains("content-type"));
}

const char* const kUpload = "/content/2/files/upload";

struct UploadCase {
  const char* name;
  std::string remote;
  bool mute;
  bool overwrite;
  bool local_exists;
  nlohmann::json fault;
  std::string error;
  std::string argument;  // of the one request; empty: none sent
  std::string content;   // of Photos/<remote> afterwards
};

class DropboxUpload : public Dropbox, public ::testing::WithParamInterface<UploadCase> {};

TEST_P(DropboxUpload, SendsTheWholeFileInOneRequest) {
  const UploadCase& c = GetParam();
  seed({file("/Photos/old.jpg", "old content")});
  if (c.local_exists) std::ofstream(local("up.bin"), std::ios::binary) << "new content";
  if (!c.fault.is_null()) fakes.graph.fault(c.fault);
  const VNErrorPtr error = worker(
      [&] { return storage->upload_file(Path(c.remote), Path(local("up.bin")), "image/jpeg", 11, c.mute, c.overwrite); });
  EXPECT_EQ(kind(error), c.error);
  const nlohmann::json journal = fakes.graph.journal();
  if (c.argument.empty()) {
    EXPECT_TRUE(journal.empty());
  } else {
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0]["path"], kUpload);
    EXPECT_EQ(journal[0]["headers"]["dropbox-api-arg"], c.argument);
    EXPECT_EQ(journal[0]["headers"]["content-type"], "application/octet-stream");
    EXPECT_EQ(journal[0]["body"], "new content");
  }
  const nlohmann::json all = items();
  const std::string path = "/Photos/" + c.remote;
  EXPECT_EQ(all.contains(path) ? all[path]["data"].get<std::string>() : "", c.content);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DropboxUpload,
    ::testing::Values(
        UploadCase{"new_file", "new.jpg", false, false, true, nullptr, "ok",
                   R"({"path":"/Photos/new.jpg","mode":"add","autorename":false,"mute":false})", "new content"},
        UploadCase{"muted", "new.jpg", true, false, true, nullptr, "ok",
                   R"({"path":"/Photos/new.jpg","mode":"add","autorename":false,"mute":true})", "new content"},
        UploadCase{"existing_without_overwrite_is_refused_by_the_service", "old.jpg", false, false, true, nullptr,
                   "qt 206", R"({"path":"/Photos/old.jpg","mode":"add","autorename":false,"mute":false})",
                   "old content"},
        UploadCase{"overwrite", "old.jpg", false, true, true, nullptr, "ok",
                   R"({"path":"/Photos/old.jpg","mode":"overwrite","autorename":false,"mute":false})", "new content"},
        UploadCase{"into_a_new_folder", "Site/new.jpg", false, false, true, nullptr, "ok",
                   R"({"path":"/Photos/Site/new.jpg","mode":"add","autorename":false,"mute":false})", "new content"},
        UploadCase{"missing_local_file_sends_nothing", "new.jpg", false, false, false, nullptr, "read", "", ""},
        UploadCase{"request_fails", "old.jpg", false, true, true,
                   {{"path", kUpload}, {"kind", "status"}, {"status", 500}}, "qt 401",
                   R"({"path":"/Photos/old.jpg","mode":"overwrite","autorename":false,"mute":false})", "old content"},
        UploadCase{"not_found_reply", "new.jpg", false, false, true,
                   {{"path", kUpload},
                    {"kind", "reply"},
                    {"status", 409},
                    {"body", R"({"error":{".tag":"path","path":{".tag":"not_found"}}})"}},
                   "missing file new.jpg", R"({"path":"/Photos/new.jpg","mode":"add","autorename":false,"mute":false})",
                   ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dropbox, HeaderArgumentOfAnAwkwardNameIsOnePlainAsciiLine) {
  // CR, LF, a double quote, a backslash, letters outside ASCII and one outside the BMP.
  const std::string name = "a\r\nX-Injected: 1\"\\ \xC3\xA9t\xC3\xA9 \xF0\x9D\x84\x9E.jpg";
  std::ofstream(local("up.bin"), std::ios::binary) << "data";
  EXPECT_EQ(worker([&] { return storage->upload_file(Path(name), Path(local("up.bin")), "", 4, false, false); }),
            nullptr);
  const nlohmann::json journal = fakes.graph.journal();
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_FALSE(journal[0]["headers"].contains("x-injected"));
  EXPECT_EQ(journal[0]["headers"]["dropbox-api-arg"],
            R"({"path":"/Photos/a\r\nX-Injected: 1\"\\ \u00e9t\u00e9 \ud834\udd1e.jpg","mode":"add","autorename":false,"mute":false})");
  // The service read back exactly the name.
  EXPECT_EQ(items()["/Photos/" + name]["data"], "data");
  fakes.graph.clear_journal();
  EXPECT_EQ(worker([&] { return storage->download_file(Path(name), Path(local("down.bin"))); }), nullptr);
  EXPECT_EQ(worker([&] { return storage->exists(Path(name)); }), 1);
}

struct HeaderCase {
  const char* name;
  nlohmann::ordered_json argument;
  std::string header;  // "error" when refused
};

class HeaderArguments : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderArguments, AreAsciiJson) {
  const HeaderCase& c = GetParam();
  const VNResult<QByteArray> header = RemoteStorage_Dropbox::header_argument(c.argument);
  if (c.header == "error") {
    EXPECT_EQ(Dropbox::kind(header.get_error()), "net a path is not UTF-8 text (Dropbox-API-Arg)");
    return;
  }
  ASSERT_FALSE(header.get_error());
  EXPECT_EQ(header.value().toStdString(), c.header);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderArguments,
    ::testing::Values(HeaderCase{"plain", {{"path", "/a b.jpg"}}, R"({"path":"/a b.jpg"})"},
                      HeaderCase{"delete_and_controls", {{"path", "/a\x7f\t\x01"}}, R"({"path":"/a\u007f\t\u0001"})"},
                      HeaderCase{"umlaut", {{"path", "/\xC3\xBC"}}, R"({"path":"/\u00fc"})"},
                      HeaderCase{"not_utf8", {{"path", "/\xC3("}}, "error"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ChangeCase {
  const char* name;
  std::function<VNErrorPtr(RemoteStorage_Dropbox&)> change;
  nlohmann::json fault;
  std::string error;
  std::vector<std::string> requests;
};

class DropboxChanges : public Dropbox, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(DropboxChanges, SendTheirArgumentAsTheBody) {
  const ChangeCase& c = GetParam();
  seed({folder("/Photos/Old"), file("/Photos/Old/a.jpg"), file("/Photos/p.jpg")});
  if (!c.fault.is_null()) fakes.graph.fault(c.fault);
  const VNErrorPtr error = worker([&] { return c.change(*storage); });
  EXPECT_EQ(kind(error), c.error);
  EXPECT_EQ(requests(), c.requests);
  for (const auto& e : fakes.graph.journal()) EXPECT_EQ(e["headers"]["content-type"], "application/json");
}

const char* const kDelete = "/api/2/files/delete_v2";
const char* const kMove = "/api/2/files/move_v2";
const char* const kCreate = "/api/2/files/create_folder_v2";

nlohmann::json failure_reply(const char* path, int status, const std::string& body) {
  return {{"path", path}, {"kind", "reply"}, {"status", status}, {"body", body}};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DropboxChanges,
    ::testing::Values(
        ChangeCase{"create_folder", [](RemoteStorage_Dropbox& s) { return s.create_folder(Path("Old/Sub")); }, nullptr,
                   "ok", {std::string(kCreate) + R"( {"path":"/Photos/Old/Sub","autorename":false})"}},
        ChangeCase{"create_an_existing_folder_fails",
                   [](RemoteStorage_Dropbox& s) { return s.create_folder(Path("Old")); }, nullptr, "qt 206",
                   {std::string(kCreate) + R"( {"path":"/Photos/Old","autorename":false})"}},
        ChangeCase{"create_the_data_directory", [](RemoteStorage_Dropbox& s) { return s.create_folder(Path()); },
                   nullptr, "qt 206", {std::string(kCreate) + R"( {"path":"/Photos","autorename":false})"}},
        ChangeCase{"delete", [](RemoteStorage_Dropbox& s) { return s.delete_file(Path("p.jpg")); }, nullptr, "ok",
                   {std::string(kDelete) + R"( {"path":"/Photos/p.jpg"})"}},
        ChangeCase{"delete_folder", [](RemoteStorage_Dropbox& s) { return s.delete_folder(Path("Old")); }, nullptr,
                   "ok", {std::string(kDelete) + R"( {"path":"/Photos/Old"})"}},
        ChangeCase{"delete_missing", [](RemoteStorage_Dropbox& s) { return s.delete_file(Path("q.jpg")); }, nullptr,
                   "missing file q.jpg", {std::string(kDelete) + R"( {"path":"/Photos/q.jpg"})"}},
        ChangeCase{"delete_answered_with_404_succeeds",
                   [](RemoteStorage_Dropbox& s) { return s.delete_file(Path("p.jpg")); },
                   {{"path", kDelete}, {"kind", "status"}, {"status", 404}}, "ok",
                   {std::string(kDelete) + R"( {"path":"/Photos/p.jpg"})"}},
        ChangeCase{"delete_not_found_in_another_shape",
                   [](RemoteStorage_Dropbox& s) { return s.delete_file(Path("p.jpg")); },
                   failure_reply(kDelete, 409, R"({"error":{".tag":"path_lookup","path_lookup":{".tag":"not_found"}}})"),
                   "qt 206", {std::string(kDelete) + R"( {"path":"/Photos/p.jpg"})"}},
        ChangeCase{"delete_fails", [](RemoteStorage_Dropbox& s) { return s.delete_file(Path("p.jpg")); },
                   {{"path", kDelete}, {"kind", "status"}, {"status", 403}}, "qt 201",
                   {std::string(kDelete) + R"( {"path":"/Photos/p.jpg"})"}},
        ChangeCase{"rename", [](RemoteStorage_Dropbox& s) { return s.rename_file(Path("p.jpg"), Path("r.jpg")); },
                   nullptr, "ok", {std::string(kMove) + R"( {"from_path":"/Photos/p.jpg","to_path":"/Photos/r.jpg"})"}},
        ChangeCase{"move_folder",
                   [](RemoteStorage_Dropbox& s) { return s.rename_folder(Path("Old"), Path("New/Old")); }, nullptr,
                   "ok", {std::string(kMove) + R"( {"from_path":"/Photos/Old","to_path":"/Photos/New/Old"})"}},
        ChangeCase{"rename_missing_names_the_source",
                   [](RemoteStorage_Dropbox& s) { return s.rename_file(Path("q.jpg"), Path("r.jpg")); }, nullptr,
                   "missing file q.jpg", {std::string(kMove) + R"( {"from_path":"/Photos/q.jpg","to_path":"/Photos/r.jpg"})"}},
        ChangeCase{"rename_onto_an_existing_file",
                   [](RemoteStorage_Dropbox& s) { return s.rename_file(Path("p.jpg"), Path("Old/a.jpg")); }, nullptr,
                   "qt 206",
                   {std::string(kMove) + R"( {"from_path":"/Photos/p.jpg","to_path":"/Photos/Old/a.jpg"})"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dropbox, ChangesReachTheTree) {
  seed({folder("/Photos/Old"), file("/Photos/Old/a.jpg"), file("/Photos/p.jpg")});
  EXPECT_EQ(worker([&] { return storage->rename_folder(Path("Old"), Path("New")); }), nullptr);
  EXPECT_EQ(worker([&] { return storage->delete_file(Path("p.jpg")); }), nullptr);
  EXPECT_EQ(worker([&] { return storage->create_folder(Path("Made")); }), nullptr);
  const nlohmann::json all = items();
  EXPECT_TRUE(all.contains("/Photos/New/a.jpg"));
  EXPECT_FALSE(all.contains("/Photos/Old"));
  EXPECT_FALSE(all.contains("/Photos/p.jpg"));
  EXPECT_TRUE(all["/Photos/Made"]["folder"].get<bool>());
}

TEST_F(Dropbox, CreatingTheAccountRootSendsNothing) {
  set_dir("");
  EXPECT_EQ(worker([&] { return storage->create_folder(Path()); }), nullptr);
  EXPECT_TRUE(fakes.graph.journal().empty());
}

struct ExistsCase {
  const char* name;
  std::string data_directory;
  std::string path;
  nlohmann::json fault;
  int expected;
  size_t requests;
};

class DropboxExists : public Dropbox, public ::testing::WithParamInterface<ExistsCase> {};

const char* const kMetadata = "/api/2/files/get_metadata";

TEST_P(DropboxExists, TellsThreeAnswers) {
  const ExistsCase& c = GetParam();
  set_dir(c.data_directory);
  seed({file("/Photos/p.jpg")});
  if (!c.fault.is_null()) fakes.graph.fault(c.fault);
  EXPECT_EQ(worker([&] { return storage->exists(Path(c.path)); }), c.expected);
  EXPECT_EQ(fakes.graph.journal().size(), c.requests);
  if (c.requests == 1) {
    EXPECT_EQ(requests()[0], std::string(kMetadata) + " {\"path\":\"/" +
                                 Path::join(Path(c.data_directory), Path(c.path)).to_string() + "\"}");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DropboxExists,
    ::testing::Values(ExistsCase{"file", "Photos", "p.jpg", nullptr, 1, 1},
                      ExistsCase{"folder", "", "Photos", nullptr, 1, 1},
                      ExistsCase{"missing", "Photos", "q.jpg", nullptr, 0, 1},
                      ExistsCase{"account_root", "", "", nullptr, 1, 0},
                      ExistsCase{"other_tag", "Photos", "p.jpg",
                                 failure_reply(kMetadata, 409, R"({"error":{".tag":"path","path":{".tag":"malformed_path"}}})"),
                                 -1, 1},
                      ExistsCase{"not_json", "Photos", "p.jpg", failure_reply(kMetadata, 409, "<html>"), -1, 1},
                      ExistsCase{"failed_request", "Photos", "p.jpg",
                                 {{"path", kMetadata}, {"kind", "status"}, {"status", 500}}, -1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dropbox, ExistsWithErrorTellsTheErrorOrTheAnswer) {
  fakes.graph.fault(nlohmann::json{{"path", kMetadata}, {"kind", "status"}, {"status", 503}});
  EXPECT_EQ(kind(worker([&] { return storage->exists_with_error(Path("p.jpg")); }).get_error()), "qt 403");
  const VNResult<bool> missing = worker([&] { return storage->exists_with_error(Path("q.jpg")); });
  ASSERT_FALSE(missing.get_error());
  EXPECT_FALSE(missing.value());
}

struct UserCase {
  const char* name;
  nlohmann::json user;  // object, or text for a raw body
  nlohmann::json fault;
  std::string error;
  std::string user_name;
  std::string storage_id;  // empty: none
};

class DropboxUserQuery : public Dropbox, public ::testing::WithParamInterface<UserCase> {};

TEST_P(DropboxUserQuery, ReadsNameAndAccount) {
  const UserCase& c = GetParam();
  set({{"user", c.user}});
  if (!c.fault.is_null()) fakes.graph.fault(c.fault);
  EXPECT_FALSE(storage->get_storage_id().has_value());
  const VNErrorPtr error = worker([&] { return storage->check_login(); });
  EXPECT_EQ(kind(error), c.error);
  EXPECT_EQ(storage->get_state(), c.error == "ok" ? RemoteStorageState::Ready : RemoteStorageState::NotLoggedIn);
  EXPECT_EQ(storage->get_user_name(), c.user_name);
  EXPECT_EQ(storage->has_user_info(), !c.user_name.empty());
  EXPECT_EQ(storage->get_storage_id().value_or(""), c.storage_id);
  EXPECT_EQ(requests(), std::vector<std::string>{"/api/2/users/get_current_account"});
  EXPECT_FALSE(fakes.graph.journal()[0]["headers"].contains("content-type"));
}

const char* const kAccount = "/api/2/users/get_current_account";

INSTANTIATE_TEST_SUITE_P(
    Cases, DropboxUserQuery,
    ::testing::Values(
        UserCase{"complete", {{"account_id", "dbid:A+/=1"}, {"name", {{"display_name", "Ann"}}}}, nullptr, "ok", "Ann",
                 "dropbox:dbid:A+/=1:Photos"},
        UserCase{"without_name", {{"account_id", "dbid:A"}}, nullptr, "user", "", ""},
        UserCase{"name_is_text", {{"account_id", "dbid:A"}, {"name", "Ann"}}, nullptr, "user", "", ""},
        UserCase{"without_display_name", {{"account_id", "dbid:A"}, {"name", {{"given_name", "Ann"}}}}, nullptr,
                 "user", "", ""},
        UserCase{"without_account_id_keeps_the_name", {{"name", {{"display_name", "Ann"}}}}, nullptr, "user", "Ann",
                 ""},
        UserCase{"not_json", "<html>", nullptr, "user", "", ""},
        UserCase{"failed_request", nullptr, {{"path", kAccount}, {"kind", "status"}, {"status", 500}}, "user / qt 401",
                 "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dropbox, StorageIdFollowsTheOptionsAndTheLastUserQuery) {
  EXPECT_EQ(worker([&] { return storage->query_user_info(); }), nullptr);
  EXPECT_EQ(storage->get_storage_id().value_or(""), "dropbox:dbid:AAA+/=1:Photos");
  set_dir("Other");
  EXPECT_EQ(storage->get_storage_id().value_or(""), "dropbox:dbid:AAA+/=1:Other");
  fakes.graph.fault(nlohmann::json{{"path", kAccount}, {"kind", "status"}, {"status", 500}});
  EXPECT_EQ(kind(worker([&] { return storage->query_user_info(); })), "user / qt 401");
  EXPECT_FALSE(storage->get_storage_id().has_value());
  EXPECT_FALSE(storage->has_user_info());
}

TEST_F(Dropbox, SignsInThroughTheBrowserAndPassesTheLoginCheck) {
  BrowserStub browser;
  store.entries.clear();
  auto fresh = make_storage();
  fresh->login();
  ASSERT_TRUE(spin_until([&] { return fresh->get_state() == RemoteStorageState::Ready; }, 15000));
  EXPECT_EQ(fresh->get_user_name(), "Test User");
  EXPECT_EQ(worker([&] { return fresh->check_login(); }), nullptr);
  EXPECT_EQ(fresh->get_state(), RemoteStorageState::Ready);
  EXPECT_EQ(store.entries.count({OAuthTokenStore::kService, "dropbox.client+/=1"}), 1u);
  // The page on the web host, the code exchanged on the API host.
  EXPECT_EQ(browser.last_url().path().toStdString(), "/oauth2/authorize");
  EXPECT_EQ(fakes.graph.requests("POST", "/api/oauth2/token").size(), 1u);
}

TEST_F(Dropbox, SecondOperationWhileOneIsPendingFailsAtOnce) {
  fakes.graph.fault(nlohmann::json{{"path", kMetadata}, {"kind", "delay"}, {"seconds", 1.5}});
  std::atomic<bool> first_done{false};
  int first = -2;
  std::thread slow([&] {
    first = storage->exists(Path("p.jpg"));
    first_done = true;
  });
  ASSERT_TRUE(spin_until([&] { return !fakes.graph.requests("POST", kMetadata).empty(); }));
  VNErrorPtr second;
  EXPECT_TRUE(run_on_worker([&] { second = storage->delete_file(Path("p.jpg")); }, 1000));
  EXPECT_EQ(kind(second), "net another request is pending");
  EXPECT_TRUE(spin_until([&] { return first_done.load(); }));
  slow.join();
  EXPECT_EQ(first, 0);
  EXPECT_TRUE(fakes.graph.requests("POST", kDelete).empty());
}

TEST_F(Dropbox, OperationsOnTheGuiThreadAreRefusedAtOnce) {
  CrashLogRecorder reports;
  EXPECT_EQ(kind(storage->get_folder_content(Path())->error), "internal");
  EXPECT_EQ(kind(storage->download_file(Path("a"), Path(local("a")))), "internal");
  EXPECT_EQ(kind(storage->upload_file(Path("a"), Path(local("a")), "", 0, false, false)), "internal");
  EXPECT_EQ(kind(storage->create_folder(Path("a"))), "internal");
  EXPECT_EQ(kind(storage->rename_file(Path("a"), Path("b"))), "internal");
  EXPECT_EQ(kind(storage->delete_file(Path("a"))), "internal");
  EXPECT_EQ(kind(storage->query_user_info()), "internal");
  EXPECT_EQ(storage->exists(Path("a")), -1);
  EXPECT_TRUE(fakes.graph.journal().empty());
}

TEST_F(Dropbox, ProcessInstanceIsMadeOnceOnTheGuiThread) {
  const auto instances = call_from_two_threads(&RemoteStorage_Dropbox::get_instance_dropbox);
  const std::shared_ptr<RemoteStorage_Dropbox> first = instances.first, second = instances.second;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->flow()->thread(), QThread::currentThread());
  EXPECT_EQ(first->get_name(), "Dropbox");
  EXPECT_EQ(static_cast<int>(first->get_type()), 2);
  EXPECT_EQ(first->get_authorization_type(), AuthorizationType::OAuth);
  const OAuthServiceConfig& config = first->flow()->config();
  EXPECT_EQ(config.group, "dropbox");
  EXPECT_EQ(config.authorization_url, "https://www.dropbox.com/oauth2/authorize");
  EXPECT_EQ(config.token_url, "https://api.dropboxapi.com/oauth2/token");
  EXPECT_EQ(config.refresh_url, config.token_url);
}

TEST(DropboxOptions, ReadWriteAndValidate) {
  ScopedCloudTexts texts;
  SyncerServerOptions_Dropbox options;
  EXPECT_NE(dynamic_cast<const VNError_CloudBackend_Dropbox_DirectoryNotSet*>(options.validate().get()), nullptr);
  EXPECT_EQ(options.validate()->get_message(), "Dropbox server data directory is not set");
  EXPECT_FALSE(options.from_json({{"data-directory", "Photos/Site/"}}).get_error());
  EXPECT_EQ(options.data_directory, "Photos/Site");
  EXPECT_EQ(options.validate(), nullptr);
  EXPECT_EQ(options.to_json(), (nlohmann::json{{"data-directory", "Photos/Site"}}));
  EXPECT_EQ(options.get_description(), "Dropbox directory 'Photos/Site'");
  const auto copy = options.clone();
  ASSERT_NE(dynamic_cast<const SyncerServerOptions_Dropbox*>(copy.get()), nullptr);
  EXPECT_EQ(copy->to_json(), options.to_json());
}

TEST_F(Dropbox, ServerOptionsOfTheTwoModulesOnly) {
  auto none = storage->read_server_options({{"data-directory", "X"}}, SyncModule::None);
  EXPECT_FALSE(none.get_error());
  EXPECT_EQ(none.value(), nullptr);
  auto read = storage->read_server_options({{"data-directory", "Other"}}, SyncModule::ImageUpload);
  ASSERT_FALSE(read.get_error());
  ASSERT_NE(read.value(), nullptr);
  EXPECT_EQ(read.value()->to_json(), (nlohmann::json{{"data-directory", "Other"}}));
  EXPECT_NE(storage->read_server_options({{"data-directory", 3}}, SyncModule::TwoWay).get_error(), nullptr);
  EXPECT_EQ(storage->create_default_server_options(SyncModule::TwoWay)->to_json(),
            (nlohmann::json{{"data-directory", get_default_server_directory(SyncModule::TwoWay).to_string()}}));
}

}  // namespace RemoteStorage_DropboxTest
