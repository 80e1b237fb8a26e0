#include "library/templates/TableSpec_Custom.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "editcore/document/VNError_TableSpec_ParseError.h"
#include "library/templates/EntityTemplate_Custom.h"
#include "support/TestTranslations.h"

using nlohmann::json;

namespace TableSpec_CustomTest_ns {

// The column a one-column layout reads from a column object; null when the layout is refused (detail set).
std::shared_ptr<TableSpec_Custom_Column> read_column(const json& column, std::string* detail) {
  TableSpec_Custom spec(nullptr);
  VNResult<void> read = spec.from_json(json{{"id", "s"}, {"name", "S"}, {"columns", json::array({column})}});
  if (const auto* e = dynamic_cast<const VNError_TableSpec_ParseError*>(read.get_error().get())) {
    *detail = e->get_detail();
    return nullptr;
  }
  EXPECT_EQ(read.get_error(), nullptr);
  return spec.columns.empty() ? nullptr : spec.columns.front();
}

TEST(TableSpecCustom, ColumnMembersReadAndWritten) {
  struct Case {
    const char* what;
    const char* in;
    const char* out;     // the column written back; null when the layout is refused
    const char* detail;  // the refusal
  };
  const Case cases[] = {
      {"a text column keeps no measure", R"({"content-type":"text","expr":"t","title":"T","measure":"area"})",
       R"({"content-type":"text","expr":"t","title":"T"})", nullptr},
      {"a counter column keeps no measure", R"({"content-type":"counter","expr":"c","title":"","measure":"length"})",
       R"({"content-type":"counter","expr":"c","title":""})", nullptr},
      {"measure any is not written", R"({"content-type":"label-type","expr":"t","title":"","measure":"any"})",
       R"({"content-type":"label-type","expr":"t","title":""})", nullptr},
      {"defaults fill the rest", R"({"num-columns":3,"content-type":"width-height"})",
       R"({"content-type":"width-height","expr":"","num-columns":3,"title":""})", nullptr},
      {"count is read and written", R"({"conflict-resolution":"count","footer-operation":"median"})",
       R"({"conflict-resolution":"count","content-type":"label-type","expr":"","footer-operation":"median","title":""})",
       nullptr},
      {"unknown names fall back",
       R"({"conflict-resolution":"total","footer-operation":3,"content-type":"picture","measure":"volume"})",
       R"({"content-type":"label-type","expr":"","measure":"none","title":""})", nullptr},
      {"num-columns 0 is kept", R"({"num-columns":0})", R"({"content-type":"label-type","expr":"","num-columns":0,"title":""})",
       nullptr},
      {"num-columns -3 is kept", R"({"num-columns":-3})",
       R"({"content-type":"label-type","expr":"","num-columns":-3,"title":""})", nullptr},
      {"num-columns ten million is kept", R"({"num-columns":10000000})",
       R"({"content-type":"label-type","expr":"","num-columns":10000000,"title":""})", nullptr},
      {"num-columns 2.5", R"({"num-columns":2.5})", nullptr, "column 'num-columns' is not a 32-bit integer"},
      {"num-columns 1e20", R"({"num-columns":1e20})", nullptr, "column 'num-columns' is not a 32-bit integer"},
      {"num-columns above 32 bits", R"({"num-columns":4294967296})", nullptr,
       "column 'num-columns' is not a 32-bit integer"},
      {"num-columns as text", R"({"num-columns":"3"})", nullptr, "column 'num-columns' is not a 32-bit integer"},
      {"a title that is a number", R"({"title":3})", nullptr, "column 'title' is not a string"},
      {"an expression that is an array", R"({"expr":[]})", nullptr, "column 'expr' is not a string"},
      {"a measure that is a number", R"({"measure":3})", nullptr, "column 'measure' is not a string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string detail;
    auto column = read_column(json::parse(c.in), &detail);
    if (!c.out) {
      EXPECT_EQ(column, nullptr);
      EXPECT_EQ(detail, c.detail);
      continue;
    }
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->to_json(), json::parse(c.out));
    // What is written reads back into the same column.
    auto again = read_column(column->to_json(), &detail);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->same_content(*column));
  }
}

TEST(TableSpecCustom, OwnNumberFormatSurvivesASave) {
  TableSpec_Custom_Column column;
  column.has_dimension_format = true;
  column.dimension_format.set_decimals(UnitClass::Length, 3);
  const json written = column.to_json();
  ASSERT_TRUE(written.contains("dimformat"));
  std::string detail;
  auto back = read_column(written, &detail);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->has_dimension_format);
  EXPECT_EQ(back->dimension_format.get_decimals(UnitClass::Length), 3);
  EXPECT_EQ(back->to_json(), written);
  // Without its own format a column writes none.
  EXPECT_FALSE(TableSpec_Custom_Column().to_json().contains("dimformat"));

  // A format that cannot be read still loads the layout, with the default format.
  for (const char* bad : {R"({"dimformat":7})", R"({"dimformat":{"NMetricLengthDecimals":"three"}})"}) {
    SCOPED_TRACE(bad);
    auto odd = read_column(json::parse(bad), &detail);
    ASSERT_NE(odd, nullptr);
    EXPECT_TRUE(odd->has_dimension_format);
    EXPECT_EQ(odd->dimension_format.writeJson(), DimensionFormat().writeJson());
  }
}

TEST(TableSpecCustom, LayoutReading) {
  struct Case {
    const char* what;
    const char* json;
    const char* detail;  // null: success
    size_t columns;
  };
  const Case cases[] = {
      {"no name", R"({"id":"a","columns":[]})", "no name", 0},
      {"an empty name", R"({"id":"a","name":"","columns":[]})", "no name", 0},
      {"no columns", R"({"id":"a","name":"A"})", "no columns entry", 0},
      {"empty columns", R"({"id":"a","name":"A","columns":[]})", nullptr, 0},
      {"a number and an object", R"({"id":"a","name":"A","columns":[4,{"expr":"x"}]})", nullptr, 1},
      {"columns as one object of objects", R"({"id":"a","name":"A","columns":{"k":{"expr":"x"}}})", nullptr, 1},
      {"columns null", R"({"id":"a","name":"A","columns":null})", nullptr, 0},
      {"not an object", "[1]", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableSpec_Custom spec(nullptr);
    VNResult<void> read = spec.from_json(json::parse(c.json));
    const auto* e = dynamic_cast<const VNError_TableSpec_ParseError*>(read.get_error().get());
    EXPECT_EQ(e ? e->get_detail() : "-", c.detail ? c.detail : "-");
    EXPECT_EQ(spec.columns.size(), c.columns);
  }
}

TEST(TableSpecCustom, NamesChoicesAndCopies) {
  ScopedTranslationPool texts{{"templ:custom:new-tablespec-name", "Custom Table"},
                              {"templ:custom:column-content:image-name", "Image name"},
                              {"templ:custom:column-content:empty", "Empty"}};
  auto owner = std::make_shared<EntityTemplate_Custom>();
  auto counter = owner->add_tag();
  counter->filter_element = CustomTagFilter::counter;
  auto walls = owner->add_tag();
  walls->name = "Walls";
  auto notes = owner->add_tag();
  notes->filter_element = CustomTagFilter::text;

  TableSpec_Custom spec(owner);
  EXPECT_EQ(spec.get_id().size(), 15u);
  EXPECT_EQ(spec.get_id().rfind("Custom:", 0), 0u);
  EXPECT_EQ(spec.get_name(), "Custom Table");
  EXPECT_FALSE(spec.has_columns());
  auto first = std::make_shared<TableSpec_Custom_Column>();
  first->expr = "$image_name";
  EXPECT_EQ(spec.add_column(first), 0);
  EXPECT_TRUE(spec.has_columns());
  auto second = std::make_shared<TableSpec_Custom_Column>();
  second->expr = walls->id;
  spec.add_column(second);
  auto third = std::make_shared<TableSpec_Custom_Column>();
  third->expr = "gone";
  spec.add_column(third);
  EXPECT_EQ(spec.get_summary_text(), "Image name, Walls, undefined");
  second->title = "Wall lengths";
  EXPECT_EQ(spec.get_summary_text(), "Image name, Wall lengths, undefined");

  const auto choices = TableSpec_Custom::column_content_choices(owner);
  std::vector<std::string> lines;
  for (const auto& c : choices)
    lines.push_back(c.value + (c.has_measure ? " m" : "") + (c.is_counter ? " c" : "") + (c.tag ? " t" : ""));
  EXPECT_EQ(lines, (std::vector<std::string>{"", counter->id + " c t", walls->id + " m t", notes->id + " t",
                                             "$image_name", "$image_notes", "$image_number", "$image_capture_date",
                                             "$image_gps_latitude", "$image_gps_longitude", "$image_map_link"}));
  EXPECT_EQ(choices.front().display_text, "Empty");

  // A clone shares the columns; a copy for another owner has its own.
  auto shared = std::dynamic_pointer_cast<TableSpec_Custom>(spec.clone());
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->get_id(), spec.get_id());
  EXPECT_EQ(shared->columns[1].get(), second.get());
  auto other_owner = std::make_shared<EntityTemplate_Custom>();
  TableSpec_Custom copied(spec, other_owner);
  EXPECT_EQ(copied.get_id(), spec.get_id());
  EXPECT_NE(copied.columns[1].get(), second.get());
  EXPECT_TRUE(copied.same_content(spec));
  EXPECT_EQ(copied.owner_template.lock(), other_owner);

  // Once the template is gone its tags read "undefined".
  TableSpec_Custom orphan(spec, nullptr);
  orphan.columns[1]->title.clear();
  EXPECT_EQ(orphan.get_summary_text(), "Image name, undefined, undefined");
  // Its clone is never null, and its reference is expired as well.
  auto orphan_clone = std::dynamic_pointer_cast<TableSpec_Custom>(orphan.clone());
  ASSERT_NE(orphan_clone, nullptr);
  EXPECT_TRUE(orphan_clone->owner_template.expired());
  EXPECT_EQ(orphan_clone->get_name(), orphan.get_name());
  // Without columns the clone has none; replacing its columns leaves the source as it was.
  TableSpec_Custom empty(owner);
  auto empty_clone = std::dynamic_pointer_cast<TableSpec_Custom>(empty.clone());
  ASSERT_NE(empty_clone, nullptr);
  EXPECT_FALSE(empty_clone->has_columns());
  EXPECT_EQ(empty_clone->get_id(), empty.get_id());
  shared->columns.clear();
  EXPECT_EQ(spec.columns.size(), 3u);

  EXPECT_EQ(TableSpec_Custom_Column::content_type_name(static_cast<CustomColumnContentType>(9), kLabelTypeAny),
            "unknown");
}

}  // namespace TableSpec_CustomTest_ns
