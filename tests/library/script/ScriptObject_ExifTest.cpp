// EXIF data and GPS positions as script values: from photos of the library
// tagged by exiftool, and from TIFF blocks built byte by byte for what
// exiftool will not write.

#include "library/script/ScriptObject_Exif.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/i18n/BuiltinCoreTexts.h"
#include "base/i18n/TranslationPool.h"
#include "editcore/document/VNMFile.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/script/ScriptObject_DataBundle.h"
#include "library/script/ScriptObject_GPS.h"
#include "library/script/ScriptObject_GPSAngle.h"
#include "library/script/StringScriptFormatter.h"
#include "library/storage/DataBundle.h"
#include "library/support/ScratchLibrary.h"
#include "media/exif/Exif.h"
#include "media/exif/ExifHeader.h"
#include "media/support/TestImages.h"
#include "support/FsScratch.h"
#include "support/TestTranslations.h"

namespace script_object_exif_test {

void write_file(const Path& path, const Bytes& bytes) {
  std::ofstream out(path.to_string(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good());
}

class ExifOfPhotos : public testing::Test {
 protected:
  void SetUp() override { register_core_texts(pool.pool()); }

  // A bundle of a small JPEG, tagged by exiftool with the arguments (none: no EXIF data).
  std::shared_ptr<DataBundle> photo(const std::string& name, const std::string& exiftool_args) {
    const Path file = scratch / (name + ".jpg");
    write_file(file, make_test_jpeg(32, 24, 3));
    if (!exiftool_args.empty()) {
      const std::string command =
          "exiftool -q -overwrite_original " + exiftool_args + " '" + file.to_string() + "' >/dev/null 2>&1";
      EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::at_path;
    logic.target_path = (scratch / name).to_string();
    VNResult<std::shared_ptr<DataBundle>> made = logic.import_image_file(file.to_string(), name);
    EXPECT_TRUE(made.ok()) << name;
    return made.ok() ? made.value() : nullptr;
  }

  static std::string image_text(const std::shared_ptr<DataBundle>& bundle, const std::string& text) {
    StringScriptFormatter formatter;
    formatter.set_member("image", std::make_shared<ScriptObject_DataBundle>(bundle));
    return formatter.format_or_error_message(text);
  }

  ScopedTranslationPool pool;
  ScratchLibrary scratch;
};

const char* const kTaggedPhoto =
    "-DateTimeOriginal='2021:03:05 14:07:09' -Make=Vindral -Model='Test Camera 1' "
    "-GPSLatitude='48 51 29.6' -GPSLatitudeRef=N -GPSLongitude='2 17 40.2' -GPSLongitudeRef=E "
    "-GPSAltitude=123.4 -GPSAltitudeRef#=0";

TEST_F(ExifOfPhotos, MembersOfATaggedPhoto) {
  auto tagged = photo("tagged", kTaggedPhoto);
  auto south = photo("south", "-GPSLatitude='48 51 29.6' -GPSLatitudeRef=S -GPSLongitude='2 17 40.2' "
                              "-GPSLongitudeRef=W -GPSAltitude=123.4 -GPSAltitudeRef#=1");
  auto whole = photo("whole", "-GPSLatitude=48 -GPSLatitudeRef=N -GPSLongitude='48 51 0' -GPSLongitudeRef=E");
  auto no_gps = photo("nogps", "-Make=Vindral");
  auto plain = photo("plain", "");
  ASSERT_TRUE(tagged && south && whole && no_gps && plain);
  struct Case {
    std::shared_ptr<DataBundle> bundle;
    const char* text;
    const char* result;
  };
  const Case cases[] = {
      {tagged, "{image.exif}", "[.EXIF.]"},
      {tagged, "{image.exif.make} {image.exif.model}", "Vindral Test Camera 1"},
      {tagged, "{image.exif.date}", "5. Mar 2021"},
      {tagged, "{image.exif.date.time}", "14:07:09"},
      {tagged, "{image.exif.gps.latitude.numeric}", "48.8582222222"},
      {tagged, "{image.exif.gps.longitude.numeric}", "2.2945"},
      {tagged, "{image.exif.gps.numeric}", "48.8582222222;2.2945"},
      {tagged, "{image.exif.gps.altitude}", "123.4m"},
      {tagged, "{image.exif.gps.latitude}", "48\xC2\xB0 51' 29.6\" N"},
      {tagged, "{image.exif.Make} {image.exif.} {image.exif.gps.speed}", "undefined undefined undefined"},
      {south, "{image.exif.gps.latitude.numeric} {image.exif.gps.numeric}", "-48.8582222222 -48.8582222222;-2.2945"},
      {south, "{image.exif.gps.altitude}", "-123.4m"},
      {whole, "{image.exif.gps.latitude.numeric} {image.exif.gps.numeric}", "48.0 48;48.85"},
      {whole, "{image.exif.gps.latitude} {image.exif.gps.longitude}", "48\xC2\xB0 N 48\xC2\xB0 51' E"},
      {whole, "{image.exif.gps.altitude}", "undefined"},
      {no_gps, "{image.exif.make}", "Vindral"},
      {no_gps, "{image.exif.gps} {image.exif.gps.latitude} {image.exif.gps.numeric}", "undefined undefined undefined"},
      {no_gps, "{image.exif.date} {image.exif}", "undefined [.EXIF.]"},
      {plain, "{image.exif.make} {image.exif.gps} {image.exif.date}", "undefined undefined undefined"},
      {plain, "{image.exif}", "[.EXIF.]"},
      {nullptr, "{image.exif.make} {image.exif}", "undefined [.EXIF.]"},
  };
  for (const Case& c : cases) EXPECT_EQ(image_text(c.bundle, c.text), c.result) << c.text;
}

TEST_F(ExifOfPhotos, BundlesWithoutAPhotoHeaderHaveNoExifData) {
  auto canvas = [&] {
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::at_path;
    logic.target_path = (scratch / "canvas").to_string();
    return logic.create_canvas("canvas").value();
  }();
  auto broken = photo("broken", kTaggedPhoto);
  ASSERT_TRUE(broken->update_vnm_file([](VNMFile& file) { file.document()["background"] = {{"class", "nosuch"}}; }));
  auto unloaded = std::make_shared<DataBundle>();
  for (const auto& bundle : {canvas, broken, unloaded}) {
    ScriptObject_Exif exif(bundle);
    EXPECT_EQ(exif.get_exif(), nullptr);
    EXPECT_EQ(image_text(bundle, "{image.exif.make}|{image.exif.date}|{image.exif.gps}|{image.exif}"),
              "undefined|undefined|undefined|[.EXIF.]");
  }
}

TEST_F(ExifOfPhotos, TheHeaderIsReadAtTheFirstLookupAndKept) {
  auto tagged = photo("tagged", kTaggedPhoto);
  ScriptObject_Exif exif(tagged);
  const Exif* first = exif.get_exif();
  ASSERT_NE(first, nullptr);
  // Once read, the photo file is not asked again.
  std::filesystem::remove_all(tagged->get_path().to_string());
  EXPECT_EQ(exif.get_exif(), first);
  EXPECT_EQ(exif.get_member("make")->get_text(), "Vindral");
}

// Tags exiftool will not write: Make as UNDEFINED bytes, GPS rationals with
// zero denominators, an angle that is not well-formed.
class ExifOfRecords : public testing::Test {
 protected:
  void SetUp() override { register_core_texts(pool.pool()); }

  static std::string text(const Bytes& tiff, const std::string& script) {
    Exif exif;
    EXPECT_TRUE(exif.parse(tiff).ok());
    StringScriptFormatter formatter;
    formatter.set_member("exif", std::make_shared<ScriptObject_Exif>(&exif));
    return formatter.format_or_error_message(script);
  }
  static TiffBlock position(std::pair<uint32_t, uint32_t> seconds, std::pair<uint32_t, uint32_t> altitude) {
    TiffBlock block;
    block.ascii(TiffBlock::GpsDir, 1, "N").rationals(TiffBlock::GpsDir, 2, {{48, 1}, {51, 1}, seconds});
    block.ascii(TiffBlock::GpsDir, 3, "E").rationals(TiffBlock::GpsDir, 4, {{2, 1}, {17, 1}, {402, 10}});
    block.rationals(TiffBlock::GpsDir, 6, {altitude}).bytes(TiffBlock::GpsDir, 5, 1, {0});
    return block;
  }

  ScopedTranslationPool pool;
};

TEST_F(ExifOfRecords, TagsOfOtherTypesAndBrokenNumbers) {
  const Bytes make_as_bytes = TiffBlock()
                                  .bytes(TiffBlock::Ifd0, kExifTagMake, 7, {'V', 'i', 'n', 0})
                                  .ascii(TiffBlock::Ifd0, kExifTagModel, "Model A")
                                  .build();
  TiffBlock no_denominators = position({296, 0}, {1234, 0});
  TiffBlock no_degrees;
  no_degrees.ascii(TiffBlock::GpsDir, 1, "N").rationals(TiffBlock::GpsDir, 2, {{48, 0}, {0, 1}, {0, 1}});
  no_degrees.ascii(TiffBlock::GpsDir, 3, "E").rationals(TiffBlock::GpsDir, 4, {{2, 1}, {0, 1}, {0, 1}});
  TiffBlock malformed;  // two values instead of three, and a two-letter reference
  malformed.ascii(TiffBlock::GpsDir, 1, "N").rationals(TiffBlock::GpsDir, 2, {{48, 1}, {51, 1}});
  malformed.ascii(TiffBlock::GpsDir, 3, "EE").rationals(TiffBlock::GpsDir, 4, {{2, 1}, {17, 1}, {402, 10}});
  TiffBlock lower;  // only upper-case S and W are negative
  lower.ascii(TiffBlock::GpsDir, 1, "s").rationals(TiffBlock::GpsDir, 2, {{10, 1}, {30, 1}, {0, 1}});
  lower.ascii(TiffBlock::GpsDir, 3, "w").rationals(TiffBlock::GpsDir, 4, {{1, 4}, {0, 1}, {0, 1}});
  struct Case {
    Bytes tiff;
    const char* script;
    const char* result;
  };
  const Case cases[] = {
      {make_as_bytes, "{exif.make}|{exif.model}", "undefined|Model A"},
      {position({296, 10}, {1234, 10}).build(), "{exif.gps.numeric}|{exif.gps.altitude}",
       "48.8582222222;2.2945|123.4m"},
      {no_denominators.build(), "{exif.gps.latitude.numeric}|{exif.gps.numeric}|{exif.gps.altitude}",
       "undefined|undefined|undefined"},
      {no_denominators.build(), "{exif.gps.longitude.numeric}|{exif.gps.latitude}|{exif.gps}", "2.2945||;2\xC2\xB0 17' 40.2\" E"},
      {no_degrees.build(), "{exif.gps.latitude.numeric}|{exif.gps.longitude.numeric}|{exif.gps.numeric}",
       "undefined|2.0|undefined"},
      {malformed.build(), "{exif.gps}|{exif.gps.latitude.numeric}|{exif.gps.longitude.numeric}|{exif.gps.numeric}",
       ";|undefined|undefined|undefined"},
      {lower.build(), "{exif.gps.numeric}|{exif.gps.longitude.numeric}", "10.5;0.25|0.25"},
      {TiffBlock().ascii(TiffBlock::ExifDir, kExifTagDateTimeOriginal, "2021:13:05 14:07").build(),
       "{exif.date}|{exif.gps}", "undefined|undefined"},
      {Bytes{'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "{exif.make}|{exif.gps}|{exif}", "undefined|undefined|[.EXIF.]"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(c.tiff, c.script), c.result) << c.script;
}

TEST_F(ExifOfRecords, ARecordWithoutHeaderOrNoRecordAtAll) {
  const Exif empty;
  for (const Exif* record : {&empty, static_cast<const Exif*>(nullptr)}) {
    ScriptObject_Exif exif(record);
    EXPECT_EQ(exif.get_exif(), record);
    EXPECT_EQ(exif.get_member("make")->get_text(), "undefined");
    EXPECT_EQ(exif.get_text(), "[.EXIF.]");
  }
}

}  // namespace script_object_exif_test
