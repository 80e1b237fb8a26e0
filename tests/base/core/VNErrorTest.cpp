/*
 * Checks how errors build their messages, carry their causes, appear in test failures and travel
 * inside VNResult. An error holds its arguments, and get_message looks up the text for its
 * identifier at each call, so the outcome depends on the translations installed at that moment.
 * Tests that need real texts install them with a ScopedTranslationPool for one scope; elsewhere
 * the message is the bare identifier. The VNResult tests follow two things through moves: who
 * holds the value or error, and whether the result counts as inspected.
 */
#include "base/core/VNError.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/ErrorPrinting.h"
#include "support/TestTranslations.h"
#include "base/i18n/TranslationCatalogue.h"
#include "base/core/VNResult.h"
#include "base/core/VNError_InternalError.h"
#include "base/files/FileErrors.h"

namespace {

// Its message is fixed and looks up no translation, so tests of causes and results do not depend
// on installed texts.
class TextError : public VNError {
 public:
  explicit TextError(std::string t) : text(std::move(t)) {}
  std::string get_message() const override { return text; }
  std::string text;
};

class ShortFormError : public VNError {
 public:
  explicit ShortFormError(std::string a) : arg(std::move(a)) {}
  std::string get_message() const override { return translate_with_arg("error:Test_Upload", arg); }
  std::string get_short_message() const override {
    // The check has to come first: looking up an identifier without a text returns the identifier
    // itself, which would then be shown instead of the longer message.
    if (has_short_text("error:Test_Upload-short")) return translate_with_arg("error:Test_Upload-short", arg);
    return get_message();
  }
  std::string arg;
};

// Passes a number and a text together, for messages whose placeholders are numbered.
class TwoArgError : public VNError {
 public:
  std::string get_message() const override { return translate_with_args("error:Test_Errno", 13, "Permission denied"); }
};

std::shared_ptr<VNError> make(const char* t) { return std::make_shared<TextError>(t); }

// The outermost error comes first and each cause follows on its own line. The list form holds the
// same messages in the same order.
TEST(VNErrorChain, FullMessageAndListFollowFirstCauses) {
  auto outer = make("outer");
  auto middle = make("middle");
  middle->set_cause(make("inner"));
  outer->set_cause(middle);
  EXPECT_EQ(outer->get_full_message(), "outer\nmiddle\ninner");
  EXPECT_EQ(outer->get_message_list(), (std::vector<std::string>{"outer", "middle", "inner"}));
}

// A failed comparison names the error and its causes, not the pointer.
TEST(VNErrorPrinting, FailuresShowMessagesAndCauses) {
  auto outer = make("outer");
  outer->set_cause(make("inner"));
  const VNErrorPtr error = outer;
  // The inner comparison is meant to fail. The outer macro catches that failure and passes only if
  // its message contains the given text.
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(error, nullptr), "error \"outer\"\n  caused by \"inner\"");
  const VNResult<int> failed(error);
  EXPECT_EQ(::testing::PrintToString(failed), "error \"outer\"\n  caused by \"inner\"");
  const VNResult<int> good(7);
  EXPECT_EQ(::testing::PrintToString(good), "value 7");
  EXPECT_EQ(::testing::PrintToString(VNResult<void>()), "(success)");
  EXPECT_EQ(::testing::PrintToString(VNErrorPtr()), "(no error)");
}

// With no texts installed (as in most tests, which compare message ids) a
// failure prints the built-in English text with its arguments and the id; with
// a test's own texts, those.
TEST(VNErrorPrinting, FailuresShowTheTextsAUserReadsAndTheirIds) {
  auto write = std::make_shared<VNError_Files_CannotWriteFile>("/data/Site/photo.vnm");
  write->set_cause(std::make_shared<VNError_InternalError>("no space left"));
  const VNErrorPtr error = write;
  // Sets the starting point: with no texts installed the message is the bare identifier. Printing
  // has to bring in the English texts for a moment, and the same check afterwards shows that they
  // are gone again.
  ASSERT_EQ(write->get_message(), "error:Files_CannotWriteFile");
  EXPECT_EQ(::testing::PrintToString(error),
            "error \"Cannot write file '/data/Site/photo.vnm'.\" (error:Files_CannotWriteFile)\n"
            "  caused by \"Internal error: no space left.\" (error:InternalError)");
  // The lookup is the test's again afterwards.
  EXPECT_EQ(write->get_message(), "error:Files_CannotWriteFile");
  {
    // The texts last only until the end of this block. While they are installed, the printer uses
    // them in place of the built-in English.
    ScopedTranslationPool texts({{"error:Files_CannotWriteFile", "Kann '{}' nicht schreiben."}});
    const VNErrorPtr alone = std::make_shared<VNError_Files_CannotWriteFile>("/x");
    EXPECT_EQ(::testing::PrintToString(alone), "error \"Kann '/x' nicht schreiben.\" (error:Files_CannotWriteFile)");
    EXPECT_EQ(alone->get_message(), "Kann '/x' nicht schreiben.");
  }
  // A message without a text of its own shows once.
  EXPECT_EQ(::testing::PrintToString(VNErrorPtr(make("plain"))), "error \"plain\"");
}

TEST(VNErrorChain, EdgeCases) {
  auto alone = make("alone");
  EXPECT_EQ(alone->get_full_message(), "alone");

  auto with_empty = make("top");
  // A null cause is stored and not ignored, so code that walks the causes must expect a null
  // entry. The full message simply ends there.
  with_empty->set_cause(nullptr);
  ASSERT_EQ(with_empty->causes.size(), 1u);
  EXPECT_EQ(with_empty->causes[0], nullptr);
  EXPECT_EQ(with_empty->get_full_message(), "top");

  auto twice = make("top");
  // Setting a cause again replaces the earlier one; it does not add a second.
  twice->set_cause(make("first"));
  twice->set_cause(make("second"));
  EXPECT_EQ(twice->get_full_message(), "top\nsecond");

  auto two_causes = make("top");
  // More than one cause is possible only by filling the list directly, and the full message then
  // follows the first and leaves out the rest.
  two_causes->causes = {make("a"), make("b")};
  EXPECT_EQ(two_causes->get_full_message(), "top\na");
}

TEST(VNErrorShortForm, FallsBackToMessageWithoutShortText) {
  ScopedTranslationPool pool({{"error:Test_Upload", "Cannot upload file '{}' to server"}});
  ShortFormError e("a.jpg");
  EXPECT_EQ(e.get_message(), "Cannot upload file 'a.jpg' to server");
  EXPECT_EQ(e.get_short_message(), e.get_message());
  // Added after the error was made, yet used by the next call, because the error stores no
  // finished text.
  pool.add("error:Test_Upload-short", "Cannot upload file to server");
  EXPECT_EQ(e.get_short_message(), "Cannot upload file to server");
  // An error class without a short form of its own answers with its full message.
  EXPECT_EQ(make("x")->get_short_message(), "x");
}

TEST(VNErrorFormatting, PositionalArgumentsAndBrokenTexts) {
  ScopedTranslationPool pool({{"error:Test_Errno", "OS error {0}: '{1}'."}});
  EXPECT_EQ(TwoArgError().get_message(), "OS error 13: 'Permission denied'.");
}

// The text has an unclosed brace and a placeholder without an argument. It comes back as it is, so
// a bad translation costs the reader the arguments but does not raise a second error while the
// first is being reported.
TEST(VNErrorFormatting, BrokenTranslationComesBackUnformatted) {
  ScopedTranslationPool broken({{"error:Test_Errno", "OS error {0: '{7}'."}});
  EXPECT_EQ(TwoArgError().get_message(), "OS error {0: '{7}'.");
}

struct PlaceholderCase {
  const char* text;
  const char* arg;
  const char* expected;
};

class TranslateWithArg : public ::testing::TestWithParam<PlaceholderCase> {};

// The first "{}" is found by plain search, with no format syntax: "{{}}" becomes "{x}", and "{0}"
// stays as it is. The inserted argument is not searched again, so a file name that contains "{}"
// appears unchanged.
TEST_P(TranslateWithArg, ReplacesOnlyTheFirstPlaceholder) {
  const auto& c = GetParam();
  ScopedTranslationPool pool({{"error:T", c.text}});
  EXPECT_EQ(VNError::translate_with_arg("error:T", c.arg), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TranslateWithArg,
    ::testing::Values(PlaceholderCase{"Cannot read file '{}'.", "/a/b.txt", "Cannot read file '/a/b.txt'."},
                      PlaceholderCase{"{}", "x", "x"}, PlaceholderCase{"abc{", "x", "abc{"},
                      PlaceholderCase{"}abc", "x", "}abc"}, PlaceholderCase{"a '{}' b", "", "a '' b"},
                      PlaceholderCase{"with {0}", "x", "with {0}"},
                      PlaceholderCase{"{} and {}", "x", "x and {}"}, PlaceholderCase{"{{}}", "x", "{x}"},
                      PlaceholderCase{"keep {}", "arg {} inside", "keep arg {} inside"},
                      PlaceholderCase{"{", "x", "{"}, PlaceholderCase{"", "x", ""}));

// The identifier stands in for the missing text and has no placeholder, so the path has nowhere to
// go.
TEST(TranslateWithArg, UnknownIdentifierComesBackWithoutTheArgument) {
  ScopedTranslationPool pool;
  EXPECT_EQ(VNError::translate_with_arg("error:Unknown_Id", "/a/b"), "error:Unknown_Id");
}

// Translates one context to German, as a loaded catalogue would.
class GermanUpload : public TranslationCatalogue {
 public:
  // The choice rests on the context, which is the error's identifier, and not on the English text.
  // For other contexts the English text is returned, as for an untranslated entry.
  std::string translate_ctxt(const std::string& ctxt, const std::string& msgid) const override {
    if (ctxt == "error:Test_Upload") return "Datei '{}' kann nicht hochgeladen werden";
    return msgid;
  }
  std::string translate_ctxt_plural(const std::string&, const std::string& msgid, const std::string& plural,
                                    int count) const override {
    return count == 1 ? msgid : plural;
  }
};

TEST(VNErrorLanguage, MessageFollowsALanguageSwitchAfterTheErrorWasMade) {
  ScopedTranslationPool pool({{"error:Test_Upload", "Cannot upload file '{}' to server"}});
  const ShortFormError e("a.jpg");
  EXPECT_EQ(e.get_message(), "Cannot upload file 'a.jpg' to server");
  // The error already exists at this point. Its next message is German because it kept only the
  // argument "a.jpg" and not the English sentence.
  pool.pool().set_catalogue(std::make_shared<GermanUpload>(), false);
  EXPECT_EQ(e.get_message(), "Datei 'a.jpg' kann nicht hochgeladen werden");
  // Without a catalogue the pool's own text is used again.
  pool.pool().set_catalogue(nullptr, true);
  EXPECT_EQ(e.get_message(), "Cannot upload file 'a.jpg' to server");
}

// The number replaces "{}" with its sign kept and no padding. An unknown identifier comes back
// without the number.
TEST(TranslateWithNumber, WritesPlainDecimal) {
  ScopedTranslationPool pool({{"error:N", "Out of memory (cannot allocate {} MB)."}});
  EXPECT_EQ(VNError::translate_with_number("error:N", 12), "Out of memory (cannot allocate 12 MB).");
  EXPECT_EQ(VNError::translate_with_number("error:N", -7), "Out of memory (cannot allocate -7 MB).");
  EXPECT_EQ(VNError::translate_with_number("error:N", 0), "Out of memory (cannot allocate 0 MB).");
  EXPECT_EQ(VNError::translate_with_number("error:unknown", 5), "error:unknown");
}

TEST(VNResultTest, ErrorOrValue) {
  VNResult<int> failed(VNErrorPtr(make("bad")));
  EXPECT_FALSE(failed.has_value());
  EXPECT_TRUE(failed.get_error());
  EXPECT_TRUE(failed.is_inspected());

  VNResult<std::string> good(std::string("value"));
  // Has to come before get_error, since asking for the error marks the result as inspected, even
  // when it holds a value.
  EXPECT_FALSE(good.is_inspected());
  EXPECT_FALSE(good.get_error());
  EXPECT_TRUE(good.has_value());
  EXPECT_EQ(good.value(), "value");

  // The moved-from result has lost its value, so it must not be read again. It counts as
  // inspected, because the duty to look at the outcome has passed to the new result.
  VNResult<std::string> moved(std::move(good));
  EXPECT_EQ(moved.value(), "value");
  EXPECT_TRUE(good.is_inspected());  // NOLINT(bugprone-use-after-move)
  EXPECT_FALSE(good.has_value());    // NOLINT(bugprone-use-after-move)

  // Move assignment: the target takes the value; the source loses it and counts as inspected.
  VNResult<std::string> target(VNErrorPtr(make("old")));
  VNResult<std::string> source(std::string("v"));
  (void)source.get_error();
  // The target held an error before; that error must be gone, or the target would have both a
  // value and an error.
  target = std::move(source);
  EXPECT_TRUE(target.has_value());
  EXPECT_FALSE(target.get_error());
  EXPECT_EQ(target.value(), "v");
  EXPECT_FALSE(source.has_value());  // NOLINT(bugprone-use-after-move)
  EXPECT_TRUE(source.is_inspected());  // NOLINT(bugprone-use-after-move)
  VNResult<int> fresh(1);
  VNResult<int> peeked(2);
  (void)peeked.get_error();
  // The inspected state travels with the move: a result whose error was already asked for stays
  // inspected, while one nobody looked at still has to be.
  VNResult<int> carried(std::move(peeked));
  VNResult<int> not_carried(std::move(fresh));
  EXPECT_TRUE(carried.is_inspected());
  EXPECT_FALSE(not_carried.is_inspected());

  // Without a value to hold, success is asked through ok(). Moving a failed result carries the
  // failure along and leaves the source inspected.
  VNResult<void> ok;
  EXPECT_TRUE(ok.ok());
  VNResult<void> bad(VNErrorPtr(make("bad")));
  VNResult<void> bad2 = std::move(bad);
  EXPECT_FALSE(bad2.ok());
  EXPECT_TRUE(bad.is_inspected());  // NOLINT(bugprone-use-after-move)
}

TEST(VNResultDeathTest, EmptyErrorNeverLeavesTheResultEmpty) {
  // In this style the child process starts the test program afresh and runs only this test,
  // instead of continuing from a fork, which matters if other threads are running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Debug builds stop at the mistake; the others put an internal error in its place.
  EXPECT_DEBUG_DEATH(
      {
        VNResult<int> r{VNErrorPtr()};
        (void)r.get_error();
      },
      "VNResult made from an empty error");
#ifdef NDEBUG
  // Built again because the result inside the macro is out of reach here. With NDEBUG the empty
  // error is replaced, so a result without a value still has an error to show.
  VNResult<int> r{VNErrorPtr()};
  EXPECT_FALSE(r.has_value());
  ASSERT_TRUE(r.get_error());
  // The type is checked rather than the text, which would depend on the installed translations.
  EXPECT_NE(dynamic_cast<const VNError_InternalError*>(r.get_error().get()), nullptr);
#endif
}

TEST(VNResultTest, MissingErrorIsAnInternalError) {
  ScopedTranslationPool texts({{"error:InternalError", "Internal error: {}."}});
  const VNErrorPtr e = vn_result_missing_error();
  // An ASSERT, because the next line dereferences the pointer.
  ASSERT_NE(dynamic_cast<const VNError_InternalError*>(e.get()), nullptr);
  EXPECT_EQ(e->get_message(), "Internal error: a failed result without its error.");
}

}  // namespace
