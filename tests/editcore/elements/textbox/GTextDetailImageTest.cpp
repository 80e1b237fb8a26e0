// The text box's detail image: image files made here are copied into a
// bundle folder, read by the real image readers and loaded by a real
// texture manager; failures leave the box as it was.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "base/files/FileIO.h"
#include "base/i18n/BuiltinErrorTexts.h"
#include "editcore/editor/VNError_GText_CannotAddDetailImage.h"
#include "editcore/elements/textbox/TextBoxFixture.h"
#include "editcore/graphics/textures/AutoTexture.h"
#include "editcore/support/FakeAnnotationBundle.h"
#include "media/exif/ExifHeader.h"
#include "media/support/TestImages.h"
#include "support/FsScratch.h"
#include "support/TestTranslations.h"
#include "support/TestTime.h"

namespace g_text_detail_image_test {

// A JPEG of width x height whose EXIF block, written by the EXIF writer,
// holds the orientation.
Bytes jpeg_with_orientation(int width, int height, uint16_t orientation) {
  ExifHeader exif;
  exif.set_orientation(orientation);
  return make_test_jpeg(width, height, 3, {{0xE1, exif_payload(exif.write_tiff())}});
}

void write_bytes(const Path& path, const Bytes& bytes) { ASSERT_TRUE(LocalFile::overwrite(path, bytes).ok()); }

// Waits until the texture's background load has ended; false when it does not.
bool wait_loaded(const std::shared_ptr<AutoTexture>& texture) {
  const auto end = std::chrono::steady_clock::now() + scaled(std::chrono::seconds(30));
  while (texture->get_state() == AutoTexture::Loading) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class GTextDetailImage : public TextBoxFixture {
 public:
  void SetUp() override {
    TextBoxFixture::SetUp();
    register_error_texts(pool.pool());
    bundle = std::make_shared<FakeAnnotationBundle>(bundle_dir.path());
    core->set_data_bundle(bundle);
  }
  // A box with text, laid out.
  std::shared_ptr<GText> laid_out_box() {
    auto t = add_box();
    t->set_font_base_size(20);
    t->set_text("a detail");
    render(*t);
    return t;
  }

  ScopedTranslationPool pool;
  FsScratchDir source_dir;  // where the chosen image files lie
  FsScratchDir bundle_dir;
  std::shared_ptr<FakeAnnotationBundle> bundle;
};

TEST_F(GTextDetailImage, ImagesOfBothFormatsAndOrientationsAreCopiedIntoTheBundle) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::string suffix;
    int32_t rotation;
    int32_t width, height;
    double shown_ratio;  // height over width as shown
  };
  PngSpec png;
  png.width = 40;
  png.height = 30;
  const Case cases[] = {
      {"JPEG turned by EXIF 6", jpeg_with_orientation(40, 30, 6), ".jpg", 90, 40, 30, 4.0 / 3.0},
      {"JPEG upright", jpeg_with_orientation(40, 30, 1), ".jpg", 0, 40, 30, 0.75},
      {"JPEG turned by EXIF 3", jpeg_with_orientation(40, 30, 3), ".jpg", 180, 40, 30, 0.75},
      {"JPEG turned by EXIF 8", jpeg_with_orientation(40, 30, 8), ".jpg", 270, 40, 30, 4.0 / 3.0},
      {"a photo's size claimed by its frame", with_frame_size(jpeg_with_orientation(40, 30, 6), 4000, 3000), ".jpg",
       90, 4000, 3000, 4.0 / 3.0},
      {"PNG", make_test_png(png), ".png", 0, 40, 30, 0.75},
  };
  int n = 0;
  for (const Case& c : cases) {
    const Path source = source_dir / ("chosen-" + std::to_string(++n));
    write_bytes(source, c.bytes);
    auto t = laid_out_box();
    const double text_height = t->get_layout_rect().height;
    const int before = steps();
    ASSERT_TRUE(t->set_image(source.to_string()).ok()) << c.what;
    EXPECT_EQ(steps(), before + 1) << c.what;
    const std::string name = t->get_image_filename();
    EXPECT_EQ(name.rfind("detail-", 0), 0u) << c.what << " " << name;
    EXPECT_EQ(name.substr(name.size() - c.suffix.size()), c.suffix) << c.what;
    // The bytes are copied unchanged.
    VNResult<std::vector<uint8_t>> copied = read_file(bundle_dir / name);
    ASSERT_TRUE(copied.ok()) << c.what;
    EXPECT_EQ(*copied, c.bytes) << c.what;
    EXPECT_EQ(t->get_image_rotation(), c.rotation) << c.what;
    EXPECT_EQ(t->get_image_exif_rotation(), c.rotation) << c.what;
    EXPECT_EQ(t->get_image_width(), c.width) << c.what;
    EXPECT_EQ(t->get_image_height(), c.height) << c.what;
    // Listed as "image/jpeg" whatever its format.
    const auto files = t->get_auxiliary_files();
    ASSERT_EQ(files.size(), 1u) << c.what;
    EXPECT_EQ(files[0].filename, name);
    EXPECT_EQ(files[0].mime_type, "image/jpeg");
    // Requested at once from the document's texture manager.
    EXPECT_NE(t->get_detail_image_texture(), nullptr) << c.what;
    // The image takes the top of the box by its ratio as shown.
    render(*t);
    const BoundingBox r = t->get_layout_rect();
    EXPECT_NEAR(r.height - text_height, r.width * c.shown_ratio, 1e-3) << c.what;
  }
}

TEST_F(GTextDetailImage, AFileThatCannotBeAddedLeavesTheBoxAsItWas) {
  const Bytes jpeg = jpeg_with_orientation(40, 30, 1);
  struct Case {
    const char* what;
    std::function<std::string()> chosen;  // the path handed to set_image
  };
  const Case cases[] = {
      {"a missing file", [&] { return (source_dir / "missing.jpg").to_string(); }},
      {"a folder", [&] { return source_dir.path().to_string(); }},
      {"no image", [&] {
         fs_write_text(source_dir / "notes.jpg", "this is no image at all");
         return (source_dir / "notes.jpg").to_string();
       }},
      {"a JPEG cut inside its header", [&] {
         write_bytes(source_dir / "cut.jpg", Bytes(jpeg.begin(), jpeg.begin() + 40));
         return (source_dir / "cut.jpg").to_string();
       }},
      {"an empty file", [&] {
         write_bytes(source_dir / "empty.jpg", Bytes());
         return (source_dir / "empty.jpg").to_string();
       }},
      {"a bundle folder that cannot be written", [&] {
         bundle->folder = bundle_dir / "gone";
         write_bytes(source_dir / "fine.jpg", jpeg);
         return (source_dir / "fine.jpg").to_string();
       }},
  };
  for (const Case& c : cases) {
    SetUp();
    // A box that already shows an image keeps it.
    write_bytes(source_dir / "first.jpg", jpeg);
    auto t = laid_out_box();
    ASSERT_TRUE(t->set_image((source_dir / "first.jpg").to_string()).ok()) << c.what;
    const std::string first = t->get_image_filename();
    const auto texture = t->get_detail_image_texture();
    const int before = steps();
    const std::string path = c.chosen();
    VNResult<void> result = t->set_image(path);
    ASSERT_FALSE(result.ok()) << c.what;
    const auto error = std::dynamic_pointer_cast<const VNError_GText_CannotAddDetailImage>(result.get_error());
    ASSERT_TRUE(error) << c.what;
    EXPECT_EQ(error->get_path(), path) << c.what;
    EXPECT_NE(error->get_message().find(path), std::string::npos) << c.what;
    ASSERT_EQ(error->causes.size(), 1u) << c.what;
    EXPECT_TRUE(error->causes[0]) << c.what;
    EXPECT_EQ(steps(), before) << c.what;
    EXPECT_EQ(t->get_image_filename(), first) << c.what;
    EXPECT_EQ(t->get_detail_image_texture(), texture) << c.what;
  }
  // Without a document there is no bundle to copy into.
  GText alone;
  write_bytes(source_dir / "fine.jpg", jpeg);
  EXPECT_FALSE(alone.set_image((source_dir / "fine.jpg").to_string()).ok());
  EXPECT_EQ(alone.get_image_filename(), "");
}

// An image whose header reads but whose pixels are cut short is set; its
// texture fails in the background, and the box keeps the image's room.
TEST_F(GTextDetailImage, AnImageThatFailsToDecodeKeepsItsRoomWithoutTexture) {
  PngSpec spec;
  spec.width = 64;
  spec.height = 48;
  const Bytes whole = make_test_png(spec);
  // The signature and the header chunk, and a few bytes of what follows.
  write_bytes(source_dir / "cut.png", Bytes(whole.begin(), whole.begin() + 45));
  auto t = laid_out_box();
  const double text_height = t->get_layout_rect().height;
  ASSERT_TRUE(t->set_image((source_dir / "cut.png").to_string()).ok());
  const auto texture = t->get_detail_image_texture();
  ASSERT_TRUE(texture);
  ASSERT_TRUE(wait_loaded(texture));
  EXPECT_EQ(texture->get_state(), AutoTexture::Failed);
  EXPECT_TRUE(texture->get_error());
  render(*t);
  EXPECT_NEAR(t->get_layout_rect().height - text_height, t->get_layout_rect().width * 0.75, 1e-3);
  t->draw(*graphics, 0);  // draws without the image
}

TEST_F(GTextDetailImage, ReplacingRemovingAndUndoKeepTheFilesInTheBundle) {
  write_bytes(source_dir / "a.jpg", jpeg_with_orientation(40, 30, 6));
  PngSpec png;
  write_bytes(source_dir / "b.png", make_test_png(png));
  auto t = laid_out_box();
  ASSERT_TRUE(t->set_image((source_dir / "a.jpg").to_string()).ok());
  const std::string first = t->get_image_filename();
  ASSERT_TRUE(t->set_image((source_dir / "b.png").to_string()).ok());
  const std::string second = t->get_image_filename();
  EXPECT_NE(first, second);
  EXPECT_EQ(t->get_image_rotation(), 0);
  EXPECT_TRUE(file_exists(bundle_dir / first)) << "the replaced image's file stays";
  // The two settings of one box merge into one step.
  core->undo();
  auto back = std::dynamic_pointer_cast<GText>(core->get_element_by_id(t->get_id()));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->get_image_filename(), "");
  core->redo();
  back = std::dynamic_pointer_cast<GText>(core->get_element_by_id(t->get_id()));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->get_image_filename(), second);
  back->delete_image();
  EXPECT_EQ(back->get_image_filename(), "");
  EXPECT_EQ(back->get_detail_image_texture(), nullptr);
  EXPECT_TRUE(file_exists(bundle_dir / second)) << "a removed image's file stays for the undo";
  core->undo();
  back = std::dynamic_pointer_cast<GText>(core->get_element_by_id(t->get_id()));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->get_image_filename(), second);
}

}  // namespace g_text_detail_image_test
