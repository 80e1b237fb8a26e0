// The messages of the client's own error classes.
#include <gtest/gtest.h>

#include "cloud/support/CloudTexts.h"
#include "cloud/webdav/VNError_HTTP_Error.h"
#include "cloud/webdav/VNError_WebDAV_CredentialsInAddress.h"
#include "cloud/webdav/VNError_libCurl_InitFailed.h"

namespace WebDAVErrorsTest {

// Checks the wording of the client's own error classes, with HTTP statuses run as a table and two
// errors without a status tested singly. The built-in texts are read while a ScopedCloudTexts is
// alive, the translated one while a ScopedTranslationPool is. Both are locals declared ahead of
// the errors, so the texts they set up cover just the one test body.
struct StatusCase {
  int32_t code;
  const char* message;
};

class HttpStatus : public ::testing::TestWithParam<StatusCase> {};

// Punctuation tells the two shapes apart: a status with a reason reads "HTTP error 404 : Not
// Found", one without reads "HTTP error: 402". The short message equals the full one in both.
TEST_P(HttpStatus, BuiltInEnglishOrTheBareStatus) {
  ScopedCloudTexts texts;
  const VNError_HTTP_Error e(GetParam().code);
  EXPECT_EQ(e.get_code(), GetParam().code);
  EXPECT_EQ(e.get_message(), GetParam().message);
  EXPECT_EQ(e.get_short_message(), GetParam().message);
}

// The odd values 301, 0 and -1 show that the fallback prints whatever number it was given, sign
// included.
INSTANTIATE_TEST_SUITE_P(
    Codes, HttpStatus,
    ::testing::Values(StatusCase{400, "HTTP error 400 : Bad Request"}, StatusCase{401, "HTTP error 401 : Unauthorized"},
                      StatusCase{402, "HTTP error: 402"}, StatusCase{403, "HTTP error 403 : Forbidden"},
                      StatusCase{404, "HTTP error 404 : Not Found"}, StatusCase{405, "HTTP error 405 : Method Not Allowed"},
                      StatusCase{409, "HTTP error 409 : Conflict"}, StatusCase{410, "HTTP error 410 : Gone"},
                      StatusCase{411, "HTTP error: 411"}, StatusCase{412, "HTTP error: 412"},
                      StatusCase{429, "HTTP error: 429"}, StatusCase{499, "HTTP error: 499"},
                      StatusCase{500, "HTTP error 500 : Internal Server Error"},
                      StatusCase{504, "HTTP error 504 : Gateway Timeout"}, StatusCase{505, "HTTP error: 505"},
                      StatusCase{301, "HTTP error: 301"}, StatusCase{0, "HTTP error: 0"},
                      StatusCase{-1, "HTTP error: -1"}));

TEST(HttpStatus, TranslatedStatusesGoThroughThePool) {
  // Only 401 has an entry here, so 402 still gives the bare status.
  ScopedTranslationPool pool({{"error:HTTP-error-401", "Nicht angemeldet"}});
  EXPECT_EQ(VNError_HTTP_Error(401).get_message(), "Nicht angemeldet");
  EXPECT_EQ(VNError_HTTP_Error(402).get_message(), "HTTP error: 402");
}

TEST(ClientErrors, InitFailedHasNoBuiltInText) {
  ScopedCloudTexts texts;
  // With no text for it, the key itself comes back as the message.
  EXPECT_EQ(VNError_libCurl_InitFailed().get_message(), "error:libCurl_InitFailed");
}

TEST(ClientErrors, CredentialsInAddressHasItsOwnText) {
  ScopedCloudTexts texts;
  EXPECT_EQ(VNError_WebDAV_CredentialsInAddress().get_message(),
            "The server address must not contain a user name or password. Enter them in their own fields.");
}

}  // namespace WebDAVErrorsTest
