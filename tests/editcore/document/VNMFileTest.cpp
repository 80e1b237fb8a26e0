/*
 * Tests a VNM annotation file held in memory: parsing its JSON text, the header fields and
 * template it yields, the geometry of its image, and writing it back. A file keeps the parsed
 * document beside its fields; parse_text fills the fields, setters mark the file as modified, and
 * toJsonString puts the fields into the document before writing when that mark is set. The fixture
 * registers a tiny template class and resets the background geometry reader after a test, since
 * both are shared by the whole process. One last test covers the timestamp object that capture
 * times are stored in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/DateTime.h"
#include "base/core/Path.h"
#include "base/core/VNError_ParseError.h"
#include "base/json/JsonParser.h"
#include "editcore/document/BackgroundGeometryReader.h"
#include "editcore/document/EntityTemplate.h"
#include "editcore/document/TimestampObject.h"
#include "editcore/document/VNError_DataBundle_CannotGetContentArea.h"
#include "editcore/document/VNMFile.h"
#include "base/files/FileIO.h"
#include "media/image/BitmapImage.h"
#include "media/image/ImageWriter.h"
#include "support/FsScratch.h"

using nlohmann::json;

namespace {

// The least a template needs here. Its to_json writes the class name next to the id and name, and
// that class name is what selects the registered factory when the file is read back.
class NamedTemplate : public EntityTemplate {
 public:
  std::string get_class() const override { return "vnm-test-template"; }
  std::string get_class_display_name() const override { return get_class(); }
  std::vector<std::shared_ptr<TableSpec>> get_table_specs() override { return {}; }
  std::vector<std::shared_ptr<const TableSpec>> get_table_specs_const() const override { return {}; }
  std::shared_ptr<EntityTemplate> clone() const override { return std::make_shared<NamedTemplate>(*this); }
  json to_json() const override { return json{{"class", get_class()}, {"id", get_id()}, {"name", get_name()}}; }
};

class VNMFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EntityTemplate::register_class("vnm-test-template", [] { return std::make_shared<NamedTemplate>(); });
  }
  // Runs even when an ASSERT has ended the test early. That matters for the reader: one of them
  // captures a local variable of its test by reference and must not outlive it. The empty function
  // brings back the default reader.
  void TearDown() override {
    EntityTemplate::unregister_class("vnm-test-template");
    set_background_geometry_reader({});
  }
};

// Looks at the direct causes only, not at error itself nor at causes further down. A null error
// gives false.
bool has_detail(const VNErrorPtr& error, const std::string& text) {
  if (!error) return false;
  for (const VNErrorPtr& cause : error->causes) {
    auto* p = dynamic_cast<const VNError_ParseError*>(cause.get());
    if (p && p->get_detail() == text) return true;
  }
  return false;
}

TEST_F(VNMFileTest, TextThatIsNoObjectFailsAndLeavesTheAnnotation) {
  // Valid JSON is not enough: an array, string, number or null at the top fails like broken text.
  for (const char* text : {"", "not json", "[1,2]", "\"x\"", "42", "null", "{\"id\":"}) {
    VNMFile f;
    // A good text is read first, so that values left over from it prove a failed parse replaced
    // nothing.
    ASSERT_TRUE(f.parse_text(R"({"id":"keep","image":{"title":"T"}})").ok());
    EXPECT_FALSE(f.parse_text(text).ok()) << text;
    EXPECT_EQ(f.id, "keep") << text;
    EXPECT_EQ(f.document()["image"]["title"], "T") << text;
  }
}

TEST_F(VNMFileTest, HeaderReadRules) {
  struct Case {
    const char* text;
    const char* id;  // null: a generated one
    const char* title;
    bool geometry;
    bool has_number;
    int number;
  };
  // A title reads image when there is no image object and unnamed when there is one without a
  // title. A missing id falls back to the filename, or to an empty string if the image has none;
  // without an image one is generated. A number is read even when has-number is absent, and an
  // empty content-area object already counts as geometry.
  const std::vector<Case> cases = {
      {"{}", nullptr, "image", false, false, 0},
      {R"({"image":{}})", "", "unnamed", false, false, 0},
      {R"({"image":{"filename":"f.jpg"}})", "f.jpg", "unnamed", false, false, 0},
      {R"({"id":"A","image":{"filename":"f.jpg","title":"T"}})", "A", "T", false, false, 0},
      {R"({"id":"A","numbering":{"number":4}})", "A", "image", false, false, 4},
      {R"({"id":"A","numbering":{"has-number":true,"number":7}})", "A", "image", false, true, 7},
      {R"({"id":"A","image-size":{"content-area":{}}})", "A", "image", true, false, 0},
  };
  for (const Case& c : cases) {
    VNMFile f;
    ASSERT_TRUE(f.parse_text(c.text).ok()) << c.text;
    if (c.id) {
      EXPECT_EQ(f.id, c.id) << c.text;
    } else {
      EXPECT_FALSE(f.id.empty()) << c.text;
    }
    EXPECT_EQ(f.title, c.title) << c.text;
    EXPECT_EQ(f.has_image_geometry(), c.geometry) << c.text;
    EXPECT_EQ(f.has_number, c.has_number) << c.text;
    EXPECT_EQ(f.number, c.number) << c.text;
    EXPECT_FALSE(f.is_modified()) << c.text;
    EXPECT_FALSE(f.has_capture_time) << c.text;
  }
}

// A number beyond 32 bits is damaged: refused, not cut to a small number.
TEST_F(VNMFileTest, ANumberBeyondThirtyTwoBitsIsRefused) {
  VNMFile f;
  // 4294967303 is 2^32 + 7, so cutting it to 32 bits would give 7.
  VNResult<void> read = f.parse_text(R"({"id":"A","numbering":{"has-number":true,"number":4294967303}})");
  ASSERT_TRUE(read.get_error());
  EXPECT_NE(f.number, 7);
}

TEST_F(VNMFileTest, EmptyObjectHasVersionOneNotSet) {
  VNMFile f;
  ASSERT_TRUE(f.parse_text("{}").ok());
  // Version 1 is the answer for a file that names none; an explicit 1 also counts as not set, as
  // the next test shows.
  EXPECT_EQ(f.version_info().get_version("test"), 1);
  EXPECT_FALSE(f.version_info().is_version_set());
  EXPECT_FALSE(f.template_);
}

TEST_F(VNMFileTest, PlainVersionRaisesTheVersionInfo) {
  VNMFile five;
  ASSERT_TRUE(five.parse_text(R"({"version":5})").ok());
  EXPECT_EQ(five.version_info().get_version("test"), 5);
  EXPECT_TRUE(five.version_info().is_version_set());
  EXPECT_NE(five.version_info().desktop_app_name(), "?");
  VNMFile one;
  ASSERT_TRUE(one.parse_text(R"({"version":1})").ok());
  EXPECT_FALSE(one.version_info().is_version_set());
}

TEST_F(VNMFileTest, HeaderProblems) {
  struct Case {
    const char* text;
    const char* detail;  // null: a problem without a detail
    bool numbering_read;
  };
  // The templates are read before the numbering, and a failure there ends the read. The rows mark
  // this with false: their number 3 is never taken. The other problems let the read go on.
  const std::vector<Case> cases = {
      {R"({"image-size":{}})", nullptr, true},
      {R"({"capture-timestamp":{"year":2020,"month":1,"day":1,"hour":1,"minutes":1}})", nullptr, true},
      {R"({"templates":{"items":[]},"numbering":{"has-number":true,"number":3}})",
       "not exactly one EntityTemplate in VNM file", false},
      {R"({"templates":{"items":[{},{}]},"numbering":{"has-number":true,"number":3}})",
       "not exactly one EntityTemplate in VNM file", false},
      {R"({"templates":{"items":null},"numbering":{"has-number":true,"number":3}})",
       "not exactly one EntityTemplate in VNM file", false},
      {R"({"templates":{"items":[{"class":"nobody-knows"}]},"numbering":{"has-number":true,"number":3}})",
       "error reading entity template in VNM file", false},
      {R"({"image":"text"})", nullptr, true},
  };
  for (const Case& c : cases) {
    VNMFile f;
    // A mark from before the read: 9 survives if the numbering was not reached, and 0 replaces it
    // if it was and found no number.
    f.number = 9;
    VNResult<void> r = f.parse_text(c.text);
    ASSERT_FALSE(r.ok()) << c.text;
    if (c.detail) {
      EXPECT_TRUE(has_detail(r.get_error(), c.detail)) << c.text;
    }
    EXPECT_FALSE(f.has_number) << c.text;
    EXPECT_EQ(f.number, c.numbering_read ? 0 : 9) << c.text;
  }
}

TEST_F(VNMFileTest, TemplateForms) {
  struct Case {
    const char* text;
    bool has_template;
  };
  // Only templates objects with an items member are looked into; the other shapes here give no
  // template and no error. Items may be an array or an object with one member.
  const std::vector<Case> cases = {
      {R"({"templates":[{"class":"vnm-test-template"}]})", false},
      {R"({"templates":{"other":1}})", false},
      {R"({"templates":"x"})", false},
      {R"({"templates":{"items":[{"class":"vnm-test-template","id":"t1"}]}})", true},
      {R"({"templates":{"items":{"only":{"class":"vnm-test-template","id":"t1"}}}})", true},
  };
  for (const Case& c : cases) {
    VNMFile f;
    ASSERT_TRUE(f.parse_text(c.text).ok()) << c.text;
    EXPECT_EQ(f.template_ != nullptr, c.has_template) << c.text;
    if (c.has_template) {
      EXPECT_EQ(f.template_->get_id(), "t1");
    }
  }
}

TEST_F(VNMFileTest, ContentAreaByEdgesRoundTrips) {
  VNMFile f;
  ASSERT_TRUE(f.parse_text(
                   R"({"image-size":{"original-pixels-per-unit":2.5,"content-area":{"left":10,"right":110,"top":20,"bottom":70}}})")
                  .ok());
  EXPECT_EQ(f.get_content_area().x, 10);
  EXPECT_EQ(f.get_content_area().y, 20);
  EXPECT_EQ(f.get_content_area().width, 100);
  EXPECT_EQ(f.get_content_area().height, 50);
  // The edges give width 110 - 10 = 100 and height 70 - 20 = 50; at 2.5 pixels per unit that is
  // 250 by 125.
  EXPECT_EQ(f.get_original_image_size(), std::make_pair(250, 125));
  // Marks the file modified, so the area is written from the fields and not merely copied from the
  // parsed document.
  f.set_title("x");
  const json out = json::parse(f.toJsonString());
  EXPECT_EQ(out["image-size"]["content-area"], json::parse(R"({"left":10.0,"right":110.0,"top":20.0,"bottom":70.0})"));
}

TEST_F(VNMFileTest, ImageSizes) {
  VNMFile f;
  EXPECT_EQ(f.get_original_image_size(), std::make_pair(0, 0));
  f.set_content_area(BoundingBox(0, 0, 1000, 750));
  f.set_original_pixels_per_unit(2.5);
  f.set_suggested_pixels_per_unit(0.5);
  // Both sizes come from the same area: 1000 * 2.5 = 2500 and 750 * 2.5 = 1875, or with 0.5 pixels
  // per unit 500 and 375.
  EXPECT_EQ(f.get_original_image_size(), std::make_pair(2500, 1875));
  EXPECT_EQ(f.get_suggested_image_size(), std::make_pair(500, 375));
}

TEST_F(VNMFileTest, UnmodifiedWriteChangesOnlyLastModification) {
  const std::string text =
      R"({"future":{"a":[1,2]},"id":"A","image":{"filename":"f.jpg","title":"T"},"last-modification":5,"numbering":{"number":4}})";
  VNMFile f;
  ASSERT_TRUE(f.parse_text(text).ok());
  json out = json::parse(f.toJsonString());
  EXPECT_GT(out["last-modification"].get<int64_t>(), 5);
  out["last-modification"] = 5;
  EXPECT_EQ(out, json::parse(text));
  // Within the second of the version it replaces (or behind a clock that
  // went back) a write still stamps a later time.
  const int64_t ahead = now_seconds() + 1000;
  f.last_modification = ahead;
  EXPECT_EQ(json::parse(f.toJsonString())["last-modification"].get<int64_t>(), ahead + 1);
  // Once the header is written, a number without "has-number" is dropped.
  f.set_user_notes("n");
  out = json::parse(f.toJsonString());
  EXPECT_FALSE(out.contains("numbering"));
  EXPECT_EQ(out["image"]["filename"], "f.jpg");
  EXPECT_EQ(out["future"], json::parse(R"({"a":[1,2]})"));
  EXPECT_EQ(out["user-notes"], "n");
}

TEST_F(VNMFileTest, HeaderWriterMembers) {
  VNMFile f;
  // Called directly on a file that was never parsed, so id and title are still empty.
  f.writeHeaderToJson();
  const json& d = f.document();
  EXPECT_EQ(d["id"], "");
  EXPECT_EQ(d["image"]["title"], "");
  EXPECT_EQ(d["is-example-image"], false);
  EXPECT_EQ(d["version"], 3);
  EXPECT_TRUE(d.contains("version-info"));
  EXPECT_EQ(d["app-version"]["platform"], "Linux");
  for (const char* absent : {"image-size", "capture-timestamp", "deletion-timestamp", "user-notes", "templates", "numbering"})
    EXPECT_FALSE(d.contains(absent)) << absent;

  VNMFile g;
  g.has_capture_time = true;
  // The order is day, month, year: this is 3 April 2021, as the JSON at the end shows.
  g.capture_time.set_date(3, 4, 2021);
  g.capture_time.set_time(5, 6, 7);
  g.deletion_time = 99;
  g.set_number(12);
  NamedTemplate t;
  t.set_id("tid");
  g.set_template(std::make_shared<NamedTemplate>(t));
  const std::string text = g.toJsonString();
  EXPECT_EQ(text.find(' '), std::string::npos);
  VNMFile back;
  ASSERT_TRUE(back.parse_text(text).ok());
  EXPECT_TRUE(back.has_capture_time);
  EXPECT_EQ(back.capture_time, g.capture_time);
  EXPECT_EQ(back.deletion_time, 99);
  EXPECT_TRUE(back.has_number);
  EXPECT_EQ(back.number, 12);
  ASSERT_TRUE(back.template_);
  EXPECT_EQ(back.template_->get_id(), "tid");
  EXPECT_EQ(json::parse(text)["capture-timestamp"],
            json::parse(R"({"year":2021,"month":4,"day":3,"hour":5,"minutes":6,"seconds":7})"));
}

TEST_F(VNMFileTest, SettersAndTheModifiedFlag) {
  struct Case {
    const char* name;
    std::function<void(VNMFile&)> prepare;
    std::function<void(VNMFile&)> act;
    bool modified;
  };
  auto tmpl = std::make_shared<NamedTemplate>();
  // In these rows a setter marks the file only if it changes something, apart from
  // remove_template_by_id, which marks it without a template to remove. touch_last_modification
  // does not mark it.
  const std::vector<Case> cases = {
      {"same number", [](VNMFile& f) { f.set_number(3); }, [](VNMFile& f) { f.set_number(3); }, false},
      {"other number", [](VNMFile& f) { f.set_number(3); }, [](VNMFile& f) { f.set_number(4); }, true},
      {"remove no number", [](VNMFile&) {}, [](VNMFile& f) { f.remove_number(); }, false},
      {"remove number", [](VNMFile& f) { f.set_number(3); }, [](VNMFile& f) { f.remove_number(); }, true},
      {"remove no template", [](VNMFile&) {}, [](VNMFile& f) { f.remove_template(); }, false},
      {"clear no template", [](VNMFile&) {}, [](VNMFile& f) { f.set_template(nullptr); }, false},
      {"clear template", [tmpl](VNMFile& f) { f.set_template(tmpl); }, [](VNMFile& f) { f.set_template(nullptr); }, true},
      {"remove by id", [](VNMFile&) {}, [](VNMFile& f) { f.remove_template_by_id("x"); }, true},
      {"touch", [](VNMFile&) {}, [](VNMFile& f) { f.touch_last_modification(); }, false},
      {"title", [](VNMFile&) {}, [](VNMFile& f) { f.set_title("t"); }, true},
  };
  for (const Case& c : cases) {
    VNMFile f;
    c.prepare(f);
    // Writing the header clears the mark that prepare may have set, so what is seen afterwards
    // comes from act alone.
    f.writeHeaderToJson();
    ASSERT_FALSE(f.is_modified());
    c.act(f);
    EXPECT_EQ(f.is_modified(), c.modified) << c.name;
  }
  VNMFile f;
  EXPECT_TRUE(f.set_template(tmpl));
  EXPECT_NE(f.template_.get(), tmpl.get());  // a clone
}

TEST_F(VNMFileTest, EnsureImageGeometry) {
  VNMFile f;
  // The same file is used for three readers in turn: one that fails, one that finds no size and
  // one that succeeds. A failed attempt must leave it without geometry, so the next can try again.
  ASSERT_TRUE(f.parse_text(R"({"background":{"class":"image","file":"missing.jpg"}})").ok());
  VNErrorPtr failing = std::make_shared<VNError_ParseError>("cannot read missing.jpg");
  set_background_geometry_reader([&](JsonParser&, const Path&) -> VNResult<BackgroundGeometry> { return failing; });
  VNResult<void> r = f.ensure_image_geometry(Path("/nowhere"));
  ASSERT_FALSE(r.ok());
  ASSERT_TRUE(dynamic_cast<const VNError_DataBundle_CannotGetContentArea*>(r.get_error().get()));
  ASSERT_EQ(r.get_error()->causes.size(), 1u);
  EXPECT_EQ(r.get_error()->causes[0], failing);
  EXPECT_FALSE(f.has_image_geometry());

  // A default BackgroundGeometry has no size. That counts as failure too, but with no cause to
  // attach.
  set_background_geometry_reader([](JsonParser&, const Path&) -> VNResult<BackgroundGeometry> { return BackgroundGeometry(); });
  r = f.ensure_image_geometry(Path("/nowhere"));
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(r.get_error()->causes.empty());

  set_background_geometry_reader([](JsonParser&, const Path&) -> VNResult<BackgroundGeometry> {
    BackgroundGeometry g;
    g.has_size = true;
    g.content_area = BoundingBox(0, 0, 400, 300);
    g.pixels_per_unit = 2;
    return g;
  });
  ASSERT_TRUE(f.ensure_image_geometry(Path("/nowhere")).ok());
  EXPECT_TRUE(f.has_image_geometry());
  // Geometry worked out from the background is not an edit. Its 400 by 300 units at 2 pixels per
  // unit are 800 by 600.
  EXPECT_FALSE(f.is_modified());
  EXPECT_EQ(f.get_original_image_size(), std::make_pair(800, 600));
}

// The default reader examines the photo's header through the background factory.
TEST_F(VNMFileTest, EnsureImageGeometryFromARealPhoto) {
  FsScratchDir dir;
  VNResult<std::shared_ptr<BitmapImage>> image = BitmapImage::create(40, 30, PixelFormat::RGBA8);
  ASSERT_TRUE(image.ok());
  const std::vector<uint8_t> jpeg = ImageWriter::create_for_mime_type("image/jpeg")->write(image.value(), nullptr);
  // A real file is needed, because the filename in the background is looked up in the directory
  // passed to ensure_image_geometry.
  ASSERT_TRUE(LocalFile::overwrite(dir / "photo.jpg", jpeg).ok());

  VNMFile f;
  ASSERT_TRUE(f.parse_text(R"({"background":{"class":"image","filename":"photo.jpg"}})").ok());
  ASSERT_TRUE(f.ensure_image_geometry(dir.path()).ok());
  EXPECT_TRUE(f.has_image_geometry());
  EXPECT_EQ(f.get_original_image_size(), std::make_pair(40, 30));
  EXPECT_EQ(f.get_suggested_image_size(), std::make_pair(40, 30));
  EXPECT_GT(f.get_content_area().width, 0);

  VNMFile missing;
  ASSERT_TRUE(missing.parse_text(R"({"background":{"class":"image","filename":"gone.jpg"}})").ok());
  VNResult<void> r = missing.ensure_image_geometry(dir.path());
  ASSERT_TRUE(dynamic_cast<const VNError_DataBundle_CannotGetContentArea*>(r.get_error().get()));
  EXPECT_EQ(r.get_error()->causes.size(), 1u);  // the background's own error
  EXPECT_FALSE(missing.has_image_geometry());
}

TEST_F(VNMFileTest, CopiesHaveATemplateOfTheirOwn) {
  VNMFile f;
  ASSERT_TRUE(f.parse_text(R"({"id":"a","image":{"title":"T"},"extra":[1]})").ok());
  EXPECT_TRUE(f.set_template(std::make_shared<NamedTemplate>()));
  f.set_number(3);
  VNMFile copy(f);
  EXPECT_EQ(copy.id, "a");
  EXPECT_EQ(copy.number, 3);
  EXPECT_TRUE(copy.is_modified());
  EXPECT_EQ(copy.document(), f.document());
  ASSERT_TRUE(copy.template_);
  EXPECT_NE(copy.template_.get(), f.template_.get());
  VNMFile assigned;
  assigned = f;
  EXPECT_NE(assigned.template_.get(), f.template_.get());
  // The lengths are compared, not the texts, since each write stamps its own last-modification
  // time.
  EXPECT_EQ(assigned.toJsonString().size(), f.toJsonString().size());

  VNMFile plain;
  ASSERT_TRUE(plain.parse_text("{}").ok());
  EXPECT_FALSE(plain.is_modified());
  plain.deletion_time = 5;
  // Assigning the field does not mark the file; without this call the header would not be written
  // and deletion-timestamp would be missing.
  plain.mark_modified();
  EXPECT_EQ(json::parse(plain.toJsonString())["deletion-timestamp"], 5);
}

TEST(TimestampObject, AllSixMembersRequired) {
  DateTime d;
  d.set_date(1, 2, 2003);
  d.set_time(4, 5, 6);
  const json j = TimestampObject::to_json(d);
  for (const char* key : {"year", "month", "day", "hour", "minutes", "seconds"}) {
    // A fresh copy per key, so exactly one member is missing at a time.
    json partial = j;
    partial.erase(key);
    JsonParser parser(partial, "[root]");
    DateTime out;
    EXPECT_FALSE(TimestampObject::from_json(parser, out)) << key;
    // A false result alone is not enough; the parser must hold an error as well.
    EXPECT_TRUE(parser.get_error()) << key;
  }
  JsonParser parser(j, "[root]");
  DateTime out;
  EXPECT_TRUE(TimestampObject::from_json(parser, out));
  EXPECT_EQ(out, d);
}

}  // namespace
