/*
 * Exercises the company logo settings from stored JSON to the placed box: reading and writing the
 * record, comparing two records, resolving the stored filename, importing a picture, loading it
 * with processing steps, then sizing and aligning it. The JSON tests go through one helper that
 * applies a document to a start record, so a kept value can be told from a reset one. The path,
 * import and texture step tests point a SettingsDirectories object into a scratch folder before
 * making their calls, because the logo folder is resolved beneath it. Texture loads go to a fake
 * manager whose recorded requests are then inspected.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/files/FileErrors.h"
#include "editcore/graphics/textures/CompanyLogoTexture.h"
#include "editcore/graphics/textures/TextureProcessingStep_AutoBorder.h"
#include "editcore/graphics/textures/TextureProcessingStep_AutoRemoveBackground.h"
#include "editcore/graphics/textures/TextureProcessingStep_ConvertToRGBA.h"
#include "editcore/style/CompanyLogoSettings.h"
#include "editcore/support/FakeTextureManager.h"
#include "support/CrashLogRecorder.h"
#include "support/FsScratch.h"
#include "support/SettingsDirectories.h"

namespace {

// Reads into a copy of start, so one start record can serve a whole table of cases. The error is
// handed out through the pointer if one was given.
CompanyLogoSettings read(const nlohmann::json& j, VNErrorPtr* error = nullptr,
                         const CompanyLogoSettings& start = CompanyLogoSettings()) {
  CompanyLogoSettings s = start;
  VNErrorPtr e = s.readJson(j);
  if (error) *error = e;
  return s;
}

TEST(CompanyLogoJson, DefaultRecordWritesFourMembers) {
  // These four members are written even at their defaults. The other five, such as enabled and
  // opacity, are left out until they differ.
  EXPECT_EQ(CompanyLogoSettings().writeJson(),
            (nlohmann::json{{"align-h", 1.0}, {"align-v", 1.0}, {"filename", ""}, {"size", 25.0}}));
  const nlohmann::json j = CompanyLogoSettings().writeJson();
  // nlohmann::json compares 1 and 1.0 as equal, so the comparison above would also pass for
  // integers. The stored number type needs its own check.
  EXPECT_TRUE(j.at("align-h").is_number_float());
  EXPECT_TRUE(j.at("size").is_number_float());
}

TEST(CompanyLogoJson, ReadsTheStoredForm) {
  VNErrorPtr error;
  const CompanyLogoSettings s = read(
      {{"align-h", 0.0}, {"align-v", -1.0}, {"size", 40.0}, {"filename", "logo.png"}, {"enabled", true}}, &error);
  EXPECT_EQ(error, nullptr);
  EXPECT_EQ(s.alignH, 0);
  EXPECT_EQ(s.alignV, -1);
  EXPECT_EQ(s.size, 40);
  EXPECT_EQ(s.filename, Path("logo.png"));
  EXPECT_TRUE(s.enabled);
  // From here on the members were absent from the document, and the fields hold their defaults.
  EXPECT_EQ(s.opacity, 100);
  EXPECT_FALSE(s.autoRemoveBackground);
  EXPECT_EQ(s.autoBorderSize, 0);
  EXPECT_EQ(s.borderColor, 0xFFFFFFFFu);
}

TEST(CompanyLogoJson, RoundTripOfEveryField) {
  // Every field gets a value other than its default. A member left at its default can be omitted,
  // and the count of nine below would then fall short.
  CompanyLogoSettings s;
  s.enabled = true;
  s.autoRemoveBackground = true;
  s.alignH = -1;
  s.alignV = 0;
  s.size = 12.5f;
  s.opacity = 40;
  s.filename = Path("firm.png");
  s.autoBorderSize = 3;
  s.borderColor = 0x11223344u;
  const nlohmann::json j = s.writeJson();
  EXPECT_EQ(j.size(), 9u);
  VNErrorPtr error;
  const CompanyLogoSettings again = read(j, &error);
  EXPECT_EQ(error, nullptr);
  EXPECT_EQ(again.writeJson(), j);
  // Both records are enabled, so this compares the fields. Two disabled records would be equal
  // whatever they held.
  EXPECT_TRUE(again == s);
}

TEST(CompanyLogoJson, AlignmentsAreWholeNumbersInRange) {
  // Numbers lose their fraction toward zero and are held to -1..1: 0.5 and -0.7 both give 0, 1000
  // gives 1, and 1e300 gives 1 without overflowing. Booleans count as 1 and 0. Text, null and
  // arrays are reported and leave the field as it was.
  struct {
    nlohmann::json value;
    double expected;
    bool problem;
  } cases[] = {{0.5, 0, false},  {-0.7, 0, false},   {true, 1, false},  {false, 0, false}, {1000.0, 1, false},
               {-1000, -1, false}, {1e300, 1, false}, {1, 1, false},     {"left", 0.25, true}, {nullptr, 0.25, true},
               {nlohmann::json::array(), 0.25, true}};
  for (const auto& c : cases) {
    CompanyLogoSettings start;
    // No read can produce 0.25, so finding it afterwards proves that the field was left alone and
    // not reset.
    start.alignH = 0.25;  // what the field held before
    VNErrorPtr error;
    const CompanyLogoSettings s = read({{"align-h", c.value}}, &error, start);
    EXPECT_EQ(s.alignH, c.expected) << c.value;
    EXPECT_EQ(error != nullptr, c.problem) << c.value;
  }
}

TEST(CompanyLogoJson, BadValuesAreRecordedAndNothingThrows) {
  CompanyLogoSettings start;
  start.size = 33;
  start.filename = Path("kept.png");
  start.alignV = -1;
  start.opacity = 50;
  // Opacity tells absence from a wrong type: a missing member puts it back to 100, while text
  // leaves it at 50. Size and filename keep their start values in both cases. A document that is
  // not an object resets nothing. The border colour -1 ends as 0xFFFFFFFF, which is both the start
  // value and what -1 would wrap to, so the returned error is what shows the refusal.
  struct {
    const char* name;
    nlohmann::json value;
    std::function<bool(const CompanyLogoSettings&)> check;
    bool problem;
  } cases[] = {
      {"not_an_object", nlohmann::json::array({1, 2}),
       [](const CompanyLogoSettings& s) { return s.size == 33 && s.opacity == 50; }, true},
      {"a_number", 5, [](const CompanyLogoSettings& s) { return s.filename == Path("kept.png"); }, true},
      {"missing_always_members_keep", nlohmann::json::object(),
       [](const CompanyLogoSettings& s) {
         return s.size == 33 && s.filename == Path("kept.png") && s.alignV == -1 && s.opacity == 100;
       },
       false},
      {"wrong_types", {{"size", "big"}, {"filename", 7}, {"enabled", "yes"}, {"opacity", "half"}},
       [](const CompanyLogoSettings& s) {
         return s.size == 33 && s.filename == Path("kept.png") && !s.enabled && s.opacity == 50;
       },
       true},
      {"filename_trailing_slash", {{"filename", "logo.png/"}},
       [](const CompanyLogoSettings& s) { return s.filename == Path("logo.png"); }, false},
      {"negative_border_colour", {{"border-color", -1}},
       [](const CompanyLogoSettings& s) { return s.borderColor == 0xFFFFFFFFu; }, true},
  };
  for (const auto& c : cases) {
    VNErrorPtr error;
    const CompanyLogoSettings s = read(c.value, &error, start);
    EXPECT_TRUE(c.check(s)) << c.name;
    EXPECT_EQ(error != nullptr, c.problem) << c.name;
  }
}

// Null takes another route than a wrong type: opacity becomes 100 instead of keeping 20, no error
// is returned, and the trace is a log entry. The recorder is created first so that the read falls
// within its lifetime.
TEST(CompanyLogoJson, NullOpacityReadsAsDefaultAndIsReported) {
  CrashLogRecorder log;
  CompanyLogoSettings start;
  start.opacity = 20;
  VNErrorPtr error;
  const CompanyLogoSettings s = read({{"opacity", nullptr}}, &error, start);
  EXPECT_EQ(s.opacity, 100);
  EXPECT_EQ(error, nullptr);
  EXPECT_TRUE(log.has_tag("null value read for tag: opacity"));
}

TEST(CompanyLogoSettings, Equality) {
  CompanyLogoSettings a;
  CompanyLogoSettings b;
  b.filename = Path("other.png");
  b.size = 80;
  EXPECT_TRUE(a == b);  // both disabled
  a.enabled = true;
  EXPECT_FALSE(a == b);
  b.enabled = true;
  // With both records enabled, the differing filename and size now count.
  EXPECT_FALSE(a == b);
  b = a;
  EXPECT_TRUE(a == b);
  // Each pass changes one field of a fresh copy, so an unequal result can be put down to that
  // field alone. A new field needs both a case and a higher loop bound; a pass without a case
  // would compare equal and fail.
  for (int field = 0; field < 8; ++field) {
    CompanyLogoSettings c = a;
    switch (field) {
      case 0: c.size = 26; break;
      case 1: c.alignH = 0; break;
      case 2: c.alignV = -1; break;
      case 3: c.filename = Path("x"); break;
      case 4: c.opacity = 99; break;
      case 5: c.autoRemoveBackground = true; break;
      case 6: c.autoBorderSize = 1; break;
      case 7: c.borderColor = 0; break;
    }
    EXPECT_FALSE(a == c) << field;
  }
}

TEST(CompanyLogoSettings, LogoPathOnlyForBareFileNames) {
  FsScratchDir scratch;
  SettingsDirectories dirs(scratch.path().to_string());
  // A plain file name resolves to company-logos under the settings directory. A separator, ".." or
  // an empty name gives an empty Path, and the loader then makes no request.
  struct {
    const char* name;
    bool usable;
  } cases[] = {{"logo.png", true}, {"../x", false}, {"/etc/passwd", false}, {"a/b", false}, {"", false},
               {"..", false}};
  for (const auto& c : cases) {
    CrashLogRecorder log;
    CompanyLogoSettings s;
    // Reading accepts all of these names without an error. The check sits in get_logo_path, so a
    // record with an unusable name still loads and can be saved again.
    EXPECT_EQ(s.readJson({{"filename", c.name}}), nullptr);
    s.enabled = true;
    const Path path = s.get_logo_path();
    // The test puts no logo.png on disk: resolving the path does not depend on the file being
    // there.
    EXPECT_EQ(path, c.usable ? Path(scratch.path().to_string() + "/company-logos/" + c.name) : Path()) << c.name;
    // The text itself is kept and written back unchanged.
    EXPECT_EQ(s.writeJson().at("filename"), Path(c.name).to_string()) << c.name;
    FakeTextureManager textures;
    EXPECT_EQ(load_company_logo_texture(s, textures) != nullptr, c.usable) << c.name;
    EXPECT_EQ(textures.requests.size(), c.usable ? 1u : 0u) << c.name;
    // An empty name gives the empty path silently. *c.name is then the terminating zero, which
    // makes the expected value false.
    EXPECT_EQ(log.has_tag("warn CompanyLogoSettings::get_logo_path"), !c.usable && *c.name) << c.name;
  }
}

TEST(CompanyLogoImport, CopiesTheFileIntoTheLogoFolder) {
  FsScratchDir scratch;
  // The company-logos folder is not made here, so the import has to create it.
  fs_mkdir(scratch / "settings");
  SettingsDirectories dirs((scratch / "settings").to_string());
  // The length is passed because the data holds a zero byte at offset 8, where a constructor
  // taking just the pointer would stop. It counts 8 + 3 + 4 = 15 bytes.
  const std::string bytes("\x89PNG\r\n\x1a\n\0\1\2logo", 15);
  fs_write_text(scratch / "picked.png", bytes);
  CompanyLogoSettings s;
  EXPECT_EQ(import_company_logo(s, scratch / "picked.png"), nullptr);
  EXPECT_EQ(s.filename, Path("picked.png"));
  EXPECT_EQ(fs_read_text(scratch / "settings/company-logos/picked.png"), bytes);
  // The record was not enabled. get_logo_path resolves the name regardless; it is the texture
  // loader that looks at enabled.
  EXPECT_EQ(s.get_logo_path(), scratch / "settings/company-logos/picked.png");

  // Importing again overwrites; an empty source clears the name.
  fs_write_text(scratch / "picked.png", "new");
  EXPECT_EQ(import_company_logo(s, scratch / "picked.png"), nullptr);
  EXPECT_EQ(fs_read_text(scratch / "settings/company-logos/picked.png"), "new");
  EXPECT_EQ(import_company_logo(s, Path()), nullptr);
  EXPECT_TRUE(s.filename.empty());
}

TEST(CompanyLogoImport, Failures) {
  FsScratchDir scratch;
  fs_mkdir(scratch / "settings");
  fs_mkdir(scratch / "a-folder");
  fs_write_text(scratch / "blocked", "a file where the settings folder should be");
  // filename_after shows how far the import got. With a usable source name and a folder in place,
  // the new name is stored even though the copy fails, so "nothing.png" remains in the record. For
  // ".." or a folder that cannot be made, "before.png" stays. An error is therefore no proof that
  // the settings are unchanged.
  struct {
    const char* name;
    std::string settings;
    Path source;
    std::vector<std::string> kinds;
    const char* filename_after;
  } cases[] = {
      {"missing_source", (scratch / "settings").to_string(), scratch / "nothing.png",
       {"CannotReadFile", "FileDoesNotExist"},
       "nothing.png"},
      {"unreadable_source", (scratch / "settings").to_string(), scratch / "a-folder", {"CannotReadFile"},
       "a-folder"},
      {"no_bare_name", (scratch / "settings").to_string(), Path(".."), {"CannotReadFile"}, "before.png"},
      {"folder_cannot_be_made", (scratch / "blocked").to_string(), scratch / "nothing.png",
       {"CannotCreateDirectory"}, "before.png"},
  };
  // The last case has a missing source as well, yet it reports the folder: the folder is dealt
  // with before the source is read.
  for (const auto& c : cases) {
    SettingsDirectories dirs(c.settings);
    CompanyLogoSettings s;
    s.filename = Path("before.png");
    const VNErrorPtr error = import_company_logo(s, c.source);
    ASSERT_NE(error, nullptr) << c.name;
    const std::vector<std::string> kinds = fs_chain_kinds(error);
    // The head of the chain is compared, so deeper causes may follow it. This size check has to
    // come first, because the iterator below would run past the end of a shorter chain.
    ASSERT_GE(kinds.size(), c.kinds.size()) << c.name;
    EXPECT_EQ(std::vector<std::string>(kinds.begin(), kinds.begin() + static_cast<long>(c.kinds.size())), c.kinds)
        << c.name;
    EXPECT_EQ(s.filename, Path(c.filename_after)) << c.name;
  }
}

TEST(CompanyLogoTexture, StepsInOrder) {
  FsScratchDir scratch;
  SettingsDirectories dirs(scratch.path().to_string());
  // The RGBA conversion leads whenever background removal or a border is asked for, and removal
  // precedes the border. A border of -2 still brings in the conversion but adds no border step, so
  // the two conditions are not the same.
  struct {
    const char* name;
    bool remove_background;
    int32_t border;
    std::vector<std::string> steps;
  } cases[] = {{"plain", false, 0, {}},
               {"remove", true, 0, {"rgba", "remove"}},
               {"border", false, 3, {"rgba", "border"}},
               {"both", true, 3, {"rgba", "remove", "border"}},
               {"negative_border", false, -2, {"rgba"}}};
  for (const auto& c : cases) {
    CompanyLogoSettings s;
    s.enabled = true;
    s.filename = Path("logo.png");
    s.autoRemoveBackground = c.remove_background;
    s.autoBorderSize = c.border;
    s.borderColor = 0x00FF00FFu;
    FakeTextureManager textures;
    ASSERT_NE(load_company_logo_texture(s, textures), nullptr) << c.name;
    ASSERT_EQ(textures.requests.size(), 1u) << c.name;
    EXPECT_EQ(textures.requests[0].path, scratch.path().to_string() + "/company-logos/logo.png") << c.name;
    std::vector<std::string> kinds;
    // A step of any other type adds nothing to kinds, so a new step class needs a line here to be
    // covered.
    for (const auto& step : textures.requests[0].steps) {
      if (std::dynamic_pointer_cast<TextureProcessingStep_ConvertToRGBA>(step)) kinds.push_back("rgba");
      if (std::dynamic_pointer_cast<TextureProcessingStep_AutoRemoveBackground>(step)) kinds.push_back("remove");
      if (auto b = std::dynamic_pointer_cast<TextureProcessingStep_AutoBorder>(step)) {
        kinds.push_back("border");
        EXPECT_EQ(b->border_size, c.border);
        EXPECT_TRUE(b->extend_canvas);
        EXPECT_EQ(b->border_color, 0x00FF00FFu);
      }
    }
    EXPECT_EQ(kinds, c.steps) << c.name;
  }
  // Each pass fails one of the two conditions: first disabled with a filename, then enabled with
  // an empty one.
  for (bool enabled : {false, true}) {
    CompanyLogoSettings s;
    s.enabled = enabled;
    s.filename = Path(enabled ? "" : "logo.png");
    FakeTextureManager textures;
    EXPECT_EQ(load_company_logo_texture(s, textures), nullptr);
    EXPECT_TRUE(textures.requests.empty());
  }
}

TEST(CompanyLogoGeometry, FitAndAlign) {
  // The expected sizes start from the geometric mean of the page sides. For 1000 x 100 that is
  // 316.23, times 0.5 gives 158.11; aspect 4 then multiplies the width by 2 and divides the height
  // by 2, giving 316.23 x 79.06. On the 100 x 1000 page the width is cut to 100 while the height
  // stays at 79.06, so the aspect is not kept there.
  struct {
    double w, h;
    float aspect, size;
    double want_w, want_h;
  } fits[] = {{1000, 1000, 1, 0.25f, 250, 250},
              {1000, 100, 4, 0.5f, 316.227766, 79.0569415},
              {100, 1000, 4, 0.5f, 100, 79.0569415}};
  for (const auto& c : fits) {
    const auto [w, h] = fit_logo_size(c.w, c.h, c.aspect, c.size);
    EXPECT_NEAR(w, c.want_w, 1e-4) << c.w << "x" << c.h;
    EXPECT_NEAR(h, c.want_h, 1e-4) << c.w << "x" << c.h;
  }
  // Alignment -1, 0 and 1 place the box at the start, middle and end of the free space: 1000 - 250
  // = 750 gives x = 0, 375 or 750, and 800 - 250 = 550 gives y = 0, 275 or 550.
  struct {
    double align_h, align_v;
    double x, y;
  } boxes[] = {{1, 1, 750, 550}, {0, -1, 375, 0}, {-1, -1, 0, 0}, {0, 0, 375, 275}};
  for (const auto& c : boxes) {
    EXPECT_EQ(align_box(250, 250, c.align_h, c.align_v, BoundingBox(0, 0, 1000, 800)),
              BoundingBox(c.x, c.y, 250, 250))
        << c.align_h << "," << c.align_v;
    CompanyLogoSettings s;
    s.alignH = c.align_h;
    s.alignV = c.align_v;
    // The outer box starts at (10, 20) here, and the result has to move with it: centred, 375 and
    // 275 become 385 and 295.
    EXPECT_EQ(place_logo_box(s, 250, 250, BoundingBox(10, 20, 1000, 800)), BoundingBox(c.x + 10, c.y + 20, 250, 250));
  }
}

}  // namespace
