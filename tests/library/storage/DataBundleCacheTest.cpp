/*
 * Exercises what a bundle keeps in its "cache" subfolder (thumbnails, a rendering flag, export
 * renders with their settings records, free-form files and key-value info) and the names it gives
 * to side files. The tests work from both ends: they call the bundle and look at the folder, or
 * they plant files and ask a new bundle object what its scan finds. Render settings are played by
 * a small fake that the fixture installs as the global default factory, since a scan needs it to
 * turn stored records back into objects. Store, write and delete calls return an error pointer, so
 * a false value means success.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BundleFixtures.h"
#include "base/core/StringUtils.h"
#include "base/files/Directory.h"
#include "base/files/FileErrors.h"
#include "base/files/FileIO.h"
#include "base/files/FilenameUtils.h"
#include "library/storage/CachedRenderSpec.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"

using nlohmann::json;

namespace {

// Render settings of a MIME type and a quality, stored as {"mime":..,"q":..}.
class FakeSpec : public CachedRenderSpec {
 public:
  FakeSpec() = default;
  FakeSpec(std::string mime, int quality) : mime_(std::move(mime)), quality_(quality) {}
  VNResult<std::vector<uint8_t>> to_json() const override {
    // A negative quality is the switch that makes serializing fail, for testing a record that
    // cannot be written.
    if (quality_ < 0) return VNErrorPtr(std::make_shared<VNError_Files_CannotWriteFile>("spec"));
    const std::string text = json{{"mime", mime_}, {"q", quality_}}.dump();
    return std::vector<uint8_t>(text.begin(), text.end());
  }
  VNErrorPtr from_json(const std::vector<uint8_t>& bytes) override {
    // Parsing without exceptions turns "not json" into a discarded value, which fails the
    // is_object check and ends in the error below. The members are assigned only after all checks,
    // so a failed read leaves the settings as they were.
    const json j = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!j.is_object() || !j.contains("mime") || !j["mime"].is_string() || !j.contains("q") ||
        !j["q"].is_number_integer())
      return std::make_shared<VNError_Files_CannotReadFile>("spec");
    mime_ = j["mime"];
    quality_ = j["q"];
    return nullptr;
  }
  bool equals(const CachedRenderSpec& other) const override {
    // Settings of another class give a null pointer here and compare as unequal.
    auto* o = dynamic_cast<const FakeSpec*>(&other);
    return o && o->mime_ == mime_ && o->quality_ == quality_;
  }
  std::string get_mime_type() const override { return mime_; }

 private:
  // These defaults are what the factory's object holds before from_json fills it, and what the
  // clearing test stores and looks up.
  std::string mime_ = "image/jpeg";
  int quality_ = 80;
};

class DataBundleCacheTest : public BundleTest {
 protected:
  void SetUp() override {
    BundleTest::SetUp();
    // The factory is global state, so TearDown has to take it out again; otherwise later tests
    // would run with this fake.
    CachedRenderSpec::set_default_factory([] { return std::make_shared<FakeSpec>(); });
    folder_ = dir_ / "bundle";
    bundle_ = DataBundle::create_new(folder_.to_string(), false).value();
    // Only the path is formed here. The folder does not exist until a bundle call or a test makes
    // it, and several tests rely on that.
    cache_ = folder_ / "cache";
  }
  void TearDown() override {
    bundle_.reset();
    CachedRenderSpec::set_default_factory(nullptr);
    BundleTest::TearDown();
  }
  // A bundle object of the same folder that has not scanned yet.
  std::shared_ptr<DataBundle> fresh() {
    // Emptying the entity cache keeps open from handing back an object cached there. The one in
    // bundle_ stays alive beside the new one, with its own memory of the folder.
    DataCache::get_instance().remove_subtree(Path());
    return DataBundle::open(folder_.to_string()).value();
  }
  void put_render(const std::string& stem, const std::string& spec_text, const char* image_suffix) {
    fs_write_text(cache_ / (stem + ".spec"), spec_text);
    // A null suffix leaves the settings record without an image.
    if (image_suffix) fs_write_text(cache_ / (stem + "." + image_suffix), "image");
  }

  Path folder_;
  Path cache_;
  std::shared_ptr<DataBundle> bundle_;
};

TEST_F(DataBundleCacheTest, CacheDirectoryIsMadeWhenMissing) {
  EXPECT_FALSE(fs_exists(cache_));
  VNResult<std::string> cache = bundle_->get_cache_directory();
  ASSERT_TRUE(cache.ok());
  EXPECT_EQ(cache.value(), cache_.to_string());
  EXPECT_TRUE(is_directory(cache_));
  ASSERT_TRUE(bundle_->get_cache_directory().ok());  // and found the next time
}

TEST_F(DataBundleCacheTest, CacheDirectoryThatCannotBeMade) {
  // A plain file takes the folder's name, so the folder cannot be created. Calls that write must
  // then report an error, while calls that read answer with an empty or absent value.
  fs_write_text(cache_, "a file where the folder should be");
  EXPECT_FALSE(bundle_->get_cache_directory().ok());
  EXPECT_TRUE(bundle_->store_thumbnail({1}, 2, 2, "image/jpeg"));
  EXPECT_TRUE(bundle_->write_cache_file("x", "y"));
  EXPECT_EQ(bundle_->read_cache_file("x"), "");
  EXPECT_FALSE(bundle_->has_cache_file("x"));
  EXPECT_FALSE(bundle_->get_cached_thumbnail_path(100));
  EXPECT_EQ(bundle_->get_info_value("k"), "");
  EXPECT_TRUE(bundle_->set_info_value("k", "v"));
  bundle_->set_thumbnail_rendering_in_progress(true);  // dropped
  EXPECT_FALSE(bundle_->is_thumbnail_rendering_in_progress());
}

// Which thumbnail a scan finds among the names of the cache folder.
TEST_F(DataBundleCacheTest, ThumbnailScan) {
  struct Case {
    std::vector<std::string> names;
    const char* found;  // null: none (for two candidates: whichever is listed last)
  };
  // The digits on both sides of the x are required, but the extension is not. The flag file starts
  // with "thumb" yet lacks the dash, "Thumb-" fails on case, and 99999999999 does not fit a 32-bit
  // integer.
  const std::vector<Case> cases = {
      {{}, nullptr},
      {{"thumb-640x512.jpg"}, "thumb-640x512.jpg"},
      {{"thumb-12x34"}, "thumb-12x34"},
      {{"thumbnail-rendering-in-progress"}, nullptr},
      {{"thumb-x12.jpg", "thumb-12x.jpg", "thumb-.jpg", "Thumb-1x1.jpg"}, nullptr},
      {{"thumb-99999999999x1.jpg"}, nullptr},
      {{"thumb-1x2.jpg", "thumb-3x4.png"}, "last listed"},
  };
  for (const Case& c : cases) {
    // Deleting may fail because the folder is not there yet, as in the first round; that is
    // accepted, since an absent folder is the wanted state.
    ASSERT_TRUE(delete_directory_recursive(cache_, true).ok() || !fs_exists(cache_));
    fs_mkdir(cache_);
    for (const std::string& name : c.names) fs_write_text(cache_ / name, "t");
    std::shared_ptr<DataBundle> b = fresh();
    // The requested size of 999 is larger than the dimensions of any accepted name, so a hit shows
    // that the size does not filter the result.
    std::optional<std::string> path = b->get_cached_thumbnail_path(999);
    const std::string what = c.names.empty() ? "empty" : c.names.front();
    if (!c.found) {
      EXPECT_FALSE(path) << what;
      continue;
    }
    std::string want = c.found;
    if (want == "last listed") {
      // The order of a directory listing is not fixed, so the expected name is taken from a
      // listing of the same folder instead of being written into the table.
      VNResult<std::vector<std::string>> listed = list_directory(cache_);
      ASSERT_TRUE(listed.ok());
      want = listed.value().back();
    }
    ASSERT_TRUE(path) << what;
    EXPECT_EQ(*path, (cache_ / want).to_string()) << what;
  }
}

TEST_F(DataBundleCacheTest, StoreThumbnail) {
  ASSERT_FALSE(bundle_->store_thumbnail({1, 2, 3}, 640, 512, "image/jpeg"));
  const std::string thumb = (cache_ / "thumb-640x512.jpg").to_string();
  EXPECT_EQ(bundle_->get_cached_thumbnail_path(50), thumb);
  EXPECT_EQ(fs_read_text(Path(thumb)), std::string("\x01\x02\x03"));
  // Another size is stored beside it and becomes the current one.
  ASSERT_FALSE(bundle_->store_thumbnail({4}, 128, 100, "image/png"));
  // The request for 640 gets the 128x100 image although thumb-640x512.jpg still exists: the latest
  // stored thumbnail wins, not the closest size.
  EXPECT_EQ(bundle_->get_cached_thumbnail_path(640), (cache_ / "thumb-128x100.png").to_string());
  EXPECT_TRUE(fs_exists(Path(thumb)));
  // A thumbnail deleted behind the bundle's back is not handed out.
  ASSERT_TRUE(delete_file(cache_ / "thumb-128x100.png").ok());
  EXPECT_FALSE(bundle_->get_cached_thumbnail_path(640));
}

TEST_F(DataBundleCacheTest, RenderingFlagFile) {
  const Path flag = cache_ / "thumbnail-rendering-in-progress";
  EXPECT_FALSE(bundle_->is_thumbnail_rendering_in_progress());
  EXPECT_FALSE(fs_exists(cache_));  // asking makes no folder
  bundle_->set_thumbnail_rendering_in_progress(false);  // none there: nothing
  EXPECT_FALSE(fs_exists(flag));
  bundle_->set_thumbnail_rendering_in_progress(true);
  EXPECT_TRUE(bundle_->is_thumbnail_rendering_in_progress());
  // The file is dated back so that a second write would show: it would move the time to the
  // present.
  set_mtime(flag, 1500000000);
  bundle_->set_thumbnail_rendering_in_progress(true);  // written once only
  EXPECT_EQ(get_modification_time(flag).value(), 1500000000);
  EXPECT_EQ(fs_read_text(flag), "");
  bundle_->set_thumbnail_rendering_in_progress(false);
  EXPECT_FALSE(fs_exists(flag));
}

TEST_F(DataBundleCacheTest, ExportRenders) {
  const std::string path = bundle_->make_export_render_path("image/png");
  const std::string name = get_last_path_part(path);
  EXPECT_EQ(get_parent_string(Path(path)), cache_.to_string());
  // With "export-" as 7 characters, 16 in the middle and ".png" as 4, the name has 27.
  ASSERT_EQ(name.size(), std::string("export-").size() + 16 + 4);
  EXPECT_TRUE(starts_with(name, "export-"));
  EXPECT_TRUE(ends_with(name, ".png", false));
  EXPECT_FALSE(fs_exists(Path(path)));  // nothing made

  const FakeSpec png("image/png", 90);
  EXPECT_FALSE(bundle_->find_cached_export_render(png));
  // Asking for a render path creates nothing, so the folder must be made before the image can be
  // written into it.
  ASSERT_TRUE(bundle_->get_cache_directory().ok());
  fs_write_text(Path(path), "png bytes");
  // The caller writes the image first; this call then records its settings beside it under the
  // same stem.
  ASSERT_FALSE(bundle_->store_export_render(path, std::make_shared<FakeSpec>(png)));
  // Cutting the 4 characters of ".png" leaves the stem shared by the image and its ".spec" file.
  const std::string stem = name.substr(0, name.size() - 4);
  EXPECT_EQ(json::parse(fs_read_text(cache_ / (stem + ".spec"))), (json{{"mime", "image/png"}, {"q", 90}}));
  EXPECT_EQ(bundle_->find_cached_export_render(png), path);
  // A render matches only on equal settings: 91 instead of 90, or another MIME type, is a miss.
  EXPECT_FALSE(bundle_->find_cached_export_render(FakeSpec("image/png", 91)));
  EXPECT_FALSE(bundle_->find_cached_export_render(FakeSpec("image/jpeg", 90)));

  // A new bundle object finds it by scanning.
  EXPECT_EQ(fresh()->find_cached_export_render(png), path);

  // A settings record that cannot be written is an error, and nothing is recorded.
  const std::string other = bundle_->make_export_render_path("image/jpeg");
  // Quality -1 makes to_json fail. The lookup below uses equal settings, so it would succeed if
  // the render had been remembered despite the error.
  EXPECT_TRUE(bundle_->store_export_render(other, std::make_shared<FakeSpec>("image/jpeg", -1)));
  EXPECT_FALSE(bundle_->find_cached_export_render(FakeSpec("image/jpeg", -1)));
}

// A settings record whose image or bytes are bad is a stale entry: it is
// removed with its image, and the renders around it are still found.
TEST_F(DataBundleCacheTest, ExportScanSkipsAndRemovesABadRender) {
  struct Case {
    const char* name;
    const char* spec_text;
    const char* image_suffix;
  };
  // Each row breaks the link between record and image differently. In the last one the record says
  // image/png, while the only image beside it ends in ".jpg"; that image has to go as well.
  const std::vector<Case> bad = {
      {"image missing", R"({"mime":"image/jpeg","q":1})", nullptr},
      {"spec unreadable", "not json", "jpg"},
      {"image of another type", R"({"mime":"image/png","q":1})", "jpg"},
  };
  for (const Case& c : bad) {
    ASSERT_TRUE(delete_directory_recursive(cache_, true).ok() || !fs_exists(cache_));
    fs_mkdir(cache_);
    put_render("export-bad", c.spec_text, c.image_suffix);
    // Six good renders surround the bad one, so a scan that stopped at it would most likely lose
    // some of them, whatever order the folder is listed in.
    for (int q = 10; q <= 15; ++q)
      put_render("export-q" + std::to_string(q), json{{"mime", "image/jpeg"}, {"q", q}}.dump(), "jpg");
    std::shared_ptr<DataBundle> b = fresh();
    for (int q = 10; q <= 15; ++q)
      EXPECT_TRUE(b->find_cached_export_render(FakeSpec("image/jpeg", q)).has_value()) << c.name << " " << q;
    EXPECT_FALSE(fs_exists(cache_ / "export-bad.spec")) << c.name;
    EXPECT_FALSE(fs_exists(cache_ / "export-bad.jpg")) << c.name;
    EXPECT_TRUE(fs_exists(cache_ / "export-q12.jpg")) << c.name;
  }
  // Without a maker of settings records nothing is recognised.
  CachedRenderSpec::set_default_factory(nullptr);
  // The files of the last round are still in place, quality 10 among them, so the miss comes from
  // the absent factory alone.
  EXPECT_FALSE(fresh()->find_cached_export_render(FakeSpec("image/jpeg", 10)));
}

TEST_F(DataBundleCacheTest, ClearCacheDeletesThumbnailsFlagAndRenders) {
  ASSERT_FALSE(bundle_->store_thumbnail({1}, 10, 10, "image/jpeg"));
  // This size is planted directly and the bundle never stored it, so clearing has to go by the
  // names in the folder and not only by what the object remembers.
  fs_write_text(cache_ / "thumb-20x20.jpg", "older size");
  bundle_->set_thumbnail_rendering_in_progress(true);
  const std::string render = bundle_->make_export_render_path("image/jpeg");
  fs_write_text(Path(render), "r");
  ASSERT_FALSE(bundle_->store_export_render(render, std::make_shared<FakeSpec>()));
  ASSERT_FALSE(bundle_->set_info_value("kept", "yes"));
  fs_write_text(cache_ / "other-file", "kept");

  bundle_->discard_cached_renders();
  // Info values and files with unrelated names survive the clearing.
  EXPECT_EQ(fs_names(cache_), (std::vector<std::string>{"info.kv", "other-file"}));
  EXPECT_FALSE(bundle_->get_cached_thumbnail_path(10));
  EXPECT_FALSE(bundle_->find_cached_export_render(FakeSpec()));
  // Still scanned: a file appearing now is not found until something is stored.
  fs_write_text(cache_ / "thumb-5x5.jpg", "t");
  EXPECT_FALSE(bundle_->get_cached_thumbnail_path(5));
  // Storing sets the current thumbnail directly, so the planted 5x5 file does not get in the way.
  ASSERT_FALSE(bundle_->store_thumbnail({2}, 6, 6, "image/jpeg"));
  EXPECT_EQ(bundle_->get_cached_thumbnail_path(6), (cache_ / "thumb-6x6.jpg").to_string());
}

TEST_F(DataBundleCacheTest, CacheFiles) {
  EXPECT_FALSE(bundle_->has_cache_file("notes.txt"));
  // The explicit length of 3 keeps the zero byte and the "b" after it; content must not be cut at
  // the zero.
  ASSERT_FALSE(bundle_->write_cache_file("notes.txt", std::string("a\0b", 3)));
  EXPECT_TRUE(bundle_->has_cache_file("notes.txt"));
  EXPECT_EQ(bundle_->read_cache_file("notes.txt"), std::string("a\0b", 3));
  // A folder under the asked name does not count as a cache file, and reading it gives empty text.
  fs_mkdir(cache_ / "sub");
  EXPECT_FALSE(bundle_->has_cache_file("sub"));
  EXPECT_EQ(bundle_->read_cache_file("sub"), "");
}

TEST_F(DataBundleCacheTest, InfoValues) {
  // Looking up an unknown key gives an empty string and creates the folder, but not the file.
  EXPECT_EQ(bundle_->get_info_value("never"), "");
  EXPECT_TRUE(is_directory(cache_));  // made by the first use
  EXPECT_FALSE(fs_exists(cache_ / "info.kv"));

  ASSERT_FALSE(bundle_->set_info_value("source", "camera 2"));
  ASSERT_FALSE(bundle_->set_info_value("page", "3"));
  // The version line comes first, and the pairs keep the order in which they were set.
  EXPECT_EQ(fs_read_text(cache_ / "info.kv"), "#version=1\nsource=camera 2\npage=3\n");
  // The same value again writes nothing.
  set_mtime(cache_ / "info.kv", 1500000000);
  ASSERT_FALSE(bundle_->set_info_value("page", "3"));
  EXPECT_EQ(get_modification_time(cache_ / "info.kv").value(), 1500000000);

  // Keys and values the file cannot hold are refused, not reported as stored.
  for (const auto& kv : std::vector<std::pair<std::string, std::string>>{
           {"", "v"}, {"#k", "v"}, {"a=b", "v"}, {"a\nb", "v"}, {"k", "line\nbreak"}}) {
    // The file holds one key=value pair per line. Key "a=b" with value "v" would become a=b=v,
    // where the key's end is lost, and a line break would split the pair in two.
    VNErrorPtr error = bundle_->set_info_value(kv.first, kv.second);
    // The cast also fails on a null pointer, so a refused pair that was reported as stored fails
    // here too.
    EXPECT_TRUE(dynamic_cast<const VNError_Files_CannotWriteFile*>(error.get())) << kv.first << "=" << kv.second;
  }
  EXPECT_EQ(fs_read_text(cache_ / "info.kv"), "#version=1\nsource=camera 2\npage=3\n");

  ASSERT_FALSE(bundle_->remove_info_value("source"));
  // Removing a key that is not there counts as success.
  ASSERT_FALSE(bundle_->remove_info_value("absent"));
  EXPECT_EQ(fs_read_text(cache_ / "info.kv"), "#version=1\npage=3\n");

  // Read afresh by a new object, and again after a reload.
  std::shared_ptr<DataBundle> b = fresh();
  // This first lookup loads the values into the object. The change made to the file afterwards
  // stays unseen until reload drops them.
  EXPECT_EQ(b->get_info_value("page"), "3");
  fs_write_text(cache_ / "info.kv", "#version=1\npage=4\n");
  EXPECT_EQ(b->get_info_value("page"), "3");
  ASSERT_FALSE(b->reload());
  EXPECT_EQ(b->get_info_value("page"), "4");
}

TEST_F(DataBundleCacheTest, SideFileNames) {
  const std::string audio = bundle_->make_audio_note_filename();
  EXPECT_EQ(get_parent_string(Path(audio)), folder_.to_string());
  const std::string audio_name = get_last_path_part(audio);
  EXPECT_TRUE(starts_with(audio_name, "audio-"));
  EXPECT_TRUE(ends_with(audio_name, ".m4a", false));
  // The name has 22 characters: 6 for "audio-", 12 that vary and 4 for ".m4a".
  EXPECT_EQ(audio_name.size(), 6u + 12 + 4);
  const std::string detail = get_last_path_part(bundle_->make_detail_image_filename("image/jpeg"));
  EXPECT_TRUE(starts_with(detail, "detail-"));
  EXPECT_TRUE(ends_with(detail, ".jpg", false));
  EXPECT_EQ(detail.size(), 7u + 12 + 4);
  EXPECT_NE(bundle_->make_audio_note_filename(), audio);
}

TEST_F(DataBundleCacheTest, DeleteFileTakesBareNamesOnly) {
  fs_write_text(folder_ / "audio-x.m4a", "a");
  // This file lies beside the bundle folder, exactly where "../outside" leads from inside it.
  fs_write_text(dir_ / "outside", "o");
  ASSERT_FALSE(bundle_->delete_file("audio-x.m4a"));
  EXPECT_FALSE(fs_exists(folder_ / "audio-x.m4a"));
  // The file is already gone, and deleting an absent file is an error, unlike removing an absent
  // info value.
  EXPECT_TRUE(dynamic_cast<const VNError_Files_CannotDeleteFile*>(bundle_->delete_file("audio-x.m4a").get()));
  // The backslash form is refused as well, even on systems where a backslash does not separate
  // folders.
  for (const char* name : {"../outside", "..", ".", "", "sub/x", "..\\outside"}) {
    EXPECT_TRUE(dynamic_cast<const VNError_Files_CannotDeleteFile*>(bundle_->delete_file(name).get())) << name;
  }
  EXPECT_TRUE(fs_exists(dir_ / "outside"));
}

}  // namespace
