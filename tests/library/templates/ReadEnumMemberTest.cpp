#include "library/templates/ReadEnumMember.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/enums/EnumNames_Library.h"
#include "library/tables/TableOperation.h"
#include "library/templates/CustomColumnContentType.h"

namespace ReadEnumMemberTest_ns {

using nlohmann::json;

TEST(ReadEnumMember, EveryFailureGivesTheFallback) {
  struct Case {
    const char* what;
    const char* json;
    TableOperation expected;
  };
  const Case cases[] = {
      {"a stored name", R"({"footer-operation":"median"})", TableOperation::median},
      {"count has a name", R"({"footer-operation":"count"})", TableOperation::count},
      {"a name the table lacks", R"({"footer-operation":"total"})", TableOperation::none},
      {"another letter case", R"({"footer-operation":"Median"})", TableOperation::none},
      {"a missing member", R"({"conflict-resolution":"sum"})", TableOperation::none},
      {"a number", R"({"footer-operation":5})", TableOperation::none},
      {"null", R"({"footer-operation":null})", TableOperation::none},
      {"an array", R"([{"footer-operation":"sum"}])", TableOperation::none},
      {"null instead of an object", "null", TableOperation::none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(read_enum_member(json::parse(c.json), "footer-operation", enum_names::footer_operation(),
                               TableOperation::none),
              c.expected);
  }
  // The fallback is whatever the caller gives.
  EXPECT_EQ(read_enum_member(json::object(), "footer-operation", enum_names::footer_operation(), TableOperation::max),
            TableOperation::max);
  EXPECT_EQ(read_enum_member(json{{"content-type", "counter"}}, "content-type",
                             enum_names::custom_table_content_type(), CustomColumnContentType::label_type),
            CustomColumnContentType::counter);
}

}  // namespace ReadEnumMemberTest_ns
