// The counter's "counter" object: keys written only when they differ from
// their defaults, the format versions its shapes require, round trips of
// every shape, identity and style, and damaged members.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "editcore/elements/counter/CounterFixture.h"

namespace GCounterJsonTest_ns {

// Writes counters through writeJson, reads them back through readJson, and compares both the JSON
// and the getters. Most counters here are made without a core, so no other counter can lend them a
// style or a number. The damage table starts from one well-formed object and spoils a fresh copy
// per case. The last test takes the longer way through the core's undo state, where the reader
// must pick the class itself.
class GCounterJson : public CounterFixture {
 public:
  // The JSON result is dropped: writing is what makes the element record its needs in info. Each
  // call uses a new info, so one shape's version can't carry over to the next.
  static CoreVersion required(const GElement& e) {
    FileVersionInfo info;
    e.writeJson(info, kAllJson);
    return info.get_version(nullptr);
  }
};

TEST_F(GCounterJson, DefaultsAreLeftOut) {
  auto c = add_counter();
  // j is const, so operator[] may only name keys that exist; keys that should be absent are asked
  // for with contains.
  const nlohmann::json j = write_json(*c);
  EXPECT_EQ(j["class"], "counter");
  EXPECT_EQ(j["counter"], 1);
  EXPECT_EQ(j["id-type"], "undefined");
  EXPECT_EQ(j["id-name"], "");
  // nlohmann keeps integers and floats as separate types, so a whole coordinate must still be
  // written as a float, not as an integer.
  EXPECT_TRUE(j["position"]["x"].is_number_float());
  for (const char* key : {"start_value", "shape"}) EXPECT_FALSE(j.contains(key)) << key;
  for (const char* key : {"line-width-magnification", "font-magnification", "draw-mode"})
    EXPECT_FALSE(j["style"].contains(key)) << key;
  EXPECT_TRUE(j["style"].contains("color"));
  EXPECT_TRUE(j["style"]["line-width"].is_number_float());
  // Clearing bit 0 of the mask drops the style; a mask of 2, bit 1 alone, drops the position.
  EXPECT_FALSE(write_json(*c, GElement::kJsonIdentity & ~1u).contains("style"));
  EXPECT_FALSE(write_json(*c, 2).contains("position"));
}

TEST_F(GCounterJson, ShapesRequireTheirVersions) {
  const std::pair<int32_t, CoreVersion> cases[] = {{GCounter::kCircle, 4},     {GCounter::kSquare, 4},
                                                   {GCounter::kTriangleUp, 4}, {GCounter::kTriangleDown, 4},
                                                   {GCounter::kDot, 7},        {GCounter::kPentagon, 8},
                                                   {GCounter::kStar5, 8}};
  for (const auto& [shape, version] : cases) {
    auto c = std::make_shared<GCounter>();
    c->set_shape(shape);
    EXPECT_EQ(required(*c), version) << shape;
  }
  auto odd = std::make_shared<GCounter>();
  // 9 lies past the seven shapes 0 to 6. Writing it must not fail, and the key is there with an
  // empty string.
  odd->set_shape(9);
  EXPECT_EQ(write_json(*odd)["shape"], "");
}

TEST_F(GCounterJson, EveryShapeIdentityAndStyleRoundTrips) {
  // After reading, only id_type and id_name are compared with these entries; the third member, the
  // text, is not.
  const CounterTag tags[] = {{GCounter::kIdUndefined, "", ""}, {GCounter::kIdTag, "screw", ""},
                             {GCounter::kIdName, "Nails", "Nails"}};
  // 7 shapes, 3 identities and 2 styles make 42 round trips.
  for (int32_t shape = 0; shape < 7; ++shape) {
    for (const CounterTag& tag : tags) {
      for (int style = 0; style < 2; ++style) {
        SCOPED_TRACE(testing::Message() << shape << " " << tag.id_type << " " << style);
        auto c = std::make_shared<GCounter>();
        {
          c->change_id(tag);
          c->set_shape(shape);
          // Like the style values below, these are exact binary fractions, so the coordinates can
          // be compared with plain equality.
          c->set_point(0, GPoint(12.5, -3.25));
          // Runs from -4 for shape 0 through 0 for shape 4 to 2 for shape 6, so negative, zero and
          // positive numbers all occur.
          c->set_number(-4 + shape);
          // With style 0 the default-valued keys stay out of the JSON and the reader has to fill
          // in the same defaults; with style 1 their values have to come from the file.
          if (style) {
            c->set_start_value(-7);
            c->set_color(ElementColor::from_argb(200, 10, 20, 30));
            c->set_mode(GCounter::kModeOutline);
            c->set_line_width(2.5);
            c->set_line_width_magnification(1.5);
            c->set_font_base_size(7.25);
            c->set_font_magnification(0.5);
          }
        }
        const nlohmann::json j = write_json(*c);
        std::vector<std::string> problems;
        auto back = read_json<GCounter>(j, "counter", 11, kAllJson, &problems);
        EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
        // Writing the copy again also covers values that no getter below compares, such as the
        // font size and both magnifications.
        EXPECT_EQ(write_json(*back), j);
        EXPECT_EQ(back->get_number(), c->get_number());
        EXPECT_EQ(back->get_start_value(), c->get_start_value());
        EXPECT_EQ(back->get_counter_tag().id_type, tag.id_type);
        EXPECT_EQ(back->get_counter_tag().id_name, tag.id_name);
        EXPECT_EQ(back->get_shape(), shape);
        EXPECT_EQ(back->get_mode(), c->get_mode());
        EXPECT_EQ(back->get_color(), c->get_color());
        EXPECT_EQ(back->get_outline_width(), c->get_outline_width());
        EXPECT_EQ(back->get_point(0), c->get_point(0));
      }
    }
  }
}

TEST_F(GCounterJson, DamagedMembers) {
  const nlohmann::json good = write_json(*add_counter(named("g")));
  struct Case {
    const char* name;
    // Edits a copy of the good object in place.
    std::function<void(nlohmann::json&)> spoil;
    // Texts to be found inside the reported problems, in the order of reporting; an empty list
    // means that the reader must stay silent.
    std::vector<std::string> problems;
    // Checks the fallback value on the counter that was read in spite of the damage.
    std::function<bool(GCounter&)> holds;
  } cases[] = {
      {"an unknown shape gives a circle, silently", [](nlohmann::json& j) { j["shape"] = "Hexagon"; }, {},
       [](const GCounter& c) { return c.get_shape() == GCounter::kCircle; }},
      {"an unknown id type gives tag, silently", [](nlohmann::json& j) { j["id-type"] = "colour"; }, {},
       [](GCounter& c) { return c.get_counter_tag().id_type == GCounter::kIdTag; }},
      {"no id type (older files): tag", [](nlohmann::json& j) { j.erase("id-type"); }, {},
       [](GCounter& c) { return c.get_counter_tag().id_type == GCounter::kIdTag; }},
      {"a draw mode as a number", [](nlohmann::json& j) { j["style"]["draw-mode"] = 0; }, {"wrong type"},
       [](const GCounter& c) { return c.get_mode() == GCounter::kModeFilledBkgColor; }},
      {"no style", [](nlohmann::json& j) { j.erase("style"); }, {"style: node does not exist"},
       [](const GCounter& c) { return c.get_outline_width() == 0.8999999761581421 && c.get_line_width() == 3; }},
      {"no colour", [](nlohmann::json& j) { j["style"].erase("color"); }, {"style/color: node does not exist"},
       [](const GCounter& c) { return c.get_color() == ElementColor::from_index(0); }},
      {"no position", [](nlohmann::json& j) { j.erase("position"); }, {"position: node does not exist"},
       [](const GCounter& c) { return c.get_point(0) == GPoint(0, 0); }},
      {"no number", [](nlohmann::json& j) { j.erase("counter"); }, {"counter: node does not exist"},
       [](const GCounter& c) { return c.get_number() == 1; }},
      {"a number beyond 32 bits", [](nlohmann::json& j) { j["counter"] = 4294967297LL; }, {"counter: value out of range"},
       [](const GCounter& c) { return c.get_number() == 1; }},
      {"a start value beyond 32 bits", [](nlohmann::json& j) { j["start_value"] = -4294967296LL; },
       {"start_value: value out of range"}, [](const GCounter& c) { return c.get_start_value() == 1; }},
  };
  // 4294967297 cut to 32 bits would be 1, the same as the fallback, so there only the expected
  // problem tells a range check from a cut. -4294967296 would be cut to 0, so there the start
  // value of 1 shows it as well.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy per case keeps the damage from adding up.
    nlohmann::json j = good;
    c.spoil(j);
    std::vector<std::string> problems;
    auto back = read_json<GCounter>(j, "counter", 11, kAllJson, &problems);
    // Must stop the test on a mismatch: the loop below indexes c.problems by the position in
    // problems and could run past its end.
    ASSERT_EQ(problems.size(), c.problems.size()) << testing::PrintToString(problems);
    for (size_t i = 0; i < problems.size(); ++i)
      EXPECT_NE(problems[i].find(c.problems[i]), std::string::npos) << problems[i];
    EXPECT_TRUE(c.holds(*back));
  }
}

TEST_F(GCounterJson, TheAnnotationReaderMakesCounters) {
  auto c = add_counter(named("g"));
  c->set_shape(GCounter::kStar5);
  const nlohmann::json state = core->get_undo_state();
  core->restore_state(state);
  ASSERT_EQ(core->get_elements().size(), 1u);
  // The cast shows that the reader made a GCounter from the stored class; the element is taken
  // from the core, since c itself would prove nothing.
  auto back = std::dynamic_pointer_cast<GCounter>(core->get_elements()[0]);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->get_shape(), GCounter::kStar5);
  EXPECT_EQ(back->get_counter_tag().id_name, "g");
}

}  // namespace GCounterJsonTest_ns
