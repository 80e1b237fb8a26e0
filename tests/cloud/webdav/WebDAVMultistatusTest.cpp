// The names read out of multistatus replies, hostile ones included.
#include "cloud/webdav/WebDAVMultistatus.h"

#include <gtest/gtest.h>

#include "cloud/storage/VNError_NetworkError.h"
#include "cloud/support/CloudTexts.h"
#include "library/support/LogCapture.h"

namespace WebDAVMultistatusTest {

// A multistatus with one response per href; a null href gives a response without one.
std::string reply_of(const std::vector<const char*>& hrefs, const char* prefix = "D") {
  const std::string p = prefix;
  // The prefix is bound to the DAV: namespace here, so "D" and "lp1" spell the same elements: with
  // "lp1" the root is <lp1:multistatus xmlns:lp1="DAV:">. A reader that matched the literal text
  // "D:" would fail the other_prefix case.
  std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><" + p + ":multistatus xmlns:" + p + "=\"DAV:\">";
  for (const char* href : hrefs) {
    body += "<" + p + ":response>";
    // The href goes in verbatim, with no XML escaping, so a case must give text that is already
    // valid inside an element. An empty string still writes an href element, which makes it a
    // different case from null.
    if (href) body += "<" + p + ":href>" + href + "</" + p + ":href>";
    body += "<" + p + ":propstat><" + p + ":status>HTTP/1.1 200 OK</" + p + ":status></" + p + ":propstat></" + p +
            ":response>";
  }
  return body + "</" + p + ":multistatus>";
}

struct ListingCase {
  const char* name;
  std::string reply;
  const char* folder;
  // Compared as a whole vector, so the order must be that of the responses; a subfolder keeps its
  // trailing slash.
  std::vector<std::string> names;
  int skipped;  // log lines about skipped entries
};

class MultistatusListing : public ::testing::TestWithParam<ListingCase> {};

// Runs one reply through read_names and checks three things: the read succeeds even with bad
// entries in it, exactly the good names come back, and each dropped entry leaves its own log line.
TEST_P(MultistatusListing, KeepsOnlyPlainNamesDirectlyBelowTheFolder) {
  const ListingCase& c = GetParam();
  LogCapture log;
  // The true flag makes the path a folder, so a case may write "/d" and the reader gets "/d/".
  VNResult<std::vector<std::string>> names = WebDAVMultistatus::read_names(
      c.reply.data(), c.reply.size(), WebDAVPath(c.folder, true), "http://127.0.0.1:8080");
  // The message is streamed only when the assertion fails, so the null error of a good read is not
  // dereferenced.
  ASSERT_EQ(names.get_error(), nullptr) << names.get_error()->get_message();
  EXPECT_EQ(names.value(), c.names);
  int skipped = 0;
  for (const std::string& line : log.lines()) {
    // Other log lines are passed over, so further logging in the reader does not disturb the
    // count.
    if (line.find("skipped entry") == std::string::npos) continue;
    ++skipped;
    // The folder is looked for in its normalised form, with the trailing slash: "/d/" for a case
    // that says "/d".
    EXPECT_NE(line.find(WebDAVPath(c.folder, true).path()), std::string::npos) << "names the folder: " << line;
  }
  EXPECT_EQ(skipped, c.skipped);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MultistatusListing,
    ::testing::Values(
        ListingCase{"escaped_names_and_subfolder",
                    reply_of({"/dav/data/sub/", "/dav/data/sub/a%20b.jpg", "/dav/data/sub/c/"}), "/dav/data/sub",
                    {"a b.jpg", "c/"}, 0},
        ListingCase{"own_response_only", reply_of({"/dav/data/"}), "/dav/data", {}, 0},
        ListingCase{"own_response_without_slash", reply_of({"/dav/data", "/dav/data/x"}), "/dav/data", {"x"}, 0},
        ListingCase{"no_responses", reply_of({}), "/dav/data", {}, 0},
        ListingCase{"other_prefix", reply_of({"/d/", "/d/x.jpg"}, "lp1"), "/d", {"x.jpg"}, 0},
        ListingCase{"default_namespace",
                    "<multistatus xmlns=\"DAV:\"><response><href>/d/y</href></response></multistatus>", "/d",
                    {"y"}, 0},
        ListingCase{"root_folder", reply_of({"/", "/a", "/b/"}), "/", {"a", "b/"}, 0},
        ListingCase{"umlaut_lower_case_escapes", reply_of({"/d/", "/d/%c3%bc.jpg"}), "/d", {"\xC3\xBC.jpg"}, 0},
        ListingCase{"dot_dot", reply_of({"/d/", "/d/..", "/d/../", "/d/%2E%2E", "/d/ok"}), "/d", {"ok"}, 3},
        ListingCase{"dot", reply_of({"/d/", "/d/.", "/d/./x", "/d/ok"}), "/d", {"ok"}, 2},
        ListingCase{"encoded_slash", reply_of({"/d/", "/d/a%2Fb.jpg", "/d/a%2F%2F", "/d/ok"}), "/d", {"ok"}, 2},
        ListingCase{"deeper", reply_of({"/d/", "/d/x/y.jpg", "/d/ok"}), "/d", {"ok"}, 1},
        ListingCase{"outside", reply_of({"/d/", "/elsewhere/x.jpg", "/dx.jpg", "/", "/d/ok"}), "/d", {"ok"}, 3},
        ListingCase{"missing_and_empty_href", reply_of({"/d/", nullptr, "", "/d/ok"}), "/d", {"ok"}, 2},
        ListingCase{"nul_byte", reply_of({"/d/", "/d/a%00b", "/d/ok"}), "/d", {"ok"}, 1},
        ListingCase{"absolute_same_server",
                    reply_of({"http://127.0.0.1:8080/d/", "http://127.0.0.1:8080/d/a%20b", "HTTP://127.0.0.1:8080/d/c/"}),
                    "/d", {"a b", "c/"}, 0},
        ListingCase{"absolute_elsewhere",
                    reply_of({"/d/", "http://other.example:8080/d/x", "https://127.0.0.1:8080/d/y",
                              "http://127.0.0.1:9090/d/z", "http://127.0.0.1/d/w", "//other.example/d/v",
                              "ftp://127.0.0.1:8080/d/u", "/d/ok"}),
                    "/d", {"ok"}, 6},
        ListingCase{"absolute_with_dot_dot", reply_of({"/d/", "http://127.0.0.1:8080/d/../etc", "/d/ok"}), "/d",
                    {"ok"}, 1},
        ListingCase{"relative_href", reply_of({"/d/", "x.jpg", "/d/ok"}), "/d", {"ok"}, 1},
        ListingCase{"control_bytes_in_log", reply_of({"/d/", "/d/a%0Ab/c", "/d/ok"}), "/d", {"ok"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain TEST can share this suite name because the parameterised tests register as
// Cases/MultistatusListing.
TEST(MultistatusListing, AnAbsoluteHrefOnTheDefaultPortMatchesAServerWithout) {
  const std::string reply = reply_of({"https://h/d/", "https://h:443/d/a", "https://H/d/b"});
  VNResult<std::vector<std::string>> names =
      WebDAVMultistatus::read_names(reply.data(), reply.size(), WebDAVPath("/d/"), "https://h");
  ASSERT_TRUE(names.ok());
  EXPECT_EQ(names.value(), (std::vector<std::string>{"a", "b"}));
}

// The stamp of each name: the entity tag of a 200 propstat, else its
// modification time; a property refused (404) counts for nothing.
TEST(MultistatusListing, EachNameCarriesItsChangeStamp) {
  // Unlike reply_of, this lets each response carry its own propstats, none or several. The D
  // prefix it uses is bound by the root element of the reply below.
  const auto response = [](const char* href, const std::string& propstats) {
    return std::string("<D:response><D:href>") + href + "</D:href>" + propstats + "</D:response>";
  };
  const auto propstat = [](const char* status, const std::string& props) {
    return std::string("<D:propstat><D:prop>") + props + "</D:prop><D:status>HTTP/1.1 " + status +
           "</D:status></D:propstat>";
  };
  const std::string modified = "<D:getlastmodified>Sat, 02 Jan 2027 13:00:00 GMT</D:getlastmodified>";
  // D and lp1 both stand for DAV:, so lp1:getetag and D:getetag are the same property and must
  // both be found.
  const std::string reply =
      std::string("<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\" xmlns:lp1=\"DAV:\">") +
      response("/d/", propstat("200 OK", "<lp1:getetag>\"own\"</lp1:getetag>")) +
      response("/d/tagged/", propstat("200 OK", modified + "<lp1:getetag>\"1000-5f\"</lp1:getetag>")) +
      response("/d/dated/", propstat("200 OK", modified)) +
      response("/d/refused/", propstat("404 Not Found", "<D:getetag>\"x\"</D:getetag>") +
                                  propstat("200 OK", "<D:resourcetype/>")) +
      response("/d/bare/", "") + response("/d/file.jpg", propstat("200 OK", "<D:getetag>\"f\"</D:getetag>")) +
      "</D:multistatus>";
  std::vector<std::string> stamps;
  // The stamps come back through the optional last argument, which the other tests leave out.
  VNResult<std::vector<std::string>> names =
      WebDAVMultistatus::read_names(reply.data(), reply.size(), WebDAVPath("/d/"), "http://h", &stamps);
  ASSERT_TRUE(names.ok());
  // The folder's own response is dropped together with its stamp: neither "/d/" nor its tag "own"
  // may appear, or the two lists would be out of step.
  EXPECT_EQ(names.value(), (std::vector<std::string>{"tagged/", "dated/", "refused/", "bare/", "file.jpg"}));
  // Entry i belongs to name i, so names without a usable stamp still take a place. "tagged/" has
  // both properties and the entity tag wins, with its quotes kept; "dated/" falls back to the date
  // text as the server sent it.
  EXPECT_EQ(stamps, (std::vector<std::string>{"\"1000-5f\"", "Sat, 02 Jan 2027 13:00:00 GMT", "", "", "\"f\""}));
}

struct InvalidCase {
  const char* name;
  std::string reply;
};

// Empty fixture that only ties the parameter type to the suite name.
class Invalid : public ::testing::TestWithParam<InvalidCase> {};

// An unusable reply must fail rather than give an empty list, because a caller could not tell that
// list from a folder with nothing in it. The no_responses case above is the counterpart: a proper
// multistatus without entries is a success.
TEST_P(Invalid, IsANetworkErrorNotAnEmptyFolder) {
  // Lives for the whole test, so it covers both the making of the error and the reading of its
  // message.
  ScopedCloudTexts texts;
  const std::string& reply = GetParam().reply;
  VNResult<std::vector<std::string>> names =
      WebDAVMultistatus::read_names(reply.data(), reply.size(), WebDAVPath("/d/"), "http://h");
  // Must stop the test on failure, since the next lines dereference the error.
  ASSERT_NE(names.get_error(), nullptr);
  EXPECT_NE(dynamic_cast<const VNError_NetworkError*>(names.get_error().get()), nullptr);
  EXPECT_EQ(names.get_error()->get_message(), "Network error: invalid server response (list_folder)");
}

// "cut_off" has the right root and a complete-looking path but no closing tags, so nothing read
// before the break may be returned as a listing. "multistatus_not_at_top" is well-formed XML whose
// only flaw is the root element.
INSTANTIATE_TEST_SUITE_P(
    Cases, Invalid,
    ::testing::Values(InvalidCase{"html_page", "<!DOCTYPE html><html><body><p>Sign in</p></body></html>"},
                      InvalidCase{"xhtml_page", "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body/></html>"},
                      InvalidCase{"not_xml", "this is { not xml"}, InvalidCase{"empty", ""},
                      InvalidCase{"cut_off", "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/d/a"},
                      InvalidCase{"multistatus_not_at_top", "<x><D:multistatus xmlns:D=\"DAV:\"/></x>"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace WebDAVMultistatusTest
