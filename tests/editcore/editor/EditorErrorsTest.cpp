/*
 * Checks the messages of the editor's error classes against the built-in texts, and how an error
 * takes on a cause. The table cases run through the EditorErrors fixture, which registers the
 * texts in its own translation pool before the test body makes the error. The tests after it make
 * their own pool, one of them leaving it without texts. The texts have to be registered before a
 * message is asked for, because otherwise the identifier itself comes back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "base/i18n/BuiltinErrorTexts.h"
#include "editcore/editor/VNError_DataBundle_CannotOpen.h"
#include "editcore/editor/VNError_DataBundle_CannotReadVNMFile.h"
#include "editcore/editor/VNError_EditCore_CannotLoadAuxiliary_Data.h"
#include "editcore/editor/VNError_EditCore_CannotPurgeUnusedAuxiliaryFiles.h"
#include "editcore/editor/VNError_GText_CannotAddAudioRecording.h"
#include "editcore/editor/VNError_GText_CannotAddDetailImage.h"
#include "support/TestTranslations.h"

namespace {

// Serves as a cause with a fixed text that needs no translation, so "inner" in a joined message
// can come only from here.
class TextError : public VNError {
 public:
  std::string get_message() const override { return "inner"; }
};

struct ErrorCase {
  const char* name;
  // A factory rather than a ready error, so the object is made inside the test, when the fixture's
  // texts are in place.
  std::function<std::shared_ptr<VNError>()> make;
  const char* short_id;  // null: no short form
  std::string message;
  // Equals message for an error that does not use the "-short" entry even when there is one, as
  // with CannotReadVNMFile.
  std::string short_with_entry;  // with "Short {}" as the "-short" text
};

class EditorErrors : public testing::TestWithParam<ErrorCase> {
 protected:
  // Members are built before the constructor body runs, so pool_ is ready here. Each test gets a
  // new fixture, and with it a new pool member, so the short entry that a test adds goes into its
  // own pool.
  EditorErrors() { register_error_texts(pool_.pool()); }
  ScopedTranslationPool pool_;
};

TEST_P(EditorErrors, MessageAndShortMessage) {
  const ErrorCase& c = GetParam();
  const auto e = c.make();
  EXPECT_EQ(e->get_message(), c.message);
  // No "-short" entry exists yet, so the short message falls back to the full one.
  EXPECT_EQ(e->get_short_message(), c.message);
  EXPECT_TRUE(e->causes.empty());
  if (c.short_id) pool_.add(c.short_id, "Short {}");
  // The same error object now answers differently, so the text is looked up at each call and not
  // kept from the first one. The full message must stay as it was.
  EXPECT_EQ(e->get_short_message(), c.short_with_entry);
  EXPECT_EQ(e->get_message(), c.message);
}

// The "{}" argument shows that inserted text is not searched for placeholders again: "Short {}"
// with "{}" gives "Short {}". The purge error has an argument that appears only in its short form.
// The last function turns the name field into the test name, so googletest needs those names to be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditorErrors,
    testing::Values(
        ErrorCase{"CannotOpenShowsThePath",
                  [] { return std::make_shared<VNError_DataBundle_CannotOpen>("/lib/Site A/img 1"); },
                  "error:DataBundle_CannotOpen-short", "Cannot open image \"/lib/Site A/img 1\".",
                  "Short /lib/Site A/img 1"},
        ErrorCase{"CannotOpenPutsTheArgumentInOnce",
                  [] { return std::make_shared<VNError_DataBundle_CannotOpen>("{}"); },
                  "error:DataBundle_CannotOpen-short", "Cannot open image \"{}\".", "Short {}"},
        ErrorCase{"PurgeDoesNotShowItsArgument",
                  [] { return std::make_shared<VNError_EditCore_CannotPurgeUnusedAuxiliaryFiles>("Bridge"); },
                  "error:EditCore_CannotPurgeUnusedAuxiliaryFiles-short",
                  "Cannot delete unused auxiliary data files.", "Short Bridge"},
        ErrorCase{"CannotReadVNMFile", [] { return std::make_shared<VNError_DataBundle_CannotReadVNMFile>(); },
                  "error:DataBundle_CannotReadVNMFile-short", "Cannot read VNM file.", "Cannot read VNM file."},
        ErrorCase{"DetailImageShowsThePath",
                  [] { return std::make_shared<VNError_GText_CannotAddDetailImage>("/photos/crack.jpg"); },
                  "error:GText_CannotAddDetailImage-short", "Cannot add the detail image \"/photos/crack.jpg\".",
                  "Short /photos/crack.jpg"},
        ErrorCase{"AudioRecordingShowsTheName",
                  [] { return std::make_shared<VNError_GText_CannotAddAudioRecording>("audio-a.m4a"); },
                  "error:GText_CannotAddAudioRecording-short", "Cannot add audio recording \"audio-a.m4a\".",
                  "Short audio-a.m4a"},
        ErrorCase{"AuxiliaryDataHasNoShortForm",
                  [] { return std::make_shared<VNError_EditCore_CannotLoadAuxiliary_Data>(); },
                  "error:EditCore_CannotLoadAuxiliary_Data-short", "Cannot load auxiliary data.",
                  "Cannot load auxiliary data."}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// Nothing is registered here. The short message falls back to the plain identifier, without
// "-short", and the path does not appear in either.
TEST(EditorErrorsWithoutTexts, UnknownIdentifiersComeBackAsTheyAre) {
  ScopedTranslationPool pool;
  EXPECT_EQ(VNError_DataBundle_CannotOpen("/x").get_message(), "error:DataBundle_CannotOpen");
  EXPECT_EQ(VNError_DataBundle_CannotOpen("/x").get_short_message(), "error:DataBundle_CannotOpen");
}

TEST(EditorErrorsCause, WithCauseReplacesTheCausesByTheOneGiven) {
  ScopedTranslationPool pool;
  register_error_texts(pool.pool());
  const VNErrorPtr cause = std::make_shared<TextError>();
  auto first = std::make_shared<TextError>();
  auto open = std::make_shared<VNError_DataBundle_CannotOpen>("/p");
  // The same cause is entered twice, so both entries have to go for the list to end with one.
  open->causes = {first, first};
  // Watches the old cause without owning it. Once first is reset, only the two list entries keep
  // it alive, so expired() further down proves that both were dropped.
  std::weak_ptr<TextError> released = first;
  first.reset();
  const std::shared_ptr<VNError_DataBundle_CannotOpen> same = VNError_DataBundle_CannotOpen::with_cause(open, cause);
  // with_cause changes the error it is given and hands back that same object, not a copy.
  EXPECT_EQ(same, open);
  ASSERT_EQ(same->causes.size(), 1u);
  EXPECT_EQ(same->causes[0], cause);
  EXPECT_TRUE(released.expired());
  EXPECT_EQ(same->get_full_message(), "Cannot open image \"/p\".\ninner");

  // The other two classes are checked by their message list, which holds the error's own text
  // first and the cause's after it.
  auto purge = VNError_EditCore_CannotPurgeUnusedAuxiliaryFiles::with_cause(
      std::make_shared<VNError_EditCore_CannotPurgeUnusedAuxiliaryFiles>("t"), cause);
  auto read = VNError_DataBundle_CannotReadVNMFile::with_cause(std::make_shared<VNError_DataBundle_CannotReadVNMFile>(),
                                                                cause);
  EXPECT_EQ(purge->get_message_list(), (std::vector<std::string>{"Cannot delete unused auxiliary data files.", "inner"}));
  EXPECT_EQ(read->get_message_list(), (std::vector<std::string>{"Cannot read VNM file.", "inner"}));
}

}  // namespace
