/*
 * Starts online version checks against a local fake service and compares what reaches the callback
 * with an expected text. A mode string tells the service how to answer, and kind_of turns the
 * delivered error into a short text that the parameter tables can hold. The current update
 * information is global, so the fixture installs a known object before a test and removes it
 * afterwards; comparing pointers then shows whether a check replaced it. Results arrive through
 * the Qt event loop, so a test starts the check and then spins until the callback has run. The
 * last part runs the start-up step on a worker thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <QNetworkReply>
#include <QTcpServer>

#include "base/json/JsonErrors.h"
#include "base/network/VNError_QtNetworkError.h"
#include "base/network/VNError_QtNetworkSslError.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/support/FakeVersionService.h"
#include "desktop/update/OnlineSoftwareConfigurationDownloader.h"
#include "desktop/update/UpdateInfo.h"
#include "desktop/update/VNError_OnlineVersionCheck_HeadersTooLarge.h"
#include "desktop/update/VNError_OnlineVersionCheck_HttpStatus.h"
#include "desktop/update/VNError_OnlineVersionCheck_ReplyTooLarge.h"
#include "desktop/update/VNError_OnlineVersionCheck_RetrievalError.h"
#include "desktop/update/VersionCheckStep.h"
#include "support/CrashLogRecorder.h"
#include "support/QtSpin.h"

namespace {

// The Windows entry has the highest code and comes after the Linux one, so a reader that ignored
// os would report 1000090 as the stable release instead of 1000040. The third entry spells linux
// in small letters and must still count as this system.
const std::string kDocument =
    R"({"releases": [)"
    R"({"os": "Linux", "latest-version-code": 1000040, "latest-version-name": "1.0.4", "release-channel": "stable",)"
    R"( "download-page-url": "https://example.test/download"},)"
    R"({"os": "Windows", "latest-version-code": 1000090, "latest-version-name": "1.0.9", "release-channel": "stable"},)"
    R"({"os": "linux", "latest-version-code": 1000051, "latest-version-name": "1.0.5-beta1", "release-channel": "beta"}],)"
    R"( "release-notes": [{"version": 1000040, "items": ["Faster start"]}]})";

// document followed by spaces up to the reply bound plus extra bytes.
std::string padded(const std::string& document, size_t extra) {
  // Blanks after a JSON document are legal, so the padded text still parses and its size alone
  // decides the outcome. For the 16 bytes of {"releases": []} and extra 1 this adds the bound
  // minus 15 blanks, one byte too many in total. The document must not be longer than the bound
  // plus extra, or the unsigned subtraction wraps.
  return document +
         std::string(static_cast<size_t>(OnlineSoftwareConfigurationDownloader::kMaxReplyBytes) - document.size() + extra, ' ');
}

// Where the fake version service's redirects point.
const std::string kElsewhere = "https://other.invalid/version/vindral.json";

// The redirect target of its mode location-N: kElsewhere with a query to size bytes.
std::string location_of_size(size_t size) { return kElsewhere + "?" + std::string(size - kElsewhere.size() - 1, 'p'); }

constexpr ServiceCertificate kTrusted = ServiceCertificate::Trusted;
constexpr ServiceCertificate kNotSigned = ServiceCertificate::NotSigned;

// What kind of error a check delivered.
std::string kind_of(const VNErrorPtr& error) {
  // A check reports success by delivering a null error, so this test must come before the casts
  // are read as failures.
  if (!error) return "success";
  if (auto status = std::dynamic_pointer_cast<const VNError_OnlineVersionCheck_HttpStatus>(error))
    return "status " + std::to_string(status->get_status()) +
           (status->get_location().empty() ? "" : " to " + status->get_location());
  if (std::dynamic_pointer_cast<const VNError_OnlineVersionCheck_HeadersTooLarge>(error)) return "headers too large";
  // The number is a QNetworkReply::NetworkError value; the tables build their side with
  // std::to_string from the same enum, so no bare number has to be kept in step.
  if (auto network = std::dynamic_pointer_cast<const VNError_QtNetworkError>(error))
    return "network " + std::to_string(network->get_code());
  if (std::dynamic_pointer_cast<const VNError_QtNetworkSslError>(error)) return "ssl";
  if (std::dynamic_pointer_cast<const VNError_NLohmann_JsonParseError>(error)) return "parse";
  if (std::dynamic_pointer_cast<const VNError_OnlineVersionCheck_RetrievalError>(error)) return "retrieval";
  if (std::dynamic_pointer_cast<const VNError_OnlineVersionCheck_ReplyTooLarge>(error)) return "too large";
  // No table expects this word, so an error of an unforeseen type fails its test instead of
  // passing for a known kind.
  return "other";
}

// Stands for update information from an earlier check.
class EarlierInfo : public UpdateInfo {
 public:
  // The tests only compare the address of this object, so nothing needs to be kept and the loaded
  // choice is a default one.
  void store_autoskip(const UpdateAutoskip&) override {}
  UpdateAutoskip load_autoskip() override { return {}; }
};

class OnlineCheck : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no check runs without
    // usable certificates.
    ASSERT_TRUE(TestCertificates::instance().ok()) << "openssl could not make the test certificates";
    TestCertificates::instance().trust_ca();
    // With a known object in place, a failed check can be shown to have left it alone; starting
    // from null could not tell "kept" from "cleared".
    set_current_update_info(earlier);
  }
  // The pointer outlives the fixture unless it is reset, and a later test would then start with
  // this one's information.
  void TearDown() override { set_current_update_info(nullptr); }

  ScopedEnglishTexts texts;
  CrashLogRecorder recorder;
  // The fixture's own reference keeps the object alive after a successful check replaces it. Its
  // address therefore cannot be reused by the new information, which the pointer comparisons rely
  // on.
  std::shared_ptr<UpdateInfo> earlier = std::make_shared<EarlierInfo>();
};

struct ModeCase {
  // Becomes the last part of the test's name, so it must be unique within the table and hold only
  // letters, digits and underscores.
  const char* name;
  const char* mode;
  std::string document;
  ServiceCertificate certificate;
  std::string outcome;  // kind_of the delivered error
};

// OnlineCheck is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ServerModes : public OnlineCheck, public testing::WithParamInterface<ModeCase> {};

TEST_P(ServerModes, OneCallbackAndTheCurrentInformation) {
  const ModeCase& c = GetParam();
  // Declared before the downloader and so destroyed after it: the service is still there while the
  // downloader is taken down.
  FakeVersionService service(c.mode, c.document, c.certificate);
  ASSERT_TRUE(service.started());
  // The first bound ends a check when nothing is transferred for that long, here one second, which
  // is what finishes the NeverAnswers row. The overall deadline keeps its default.
  OnlineSoftwareConfigurationDownloader downloader(1000);
  int calls = 0;
  VNErrorPtr delivered;
  // The callback writes into locals of this test by reference and runs while the loop below spins,
  // so the test must not return before it has been delivered.
  downloader.start_online_check(service.url(), [&](std::shared_ptr<const VNError> error) {
    ++calls;
    delivered = error;
    // On success the new information is already current when the callback runs.
    if (!error) EXPECT_NE(current_update_info(), earlier);
  });
  ASSERT_TRUE(spin_until([&] { return calls > 0; }, 20000));
  // The condition never holds, so the loop runs for the full 500 ms and the result is ignored. A
  // second delivery in that time would make calls 2.
  spin_until([] { return false; }, 500);  // the reply's later signals
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(kind_of(delivered), c.outcome) << (delivered ? delivered->get_message() : "");
  // A status error says which status, and where a redirect points.
  if (auto status = std::dynamic_pointer_cast<const VNError_OnlineVersionCheck_HttpStatus>(delivered)) {
    EXPECT_NE(delivered->get_message().find(std::to_string(status->get_status())), std::string::npos);
    // A status without a target has an empty location, and find returns 0 for an empty text, so
    // this holds for a plain 404 and only bites for redirects.
    EXPECT_NE(delivered->get_message().find(status->get_location()), std::string::npos);
  }
  if (c.outcome == "success") {
    ASSERT_TRUE(current_update_info());
    EXPECT_NE(current_update_info(), earlier);
  } else {
    // A failed check must leave the very same object in place, even when the document was read in
    // part before it was refused.
    EXPECT_EQ(current_update_info(), earlier);
  }
}

// Bounds are tested in pairs, the last value that passes and the first that does not: 65536 and
// 65537 header bytes, 500 and 501 target bytes, a reply at the bound and one byte past it. Text
// that is not JSON gives "parse", while JSON whose content is refused gives "retrieval"; an empty
// release list is a valid answer. The code 4294967301 is 2^32 + 5 and would pass as 5 if it were
// cut to 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Modes, ServerModes,
    testing::Values(
        ModeCase{"SoundDocument", "document", kDocument, kTrusted, "success"},
        ModeCase{"EmptyReleaseList", "document", R"({"releases": []})", kTrusted, "success"},
        ModeCase{"NoReleases", "document", R"({"release-notes": []})", kTrusted, "retrieval"},
        ModeCase{"UndefinedChannel", "document",
                 R"({"releases": [{"os": "Linux", "latest-version-code": 5, "latest-version-name": "a", "release-channel": "undefined"}]})",
                 kTrusted, "retrieval"},
        ModeCase{"CodeBeyond32Bits", "document",
                 R"({"releases": [{"os": "Linux", "latest-version-code": 4294967301, "latest-version-name": "a", "release-channel": "stable"}]})",
                 kTrusted, "retrieval"},
        ModeCase{"NotFound", "404", "", kTrusted, "status 404"},
        // Only a 200 is an answer: a redirect's body is never taken for the
        // document, and its target is named, never asked.
        ModeCase{"Status200", "status-200", kDocument, kTrusted, "success"},
        ModeCase{"MovedPermanently", "status-301", kDocument, kTrusted, "status 301 to " + kElsewhere},
        ModeCase{"FoundElsewhere", "status-302", kDocument, kTrusted, "status 302 to " + kElsewhere},
        ModeCase{"NotFoundWithTheDocument", "status-404", kDocument, kTrusted, "status 404"},
        ModeCase{"ServerError", "status-500", kDocument, kTrusted, "status 500"},
        // The target is named up to 500 bytes, without control characters
        // (C0, CR, tab, DEL, C1).
        ModeCase{"TargetAtTheShownBound", "location-500", kDocument, kTrusted,
                 "status 302 to " + location_of_size(500)},
        ModeCase{"TargetOneByteOverTheShownBound", "location-501", kDocument, kTrusted,
                 "status 302 to " + location_of_size(500) + "\xE2\x80\xA6"},  // "…"
        ModeCase{"TargetWithControlCharacters", "location-controls", kDocument, kTrusted,
                 "status 302 to https://other.invalid/??[2J????x"},
        // The headers' bound, whatever their number; a flood ends at it.
        ModeCase{"HeadersAtTheBound", "header-block-65536", kDocument, kTrusted, "success"},
        ModeCase{"HeadersOneByteOver", "header-block-65537", kDocument, kTrusted, "headers too large"},
        ModeCase{"ManyHeaderLines", "headers-40000", kDocument, kTrusted, "headers too large"},
        ModeCase{"EndlessHeaderLines", "header-flood", "", kTrusted, "headers too large"},
        ModeCase{"EmptyBody", "empty", "", kTrusted, "parse"},
        ModeCase{"NotJson", "document", "<html>sorry</html>", kTrusted, "parse"},
        ModeCase{"NulInTheMiddle", "nul", kDocument, kTrusted, "parse"},
        ModeCase{"CertificateNotSignedByTheCa", "document", kDocument, kNotSigned, "ssl"},
        // Signed by the CA, but for another host: the socket checks the name.
        ModeCase{"CertificateForAnotherHost", "document", kDocument, ServiceCertificate::OtherHost, "ssl"},
        // A reply without end is cut off at the bound, never held whole.
        ModeCase{"EndlessReply", "endless", "", kTrusted, "too large"},
        ModeCase{"DocumentAtTheBound", "document", padded(R"({"releases": []})", 0), kTrusted, "success"},
        ModeCase{"DocumentPastTheBound", "document", padded(R"({"releases": []})", 1), kTrusted, "too large"},
        ModeCase{"NeverAnswers", "stall", "", kTrusted,
                 "network " + std::to_string(QNetworkReply::OperationCanceledError)}),
    [](const testing::TestParamInfo<ModeCase>& i) { return std::string(i.param.name); });

// The check's own failures reach the user in the catalogue's texts, what was
// wrong with the reply too: each is marked as a loaded language would mark it.
struct OwnFailureCase {
  const char* name;
  const char* mode;  // nullptr: an http address, no service
  // Longest time without any transfer; it starts to matter only if it is shorter than deadline_ms.
  int timeout_ms;
  // Longest time for the whole check, whether or not data is still arriving.
  int deadline_ms;
  std::string message;
};

class OwnFailures : public OnlineCheck, public testing::WithParamInterface<OwnFailureCase> {};

TEST_P(OwnFailures, AreTheCataloguesTexts) {
  const OwnFailureCase& c = GetParam();
  // From here on translated texts carry the "[de] " mark, so a message that did not go through the
  // catalogue lacks it and the comparison fails. A text built from two catalogue entries shows the
  // mark twice.
  texts.mark_translations();
  std::optional<FakeVersionService> service;
  // Stays in use when the case has no mode. The check is then refused for its scheme, so nothing
  // has to listen on that port.
  QUrl url(QStringLiteral("http://127.0.0.1:1/version/vindral.json"));
  if (c.mode) {
    service.emplace(c.mode, kDocument);
    ASSERT_TRUE(service->started());
    url = service->url();
  }
  OnlineSoftwareConfigurationDownloader downloader(c.timeout_ms, c.deadline_ms);
  VNErrorPtr delivered;
  // Kept apart from the error because a null error is a valid delivery: it would mean success,
  // which the assertion on delivered then reports before the message is read.
  bool called = false;
  downloader.start_online_check(url, [&](std::shared_ptr<const VNError> error) {
    called = true;
    delivered = error;
  });
  ASSERT_TRUE(spin_until([&] { return called; }, 20000));
  ASSERT_TRUE(delivered);
  EXPECT_EQ(delivered->get_message(), c.message);
}

// The two stall rows differ only in which bound is shorter. With 1000 and 10000 ms the missing
// transfer ends the check, with 5000 and 300 ms the deadline does, and each has its own text.
INSTANTIATE_TEST_SUITE_P(
    Texts, OwnFailures,
    testing::Values(
        OwnFailureCase{"ReplyCutShort", "cut-short", 5000, 10000,
                       "[de] The version service's reply is incomplete: [de] the connection ended within the body"},
        OwnFailureCase{"NoHttpReply", "no-http", 5000, 10000,
                       "[de] The version service's reply is no valid HTTP reply: [de] the reply does not begin with "
                       "an HTTP/1 status line"},
        // The reply's own value is shown as a redirect target is: no control characters.
        OwnFailureCase{"CodingNotRead", "coding-controls", 5000, 10000,
                       "[de] The version service's reply is no valid HTTP reply: [de] the transfer coding \"gz?ip?[2J\" "
                       "is not read"},
        OwnFailureCase{"NothingTransferred", "stall", 1000, 10000,
                       "[de] Operation canceled: nothing was transferred for 1000 ms"},
        OwnFailureCase{"NoAnswerInTime", "stall", 5000, 300, "[de] The version check did not answer in time"},
        OwnFailureCase{"NotHttps", nullptr, 5000, 10000,
                       "[de] Not an https address: http://127.0.0.1:1/version/vindral.json"}),
    [](const testing::TestParamInfo<OwnFailureCase>& i) { return std::string(i.param.name); });

// Follows one document from the service to the slots: the os filter, the channel and the notes,
// which are joined to the stable release by the code 1000040.
TEST_F(OnlineCheck, SoundDocumentBecomesTheCurrentInformation) {
  FakeVersionService service("document", kDocument);
  ASSERT_TRUE(service.started());
  OnlineSoftwareConfigurationDownloader downloader;
  int calls = 0;
  downloader.start_online_check(service.url(), [&](std::shared_ptr<const VNError>) { ++calls; });
  ASSERT_TRUE(spin_until([&] { return calls > 0; }));
  const auto info = current_update_info();
  ASSERT_TRUE(info);
  const auto stable = info->release_for_channel(UpdateChannel_stable);
  ASSERT_TRUE(stable);
  EXPECT_EQ(stable->version_code, 1000040u);
  EXPECT_EQ(stable->release_notes, std::vector<std::string>{"Faster start"});
  const auto beta = info->release_for_channel(UpdateChannel_beta);
  ASSERT_TRUE(beta);
  EXPECT_EQ(beta->version_name, "1.0.5-beta1");
  // The document has no alpha release, so the slot is an empty optional and not a default release.
  EXPECT_FALSE(info->release_for_channel(UpdateChannel_alpha));
}

TEST_F(OnlineCheck, RefusedConnectionCallsBackOnce) {
  // Listening on port 0 lets the system choose a free port. Closing the probe again leaves a port
  // number on which nobody listens, so the connection is refused at once.
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const quint16 port = probe.serverPort();
  probe.close();
  OnlineSoftwareConfigurationDownloader downloader;
  int calls = 0;
  VNErrorPtr delivered;
  // The scheme must be https, since an http address is turned down before any connection is tried.
  downloader.start_online_check(QUrl(QStringLiteral("https://127.0.0.1:%1/version/vindral.json").arg(port)),
                                [&](std::shared_ptr<const VNError> error) {
                                  ++calls;
                                  delivered = error;
                                });
  ASSERT_TRUE(spin_until([&] { return calls > 0; }));
  spin_until([] { return false; }, 300);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(kind_of(delivered), "network " + std::to_string(QNetworkReply::ConnectionRefusedError));
}

// A server that never stops sending, too slowly for any bound: the check's
// own deadline ends it.
TEST_F(OnlineCheck, ATrickleEndsAtTheDeadline) {
  FakeVersionService service("trickle");
  ASSERT_TRUE(service.started());
  // Bytes keep coming, so the 2000 ms without transfer never pass and the 4000 ms deadline has to
  // end the check.
  OnlineSoftwareConfigurationDownloader downloader(2000, 4000);
  int calls = 0;
  VNErrorPtr delivered;
  downloader.start_online_check(service.url(), [&](std::shared_ptr<const VNError> error) {
    ++calls;
    delivered = error;
  });
  ASSERT_TRUE(spin_until([&] { return calls > 0; }));
  spin_until([] { return false; }, 300);
  EXPECT_EQ(calls, 1);
  // The deadline shows as TimeoutError, a stalled transfer as OperationCanceledError, so the code
  // tells which of the two bounds took effect.
  EXPECT_EQ(kind_of(delivered), "network " + std::to_string(QNetworkReply::TimeoutError));
}

TEST_F(OnlineCheck, SecondStartDropsTheFirstCallback) {
  FakeVersionService service("document", kDocument);
  ASSERT_TRUE(service.started());
  OnlineSoftwareConfigurationDownloader downloader;
  int first = 0, second = 0;
  downloader.start_online_check(service.url(), [&](std::shared_ptr<const VNError>) { ++first; });
  // The event loop does not run between the two starts, so the first check is still open when the
  // second one replaces it.
  downloader.start_online_check(service.url(), [&](std::shared_ptr<const VNError>) { ++second; });
  ASSERT_TRUE(spin_until([&] { return second > 0; }));
  // Gives a late result of the first check time to arrive; without this wait a callback that was
  // merely slow would go unnoticed.
  spin_until([] { return false; }, 500);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

// ------------------------------------------------------------ the start-up step

// Runs the step on a worker, as the start-up does, while this (GUI) thread
// runs its event loop.
BatchQueue::StepResult step_on_worker(const std::optional<QUrl>& url, int timeout_ms, int deadline_ms) {
  BatchQueue::StepResult result;
  // Atomic because the worker sets it while this thread polls it. It is set after result has been
  // written.
  std::atomic<bool> done{false};
  std::thread worker([&] {
    result = run_version_check_step(url, timeout_ms, deadline_ms);
    done = true;
  });
  // Joining at once would stop this thread's event loop for as long as the step runs.
  spin_until([&] { return done.load(); }, 60000);
  // The worker uses this function's locals by reference, so it must have ended before the return,
  // even if the spin gave up after 60 seconds. The join also makes result safe to read here.
  worker.join();
  return result;
}

struct StepCase {
  const char* name;
  const char* mode;  // nullptr: no address at all
  int timeout_ms;
  int deadline_ms;
  std::string outcome;
  // Expected is_warning: in this table each failed check is a warning, and the two successes are
  // not.
  bool warning;
};

class VersionCheckStep : public OnlineCheck, public testing::WithParamInterface<StepCase> {};

TEST_P(VersionCheckStep, EndsWithinItsBounds) {
  const StepCase& c = GetParam();
  // Undoes the fixture's setup, so that any information found after the step was put there by the
  // step itself.
  set_current_update_info(nullptr);
  std::optional<FakeVersionService> service;
  // Stays empty for a case without a mode; the step then ends in success without asking anyone.
  std::optional<QUrl> url;
  if (c.mode) {
    service.emplace(c.mode, kDocument);
    ASSERT_TRUE(service->started());
    url = service->url();
  }
  const BatchQueue::StepResult result = step_on_worker(url, c.timeout_ms, c.deadline_ms);
  EXPECT_EQ(kind_of(result.error), c.outcome) << (result.error ? result.error->get_message() : "");
  EXPECT_EQ(result.is_warning, c.warning);
  // Success alone is not enough: the case without an address succeeds too but must leave no
  // information behind.
  EXPECT_EQ(current_update_info() != nullptr, c.outcome == "success" && c.mode);
  // A completion after the deadline writes only into what the step left
  // behind. Only a stalled server can still answer after the step ended.
  if (c.mode && std::string(c.mode) == "stall") spin_until([] { return false; }, c.timeout_ms + 500);
}

// The stall rows swap the shorter bound: 500 against 5000 ms ends as a cancelled transfer, 2000
// against 300 ms as a timeout.
INSTANTIATE_TEST_SUITE_P(
    Bounds, VersionCheckStep,
    testing::Values(
        StepCase{"NoAddress", nullptr, 300, 1000, "success", false},
        StepCase{"SoundDocument", "document", 5000, 10000, "success", false},
        StepCase{"NotFoundWarns", "404", 5000, 10000, "status 404", true},
        StepCase{"RedirectWarns", "status-302", 5000, 10000, "status 302 to " + kElsewhere, true},
        // Ended by the headers' bound, not by the deadline.
        StepCase{"HeaderFloodEndsWithinTheDeadline", "header-flood", 10000, 12000, "headers too large", true},
        StepCase{"StalledServerTimesOut", "stall", 500, 5000,
                 "network " + std::to_string(QNetworkReply::OperationCanceledError), true},
        StepCase{"DeadlineBeforeTheTimeout", "stall", 2000, 300,
                 "network " + std::to_string(QNetworkReply::TimeoutError), true}),
    [](const testing::TestParamInfo<StepCase>& i) { return std::string(i.param.name); });

}  // namespace
