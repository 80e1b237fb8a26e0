#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/element/MetaProperty.h"
#include "editcore/support/JsonProblems.h"
#include "support/CrashLogRecorder.h"

namespace meta_property_test {

using Strings = std::vector<std::string>;

MetaProperty make(const char* id, const std::function<void(MetaProperty&)>& set) {
  MetaProperty p;
  p.set_id(id);
  set(p);
  return p;
}

DisplayedValue decimal(const char* text, Unit unit) {
  DisplayedValue v;
  v.unit_class = UnitClass::Length;
  v.string_format = DisplayedValueStyle::Decimal;
  v.text = text;
  v.unit = unit;
  return v;
}

TEST(MetaProperty, DefaultHasNoValue) {
  const MetaProperty p;
  EXPECT_EQ(p.get_id(), "");
  EXPECT_EQ(p.get_type(), MetaPropertyType::None);
  EXPECT_FALSE(p.has_value());
  EXPECT_EQ(p.get_string_or("d"), "d");
  EXPECT_EQ(p.get_integer_or(7), 7);
  EXPECT_TRUE(p.get_bool_or(true));
  EXPECT_EQ(p.get_double_or(2.5), 2.5);
}

TEST(MetaProperty, SettersKeepTheOtherFields) {
  MetaProperty p;
  p.set_string("txt");
  p.set_integer(42);
  EXPECT_EQ(p.get_type(), MetaPropertyType::Int);
  EXPECT_EQ(p.get_integer_or(0), 42);
  EXPECT_EQ(p.get_string_or("d"), "txt");  // the text field, left as it was
  p.set_bool(true);
  EXPECT_EQ(p.get_type(), MetaPropertyType::Bool);
  EXPECT_EQ(p.get_integer_or(0), 1);
  p.set_bool(false);
  EXPECT_FALSE(p.get_bool_or(true));
  p.set_double(1.25);
  EXPECT_EQ(p.get_double_or(0), 1.25);
  EXPECT_EQ(p.get_integer_or(9), 0);
}

TEST(MetaProperty, EmptyEnumHasNoValueEmptyStringHas) {
  MetaProperty e;
  e.set_enum("");
  EXPECT_FALSE(e.has_value());
  EXPECT_EQ(e.get_string_or("d"), "d");
  EXPECT_EQ(e.get_text_or("d"), "d");
  EXPECT_EQ(e.get_integer_or(3), 3);
  EXPECT_EQ(e.get_dimdisplay_or(decimal("1", Unit(BaseUnit::Meter))).text, "1");
  MetaProperty s;
  s.set_string("");
  EXPECT_TRUE(s.has_value());
  EXPECT_EQ(s.get_string_or("d"), "");
}

struct EqualityCase {
  const char* name;
  MetaProperty a, b;
  bool equal;
};

TEST(MetaProperty, Equality) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Unit cm(BaseUnit::Meter, MetricPrefix::Centi), mm(BaseUnit::Meter, MetricPrefix::Milli);
  DisplayedValue imperial_a;
  imperial_a.string_format = DisplayedValueStyle::ImperialInterleaved;
  imperial_a.text = "5f3i";
  imperial_a.unit = Unit(BaseUnit::Inch);
  DisplayedValue imperial_b = imperial_a;
  imperial_b.unit = Unit(BaseUnit::Foot);
  DisplayedValue inch_a = decimal("2", Unit(BaseUnit::Inch, MetricPrefix::Kilo));
  DisplayedValue inch_b = decimal("2", Unit(BaseUnit::Inch, MetricPrefix::Milli));
  const EqualityCase cases[] = {
      {"none_same_id", make("a", [](MetaProperty&) {}), make("a", [](MetaProperty&) {}), true},
      {"none_other_id", make("a", [](MetaProperty&) {}), make("b", [](MetaProperty&) {}), false},
      {"string_vs_enum", make("a", [](auto& p) { p.set_string("x"); }), make("a", [](auto& p) { p.set_enum("x"); }),
       false},
      {"string_same", make("a", [](auto& p) { p.set_string("x"); }), make("a", [](auto& p) { p.set_string("x"); }),
       true},
      {"string_bytes", make("a", [](auto& p) { p.set_string("x"); }), make("a", [](auto& p) { p.set_string("X"); }),
       false},
      {"int_same", make("a", [](auto& p) { p.set_integer(3); }), make("a", [](auto& p) { p.set_integer(3); }), true},
      {"int_other_text", make("a", [](auto& p) { p.set_string("q"); p.set_integer(3); }),
       make("a", [](auto& p) { p.set_integer(3); }), true},
      {"bool_vs_int", make("a", [](auto& p) { p.set_bool(true); }), make("a", [](auto& p) { p.set_integer(1); }),
       false},
      {"float_nan", make("a", [&](auto& p) { p.set_double(nan); }), make("a", [&](auto& p) { p.set_double(nan); }),
       false},
      {"float_same", make("a", [](auto& p) { p.set_double(0.5); }), make("a", [](auto& p) { p.set_double(0.5); }),
       true},
      {"dim_prefix_counts", make("a", [&](auto& p) { p.set_dimdisplay(decimal("2", cm)); }),
       make("a", [&](auto& p) { p.set_dimdisplay(decimal("2", mm)); }), false},
      {"dim_same", make("a", [&](auto& p) { p.set_dimdisplay(decimal("2", cm)); }),
       make("a", [&](auto& p) { p.set_dimdisplay(decimal("2", cm)); }), true},
      {"dim_text", make("a", [&](auto& p) { p.set_dimdisplay(decimal("2", cm)); }),
       make("a", [&](auto& p) { p.set_dimdisplay(decimal("2.0", cm)); }), false},
      // A unit without prefixes: the prefix field does not count.
      {"dim_prefix_ignored", make("a", [&](auto& p) { p.set_dimdisplay(inch_a); }),
       make("a", [&](auto& p) { p.set_dimdisplay(inch_b); }), true},
      {"dim_imperial_unit_ignored", make("a", [&](auto& p) { p.set_dimdisplay(imperial_a); }),
       make("a", [&](auto& p) { p.set_dimdisplay(imperial_b); }), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << c.name;
    EXPECT_EQ(c.a != c.b, !c.equal) << c.name;
  }
}

struct WriteCase {
  const char* name;
  MetaProperty p;
  const char* json;
  int version;  // required version afterwards, starting from 1
};

TEST(MetaProperty, WriteByKindAndVersionRaise) {
  const WriteCase cases[] = {
      {"string", make("k", [](auto& p) { p.set_string("v"); }), R"({"class": "string", "id": "k", "value": "v"})",
       1},
      {"enum", make("k", [](auto& p) { p.set_enum("e1"); }), R"({"class": "enum", "id": "k", "value": "e1"})", 1},
      {"int", make("k", [](auto& p) { p.set_integer(-5); }), R"({"class": "int", "id": "k", "value": -5})", 1},
      {"bool", make("k", [](auto& p) { p.set_bool(true); }), R"({"class": "bool", "id": "k", "value": 1})", 1},
      {"none", make("k", [](MetaProperty&) {}), R"({"class": "none", "id": "k"})", 1},
      {"float", make("k", [](auto& p) { p.set_double(2.0); }), R"({"class": "float", "id": "k", "value": 2.0})", 4},
      {"dimdisplay", make("k", [](auto& p) { p.set_dimdisplay(decimal("2", Unit(BaseUnit::Meter))); }), nullptr, 4},
  };
  for (const auto& c : cases) {
    FileVersionInfo info;
    const nlohmann::json j = c.p.writeJson(info);
    if (c.json) {
      EXPECT_EQ(j, nlohmann::json::parse(c.json)) << c.name;
    }
    EXPECT_EQ(info.get_version(nullptr), c.version) << c.name;
  }
  {
    FileVersionInfo info;
    const nlohmann::json j = make("k", [](auto& p) { p.set_double(2.0); }).writeJson(info);
    EXPECT_TRUE(j.at("value").is_number_float());  // written as 2.0, not 2
  }
  // A written document that already requires more keeps its version.
  FileVersionInfo newer;
  newer.set_required_version(9);
  make("k", [](auto& p) { p.set_double(1); }).writeJson(newer);
  EXPECT_EQ(newer.get_version(nullptr), 9);
}

TEST(MetaProperty, RoundTripEveryKind) {
  const MetaProperty cases[] = {
      make("s", [](auto& p) { p.set_string("héllo"); }), make("e", [](auto& p) { p.set_enum("v2"); }),
      make("i", [](auto& p) { p.set_integer(std::numeric_limits<int32_t>::min()); }),
      make("b", [](auto& p) { p.set_bool(true); }), make("f", [](auto& p) { p.set_double(0.1); }),
      make("d", [](auto& p) { p.set_dimdisplay(decimal("12.5", Unit(BaseUnit::Meter, MetricPrefix::Centi))); }),
  };
  for (const auto& p : cases) {
    FileVersionInfo info;
    const nlohmann::json j = p.writeJson(info);
    JsonParser parser(j, "[root]");
    MetaProperty back;
    back.readJson(parser);
    EXPECT_EQ(back, p) << j.dump();
    EXPECT_TRUE(parser.get_problems().empty()) << j.dump();
  }
}

struct ReadCase {
  const char* name;
  const char* json;
  MetaPropertyType type;
  Strings problems;
  std::vector<std::string> report_tags;  // crash-log tags, in order
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class MetaPropertyRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(MetaPropertyRead, RecordsProblems) {
  const ReadCase& c = GetParam();
  CrashLogRecorder recorder;
  const nlohmann::json value = nlohmann::json::parse(c.json);
  JsonParser parser(value, "[root]");
  MetaProperty p;
  p.readJson(parser);
  EXPECT_EQ(p.get_type(), c.type);
  EXPECT_EQ(json_problems(parser), c.problems);
  std::vector<std::string> tags;
  for (const auto& r : recorder.reports()) tags.push_back(r.tag);
  for (const auto& t : c.report_tags) EXPECT_NE(std::find(tags.begin(), tags.end(), t), tags.end()) << t;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MetaPropertyRead,
    ::testing::Values(
        ReadCase{"bool_from_integer", R"({"class": "bool", "id": "a", "value": 1})", MetaPropertyType::Bool, {}, {}},
        ReadCase{"bool_from_literal", R"({"class": "bool", "id": "a", "value": true})", MetaPropertyType::Bool,
                 {"[root]/value: wrong type"}, {}},
        ReadCase{"none", R"({"class": "none", "id": "a", "value": 1})", MetaPropertyType::None,
                 {"[root]/class: invalid enum"}, {}},
        ReadCase{"enum_or_string", R"({"class": "enum|string", "id": "a"})", MetaPropertyType::EnumOrString,
                 {"[root]/class: invalid enum"}, {}},
        ReadCase{"wrong_case", R"({"class": "Bool", "id": "a", "value": 1})", MetaPropertyType::None,
                 {"[root]: unknown enum", "[root]/class: invalid enum"}, {"assert JsonParser unknown enum: Bool"}},
        ReadCase{"class_missing", R"({"id": "a", "value": 1})", MetaPropertyType::None,
                 {"[root]/class: node does not exist", "[root]/class: invalid enum"},
                 {"warn JsonParser missing required field: class"}},
        ReadCase{"class_not_string", R"({"class": 4, "id": "a", "value": 1})", MetaPropertyType::None,
                 {"[root]: wrong type", "[root]/class: invalid enum"}, {"warn JsonParser wrong enum type"}},
        ReadCase{"id_missing", R"({"class": "int", "value": 1})", MetaPropertyType::Int,
                 {"[root]/id: node does not exist"}, {"warn JsonParser missing required field: id"}},
        ReadCase{"id_not_string", R"({"class": "int", "id": 3, "value": 1})", MetaPropertyType::Int,
                 {"[root]/id: wrong type"}, {}},
        ReadCase{"value_missing", R"({"class": "string", "id": "a"})", MetaPropertyType::String,
                 {"[root]/value: node does not exist"}, {"warn JsonParser missing required field: value"}},
        ReadCase{"int_from_fraction", R"({"class": "int", "id": "a", "value": 1.5})", MetaPropertyType::Int,
                 {"[root]/value: wrong type"}, {}},
        ReadCase{"float_from_integer", R"({"class": "float", "id": "a", "value": 3})", MetaPropertyType::Float, {},
                 {}},
        ReadCase{"float_from_text", R"({"class": "float", "id": "a", "value": "3"})", MetaPropertyType::Float,
                 {"[root]/value: wrong type"}, {}},
        ReadCase{"dimdisplay_not_object", R"({"class": "dimdisplay", "id": "a", "value": 3})",
                 MetaPropertyType::DimDisplay, {"[root]/value: wrong type"}, {}},
        ReadCase{"not_an_object", R"([1])", MetaPropertyType::None,
                 {"[root]/class: node does not exist", "[root]/id: node does not exist", "[root]/class: invalid enum"},
                 {}}),
    [](const ::testing::TestParamInfo<ReadCase>& i) { return std::string(i.param.name); });

TEST(MetaProperty, ReadKeepsWhatItRead) {
  const nlohmann::json value = nlohmann::json::parse(R"({"class": "int", "id": "count", "value": "x"})");
  JsonParser parser(value, "[root]");
  MetaProperty p;
  p.readJson(parser);
  EXPECT_EQ(p.get_id(), "count");
  EXPECT_EQ(p.get_integer_or(-1), 0);
}

}  // namespace meta_property_test
