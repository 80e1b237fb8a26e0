// The client against the real Apache of scripts/services.sh, over HTTP and
// TLS: what it sends (read from the access log), what it leaves in the served
// tree, and how the server's refusals come back.
#include "cloud/webdav/WebDAVClient.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "base/files/FileErrors.h"
#include "cloud/storage/VNError_NetworkError.h"
#include "cloud/support/WebDAVTestCase.h"
#include "cloud/webdav/VNError_HTTP_Error.h"
#include "support/FsScratch.h"
#include "support/TestTime.h"

namespace WebDAVClientTest {

// Returns -1 for any other error and for none at all, since dynamic_cast of a null pointer gives
// null. A check for 412 then fails with a readable value instead of crashing when the request
// unexpectedly succeeded.
int http_code(const VNErrorPtr& e) {
  const auto* http = dynamic_cast<const VNError_HTTP_Error*>(e.get());
  return http ? http->get_code() : -1;
}

// Also false for a null error, so expecting true proves both that the call failed and that it
// failed below HTTP.
bool is_network_error(const VNErrorPtr& e) { return dynamic_cast<const VNError_NetworkError*>(e.get()) != nullptr; }

// Takes a copy and sorts it, because the order in which the server lists a folder is not part of
// what the tests promise.
std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// The one access log line that begins with prefix, or a failure.
std::string line_starting(const std::vector<std::string>& lines, const std::string& prefix) {
  std::string found;
  int count = 0;
  for (const std::string& l : lines)
    if (l.compare(0, prefix.size(), prefix) == 0) {
      found = l;
      ++count;
    }
  // A non-fatal check, so the function still returns: an empty string if nothing matched, the last
  // match if several did. The callers put the status into the prefix, which keeps apart the three
  // PUTs to one path that end in 201, 412 and 204.
  EXPECT_EQ(count, 1) << "requests starting with '" << prefix << "'";
  return found;
}

// The parameter chooses the transport, true for TLS, and both must behave alike.
class Road : public WebDAVTestCase, public ::testing::WithParamInterface<bool> {};

// Runs the operations in an order where each builds on the tree left by the previous ones, checks
// the files on disk along the way, and compares the access log at the end. Moving or repeating a
// step also changes the log lines expected below.
TEST_P(Road, EveryOperationSendsItsRequestAndChangesTheTree) {
  const bool tls = GetParam();
  WebDAVClient client(client_options(tls));
  // The test's folder as the server logs it, with the root in front; the paths given to the client
  // don't include "/dav/".
  const std::string f = "/dav/" + folder;

  ASSERT_TRUE(client.create_folder(in_folder("data")).ok());
  // The parent has to be created first: the client makes one folder per call, and the server
  // answers 409 when a parent is missing.
  ASSERT_TRUE(client.create_folder(in_folder("data/sub")).ok());
  EXPECT_TRUE(fs_exists(Path(on_disk("data/sub"))));

  const std::string first = local_file("first.jpg", "first content");
  const std::string second = local_file("second.jpg", "second content, longer");
  ASSERT_TRUE(seen(client.upload_file(in_folder("data/sub/a b.jpg"), first, false).get_error()) == nullptr);
  EXPECT_EQ(fs_read_text(Path(on_disk("data/sub/a b.jpg"))), "first content");
  // Without overwrite an existing file stays and the server's 412 comes back.
  VNResult<void> refused = client.upload_file(in_folder("data/sub/a b.jpg"), second, false);
  EXPECT_EQ(http_code(seen(refused.get_error())), 412);
  EXPECT_EQ(fs_read_text(Path(on_disk("data/sub/a b.jpg"))), "first content");
  // With overwrite the same call replaces the content. The second text is longer than the first,
  // so a partial write would be noticed.
  ASSERT_TRUE(client.upload_file(in_folder("data/sub/a b.jpg"), second, true).ok());
  EXPECT_EQ(fs_read_text(Path(on_disk("data/sub/a b.jpg"))), "second content, longer");

  ASSERT_TRUE(client.create_folder(in_folder("data/sub/c")).ok());
  VNResult<std::vector<std::string>> names = client.list_folder(in_folder("data/sub"));
  ASSERT_TRUE(names.ok()) << seen(names.get_error())->get_message();
  // Names come back decoded, "a b.jpg" and not "a%20b.jpg", and a folder is marked by a trailing
  // slash, which is how callers tell "c/" from a file. The listed folder itself is not among them.
  EXPECT_EQ(sorted(names.value()), (std::vector<std::string>{"a b.jpg", "c/"}));

  VNResult<bool> found = client.exists(in_folder("data/sub/a b.jpg"));
  ASSERT_TRUE(found.ok());
  EXPECT_TRUE(found.value());
  VNResult<bool> missing = client.exists(in_folder("data/nothing"));
  // A missing path is an answer, not a failure: exists() turns the server's 404 into a successful
  // false. Other refusals, such as 401, stay errors.
  ASSERT_TRUE(missing.ok());
  EXPECT_FALSE(missing.value());

  const std::string local = sandbox.home().to_string() + "/fetched.jpg";
  ASSERT_TRUE(client.download_file(in_folder("data/sub/a b.jpg"), local).ok());
  EXPECT_EQ(fs_read_text(Path(local)), "second content, longer");

  ASSERT_TRUE(client.upload_file(in_folder("data/old name"), first, false).ok());
  // Both names contain a space, so the request path and the Destination header each have to be
  // encoded; the log checks below look at both.
  ASSERT_TRUE(client.move(in_folder("data/old name"), in_folder("data/new name")).ok());
  EXPECT_FALSE(fs_exists(Path(on_disk("data/old name"))));
  EXPECT_EQ(fs_read_text(Path(on_disk("data/new name"))), "first content");

  ASSERT_TRUE(client.create_folder(in_folder("data/x")).ok());
  // The same call removes a folder here and a file two lines further down.
  ASSERT_TRUE(client.remove(in_folder("data/x")).ok());
  EXPECT_FALSE(fs_exists(Path(on_disk("data/x"))));
  ASSERT_TRUE(client.remove(in_folder("data/new name")).ok());
  EXPECT_FALSE(fs_exists(Path(on_disk("data/new name"))));

  const std::vector<std::string> lines = requests();
  // The client adds the trailing slash to the folder name itself, as "data" was passed without
  // one. Apache logs "-" for a header that was not sent, so this also shows that MKCOL carries no
  // Depth.
  EXPECT_NE(line_starting(lines, "MKCOL " + f + "/data/ HTTP/1.1 201").find("Depth=\"-\""), std::string::npos);
  line_starting(lines, "MKCOL " + f + "/data/x/ HTTP/1.1 201");
  // "If-None-Match: *" lets the server do the existence check as part of the PUT. Asking with
  // exists() first would leave a gap in which another client could create the file.
  EXPECT_NE(line_starting(lines, "PUT " + f + "/data/sub/a%20b.jpg HTTP/1.1 201").find("If-None-Match=\"*\""),
            std::string::npos);
  EXPECT_NE(line_starting(lines, "PUT " + f + "/data/sub/a%20b.jpg HTTP/1.1 412").find("If-None-Match=\"*\""),
            std::string::npos);
  // With overwrite the header is absent, and 204 instead of 201 tells that an existing file was
  // replaced.
  EXPECT_NE(line_starting(lines, "PUT " + f + "/data/sub/a%20b.jpg HTTP/1.1 204").find("If-None-Match=\"-\""),
            std::string::npos);
  // Depth 1 asks for the folder and its direct entries; without the header a server may take the
  // request as covering the whole tree. The listing has a trailing slash in its path, while
  // exists() on the next line sends the path as given.
  EXPECT_NE(line_starting(lines, "PROPFIND " + f + "/data/sub/ HTTP/1.1 207").find("Depth=\"1\""), std::string::npos);
  EXPECT_NE(line_starting(lines, "PROPFIND " + f + "/data/sub/a%20b.jpg HTTP/1.1 207").find("Depth=\"1\""),
            std::string::npos);
  line_starting(lines, "PROPFIND " + f + "/data/nothing HTTP/1.1 404");
  line_starting(lines, "GET " + f + "/data/sub/a%20b.jpg HTTP/1.1 200");
  const std::string move = line_starting(lines, "MOVE " + f + "/data/old%20name HTTP/1.1 201");
  // Destination must be a full address with scheme, host and port, encoded like the request path,
  // so it differs between the two transports.
  EXPECT_NE(move.find("Destination=\"" + server.origin(tls) + f + "/data/new%20name\""), std::string::npos) << move;
  // WebDAV treats a missing Overwrite header as "T", which would let a move delete whatever is at
  // the target.
  EXPECT_NE(move.find("Overwrite=\"F\""), std::string::npos) << move;
  line_starting(lines, "DELETE " + f + "/data/x HTTP/1.1 204");
  line_starting(lines, "DELETE " + f + "/data/new%20name HTTP/1.1 204");
}

// The folders are set up by direct requests, so the move is the client's only part in it. A
// replaced target would lose "theirs/kept.jpg", and therefore the file is checked on disk as well
// as the 412, along with the source, which must still be there.
TEST_P(Road, AMoveNeverReplacesAnExistingTarget) {
  WebDAVClient client(client_options(GetParam()));
  ASSERT_EQ(server.request("MKCOL", in_folder("mine/")), 201);
  ASSERT_EQ(server.request("MKCOL", in_folder("theirs/")), 201);
  ASSERT_EQ(server.request("PUT", in_folder("theirs/kept.jpg"), {}, local_file("k", "theirs")), 201);
  VNResult<void> moved = client.move(in_folder("mine"), in_folder("theirs"));
  EXPECT_EQ(http_code(seen(moved.get_error())), 412);
  EXPECT_EQ(fs_read_text(Path(on_disk("theirs/kept.jpg"))), "theirs");
  EXPECT_TRUE(fs_exists(Path(on_disk("mine"))));
}

INSTANTIATE_TEST_SUITE_P(Transports, Road, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "tls" : "http"); });

// Root and folder in the forms users type them; the names come out the same.
struct RootCase {
  const char* name;
  const char* root;  // "{}" is the test's folder
  // The folder passed to list_folder(); "{}" is filled in here too. Root and path together must
  // lead to the test's folder, whichever of the two names it.
  const char* path;
};

class Roots : public WebDAVTestCase, public ::testing::WithParamInterface<RootCase> {};

// Replaces the first "{}" and returns a pattern without one unchanged, such as "/dav" or the empty
// string.
std::string filled(const char* pattern, const std::string& folder) {
  std::string text = pattern;
  const size_t at = text.find("{}");
  return at == std::string::npos ? text : text.replace(at, 2, folder);
}

// The server answers with full paths such as "/dav/<folder>/a.txt", from which the client has to
// cut the listed folder. A root or path joined with a slash too many or too few would leave the
// wrong part of the name, or let the folder's own entry slip in.
TEST_P(Roots, NamesAreTheEntriesRelativeToTheListedFolder) {
  ASSERT_EQ(server.request("MKCOL", in_folder("sub/")), 201);
  ASSERT_EQ(server.request("PUT", in_folder("a.txt"), {}, local_file("a", "a")), 201);
  auto options = client_options(false);
  // Only the root is replaced; host and account stay those of the working options, so a failure
  // points to the way the paths are joined.
  options["webdav_root"] = filled(GetParam().root, folder);
  WebDAVClient client(options);
  VNResult<std::vector<std::string>> names = client.list_folder(filled(GetParam().path, folder));
  ASSERT_TRUE(names.ok()) << seen(names.get_error())->get_message();
  EXPECT_EQ(sorted(names.value()), (std::vector<std::string>{"a.txt", "sub/"}));
}

// All rows reach the same folder. For example, root "/dav/" with path "/{}/" and an empty root
// with "dav/{}" must both list "a.txt" and "sub/".
INSTANTIATE_TEST_SUITE_P(Cases, Roots,
                         ::testing::Values(RootCase{"root_without_slash", "/dav", "{}"},
                                           RootCase{"root_with_slash", "/dav/", "{}"},
                                           RootCase{"folder_as_root_empty_path", "/dav/{}/", ""},
                                           RootCase{"folder_as_root_no_slash", "/dav/{}", ""},
                                           RootCase{"empty_root", "", "dav/{}"},
                                           RootCase{"slashes_everywhere", "/dav/", "/{}/"},
                                           RootCase{"doubled_slashes", "//dav//", "//{}//"}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the server refuses, and what never reaches a server.
struct RefusalCase {
  const char* name;
  // Changes the options before the client is built from them. It also gets the test itself, for
  // rows that need the server's address or a different set of options.
  std::function<void(WebDAVTestCase&, std::map<std::string, std::string>&)> configure;
  // Makes the one call under test and returns its error, which hides the differing result types of
  // the client's methods from the test body.
  std::function<VNErrorPtr(WebDAVClient&, const std::string& folder, const std::string& local)> run;
  int status;           // the HTTP status, or -1 for a network error
  const char* message;  // the message, or a part of it for network errors
};

class Refusals : public WebDAVTestCase, public ::testing::WithParamInterface<RefusalCase> {};

// An HTTP refusal must match in status and in the whole message. A network error is compared by
// part of its text only, because the rest depends on the address and the network library.
TEST_P(Refusals, ComeBackAsTheirErrors) {
  const RefusalCase& c = GetParam();
  auto options = client_options(false);
  c.configure(*this, options);
  WebDAVClient client(options);
  // Written for every row, although just the uploads and the download use it, so the rows can
  // share one signature.
  const std::string local = local_file("upload.jpg", "bytes");
  const VNErrorPtr error = seen(c.run(client, folder, local));
  ASSERT_NE(error, nullptr);
  if (c.status >= 0) {
    EXPECT_EQ(http_code(error), c.status);
    EXPECT_EQ(error->get_message(), c.message);
  } else {
    EXPECT_TRUE(is_network_error(error)) << error->get_message();
    EXPECT_NE(error->get_message().find(c.message), std::string::npos) << error->get_message();
  }
  // The client stays usable.
  VNResult<bool> after = WebDAVClient(client_options(false)).exists(folder);
  EXPECT_TRUE(after.ok());
}

// For rows that run with the working options as they are.
void keep(WebDAVTestCase&, std::map<std::string, std::string>&) {}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusals,
    ::testing::Values(
        RefusalCase{"wrong_password", [](WebDAVTestCase&, auto& o) { o["webdav_password"] = "not the password"; },
                    [](WebDAVClient& c, const std::string& f, const std::string&) { return c.exists(f).get_error(); },
                    401, "HTTP error 401 : Unauthorized"},
        RefusalCase{"read_only_folder", keep,
                    [](WebDAVClient& c, const std::string& f, const std::string&) {
                      // The folder lies under "readonly/" in the served root, outside the test's
                      // own folder. The 403 therefore comes from the server's rules for that place
                      // and not from a wrong account, which would give 401.
                      return c.create_folder("readonly/" + f).get_error();
                    },
                    403, "HTTP error 403 : Forbidden"},
        RefusalCase{"read_only_upload", keep,
                    [](WebDAVClient& c, const std::string& f, const std::string& l) {
                      // Overwrite is on, so no If-None-Match is sent and 403 is the refusal to
                      // write, not a failed precondition.
                      return c.upload_file("readonly/" + f + ".jpg", l, true).get_error();
                    },
                    403, "HTTP error 403 : Forbidden"},
        RefusalCase{"download_missing", keep,
                    [](WebDAVClient& c, const std::string& f, const std::string& l) {
                      // Here a missing file is an error, in contrast to exists(), which reports
                      // the same 404 as false.
                      return c.download_file(f + "/missing.jpg", l).get_error();
                    },
                    404, "HTTP error 404 : Not Found"},
        RefusalCase{"list_missing", keep,
                    [](WebDAVClient& c, const std::string& f, const std::string&) {
                      // A missing folder must not look like an empty one: a caller that took it
                      // for empty could conclude that all its files had been deleted.
                      return c.list_folder(f + "/missing").get_error();
                    },
                    404, "HTTP error 404 : Not Found"},
        RefusalCase{"remove_missing", keep,
                    [](WebDAVClient& c, const std::string& f, const std::string&) {
                      // Removing something that is already gone is reported, not passed over, so a
                      // caller that doesn't mind has to accept the 404 itself.
                      return c.remove(f + "/missing").get_error();
                    },
                    404, "HTTP error 404 : Not Found"},
        RefusalCase{"folder_exists", keep,
                    [](WebDAVClient& c, const std::string& f, const std::string&) {
                      // The test's folder exists already, and WebDAV answers MKCOL on an existing
                      // resource with 405. Callers that want "create if missing" have to treat
                      // this status as "already there".
                      return c.create_folder(f).get_error();
                    },
                    405, "HTTP error 405 : Method Not Allowed"},
        RefusalCase{"parent_missing", keep,
                    [](WebDAVClient& c, const std::string& f, const std::string& l) {
                      // An upload doesn't create the folders above the file. The caller has to
                      // make them first, from the top down.
                      return c.upload_file(f + "/no/such/a.jpg", l, true).get_error();
                    },
                    409, "HTTP error 409 : Conflict"},
        RefusalCase{"redirect", [](WebDAVTestCase&, auto& o) { o["webdav_root"] = "/moved/"; },
                    [](WebDAVClient& c, const std::string&, const std::string&) { return c.exists("").get_error(); },
                    301, "HTTP error: 301"},
        RefusalCase{"no_server_on_port", [](WebDAVTestCase&, auto& o) { o["webdav_hostname"] = "http://127.0.0.1:1"; },
                    [](WebDAVClient& c, const std::string& f, const std::string&) { return c.exists(f).get_error(); },
                    -1, "Network error: "},
        RefusalCase{"tls_without_the_test_ca",
                    [](WebDAVTestCase& t, auto& o) { o = t.client_options(true, false); },
                    [](WebDAVClient& c, const std::string& f, const std::string&) { return c.exists(f).get_error(); },
                    -1, "certificate"},
        RefusalCase{"plain_http_on_the_tls_port",
                    [](WebDAVTestCase& t, auto& o) {
                      o["webdav_hostname"] = "http://" + t.server.origin(true).substr(8);
                    },
                    [](WebDAVClient& c, const std::string& f, const std::string&) { return c.exists(f).get_error(); },
                    -1, "Empty reply from server"}),
    [](const auto& info) { return std::string(info.param.name); });

// Proxy and client-certificate settings are used only when complete; an
// incomplete one is left off, and the request goes straight to the server.
struct SettingCase {
  const char* name;
  std::map<std::string, std::string> extra;  // "{}" in a value is a readable file
  // True if the request gets through, either because the settings are harmless or because the
  // client left an incomplete one off.
  bool reaches_server;
};

class ClientSettings : public WebDAVTestCase, public ::testing::WithParamInterface<SettingCase> {};

// The proxy rows point to port 1 on this machine, where nothing listens. Failure thus proves that
// the proxy was used, and success that it was ignored.
TEST_P(ClientSettings, AreUsedOnlyWhenComplete) {
  auto options = client_options(true);
  const std::string readable = local_file("not-a-certificate.pem", "not a PEM file");
  // The whole value has to be "{}" to be replaced by the file's path; unlike filled() above, this
  // looks for no "{}" inside longer text.
  for (const auto& [key, value] : GetParam().extra) options[key] = value == "{}" ? readable : value;
  WebDAVClient client(options);
  const VNErrorPtr error = seen(client.exists(folder).get_error());
  EXPECT_EQ(error == nullptr, GetParam().reaches_server) << (error ? error->get_message() : "no error");
  if (error) {
    // Both a dead proxy and an unusable certificate fail before any HTTP answer arrives, so
    // neither may show up as an HTTP status.
    EXPECT_TRUE(is_network_error(error));
  }
}

// A proxy works without an account or with a user name alone, but a password without a user name
// switches it off. Certificate and key must both be readable files. Their content isn't checked
// beforehand, so two readable files that aren't PEM are used and make the connection fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClientSettings,
    ::testing::Values(
        SettingCase{"no_proxy", {}, true},
        SettingCase{"proxy_without_account", {{"proxy_hostname", "http://127.0.0.1:1"}}, false},
        SettingCase{"proxy_user_only", {{"proxy_hostname", "http://127.0.0.1:1"}, {"proxy_username", "p"}}, false},
        SettingCase{"proxy_password_only_is_off",
                    {{"proxy_hostname", "http://127.0.0.1:1"}, {"proxy_password", "secret"}}, true},
        SettingCase{"proxy_account", {{"proxy_hostname", "http://127.0.0.1:1"}, {"proxy_username", "p"},
                                      {"proxy_password", "q"}}, false},
        SettingCase{"certificate_missing_key_present", {{"cert_path", "/nonexistent.pem"}, {"key_path", "{}"}},
                    true},
        SettingCase{"certificate_without_key", {{"cert_path", "{}"}}, true},
        SettingCase{"unreadable_certificate_used_when_both_open", {{"cert_path", "{}"}, {"key_path", "{}"}},
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

// Addresses of other protocols fail before anything is read or written.
struct ProtocolCase {
  const char* name;
  // Written with its colon but without the slashes, which the test adds.
  const char* scheme;
};

class OtherProtocols : public WebDAVTestCase, public ::testing::WithParamInterface<ProtocolCase> {};

// The root is a real local directory, so if "file:" were honoured, the download would find
// "secret.txt", and the upload and the removal would change the directory. That is why the files
// are checked as well as the errors.
TEST_P(OtherProtocols, AreRefusedAndTouchNothing) {
  FsScratchDir scratch;
  fs_write_text(scratch / "secret.txt", "local secret");
  auto options = client_options(false);
  options["webdav_hostname"] = std::string(GetParam().scheme) + "//" +
                               (std::string(GetParam().scheme) == "file:" ? "" : "127.0.0.1");
  options["webdav_root"] = scratch.path().to_string();
  WebDAVClient client(options);
  const std::string local = sandbox.home().to_string() + "/fetched.txt";
  const VNErrorPtr download = seen(client.download_file("secret.txt", local).get_error());
  EXPECT_TRUE(is_network_error(download)) << (download ? download->get_message() : "no error");
  // The refusal has to come before the local target is opened, otherwise an empty file would be
  // left behind.
  EXPECT_FALSE(fs_exists(Path(local)));
  // Overwrite is on, so the upload can't be stopped by a check for an existing file; only the
  // protocol stands in its way.
  const VNErrorPtr upload = seen(client.upload_file("written.txt", local_file("up.txt", "up"), true).get_error());
  EXPECT_TRUE(is_network_error(upload));
  EXPECT_FALSE(fs_exists(scratch / "written.txt"));
  EXPECT_TRUE(is_network_error(seen(client.create_folder("made").get_error())));
  EXPECT_FALSE(fs_exists(scratch / "made"));
  EXPECT_TRUE(is_network_error(seen(client.remove("secret.txt").get_error())));
  // A removal that was carried out in spite of its error would show here.
  EXPECT_TRUE(fs_exists(scratch / "secret.txt"));
}

INSTANTIATE_TEST_SUITE_P(Cases, OtherProtocols,
                         ::testing::Values(ProtocolCase{"file", "file:"}, ProtocolCase{"ftp", "ftp:"},
                                           ProtocolCase{"scp", "scp:"}, ProtocolCase{"gopher", "gopher:"}),
                         [](const auto& info) { return std::string(info.param.name); });

using LocalFiles = WebDAVTestCase;

// The local file is opened before the server is contacted. Otherwise a missing file could end as
// an empty upload, and with overwrite on it would replace good content on the server.
TEST_F(LocalFiles, AMissingLocalFileSendsNoRequest) {
  WebDAVClient client(client_options(false));
  const VNErrorPtr error = seen(client.upload_file(in_folder("a.jpg"), sandbox.home().to_string() + "/none", true)
                                    .get_error());
  // Stops the test for a null error or one of another type, since the lines below dereference it.
  ASSERT_NE(dynamic_cast<const VNError_Files_CannotReadFile*>(error.get()), nullptr)
      << (error ? error->get_full_message() : "no error");
  // The reason is kept as a cause below the general "cannot read" error. The count is asserted
  // first because the next line takes the first element.
  ASSERT_EQ(error->causes.size(), 1u);
  EXPECT_NE(dynamic_cast<const VNError_Files_FileDoesNotExist*>(error->causes[0].get()), nullptr);
  EXPECT_TRUE(requests().empty());
}

// The server sends a body with its 404 too. Neither that page nor an early truncation may reach
// the local file, which might be the user's only copy.
TEST_F(LocalFiles, AFailedDownloadLeavesTheLocalFileAsItWas) {
  WebDAVClient client(client_options(false));
  const std::string local = local_file("kept.jpg", "what was here");
  EXPECT_EQ(http_code(seen(client.download_file(in_folder("missing.jpg"), local).get_error())), 404);
  EXPECT_EQ(fs_read_text(Path(local)), "what was here");
}

// Apache keeps no partial file of an upload that is cut off, which the
// client's uploads rely on.
TEST_F(LocalFiles, ACutOffUploadLeavesNoFileOnTheServer) {
  const std::string origin = server.origin(false);
  const int port = std::stoi(origin.substr(origin.rfind(':') + 1));
  // A raw socket, because the client sends files whole and can't be told to stop halfway.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Basic authentication wants "user:password" in Base64. Without it the server would refuse the
  // request at once and the test would say nothing about cut-off uploads.
  const std::string account =
      QByteArray::fromStdString(server.user() + ":" + server.password()).toBase64().toStdString();
  // The header announces 200000 bytes but just 5000 follow, so the server is still waiting for the
  // remaining 195000 when the connection closes.
  const std::string head = "PUT /dav/" + folder + "/cut.bin HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Basic " +
                           account + "\r\nContent-Length: 200000\r\n\r\n" + std::string(5000, 'c');
  // Requires that one call takes all the bytes; a short send could end inside the headers and
  // never become an upload.
  ASSERT_EQ(send(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
  close(fd);
  // Apache writes the log line once it is done with a request, so the line tells that the cut-off
  // upload has been dealt with. Looking at the disk earlier could pass merely because nothing had
  // been written yet.
  poll_until([&] { return !requests().empty(); }, std::chrono::seconds(5));
  ASSERT_EQ(requests().size(), 1u);
  EXPECT_FALSE(fs_exists(Path(on_disk("cut.bin"))));
  // The whole folder must be empty, which also rules out a leftover under a temporary name. Such a
  // file would appear in later listings as if it were real data.
  EXPECT_TRUE(fs_names(Path(on_disk())).empty());
}

}  // namespace WebDAVClientTest
