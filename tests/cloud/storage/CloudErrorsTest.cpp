// The messages of the error classes the backends share.
#include <gtest/gtest.h>

#include <functional>

#include "base/files/FileErrors.h"
#include "base/i18n/TranslationCatalogue.h"
#include "cloud/storage/VNError_Cloud_CannotCreateFolder.h"
#include "cloud/storage/VNError_Cloud_CannotDeleteFile.h"
#include "cloud/storage/VNError_Cloud_CannotDeleteFolder.h"
#include "cloud/storage/VNError_Cloud_CannotDownloadFile.h"
#include "cloud/storage/VNError_Cloud_CannotListFolderContent.h"
#include "cloud/storage/VNError_Cloud_CannotLogin.h"
#include "cloud/storage/VNError_Cloud_CannotRenameFile.h"
#include "cloud/storage/VNError_Cloud_CannotRenameFolder.h"
#include "cloud/storage/VNError_Cloud_CannotUploadFile.h"
#include "cloud/storage/VNError_Cloud_GetUserInfo.h"
#include "cloud/storage/VNError_Cloud_RemoteFolderDoesNotExist.h"
#include "cloud/storage/VNError_NetworkError.h"
#include "cloud/support/CloudTexts.h"

namespace CloudErrorsTest {

struct MessageCase {
  const char* name;
  std::function<VNErrorPtr()> make;
  const char* id;
  const char* arg;  // null: the class has no argument and no short form
  const char* message;
  const char* short_message;
};

class CloudErrorMessages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(CloudErrorMessages, BuiltInEnglish) {
  ScopedCloudTexts texts;
  const VNErrorPtr e = GetParam().make();
  EXPECT_EQ(e->get_message(), GetParam().message);
  EXPECT_EQ(e->get_short_message(), GetParam().short_message);
}

TEST_P(CloudErrorMessages, ShortTextOnlyWhenThePoolHasOne) {
  const MessageCase& c = GetParam();
  ScopedTranslationPool pool({{c.id, "long {} text"}});
  const VNErrorPtr e = c.make();
  const std::string long_text = c.arg ? std::string("long ") + c.arg + " text" : "long {} text";
  EXPECT_EQ(e->get_message(), long_text);
  EXPECT_EQ(e->get_short_message(), long_text);
  pool.add((std::string(c.id) + "-short").c_str(), "short {}");
  EXPECT_EQ(e->get_short_message(), c.arg ? std::string("short ") + c.arg : long_text);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, CloudErrorMessages,
    ::testing::Values(
        MessageCase{"list_folder", [] { return std::make_shared<VNError_Cloud_CannotListFolderContent>("x/y"); },
                    "error:Cloud_CannotListFolderContent", "x/y", "Cannot list content of server folder 'x/y'",
                    "Cannot list content of server folder"},
        MessageCase{"upload", [] { return std::make_shared<VNError_Cloud_CannotUploadFile>("a/b.jpg"); },
                    "error:Cloud_CannotUploadFile", "a/b.jpg", "Cannot upload file 'a/b.jpg' to server",
                    "Cannot upload file to server"},
        MessageCase{"download", [] { return std::make_shared<VNError_Cloud_CannotDownloadFile>("d/a.jpg"); },
                    "error:Cloud_CannotDownloadFile", "d/a.jpg", "Cannot download file 'd/a.jpg' from server",
                    "Cannot download file from server"},
        MessageCase{"create_folder", [] { return std::make_shared<VNError_Cloud_CannotCreateFolder>("p/n"); },
                    "error:Cloud_CannotCreateFolder", "p/n", "Cannot create folder 'p/n' on server",
                    "Cannot create folder on server"},
        MessageCase{"delete_folder", [] { return std::make_shared<VNError_Cloud_CannotDeleteFolder>("p/n"); },
                    "error:Cloud_CannotDeleteFolder", "p/n", "Cannot delete folder 'p/n' from server",
                    "Cannot delete folder from server"},
        MessageCase{"delete_file", [] { return std::make_shared<VNError_Cloud_CannotDeleteFile>("p/f"); },
                    "error:Cloud_CannotDeleteFile", "p/f", "Cannot delete file 'p/f' from server",
                    "Cannot delete file from server"},
        MessageCase{"rename_file", [] { return std::make_shared<VNError_Cloud_CannotRenameFile>("p/old"); },
                    "error:Cloud_CannotRenameFile", "p/old", "Cannot rename file 'p/old' on server",
                    "Cannot rename file on server"},
        MessageCase{"rename_folder", [] { return std::make_shared<VNError_Cloud_CannotRenameFolder>("p/o"); },
                    "error:Cloud_CannotRenameFolder", "p/o", "Cannot rename folder 'p/o' on server",
                    "Cannot rename folder on server"},
        MessageCase{"folder_missing", [] { return std::make_shared<VNError_Cloud_RemoteFolderDoesNotExist>("p"); },
                    "error:Cloud_RemoteFolderDoesNotExist", "p", "Folder 'p' does not exist on server",
                    "Folder 'p' does not exist on server"},
        MessageCase{"network", [] { return std::make_shared<VNError_NetworkError>("no reply"); },
                    "error:NetworkError", "no reply", "Network error: no reply", "Network error: no reply"},
        MessageCase{"read_file", [] { return std::make_shared<VNError_Files_CannotReadFile>("/l/f.jpg"); },
                    "error:Files_CannotReadFile", "/l/f.jpg", "Cannot read file '/l/f.jpg'.",
                    "Cannot read file '/l/f.jpg'."},
        MessageCase{"user_info", [] { return std::make_shared<VNError_Cloud_GetUserInfo>(); },
                    "error:Cloud_GetUserInfo", nullptr, "error:Cloud_GetUserInfo", "error:Cloud_GetUserInfo"}),
    [](const auto& info) { return std::string(info.param.name); });

struct LoginCase {
  int32_t reason;
  const char* message;
};

class CannotLogin : public ::testing::TestWithParam<LoginCase> {};

TEST_P(CannotLogin, MessageOfTheReason) {
  ScopedCloudTexts texts;
  const VNError_Cloud_CannotLogin e(GetParam().reason);
  EXPECT_EQ(e.get_message(), GetParam().message);
  EXPECT_EQ(e.get_short_message(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, CannotLogin,
    ::testing::Values(LoginCase{0, "Cannot sign in to your cloud server account."},
                      LoginCase{1, "Not authorized to sign in to your cloud server account."},
                      LoginCase{2, "Wrong user name or password."},
                      LoginCase{3, "Interactive sign in to your cloud server account is required."},
                      LoginCase{4, "Sign in to your cloud server account has been cancelled."},
                      LoginCase{5, "Network error while connecting to your cloud server account."},
                      LoginCase{6, "Cloud server timeout."},
                      LoginCase{7, "Cannot access data directory on cloud server."},
                      LoginCase{8, "internal error 2746375654125"}, LoginCase{9, "internal error 2746375654125"},
                      LoginCase{-1, "internal error 2746375654125"}));

// A catalogue that translates every text, to show which texts are fixed.
class EverythingTranslated : public TranslationCatalogue {
 public:
  std::string translate_ctxt(const std::string&, const std::string&) const override { return "übersetzt"; }
  std::string translate_ctxt_plural(const std::string&, const std::string&, const std::string&,
                                    int) const override {
    return "übersetzt";
  }
};

TEST(CannotLoginLanguage, UnknownReasonIsTheSameInEveryLanguage) {
  ScopedCloudTexts texts;
  texts.pool().set_catalogue(std::make_shared<EverythingTranslated>(), false);
  EXPECT_EQ(VNError_Cloud_CannotLogin(9).get_message(), "internal error 2746375654125");
  EXPECT_EQ(VNError_Cloud_CannotLogin(2).get_message(), "übersetzt");
  texts.pool().set_catalogue(nullptr, true);
}

TEST(SetCause, LeavesTheNewCauseAlone) {
  ScopedCloudTexts texts;
  VNError_Cloud_CannotUploadFile e("a");
  e.causes.push_back(std::make_shared<VNError_NetworkError>("first"));
  e.causes.push_back(std::make_shared<VNError_NetworkError>("second"));
  const auto cause = std::make_shared<VNError_Files_CannotReadFile>("/l");
  e.set_cause(cause);
  ASSERT_EQ(e.causes.size(), 1u);
  EXPECT_EQ(e.causes[0], cause);
  EXPECT_EQ(e.get_full_message(), "Cannot upload file 'a' to server\nCannot read file '/l'.");
}

}  // namespace CloudErrorsTest
