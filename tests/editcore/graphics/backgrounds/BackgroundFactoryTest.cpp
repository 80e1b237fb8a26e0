/*
 * Checks which background the JSON factory makes for a given class, which errors it passes on, and
 * what a background answers when it overrides nothing beyond the required methods. The undo tests
 * use the small PlainBackground, whose setter asks its owner for a step through the static
 * begin_undo_step; a TestBackgroundOwner counts the steps and notes their labels. A last table
 * fixes how brightness and contrast become a multiplier and an offset.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "base/i18n/BuiltinErrorTexts.h"
#include "base/json/JsonParser.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/undo/UndoOp.h"
#include "editcore/graphics/backgrounds/ColorAdjustment.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Canvas.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Native.h"
#include "editcore/graphics/backgrounds/VNError_EditCore_CannotReadBackgroundImage.h"
#include "editcore/support/JsonProblems.h"
#include "editcore/support/TestBackgroundOwner.h"
#include "support/TestTranslations.h"

namespace {

// A background that answers only what every background must.
class PlainBackground : public GLBackgroundImage {
 public:
  bool has_fixed_extent() const override { return false; }
  BoundingBox get_content_area() const override { return {}; }
  BoundingBox get_image_area() const override { return {}; }
  bool has_pixel_resolution() const override { return false; }
  double get_pixels_per_unit() const override { return 1; }
  bool has_clear_color() const override { return false; }
  uint32_t get_clear_color() const override { return 0; }
  bool is_image_based() const override { return false; }
  // The step is opened before the value changes, and set_changed compares against the old value,
  // so it has to run before the assignment. An equal value then records no step. Without an owner
  // the op is inactive and the assignment still takes place.
  void set_rotation(float degrees) override {
    UndoOp op = begin_undo_step(*this, "bkg:rotation");
    op.set_changed(degrees != rotation);
    rotation = degrees;
  }
  float get_rotation() const override { return rotation; }
  // Reads below "background", while writeJson returns the inner object alone, so a caller has to
  // wrap the written object before reading it back.
  VNResult<void> readJson(JsonParser& parser, const Path&, BkgImageLoadMode) override {
    if (auto b = parser.enter_optional("background")) parser.read_float_field(rotation, "rotation", false, 0.0f);
    return {};
  }
  nlohmann::json writeJson(FileVersionInfo&) const override { return {{"class", "plain"}, {"rotation", rotation}}; }
  VNResult<void> initGL() override { return {}; }
  void releaseGL() override {}
  void draw(EditCoreGraphics*) override {}

  float rotation = 0;
};

struct FactoryCase {
  const char* name;
  const char* annotation;
  const char* made;  // "photo", "canvas" or "" (an error)
  // Texts expected from the parser's own problem list, which is separate from the returned error:
  // a wrong type can be listed there although a background is made.
  std::vector<std::string> problems;
};

class BackgroundFactory : public ::testing::TestWithParam<FactoryCase> {};

TEST_P(BackgroundFactory, MakesTheKindOfTheClass) {
  const FactoryCase& c = GetParam();
  const nlohmann::json doc = nlohmann::json::parse(c.annotation);
  JsonParser parser(doc, "[root]");
  // NoImage lets the photo cases succeed although the test provides no a.jpg; reading the header
  // of a missing file is an error, as PhotoReadErrorIsPassedOn shows.
  auto made = GLBackgroundImage::create_from_json(parser, Path(), BkgImageLoadMode::NoImage);
  const std::string kind = std::string(c.made);
  if (kind.empty()) {
    ASSERT_TRUE(made.get_error());
    EXPECT_NE(dynamic_cast<const VNError_EditCore_CannotReadBackgroundImage*>(made.get_error().get()), nullptr);
    // A refused class is the error itself, with no file error beneath it.
    EXPECT_TRUE(made.get_error()->causes.empty());
    EXPECT_FALSE(made.has_value());
  } else {
    ASSERT_FALSE(made.get_error()) << made.get_error()->get_full_message();
    const GLBackgroundImage* bkg = made.value().get();
    EXPECT_EQ(bkg->get_owner(), nullptr) << "detached";
    // Both casts are checked for either kind, so a photo must also prove that it is no canvas.
    EXPECT_EQ(dynamic_cast<const GLBackgroundImage_Native*>(bkg) != nullptr, kind == "photo");
    EXPECT_EQ(dynamic_cast<const GLBackgroundImage_Canvas*>(bkg) != nullptr, kind == "canvas");
  }
  EXPECT_EQ(json_problems(parser), c.problems);
}

// A missing or mistyped class falls back to the photo, as does a "background" that is no object,
// and the wrong types are listed as problems. A class that is a string but unknown is an error
// with no problem listed. Letter case counts: "canvas" is made, "Canvas" refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackgroundFactory,
    ::testing::Values(
        FactoryCase{"no_background", R"({})", "photo", {}},
        FactoryCase{"image", R"({"background": {"class": "image", "filename": "a.jpg"}})", "photo", {}},
        FactoryCase{"no_class", R"({"background": {"filename": "a.jpg"}})", "photo", {}},
        FactoryCase{"canvas", R"({"background": {"class": "canvas"}})", "canvas", {}},
        FactoryCase{"camera_upper", R"({"background": {"class": "Camera"}})", "", {}},
        FactoryCase{"letter_case", R"({"background": {"class": "Canvas"}})", "", {}},
        FactoryCase{"image_upper", R"({"background": {"class": "IMAGE"}})", "", {}},
        FactoryCase{"unknown", R"({"background": {"class": "video"}})", "", {}},
        FactoryCase{"background_not_object", R"({"background": 5})", "photo", {"[root]/background: wrong type"}},
        FactoryCase{"class_not_string", R"({"background": {"class": 3}})", "photo",
                    {"[root]/background/class: wrong type"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BackgroundFactoryErrors, PhotoReadErrorIsPassedOn) {
  const nlohmann::json doc = {{"background", {{"class", "image"}, {"filename", "missing.jpg"}}}};
  JsonParser parser(doc, "[root]");
  // Header mode makes the factory open the file, so the missing path fails here and the error
  // carries a cause.
  auto made = GLBackgroundImage::create_from_json(parser, Path("/nonexistent-bundle"), BkgImageLoadMode::Header);
  ASSERT_TRUE(made.get_error());
  EXPECT_FALSE(made.has_value());
  EXPECT_EQ(made.get_error()->causes.size(), 1u) << "the file's error is the cause";
}

TEST(BackgroundErrorText, IsTheEnglishText) {
  ScopedTranslationPool pool;
  // The text is looked up among the registered ones, so registering has to come before the
  // messages are asked for.
  register_error_texts(pool.pool());
  VNErrorPtr e = VNError_EditCore_CannotReadBackgroundImage::create();
  EXPECT_EQ(e->get_message(), "Cannot read photo.");
  EXPECT_EQ(e->get_short_message(), "Cannot read photo.");
}

TEST(BackgroundBase, DefaultAnswers) {
  PlainBackground b;
  EXPECT_FALSE(b.is_bounded());
  // Without bounds the extent has width and height -1, which keeps it distinct from an empty box
  // of size 0.
  EXPECT_EQ(b.get_extent(), BoundingBox(0, 0, -1, -1));
  EXPECT_FALSE(b.has_implicit_dpi());
  const DimensionValue v = b.get_implicit_unit_length();
  EXPECT_EQ(v.unit_class, UnitClass::Undefined);
  EXPECT_EQ(v.value, 0);
  // Undefined is not illegal: the length is merely unknown, with value and error radius at 0.
  EXPECT_TRUE(v.undefined);
  EXPECT_FALSE(v.illegal);
  EXPECT_EQ(v.error_radius, 0);
  EXPECT_FALSE(b.needs_redraw());
  EXPECT_FALSE(b.has_unsaved_content());
  EXPECT_TRUE(b.is_still_image());
  EXPECT_FALSE(b.has_exif());
  EXPECT_EQ(b.get_exif(), nullptr);
  EXPECT_TRUE(b.get_auxiliary_files().empty());
  EXPECT_FALSE(b.get_image_filename().has_value());
  EXPECT_FALSE(b.is_canvas());
  EXPECT_EQ(b.get_owner(), nullptr);
}

TEST(BackgroundUndo, DetachedSetterChangesWithoutStep) {
  PlainBackground b;
  // With no owner to ask, the op comes back inactive, and closing it is still allowed.
  UndoOp op = GLBackgroundImage::begin_undo_step(b, "bkg:rotation");
  EXPECT_FALSE(op.is_active());
  op.close();
  b.set_rotation(30);
  EXPECT_EQ(b.get_rotation(), 30);
}

TEST(BackgroundUndo, RepeatedSettingsOfOneLabelMergeIntoOneStep) {
  auto b = std::make_shared<PlainBackground>();
  TestBackgroundOwner owner(b);
  b->set_rotation(10);
  b->set_rotation(20);
  b->set_rotation(30);
  EXPECT_EQ(owner.steps(), 1);
  // The owner is asked at each call, so three labels stand beside the one merged step.
  EXPECT_EQ(owner.labels, (std::vector<std::string>(3, "bkg:rotation")));
  b->set_rotation(30);
  EXPECT_EQ(owner.steps(), 1) << "an unchanged value records nothing";
  ASSERT_TRUE(owner.undo());
  // Undo returns to the value before the first of the merged changes, not to 20.
  EXPECT_EQ(b->get_rotation(), 0);
}

TEST(BackgroundUndo, AnotherBackgroundDoesNotMerge) {
  auto a = std::make_shared<PlainBackground>();
  TestBackgroundOwner owner(a);
  PlainBackground other;
  // The second background is attached by hand so that both report to one owner under the same
  // label.
  other.set_owner(&owner);
  a->set_rotation(10);
  other.set_rotation(10);
  // The step of the other background lies between, so this change cannot join the first one
  // either: 10, 10 and 20 make three steps.
  a->set_rotation(20);
  EXPECT_EQ(owner.steps(), 3) << "the background is the merge key";
  other.set_owner(nullptr);
}

struct AdjustmentCase {
  float brightness, contrast, multiplier, offset;
};

TEST(ColorAdjustmentTable, FromBrightnessAndContrast) {
  // The rows fit contrast around 0.5 first, then brightness, which moves towards 1 when positive
  // and towards 0 when negative. For brightness 0.5 and contrast 2: 2x - 0.5, halved and raised by
  // 0.5, gives x + 0.25. The other order would give an offset of 0.5.
  const AdjustmentCase cases[] = {{0, 1, 1, 0},    {0.5f, 1, 0.5f, 0.5f}, {-0.5f, 1, 0.5f, 0},
                                  {0, 2, 2, -0.5f}, {1, 1, 0, 1},         {-1, 1, 0, 0},
                                  {0.5f, 2, 1, 0.25f}};
  for (const auto& c : cases) {
    const ColorAdjustment a = ColorAdjustment::from_brightness_contrast(c.brightness, c.contrast);
    EXPECT_FLOAT_EQ(a.multiplier, c.multiplier) << c.brightness << " " << c.contrast;
    EXPECT_FLOAT_EQ(a.offset, c.offset) << c.brightness << " " << c.contrast;
  }
}

}  // namespace
