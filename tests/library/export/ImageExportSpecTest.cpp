#include "library/export/ImageExportSpec.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/core/VNError_ParseError.h"
#include "base/i18n/BuiltinErrorTexts.h"
#include "library/export/VNError_UnknownImageExportFormat.h"
#include "support/TestTranslations.h"

namespace ImageExportSpecTest {

using nlohmann::json;

TEST(ImageExportSpecPrefs, TheDefaultSpecWritesEveryKeyButTheDefaultExpression) {
  const json form = ImageExportSpec().to_prefs_json();
  EXPECT_EQ(form, json({{"image-format", "image/jpeg"},
                        {"image-quality", 85},
                        {"canvas-size-mode", "original"},
                        {"custom-canvas-size-width", 1920},
                        {"custom-canvas-size-height", 1080},
                        {"show-title", false},
                        {"show-company-logo", true},
                        {"hide-all-measurement-labels", false}}));
  ImageExportSpec read;
  EXPECT_FALSE(read.from_prefs_json(form).get_error());
  EXPECT_EQ(read, ImageExportSpec());
}

TEST(ImageExportSpecPrefs, EveryPreferenceMemberRoundTrips) {
  ImageExportSpec spec;
  spec.mime_type = "image/png";
  spec.image_quality = 60;
  spec.custom_canvas_width = 800;
  spec.custom_canvas_height = 600;
  spec.show_title = true;
  spec.text_overlay_expr = "{folder.title}";
  spec.show_company_logo = false;
  spec.hide_all_measurement_labels = true;
  for (int32_t mode = 0; mode <= 4; ++mode) {
    spec.canvas_size_mode = mode;
    const json form = spec.to_prefs_json();
    EXPECT_EQ(form["text-overlay-expr"], "{folder.title}");
    ImageExportSpec read;
    EXPECT_FALSE(read.from_prefs_json(form).get_error());
    EXPECT_EQ(read, spec) << mode;
  }
}

// The fields the form does not carry keep what the caller put there.
TEST(ImageExportSpecPrefs, MissingMembersTakeTheirReadingDefaults) {
  ImageExportSpec start;
  start.mime_type = "image/png";
  start.image_quality = 12;
  start.canvas_size_mode = 2;
  start.show_company_logo = false;
  start.hide_all_measurement_labels = true;
  start.show_title = true;
  start.text_overlay_expr = "x";
  start.msaa_samples = 16;
  start.background_color = 0xFF000000;
  start.supersampling_factor = 1;
  start.image_fit_mode = 0;
  ImageExportSpec read = start;
  EXPECT_FALSE(read.from_prefs_json(json::object()).get_error());
  ImageExportSpec expected = start;
  expected.mime_type = "image/jpeg";
  expected.canvas_size_mode = 4;
  expected.show_company_logo = true;
  expected.hide_all_measurement_labels = false;
  EXPECT_EQ(read, expected);
}

TEST(ImageExportSpecPrefs, CanvasModesReadByName) {
  struct Case {
    json value;
    int32_t mode;
  };
  const Case cases[] = {{"original", 0},      {"suggested", 1}, {"custom", 2}, {"customfit", 3},
                        {"customfit-expand", 4}, {"Custom", 4},  {"", 4},       {7, 4},
                        {nullptr, 4},         {true, 4}};
  for (const Case& c : cases) {
    ImageExportSpec spec;
    EXPECT_FALSE(spec.from_prefs_json(json{{"canvas-size-mode", c.value}}).get_error()) << c.value;
    EXPECT_EQ(spec.canvas_size_mode, c.mode) << c.value;
  }
}

TEST(ImageExportSpecPrefs, AModeWithoutNameIsWrittenEmptyAndReadAsTheDefault) {
  for (int32_t mode : {-1, 5, 1000}) {
    ImageExportSpec spec;
    spec.canvas_size_mode = mode;
    const json form = spec.to_prefs_json();
    EXPECT_EQ(form["canvas-size-mode"], "");
    ImageExportSpec read;
    EXPECT_FALSE(read.from_prefs_json(form).get_error());
    EXPECT_EQ(read.canvas_size_mode, 4);
  }
}

TEST(ImageExportSpecPrefs, AnUnknownFormatIsRefusedButTheOtherMembersAreRead) {
  ScopedTranslationPool pool;
  register_error_texts(pool.pool());
  ImageExportSpec spec;
  VNResult<void> read = spec.from_prefs_json(
      json{{"image-format", "image/x-portable-pixmap"}, {"image-quality", 40}, {"show-title", true}});
  auto error = std::dynamic_pointer_cast<const VNError_UnknownImageExportFormat>(read.get_error());
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->get_format(), "image/x-portable-pixmap");
  EXPECT_NE(error->get_message().find("image/x-portable-pixmap"), std::string::npos);
  EXPECT_NE(error->get_message(), "error:UnknownImageExportFormat");
  EXPECT_NE(error->get_short_message(), "error:UnknownImageExportFormat-short");
  EXPECT_EQ(spec.mime_type, "image/jpeg");
  EXPECT_EQ(spec.image_quality, 40);
  EXPECT_TRUE(spec.show_title);
}

// The JSON library would throw on these; each is a parse error naming the member.
TEST(ImageExportSpecPrefs, IllTypedFormsAreParseErrorsNotExceptions) {
  struct Case {
    json form;
    const char* member;
  };
  const Case cases[] = {{json::array({1, 2}), "[root]"},
                        {json("text"), "[root]"},
                        {json(nullptr), "[root]"},
                        {json{{"image-format", 3}}, "image-format"},
                        {json{{"image-quality", "high"}}, "image-quality"},
                        {json{{"image-quality", 1e30}}, "image-quality"},
                        {json{{"image-quality", 5000000000LL}}, "image-quality"},
                        {json{{"custom-canvas-size-width", nullptr}}, "custom-canvas-size-width"},
                        {json{{"custom-canvas-size-height", true}}, "custom-canvas-size-height"},
                        {json{{"show-title", "yes"}}, "show-title"},
                        {json{{"show-company-logo", 1}}, "show-company-logo"},
                        {json{{"text-overlay-expr", 5}}, "text-overlay-expr"},
                        {json{{"hide-all-measurement-labels", json::object()}}, "hide-all-measurement-labels"}};
  for (const Case& c : cases) {
    ImageExportSpec spec;
    VNResult<void> read;
    ASSERT_NO_THROW(read = spec.from_prefs_json(c.form)) << c.form;
    auto error = std::dynamic_pointer_cast<const VNError_ParseError>(read.get_error());
    ASSERT_NE(error, nullptr) << c.form;
    EXPECT_NE(error->get_detail().find(c.member), std::string::npos) << error->get_detail();
  }
}

TEST(ImageExportSpecEquality, EveryFieldCounts) {
  using Change = void (*)(ImageExportSpec&);
  const Change changes[] = {
      [](ImageExportSpec& s) { s.mime_type = "image/png"; },
      [](ImageExportSpec& s) { s.image_quality = 84; },
      [](ImageExportSpec& s) { s.image_fit_mode = 0; },
      [](ImageExportSpec& s) { s.canvas_size_mode = 2; },
      [](ImageExportSpec& s) { s.custom_canvas_width = 1; },
      [](ImageExportSpec& s) { s.custom_canvas_height = 1; },
      [](ImageExportSpec& s) { s.background_color = 0xFF000000; },
      [](ImageExportSpec& s) { s.msaa_samples = 4; },
      [](ImageExportSpec& s) { s.supersampling_factor = 1; },
      [](ImageExportSpec& s) { s.show_title = true; },
      [](ImageExportSpec& s) { s.text_overlay_expr = "{now}"; },
      [](ImageExportSpec& s) { s.show_company_logo = false; },
      [](ImageExportSpec& s) { s.hide_all_measurement_labels = true; },
  };
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    ImageExportSpec changed;
    changes[i](changed);
    EXPECT_FALSE(changed == ImageExportSpec()) << i;
    EXPECT_TRUE(changed != ImageExportSpec()) << i;
  }
  EXPECT_EQ(ImageExportSpec(), ImageExportSpec());
}

}  // namespace ImageExportSpecTest
