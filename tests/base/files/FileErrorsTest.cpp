/*
 * Checks the wording of file, memory and ZIP errors against the built-in English texts. The
 * fixture registers those texts in a pool it owns, and the tests then build an error and compare
 * what it renders. Parameter rows carry a factory instead of a finished error, so the error is
 * built inside the test body, after the texts are in place. The errno tests derive their
 * expectation from strerror, and the short-text tests add one catalogue entry of their own before
 * rendering.
 */
#include "base/files/FileErrors.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "support/TestTranslations.h"
#include "base/i18n/BuiltinErrorTexts.h"
#include "base/files/VNError_CannotCreateTemporaryDirectory.h"
#include "base/core/VNError_OutOfMemory.h"
#include "base/files/VNError_ZipError.h"

namespace {

// The built-in English texts, as the start-up registers them.
class WithErrorTexts : public ::testing::Test {
 protected:
  // Members are built before the constructor body runs, so pool_ is ready here. A new fixture
  // object per test also means a new pool_, filled afresh.
  WithErrorTexts() { register_error_texts(pool_.pool()); }
  ScopedTranslationPool pool_;
};

struct MessageCase {
  const char* name;
  // Called in the test body. The rows themselves are built during test registration, when no
  // fixture exists yet.
  std::function<VNErrorPtr()> make;
  std::string message;
  std::string short_message = {};  // the built-in short text; empty: the short form is the full one
};

// The parameter interface is mixed in separately because the base is already a fixture with the
// texts.
class FileErrorMessages : public WithErrorTexts, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(FileErrorMessages, RenderEnglishTextWithArguments) {
  const VNErrorPtr e = GetParam().make();
  EXPECT_EQ(e->get_message(), GetParam().message);
  const std::string& short_text = GetParam().short_message;
  // Empty works as the marker for "same as the full text", so a row cannot demand an empty short
  // message. DirectoryDoesNotExist is the row that sets a different one.
  EXPECT_EQ(e->get_short_message(), short_text.empty() ? GetParam().message : short_text);
}

// T is written out by the caller and A is deduced. The rows wrap literals in std::string because a
// bare literal would be deduced as a pointer.
template <typename T, typename... A>
std::function<VNErrorPtr()> make(A... a) {
  // The arguments are captured by copy, so the factory owns them and each call builds a new error
  // from the same values.
  return [=] { return VNErrorPtr(std::make_shared<T>(a...)); };
}

// The expected texts of both the message and the short-text rows spell this path out, so a change
// here has to be made there too.
const std::string P = "/x/a.txt";

// The memory rows fix the unit and the rounding: 1000000 is still shown in bytes, 1499999 becomes
// 1 MB and 1500000 becomes 2 MB, so a megabyte is 1000000 bytes, rounded to the nearest.
// 8000000000 does not fit in 32 bits. In RenameWithBraces a second scan of the inserted text would
// replace the old name "{1}" by the new one. The last argument turns the name field into the test
// name, which gtest requires to be unique.
INSTANTIATE_TEST_SUITE_P(
    All, FileErrorMessages,
    ::testing::Values(
        MessageCase{"FileDoesNotExist", make<VNError_Files_FileDoesNotExist>(P), "File does not exist: \"/x/a.txt\"."},
        MessageCase{"CannotReadFile", make<VNError_Files_CannotReadFile>(P), "Cannot read file '/x/a.txt'."},
        MessageCase{"CannotWriteFile", make<VNError_Files_CannotWriteFile>(P), "Cannot write file '/x/a.txt'."},
        MessageCase{"CannotDeleteFile", make<VNError_Files_CannotDeleteFile>(P), "Cannot delete file '/x/a.txt'."},
        MessageCase{"CannotRenameFile", make<VNError_Files_CannotRenameFile>(P, std::string("b.txt")),
                    "Cannot rename file '/x/a.txt' to 'b.txt'."},
        MessageCase{"CannotCreateDirectory", make<VNError_Files_CannotCreateDirectory>(std::string("/x")),
                    "Cannot create directory \"/x\"."},
        MessageCase{"DirectoryDoesNotExist", make<VNError_Files_DirectoryDoesNotExist>(std::string("/x")),
                    "Directory '/x' does not exist.", "Directory does not exist"},
        MessageCase{"CannotRenameDirectory", make<VNError_Files_CannotRenameDirectory>(std::string("/x/d"),
                                                                                        std::string("e")),
                    "Cannot rename folder '/x/d' to 'e'."},
        MessageCase{"CannotDeleteDirectory", make<VNError_Files_CannotDeleteDirectory>(std::string("/x")),
                    "Cannot delete folder '/x'."},
        MessageCase{"CannotReadDirectory", make<VNError_Files_CannotReadDirectory>(std::string("/x")),
                    "Cannot read directory '/x'."},
        MessageCase{"CannotCopyDirectory", make<VNError_Files_CannotCopyDirectory>(std::string("/x")),
                    "Cannot copy directory '/x'."},
        MessageCase{"CannotGenerateUniqueFilename",
                    make<VNError_Files_CannotGenerateUniqueFilename>(std::string("/x")),
                    "Cannot generate unique filename: '/x'."},
        MessageCase{"CorruptedFileCompression", make<VNError_Files_CorruptedFileCompression>(),
                    "File compression error."},
        // A path with placeholders or quotes is inserted as it is, once.
        MessageCase{"PathWithBraces", make<VNError_Files_CannotReadFile>(std::string("/a{}b{0}")),
                    "Cannot read file '/a{}b{0}'."},
        MessageCase{"RenameWithBraces", make<VNError_Files_CannotRenameFile>(std::string("{1}"), std::string("{}")),
                    "Cannot rename file '{1}' to '{}'."},
        MessageCase{"OutOfMemoryNoSize", make<VNError_OutOfMemory>(int64_t{5}, false), "Out of memory"},
        MessageCase{"OutOfMemoryBytes", make<VNError_OutOfMemory>(int64_t{1000000}, true),
                    "Out of memory (cannot allocate 1000000 bytes)."},
        MessageCase{"OutOfMemoryMbRoundsDown", make<VNError_OutOfMemory>(int64_t{1499999}, true),
                    "Out of memory (cannot allocate 1 MB)."},
        MessageCase{"OutOfMemoryMbRoundsUp", make<VNError_OutOfMemory>(int64_t{1500000}, true),
                    "Out of memory (cannot allocate 2 MB)."},
        MessageCase{"OutOfMemoryHuge", make<VNError_OutOfMemory>(int64_t{8000000000}, true),
                    "Out of memory (cannot allocate 8000 MB)."},
        MessageCase{"CannotCreateTemporaryDirectory", make<VNError_CannotCreateTemporaryDirectory>(),
                    "Cannot create temporary directory."},
        MessageCase{"ZipError", make<VNError_ZipError>(std::string("Not a zip archive")),
                    "ZIP error: Not a zip archive"}),
    [](const auto& info) { return std::string(info.param.name); });

class FileErrorErrno : public WithErrorTexts, public ::testing::WithParamInterface<int> {};

TEST_P(FileErrorErrno, ShowsNumberAndSystemText) {
  const int n = GetParam();
  const VNError_Files_Errno e(n);
  // The text is copied into a string before e renders, since strerror may reuse its buffer on a
  // later call.
  const std::string expected = "OS error " + std::to_string(n) + ": '" + std::strerror(n) + "'.";
  EXPECT_EQ(e.get_message(), expected);
  EXPECT_EQ(e.get_short_message(), expected);
  EXPECT_EQ(e.get_errno(), n);
}

// 0 and 9999 stand for no failed call, yet strerror gives a text for them too, and the message has
// to carry it.
INSTANTIATE_TEST_SUITE_P(All, FileErrorErrno, ::testing::Values(EACCES, ENOENT, ENOSPC, 0, 9999));

TEST_F(WithErrorTexts, ErrnoDefaultTakesCurrentErrno) {
  // Set right before the constructor, because a library call in between could change errno.
  errno = ENOTDIR;
  const VNError_Files_Errno e;
  EXPECT_EQ(e.get_errno(), ENOTDIR);
  // Looks just for the system text; the exact form is compared in ShowsNumberAndSystemText.
  EXPECT_NE(e.get_message().find(std::strerror(ENOTDIR)), std::string::npos);
}

TEST_F(WithErrorTexts, CauseChainReadsTopDown) {
  auto e = std::make_shared<VNError_Files_CannotWriteFile>("/x/f");
  // The cause has to be attached before rendering. The outer error then takes the first line and
  // its cause the next one.
  e->set_cause(std::make_shared<VNError_Files_Errno>(ENOSPC));
  EXPECT_EQ(e->get_full_message(),
            std::string("Cannot write file '/x/f'.\nOS error ") + std::to_string(ENOSPC) + ": '" +
                std::strerror(ENOSPC) + "'.");
}

// Carries a catalogue entry besides the factory, so a row decides which id gets a short text.
struct ShortCase {
  const char* name;
  const char* short_id;
  const char* short_text;
  std::function<VNErrorPtr()> make;
  std::string expected;
};

class FileErrorShort : public WithErrorTexts, public ::testing::WithParamInterface<ShortCase> {};

TEST_P(FileErrorShort, UsesShortTextWhenTheCatalogueHasOne) {
  // Added on top of the built-in texts and before the message is asked for.
  pool_.add(GetParam().short_id, GetParam().short_text);
  EXPECT_EQ(GetParam().make()->get_short_message(), GetParam().expected);
}

// OtherIdDoesNotCount gives CannotReadFile a short text but renders CannotDeleteFile, which must
// fall back to its full message. The other rows show that the short text receives the same
// argument as the full one.
INSTANTIATE_TEST_SUITE_P(
    All, FileErrorShort,
    ::testing::Values(ShortCase{"DeleteFile", "error:Files_CannotDeleteFile-short", "Delete failed: {}",
                                make<VNError_Files_CannotDeleteFile>(P), "Delete failed: /x/a.txt"},
                      ShortCase{"CreateDirectory", "error:Files_CannotCreateDirectory-short", "No dir {}",
                                make<VNError_Files_CannotCreateDirectory>(P), "No dir /x/a.txt"},
                      ShortCase{"OtherIdDoesNotCount", "error:Files_CannotReadFile-short", "x {}",
                                make<VNError_Files_CannotDeleteFile>(P), "Cannot delete file '/x/a.txt'."},
                      ShortCase{"Zip", "error:ZipError-short", "ZIP: {}", make<VNError_ZipError>(std::string("m")),
                                "ZIP: m"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
