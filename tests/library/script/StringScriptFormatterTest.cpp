// Evaluating script texts: escapes, references with dotted members, and the
// syntax error of an unclosed reference or a trailing backslash.

#include "library/script/StringScriptFormatter.h"

#include <gtest/gtest.h>

#include "base/i18n/BuiltinCoreTexts.h"
#include "base/i18n/TranslationPool.h"
#include "library/script/ScriptObject_Int.h"
#include "library/script/ScriptObject_KeyValuePairs.h"
#include "library/script/ScriptObject_String.h"
#include "library/script/ScriptReferences.h"
#include "library/script/VNError_StringScriptFormatter_SyntaxError.h"
#include "support/TestTranslations.h"

namespace string_script_formatter_test {

// A value whose member "broken" is no value at all: the lookup fails.
class FailingLookup : public ScriptObject {
 public:
  std::shared_ptr<ScriptObject> get_member(const std::string& name) override {
    if (name == "broken") return nullptr;
    return ScriptObject::get_member(name);
  }
  std::string get_text() override { return "[failing]"; }
};

class Formatting : public testing::Test {
 protected:
  void SetUp() override {
    register_core_texts(pool.pool());
    auto image = std::make_shared<ScriptObject_KeyValuePairs>();
    image->set_member("title", std::make_shared<ScriptObject_String>("Bridge"));
    image->set_member("number", std::make_shared<ScriptObject_Int>(7));
    formatter.set_member("image", image);
    auto folder = std::make_shared<ScriptObject_KeyValuePairs>();
    folder->set_member("title", std::make_shared<ScriptObject_String>("Site"));
    formatter.set_member("folder", folder);
    formatter.set_member("n", std::make_shared<ScriptObject_Int>(7));
    formatter.set_member("kv", std::make_shared<ScriptObject_KeyValuePairs>());
    formatter.set_member("a{b", std::make_shared<ScriptObject_String>("brace"));
    formatter.set_member("", std::make_shared<ScriptObject_String>("empty name"));
    formatter.set_member("\xC3\xA4", std::make_shared<ScriptObject_String>("umlaut"));
    formatter.set_member("fail", std::make_shared<FailingLookup>());
  }

  ScopedTranslationPool pool;
  StringScriptFormatter formatter;
};

TEST_F(Formatting, TextsAndTheirResults) {
  struct Case {
    const char* text;
    const char* result;  // nullptr: the syntax error
  };
  const Case cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"a}b", "a}b"},
      {"}", "}"},
      {"\\{image.title}", "{image.title}"},
      {"\\\\", "\\"},
      {"\\\\{image.title}", "\\Bridge"},
      {"\\a\\b", "ab"},
      {"ends with \\", nullptr},
      {"\\", nullptr},
      {"{image.title", nullptr},
      {"{", nullptr},
      {"x{", nullptr},
      {"{image.title}{", nullptr},
      {"{image.", nullptr},
      // The empty name is a name like any other: the root holds one here.
      {"{}", "empty name"},
      {"{image.}", "undefined"},
      {"{nosuchvariable}", "undefined"},
      {"{image.nosuchmember.x}", "undefined"},
      {"{Image}", "undefined"},
      {"{image.Title}", "undefined"},
      {"{IMAGE.TITLE}", "undefined"},
      {"{n.3}", "007"},
      {"{n.2}", "07"},
      {"{n.3.x}", "undefined"},
      {"{kv}", "[.k.v.]"},
      {"{a{b}", "brace"},
      {"{ image.title}", "undefined"},
      {"{image .title}", "undefined"},
      {"{image.title }", "undefined"},
      {"{image\\.title}", "undefined"},
      {"{folder.title} / {image.number} - {image.title}", "Site / 7 - Bridge"},
      {"{image}{image.title}", "[.k.v.]Bridge"},
      // Multi-byte characters in and outside references, and invalid
      // UTF-8, go through byte for byte.
      {"\xC3\xA4 {\xC3\xA4} \xE2\x82\xAC", "\xC3\xA4 umlaut \xE2\x82\xAC"},
      {"\xFF\xFE{image.title}\xC3", "\xFF\xFE" "Bridge\xC3"},
      {"{\xFF}", "undefined"},
      {"{fail.broken}", nullptr},
      {"ok {image.title} {fail.broken.x}", nullptr},
      {"{fail.other}", "undefined"},
      {"{fail}", "[failing]"},
  };
  for (const Case& c : cases) {
    VNResult<std::string> result = formatter.format(c.text);
    if (c.result) {
      ASSERT_TRUE(result.ok()) << c.text;
      EXPECT_EQ(result.value(), c.result) << c.text;
    } else {
      ASSERT_FALSE(result.has_value()) << c.text;
      EXPECT_NE(std::dynamic_pointer_cast<const VNError_StringScriptFormatter_SyntaxError>(result.get_error()),
                nullptr)
          << c.text;
    }
  }
}

TEST_F(Formatting, BlanksInReferencesWorkOnlyAfterStripping) {
  const char* typed = "{ image . title } by { folder.title }";
  EXPECT_EQ(formatter.format_or_error_message(typed), "undefined by undefined");
  EXPECT_EQ(formatter.format_or_error_message(strip_spaces_in_script_references(typed, true)), "Bridge by Site");
}

TEST_F(Formatting, TheWrappersTurnAFailureIntoPlainText) {
  const std::string message = "The expression has a syntax error: a { is not closed or a \\ ends it.";
  struct Case {
    const char* text;
    std::string with_message;
    std::string with_default;
  };
  const Case cases[] = {{"{image.title", message, "fallback"},
                        {"trailing \\", message, "fallback"},
                        {"{image.title}", "Bridge", "Bridge"},
                        {"", "", ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(formatter.format_or_error_message(c.text), c.with_message) << c.text;
    EXPECT_EQ(formatter.format_or_default(c.text, "fallback"), c.with_default) << c.text;
  }
  VNError_StringScriptFormatter_SyntaxError error;
  EXPECT_EQ(error.get_message(), message);
  EXPECT_EQ(error.get_short_message(), message);
  EXPECT_TRUE(error.causes.empty());
}

TEST_F(Formatting, EvaluatingLeavesTheFormatterAsItWas) {
  EXPECT_FALSE(formatter.format("{image.title").has_value());
  EXPECT_EQ(formatter.format_or_error_message("{image.title}"), "Bridge");
  EXPECT_EQ(formatter.format_or_error_message("{image.title}"), "Bridge");
}

TEST(FormatterOnAGivenRoot, ReferencesNameTheRootsMembers) {
  ScopedTranslationPool pool;
  auto root = std::make_shared<ScriptObject_KeyValuePairs>();
  root->set_member("d", std::make_shared<ScriptObject_Int>(5));
  StringScriptFormatter formatter(std::static_pointer_cast<ScriptObject>(root));
  EXPECT_EQ(formatter.get_root_pairs(), nullptr);
  EXPECT_EQ(formatter.format_or_error_message("{d}. {d.2}"), "5. 05");
  EXPECT_EQ(formatter.format_or_error_message("{}"), "scriptobject:undefined:value");
}

}  // namespace string_script_formatter_test
