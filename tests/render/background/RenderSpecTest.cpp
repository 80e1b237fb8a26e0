/*
 * Checks how a RenderSpec is written to its stored bytes, read back, and compared to decide reuse.
 * Most tests start from titled_spec() and go through stored_form(), which turns a spec into JSON,
 * or stored_bytes(), which turns hand-made JSON into input for from_json(). Reads often go into a
 * spec that is already filled, because from_json() treats fields differently: some keep the
 * caller's value and others fall back to a default. The last test covers the process-wide factory
 * for cached specs.
 */
#include "render/background/RenderSpec.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/files/StoredTextCodec.h"
#include "support/CrashLogRecorder.h"

namespace RenderSpecTest {

using nlohmann::json;

// The stored bytes of a render form, decoded and parsed without the code under test.
json stored_form(const RenderSpec& spec) {
  VNResult<std::vector<uint8_t>> bytes = spec.to_json();
  EXPECT_TRUE(bytes.ok());
  // A failed write gives a null JSON value, so the helper never asks a failed result for its
  // bytes.
  if (!bytes.ok()) return json();
  EXPECT_EQ(bytes.value().at(0), StoredTextCodec::kCompressedMarker);
  VNResult<std::string> text = StoredTextCodec::decode(bytes.value());
  EXPECT_TRUE(text.ok());
  return text.ok() ? json::parse(text.value()) : json();
}

// Takes any JSON, so a test can store forms that to_json() would not write, with members missing
// or of the wrong type.
std::vector<uint8_t> stored_bytes(const json& form) {
  return StoredTextCodec::encode(form.dump(), 1).value();
}

// The optional members differ from the defaults of a read (samples 16 against 1, canvas mode 3
// against 0, fit mode 2 against 1), so a kept value and a defaulted one can be told apart.
RenderSpec titled_spec() {
  RenderSpec spec;
  spec.mime_type = "image/png";
  spec.image_quality = 70;
  spec.image_fit_mode = 2;
  spec.canvas_size_mode = 3;
  spec.custom_canvas_width = 640;
  spec.custom_canvas_height = 480;
  spec.background_color = 0xFF336699;
  spec.msaa_samples = 16;
  spec.show_title = true;
  spec.text_overlay_expr = "{image.title}!";
  spec.title = "Wall!";
  spec.show_company_logo = true;
  spec.company_logo.enabled = true;
  spec.company_logo.size = 40;
  spec.hide_all_measurement_labels = true;
  spec.output_width = 640;
  spec.output_height = 360;
  return spec;
}

TEST(RenderSpecForm, TheWrittenFormHoldsTheRenderMembers) {
  const json form = stored_form(titled_spec());
  EXPECT_EQ(form["mime"], "image/png");
  EXPECT_EQ(form["imageQuality"], 70);
  EXPECT_EQ(form["customCanvasSize-width"], 640);
  EXPECT_EQ(form["customCanvasSize-height"], 480);
  EXPECT_EQ(form["outputSize-width"], 640);
  EXPECT_EQ(form["outputSize-height"], 360);
  EXPECT_EQ(form["msaa-samples"], 16);
  // The modes are numbers in the spec but names in the form: canvas mode 3 is "customfit", fit
  // mode 2 is "geometricMean".
  EXPECT_EQ(form["canvasSizeMode"], "customfit");
  EXPECT_EQ(form["imageFitMode"], "geometricMean");
  EXPECT_EQ(form["show-company-logo"], true);
  EXPECT_EQ(form["company-logo"]["size"], 40);
  EXPECT_EQ(form["hide-all-measurement-labels"], true);
  EXPECT_EQ(form["showTitle"], true);
  EXPECT_EQ(form["title"], "Wall!");
  EXPECT_EQ(form["text-overlay-expr"], "{image.title}!");
  // The colour must be stored as the positive number 4281558681; the same 32 bits written as a
  // signed value would be negative and compare unequal.
  EXPECT_EQ(form["background-color"], 0xFF336699u);
  EXPECT_FALSE(form.contains("supersampling"));
}

TEST(RenderSpecForm, AHiddenTitleIsNotWrittenAndReadsEmpty) {
  RenderSpec spec = titled_spec();
  spec.show_title = false;
  const json form = stored_form(spec);
  EXPECT_FALSE(form.contains("title"));
  EXPECT_FALSE(form.contains("text-overlay-expr"));
  EXPECT_TRUE(form.contains("company-logo"));
  // The target starts with the title "Wall!" shown, so the empty title below proves that the read
  // cleared it.
  RenderSpec read = titled_spec();
  EXPECT_EQ(read.from_json(spec.to_json().value()), nullptr);
  EXPECT_EQ(read.title, "");
  EXPECT_FALSE(read.show_title);
}

TEST(RenderSpecForm, ARoundTripGivesAnEqualSpec) {
  for (bool title : {false, true}) {
    RenderSpec spec = titled_spec();
    spec.show_title = title;
    RenderSpec read;
    EXPECT_EQ(read.from_json(spec.to_json().value()), nullptr);
    // With the title hidden, spec still holds "Wall!" while read holds an empty title. They are
    // equal all the same, because a hidden title is not compared.
    EXPECT_EQ(read, spec);
    EXPECT_TRUE(read.equals(spec));
    EXPECT_EQ(read.output_width, 640);
    // Equality ignores the custom canvas size, so a lost height would show only here.
    EXPECT_EQ(read.custom_canvas_height, 480);
    EXPECT_EQ(read.background_color, 0xFF336699u);
  }
}

TEST(RenderSpecForm, MissingOptionalMembersTakeTheRenderDefaults) {
  RenderSpec read = titled_spec();
  const json form = {{"mime", "image/jpeg"}, {"imageQuality", 85}, {"outputSize-width", 10},
                     {"outputSize-height", 20}, {"showTitle", false}};
  EXPECT_EQ(read.from_json(stored_bytes(form)), nullptr);
  EXPECT_EQ(read.msaa_samples, 1);
  EXPECT_EQ(read.canvas_size_mode, 0);
  EXPECT_EQ(read.image_fit_mode, 1);
  EXPECT_FALSE(read.show_company_logo);
  EXPECT_FALSE(read.hide_all_measurement_labels);
  // Unlike the modes and the samples, a missing custom width is not reset: 640 comes from
  // titled_spec().
  EXPECT_EQ(read.custom_canvas_width, 640);  // kept
  EXPECT_EQ(read.output_width, 10);
}

// Problems in the members never fail the read; the fields concerned keep the caller's values.
TEST(RenderSpecForm, DamagedMembersKeepTheCallersValues) {
  CrashLogRecorder recorder;
  // The two modes are the values expected after a read into titled_spec(), which starts with
  // canvas mode 3 and fit mode 2.
  struct Case {
    json form;
    const char* crash_tag;  // a report expected with this tag, or null
    int32_t canvas_mode;
    int32_t fit_mode;
  };
  // An undamaged read of this form gives canvas mode 2 ("custom") and fit mode 0 ("fit"), so any
  // other number in the table comes from the damage.
  const json base = {{"mime", "image/png"},        {"imageQuality", 70},         {"outputSize-width", 640},
                     {"outputSize-height", 360},   {"showTitle", true},          {"title", "Wall!"},
                     {"canvasSizeMode", "custom"}, {"imageFitMode", "fit"}};
  auto with = [&](const char* key, json value) {
    json f = base;
    f[key] = value;
    return f;
  };
  auto without = [&](const char* key) {
    json f = base;
    f.erase(key);
    return f;
  };
  // A mode that is null, missing or has an unknown name takes its default (canvas 0, fit 1);
  // "Custom" is unknown because case counts. A mode of the wrong JSON type keeps the caller's
  // value, 3 or 2. A null crash_tag means that reports are not checked, not that there must be
  // none.
  const Case cases[] = {
      {without("mime"), "JsonParser missing required field: mime", 2, 0},
      {without("imageQuality"), "JsonParser missing required field: imageQuality", 2, 0},
      {without("title"), "JsonParser missing required field: title", 2, 0},
      {with("msaa-samples", nullptr), "null value read for tag: msaa-samples", 2, 0},
      {with("canvasSizeMode", nullptr), "null value read for tag: canvasSizeMode", 0, 0},
      {with("imageFitMode", nullptr), "null value read for tag: imageFitMode", 2, 1},
      {with("canvasSizeMode", 4), "JsonParser wrong enum type", 3, 0},
      {with("imageFitMode", json::array()), "JsonParser wrong enum type", 2, 2},
      {with("canvasSizeMode", "Custom"), nullptr, 0, 0},
      {without("canvasSizeMode"), nullptr, 0, 0},
      {with("imageQuality", "high"), nullptr, 2, 0},
      {json::array({1}), nullptr, 0, 1},
  };
  for (const Case& c : cases) {
    // Without this, a report from an earlier case could satisfy the search below.
    recorder.clear();
    RenderSpec read = titled_spec();
    EXPECT_EQ(read.from_json(stored_bytes(c.form)), nullptr) << c.form;
    if (c.crash_tag) {
      bool seen = false;
      // The expected text may stand in the tag or in the payload of a report, so both are
      // searched.
      for (const auto& r : recorder.reports()) seen = seen || r.tag.find(c.crash_tag) != std::string::npos ||
                                                      r.payload.find(c.crash_tag) != std::string::npos;
      EXPECT_TRUE(seen) << c.crash_tag;
    }
    EXPECT_EQ(read.canvas_size_mode, c.canvas_mode) << c.form;
    EXPECT_EQ(read.image_fit_mode, c.fit_mode) << c.form;
  }
  // The image quality survives a wrong type; the title a missing member.
  RenderSpec read = titled_spec();
  EXPECT_EQ(read.from_json(stored_bytes(with("imageQuality", "high"))), nullptr);
  EXPECT_EQ(read.image_quality, 70);
}

TEST(RenderSpecForm, OnlyBytesThatDoNotDecodeFail) {
  const std::vector<std::vector<uint8_t>> bad = {{0x01, 0x00, 0x12, 0x34}, {0x7f, 'x'}};
  for (const auto& bytes : bad) {
    RenderSpec read = titled_spec();
    EXPECT_NE(read.from_json(bytes), nullptr);
    // A failed decode must leave the caller's spec as it was, not half read.
    EXPECT_EQ(read, titled_spec());
  }
  RenderSpec read = titled_spec();
  // Text that is not JSON is no error either: the read reports success and the quality stays at
  // the caller's 70.
  const std::string foreign = " not json at all";
  EXPECT_EQ(read.from_json(std::vector<uint8_t>(foreign.begin(), foreign.end())), nullptr);
  EXPECT_EQ(read.image_quality, 70);
}

TEST(RenderSpecEquality, WhatDecidesReuse) {
  using Change = void (*)(RenderSpec&);
  // Each case changes one field of an otherwise equal spec, so equal == false shows that this
  // field alone prevents reuse. The fields that do not count feed others that do: the expression
  // yields the title, which is compared itself.
  struct Case {
    const char* what;
    Change change;
    bool equal;
  };
  const Case cases[] = {
      {"mime", [](RenderSpec& s) { s.mime_type = "image/jpeg"; }, false},
      {"quality", [](RenderSpec& s) { s.image_quality = 71; }, false},
      {"width", [](RenderSpec& s) { s.output_width = 641; }, false},
      {"height", [](RenderSpec& s) { s.output_height = 361; }, false},
      {"canvas mode", [](RenderSpec& s) { s.canvas_size_mode = 4; }, false},
      {"fit mode", [](RenderSpec& s) { s.image_fit_mode = 1; }, false},
      {"title shown", [](RenderSpec& s) { s.show_title = false; }, false},
      {"title", [](RenderSpec& s) { s.title = "Door"; }, false},
      {"logo shown", [](RenderSpec& s) { s.show_company_logo = false; }, false},
      {"logo", [](RenderSpec& s) { s.company_logo.size = 10; }, false},
      {"samples", [](RenderSpec& s) { s.msaa_samples = 4; }, false},
      {"labels", [](RenderSpec& s) { s.hide_all_measurement_labels = false; }, false},
      // The colour shows where the image leaves the canvas uncovered.
      {"background", [](RenderSpec& s) { s.background_color = 0xFF000000; }, false},
      {"expression", [](RenderSpec& s) { s.text_overlay_expr = "{now}"; }, true},
      {"custom width", [](RenderSpec& s) { s.custom_canvas_width = 1; }, true},
      {"custom height", [](RenderSpec& s) { s.custom_canvas_height = 1; }, true},
      {"supersampling", [](RenderSpec& s) { s.supersampling_factor = 1; }, true},
  };
  for (const Case& c : cases) {
    RenderSpec changed = titled_spec();
    c.change(changed);
    EXPECT_EQ(changed == titled_spec(), c.equal) << c.what;
    EXPECT_EQ(changed.equals(titled_spec()), c.equal) << c.what;
  }
  // Hidden titles and logos are not compared.
  RenderSpec a = titled_spec(), b = titled_spec();
  // Both sides must hide the title, since the flag itself is compared. Then "Wall!" against "Door"
  // no longer matters, and the same goes for the logo size of 40 against 10.
  a.show_title = b.show_title = false;
  b.title = "Door";
  a.show_company_logo = b.show_company_logo = false;
  b.company_logo.size = 10;
  EXPECT_EQ(a, b);
}

TEST(RenderSpecEquality, AFormWithoutTheBackgroundColourNeverMatches) {
  json form = stored_form(titled_spec());
  form.erase("background-color");
  RenderSpec read;
  EXPECT_EQ(read.from_json(stored_bytes(form)), nullptr);
  EXPECT_NE(read, titled_spec());
  RenderSpec same_colour = titled_spec();
  // Even with the very colour that the read left in place the specs differ, so the read must
  // remember that the member was missing; the colour value alone cannot carry that.
  same_colour.background_color = read.background_color;
  EXPECT_NE(read, same_colour);
}

TEST(RenderSpecFactory, TheCacheScanMakesRenderSpecs) {
  RenderSpec::install_as_default();
  std::shared_ptr<CachedRenderSpec> made = CachedRenderSpec::make_default();
  EXPECT_NE(std::dynamic_pointer_cast<RenderSpec>(made), nullptr);
  EXPECT_EQ(made->get_mime_type(), "image/jpeg");
  // The factory is shared by the whole process, so it is reset or later tests would get RenderSpec
  // objects too.
  CachedRenderSpec::set_default_factory(nullptr);
}

}  // namespace RenderSpecTest
