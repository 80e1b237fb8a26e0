#include <gtest/gtest.h>

#include "base/i18n/BuiltinCoreTexts.h"
#include "base/i18n/TranslationPool.h"
#include "library/script/ScriptObject_Date.h"
#include "library/script/ScriptObject_Exif.h"
#include "library/script/ScriptObject_Filename.h"
#include "library/script/ScriptObject_Float.h"
#include "library/script/ScriptObject_Folder.h"
#include "library/script/ScriptObject_Int.h"
#include "library/script/ScriptObject_KeyValuePairs.h"
#include "library/script/ScriptObject_String.h"
#include "library/script/ScriptObject_Undefined.h"
#include "library/script/StringScriptFormatter.h"
#include "support/TestTranslations.h"

namespace {

bool is_undefined(const std::shared_ptr<ScriptObject>& value) {
  return std::dynamic_pointer_cast<ScriptObject_Undefined>(value) != nullptr;
}

class ScriptObjects : public testing::Test {
 protected:
  void SetUp() override { register_core_texts(pool.pool()); }
  ScopedTranslationPool pool;
};

TEST_F(ScriptObjects, UndefinedAnswersUndefinedAllTheWayDown) {
  std::shared_ptr<ScriptObject> value = make_undefined_script_object();
  EXPECT_EQ(value->get_text(), "undefined");
  EXPECT_TRUE(is_undefined(value->get_member("a")->get_member("")->get_member("b")));
  EXPECT_EQ(value->get_member("a")->get_member("b")->get_text(), "undefined");
}

TEST(ScriptObjectTexts, TheUndefinedWordIsLookedUpAtEachCall) {
  ScopedTranslationPool german({{"scriptobject:undefined:value", "undefiniert"}});
  ScriptObject_Undefined value;
  EXPECT_EQ(value.get_text(), "undefiniert");
}

TEST_F(ScriptObjects, IntegersAndTheirZeroFilledMembers) {
  struct Row {
    int32_t value;
    const char* member;
    const char* text;  // nullptr: Undefined
  };
  const Row rows[] = {{7, "3", "007"},      {7, "2", "07"},       {7, "4", "0007"},   {1234, "2", "1234"},
                      {-5, "3", "0-5"},     {-5, "2", "-5"},      {0, "2", "00"},     {7, "1", nullptr},
                      {7, "5", nullptr},    {7, "02", nullptr},   {7, "", nullptr},   {7, "x", nullptr}};
  for (const Row& r : rows) {
    ScriptObject_Int value(r.value);
    const std::shared_ptr<ScriptObject> member = value.get_member(r.member);
    if (r.text) {
      ASSERT_NE(std::dynamic_pointer_cast<ScriptObject_String>(member), nullptr) << r.value << " " << r.member;
      EXPECT_EQ(member->get_text(), r.text) << r.value << " " << r.member;
    } else {
      EXPECT_TRUE(is_undefined(member)) << r.value << " " << r.member;
    }
  }
  EXPECT_EQ(ScriptObject_Int(-2147483647 - 1).get_text(), "-2147483648");
  EXPECT_EQ(ScriptObject_Int(42).get_text(), "42");
}

TEST_F(ScriptObjects, FloatsInFixedNotationWithSixDecimals) {
  struct Row {
    double value;
    const char* text;
  };
  const Row rows[] = {{2.5, "2.500000"}, {0.0, "0.000000"}, {-1.25, "-1.250000"}, {1e20, "100000000000000000000.000000"}};
  for (const Row& r : rows) {
    ScriptObject_Float value(r.value);
    EXPECT_EQ(value.get_text(), r.text);
    EXPECT_TRUE(is_undefined(value.get_member("2"))) << r.text;
  }
}

TEST_F(ScriptObjects, FileNamesByTheirLastDot) {
  struct Row {
    const char* name;
    const char* stem;
    const char* suffix;
  };
  const Row rows[] = {{"DSC_0042.JPG", "DSC_0042", "JPG"}, {"archive.tar.gz", "archive.tar", "gz"},
                      {"README", "README", "README"},      {".profile", "", "profile"},
                      {"ends.", "ends", ""},               {"", "", ""}};
  for (const Row& r : rows) {
    ScriptObject_Filename value{std::string(r.name)};
    EXPECT_EQ(value.get_text(), r.name);
    EXPECT_EQ(value.get_member("stem")->get_text(), r.stem) << r.name;
    EXPECT_EQ(value.get_member("suffix")->get_text(), r.suffix) << r.name;
    EXPECT_TRUE(is_undefined(value.get_member("Stem"))) << r.name;
    EXPECT_TRUE(is_undefined(value.get_member(""))) << r.name;
  }
  ScriptObject_Filename nameless{std::nullopt};
  EXPECT_EQ(nameless.get_text(), "undefined");
  EXPECT_TRUE(is_undefined(nameless.get_member("stem")));
  EXPECT_TRUE(is_undefined(nameless.get_member("suffix")));
}

TEST_F(ScriptObjects, KeyValuePairsReplaceOnSetAndKeepOnAdd) {
  ScriptObject_KeyValuePairs pairs;
  EXPECT_EQ(pairs.get_text(), "[.k.v.]");
  EXPECT_TRUE(is_undefined(pairs.get_member("image")));
  pairs.set_member("image", std::make_shared<ScriptObject_String>("first"));
  pairs.set_member("image", std::make_shared<ScriptObject_String>("second"));
  EXPECT_EQ(pairs.get_members().size(), 1u);
  EXPECT_EQ(pairs.get_member("image")->get_text(), "second");
  EXPECT_FALSE(pairs.add_member("image", std::make_shared<ScriptObject_String>("third")));
  EXPECT_EQ(pairs.get_member("image")->get_text(), "second");
  EXPECT_TRUE(pairs.add_member("Image", std::make_shared<ScriptObject_String>("capital")));
  EXPECT_EQ(pairs.get_member("Image")->get_text(), "capital");
  EXPECT_TRUE(is_undefined(pairs.get_member("image ")));
}

TEST_F(ScriptObjects, ADateReadsAsDayShortMonthAndYear) {
  DateTime d(5, 3, 2021);
  d.set_time(14, 7, 9);
  auto date = std::make_shared<ScriptObject_Date>(d);
  EXPECT_TRUE(date->has_value());
  EXPECT_EQ(date->get_text(), "5. Mar 2021");
  EXPECT_EQ(date->get_date_time(), d);
  EXPECT_EQ(ScriptObject_Date(DateTime(31, 12, 1999)).get_text(), "31. Dec 1999");
}

TEST_F(ScriptObjects, ExifKeepsThePointerItWasGiven) {
  ScriptObject_Exif none(static_cast<const Exif*>(nullptr));
  EXPECT_EQ(none.get_text(), "[.EXIF.]");
  EXPECT_EQ(none.get_exif(), nullptr);
  EXPECT_TRUE(is_undefined(none.get_member("make")));
}

TEST_F(ScriptObjects, TheFormatterFillsItsMapOfVariables) {
  StringScriptFormatter formatter;
  ASSERT_NE(formatter.get_root_pairs(), nullptr);
  EXPECT_EQ(formatter.get_root(), std::static_pointer_cast<ScriptObject>(formatter.get_root_pairs()));
  formatter.add_folder(nullptr);
  formatter.add_now();
  auto first_now = formatter.get_root()->get_member("now");
  formatter.add_now();
  EXPECT_NE(formatter.get_root()->get_member("now"), first_now);  // a later value replaces an earlier one
  EXPECT_NE(std::dynamic_pointer_cast<ScriptObject_Folder>(formatter.get_root()->get_member("folder")), nullptr);
  EXPECT_FALSE(formatter.add_member("now", std::make_shared<ScriptObject_Int>(1)));
  EXPECT_TRUE(formatter.add_member("page", std::make_shared<ScriptObject_Int>(1)));
  EXPECT_EQ(formatter.get_root_pairs()->get_members().size(), 3u);

  auto own = std::make_shared<ScriptObject_Int>(9);
  StringScriptFormatter on_root(own);
  EXPECT_EQ(on_root.get_root(), own);
  EXPECT_EQ(on_root.get_root_pairs(), nullptr);
}

// The initial titles and notes of new entries are evaluated like this.
TEST_F(ScriptObjects, TheDefaultExpressionsAreFilledFromTheRoot) {
  StringScriptFormatter formatter;
  formatter.set_member("now", std::make_shared<ScriptObject_Date>(DateTime(5, 3, 2021)));
  formatter.set_member("filename", std::make_shared<ScriptObject_Filename>(std::string("DSC_0042.JPG")));
  formatter.set_member("page", std::make_shared<ScriptObject_Int>(3));
  struct Case {
    const char* expression;
    const char* text;
  };
  const Case cases[] = {
      {"image from {now}", "image from 5. Mar 2021"},
      {"{filename.stem}", "DSC_0042"},
      {"{filename.stem}, page {page}", "DSC_0042, page 3"},
      {"PDF import, page {page}", "PDF import, page 3"},
      {"new folder", "new folder"},
      {"", ""},
      {"a}b", "a}b"},
      {"{nosuchvariable} x", "undefined x"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatter.format_or_error_message(c.expression), c.text) << c.expression;
}

}  // namespace
