#include "base/i18n/BuiltinErrorTexts.h"

#include <gtest/gtest.h>

#include "support/TestTranslations.h"

namespace {

class BuiltinErrorTexts : public ::testing::Test {
 protected:
  BuiltinErrorTexts() { register_error_texts(pool_.pool()); }
  ScopedTranslationPool pool_;
};

struct TextCase {
  const char* id;
  const char* english;
};

class BuiltinErrorTextsVerbatim : public BuiltinErrorTexts, public ::testing::WithParamInterface<TextCase> {};

TEST_P(BuiltinErrorTextsVerbatim, TranslatesToExactEnglish) {
  EXPECT_EQ(translate(GetParam().id), GetParam().english);
}

// Catalogues are keyed by these exact texts, odd spacing and quotes included.
INSTANTIATE_TEST_SUITE_P(
    Sample, BuiltinErrorTextsVerbatim,
    ::testing::Values(TextCase{"error:InternalError", "Internal error: {}."},
                      TextCase{"error:OutOfMemory:no_size", "Out of memory"},
                      TextCase{"error:Files_FileDoesNotExist", "File does not exist: \"{}\"."},
                      TextCase{"error:Files_CannotRenameFile", "Cannot rename file '{0}' to '{1}'."},
                      TextCase{"error:Files_CannotCreateDirectory", "Cannot create directory \"{}\"."},
                      TextCase{"error:Files_Win32", "Windows error {0}: '{1}'"},
                      TextCase{"error:ProjectFolder_CannotRenameFolder", "Cannot rename directory of image '{}'."},
                      TextCase{"error:CannotLockPath-readLock",
                               "Cannot read file '{}' because it is currently being modified."},
                      TextCase{"error:OpenGL_CannotAllocateRenderingSurface",
                               "Not enough memory to render at output resolution {}. Please reduce the output "
                               "resolution."},
                      TextCase{"error:Cloud_CannotDeleteFolder-short", "Cannot delete folder from server"},
                      TextCase{"error:HTTP-error-404", "HTTP error 404 : Not Found"},
                      TextCase{"error:Android_Import_IllegalStateException",
                               "Illegal state exception when accessing URI '{}'"},
                      TextCase{"error:BluetoothError:no_active_element", "no active element"},
                      TextCase{"error:PdfReader_CannotReadPdf",
                               "The PDF file cannot be read: it is damaged, no PDF file, or protected by a password."},
                      TextCase{"error:BluetoothDiscovery", "Cannot search for Bluetooth devices: {}."},
                      TextCase{"error:BluetoothDiscovery-short", "Bluetooth search: {}"},
                      TextCase{"error:BluetoothLE_Qt", "Cannot connect to the Bluetooth LE device: {}."},
                      TextCase{"error:BluetoothLE_Qt-short", "Bluetooth LE: {}"},
                      TextCase{"error:BluetoothRFCOMM_Qt", "Cannot connect to the Bluetooth device: {}."},
                      TextCase{"error:BluetoothRFCOMM_Qt-short", "Bluetooth: {}"},
                      TextCase{"error:Daheng_Camera", "Daheng camera error ({0}): '{1}'"},
                      TextCase{"error:Daheng_Camera:7", "Invalid software interface"},
                      TextCase{"error:Daheng_Camera:14", "Timeout error"},
                      TextCase{"error:Daheng_Camera:unknown", "Unknown error"}));

struct HasCase {
  const char* id;
  bool has;
};

class BuiltinErrorTextsPresence : public BuiltinErrorTexts, public ::testing::WithParamInterface<HasCase> {};

TEST_P(BuiltinErrorTextsPresence, KnowsExactlyTheseIdentifiers) {
  EXPECT_EQ(pool_.pool().has_text(GetParam().id), GetParam().has);
}

INSTANTIATE_TEST_SUITE_P(All, BuiltinErrorTextsPresence,
                         ::testing::Values(HasCase{"error:Files_CannotReadFile", true},
                                           HasCase{"error:Cloud_CannotDeleteFolder-short", true},
                                           HasCase{"error:Files_CannotReadFile-short", false},
                                           HasCase{"error:ZipError-short", false},
                                           HasCase{"Files_CannotReadFile", false},
                                           HasCase{"error:Daheng_Camera:15", false}));

TEST_F(BuiltinErrorTexts, AllRowsDistinctCoreTextsWithoutPlural) {
  int count = 0, short_forms = 0;
  for (const auto& [id, e] : pool_.pool().get_entries()) {
    if (id.rfind("error:", 0) != 0) continue;
    ++count;
    if (id.size() > 6 && id.compare(id.size() - 6, 6, "-short") == 0) ++short_forms;
    EXPECT_EQ(e.kind, 0) << id;
    EXPECT_FALSE(e.has_plural) << id;
    EXPECT_FALSE(e.english.empty()) << id;
    // A stray escape from the table would show as a backslash before a
    // letter or a quote; one that stands for itself (the script syntax
    // error names it) has a blank after it.
    for (size_t at = e.english.find('\\'); at != std::string::npos; at = e.english.find('\\', at + 1))
      EXPECT_TRUE(at + 1 < e.english.size() && e.english[at + 1] == ' ') << id;
    // "{}" and positional placeholders never mix in one text.
    EXPECT_FALSE(e.english.find("{}") != std::string::npos && e.english.find("{0}") != std::string::npos) << id;
  }
  // Fewer would mean a row lost or an identifier registered twice.
  // The error table's rows, the desktop opener's, the clipboard's, the print's, the version reply's (its
  // status, its redirect and its headers' bound too, the check's own network failures and what was wrong with
  // a reply) and the audio output's among them, the sync's name a server cannot store, its server that
  // nests without end, the server folders it leaves out for their files or their place, a server bundle
  // holding another photo or folder moved into it, the deletions
  // (four of them: one on each side waiting for a photo's move, one for a folder's, one for a photo moved into
  // a bundle) and changes of kind it holds back, the copies it gives an id of their own in the library and on the
  // server (bundles and folders), the push and the pull it holds back, and the folder archive's refused
  // entries.
  EXPECT_EQ(count, 308);
  EXPECT_EQ(short_forms, 21);
}

}  // namespace
