/*
 * Checks tile layout, handle lifetime, photo loading, the texture cache and its read error without
 * a GL context. The grid tests drive a GLTextureHandle directly, with neither generator nor
 * renderer behind it. The GLTexture tests draw through a recording renderer, so what they compare
 * is the calls and handle addresses a texture produces, not pixels. The reader and cache tests
 * decode small JPEGs written to a scratch directory, and tell a cached answer from a fresh read by
 * its width or its address.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/files/FileErrors.h"
#include "base/i18n/BuiltinErrorTexts.h"
#include "editcore/graphics/textures/GLTexture.h"
#include "editcore/graphics/textures/GLTextureCache.h"
#include "editcore/graphics/textures/GLTextureHandle.h"
#include "editcore/graphics/textures/GLTexture_Reader.h"
#include "editcore/graphics/textures/TextureGenerator_ImageReader.h"
#include "editcore/graphics/textures/VNError_CannotReadTexture.h"
#include "FakeTextureGenerator.h"
#include "RecordingTextureRenderer.h"
#include "media/image/BitmapImage.h"
#include "media/image/ImageReader.h"
#include "media/support/TestImages.h"
#include "support/FsScratch.h"
#include "support/TestTranslations.h"

namespace gl_texture_test {

// Replaces a file that is already there, which the cache tests use to change a photo behind its
// path. The function returns void because ASSERT_TRUE needs that; a failure leaves only this
// helper, and the calling test runs on with the failure recorded.
void write_bytes(const Path& path, const Bytes& bytes) {
  std::ofstream out(path.to_string(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  ASSERT_TRUE(out.good()) << path.to_string();
}

// Tile grids: sizes, tile rectangles and the quads they are drawn as.
struct GridCase {
  const char* name;
  TextureSize size;
  int32_t tile_size;
  int32_t columns, rows;
  // The last column and row take what is left over: 8000 x 6000 in tiles of 4096 leaves 8000 -
  // 4096 = 3904 wide and 6000 - 4096 = 1904 high. An empty size has no columns, rows or tiles.
  std::vector<TextureRect> rects;  // row by row
};

class TileGrid : public testing::TestWithParam<GridCase> {};

TEST_P(TileGrid, CoversTheImageRowByRow) {
  const GridCase& c = GetParam();
  // A null generator and an empty renderer reference are enough here, since laying out a grid
  // works on numbers alone.
  GLTextureHandle handle(nullptr, {});
  handle.make_grid(c.size, c.tile_size);
  EXPECT_EQ(handle.columns, c.columns);
  EXPECT_EQ(handle.rows, c.rows);
  // This must stop the test on a mismatch, because the loop below indexes both lists with the same
  // k.
  ASSERT_EQ(handle.tiles.size(), c.rects.size());
  for (int32_t i = 0; i < handle.rows; ++i)
    for (int32_t j = 0; j < handle.columns; ++j) {
      // Tiles are stored row by row: in a 2 x 2 grid, row 1 and column 0 give k = 1 * 2 + 0 = 2,
      // the lower left tile.
      const size_t k = size_t(i * handle.columns + j);
      EXPECT_EQ(handle.tile_rect(i, j), c.rects[k]) << i << "," << j;
      EXPECT_EQ(handle.tiles[k].width, c.rects[k].width);
      EXPECT_EQ(handle.tiles[k].height, c.rects[k].height);
      // Making the grid only describes the tiles; none may count as created yet.
      EXPECT_EQ(handle.tiles[k].created, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TileGrid,
    testing::Values(
        GridCase{"WideImageTwoColumns", {5000, 3000}, 4096, 2, 1, {{0, 0, 4096, 3000}, {4096, 0, 904, 3000}}},
        GridCase{"FitsOneTile", {4096, 4096}, 4096, 1, 1, {{0, 0, 4096, 4096}}},
        GridCase{"OnePixelOver", {4097, 10}, 4096, 2, 1, {{0, 0, 4096, 10}, {4096, 0, 1, 10}}},
        GridCase{"TallNarrow", {16, 9000}, 4096, 1, 3, {{0, 0, 16, 4096}, {0, 4096, 16, 4096}, {0, 8192, 16, 808}}},
        GridCase{"FortyEightMegapixels",
                 {8000, 6000},
                 4096,
                 2,
                 2,
                 {{0, 0, 4096, 4096}, {4096, 0, 3904, 4096}, {0, 4096, 4096, 1904}, {4096, 4096, 3904, 1904}}},
        GridCase{"JustOverTheRealLimit", {16385, 2}, 16384, 2, 1, {{0, 0, 16384, 2}, {16384, 0, 1, 2}}},
        GridCase{"Empty", {0, 0}, 4096, 0, 0, {}}),
    [](const testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

// Going from two tiles to one must shrink the list in place: tile 0 keeps its texture name but
// takes the new size, and tile 1 goes. Clearing the list instead would lose the name.
TEST(TileGrid, RegriddingKeepsNamesOfKeptTilesAndDropsSurplus) {
  GLTextureHandle handle(nullptr, {});
  handle.make_grid({5000, 3000}, 4096);
  // Any non-zero number will do as a name, as no GL call is made with it.
  handle.tiles[0].name = 7;
  handle.make_grid({100, 100}, 4096);
  ASSERT_EQ(handle.tiles.size(), 1u);
  EXPECT_EQ(handle.tiles[0].name, 7u);
  EXPECT_EQ(handle.tiles[0].width, 100);
}

// The position given is the rectangle's centre, so 500 x 300 at (10, 20) spans x from -240 to 260
// and y from -130 to 170. Each tile takes its share of the width: 4096 / 5000 * 500 = 409.6, which
// puts the border at -240 + 409.6 = 169.6.
TEST(TileGrid, QuadsSplitTheRectangleInProportionAndTurnAboutItsCentre) {
  GLTextureHandle handle(nullptr, {});
  handle.make_grid({5000, 3000}, 4096);
  // Unrotated at (10, 20), drawn 500 x 300: widths 409.6 and 90.4.
  const auto left = handle.tile_vertices(0, 0, 10, 20, 500, 300, 0);
  const auto right = handle.tile_vertices(0, 1, 10, 20, 500, 300, 0);
  // Corners come as x, y pairs: left and right at the larger y, then left and right at the smaller
  // y.
  const std::array<float, 8> left_expected = {-240, 170, 169.6f, 170, -240, -130, 169.6f, -130};
  const std::array<float, 8> right_expected = {169.6f, 170, 260, 170, 169.6f, -130, 260, -130};
  for (int k = 0; k < 8; ++k) {
    EXPECT_NEAR(left[k], left_expected[k], 1e-3) << k;
    EXPECT_NEAR(right[k], right_expected[k], 1e-3) << k;
  }
  // Mirrored, the left tile's pixels take the right span, the right's the left.
  const auto left_mirrored = handle.tile_vertices(0, 0, 10, 20, 500, 300, 0, true);
  const auto right_mirrored = handle.tile_vertices(0, 1, 10, 20, 500, 300, 0, true);
  // Mirroring moves the wider tile to the right end, so the border becomes 260 - 409.6 = -149.6.
  const std::array<float, 8> left_mirrored_expected = {-149.6f, 170, 260, 170, -149.6f, -130, 260, -130};
  const std::array<float, 8> right_mirrored_expected = {-240, 170, -149.6f, 170, -240, -130, -149.6f, -130};
  for (int k = 0; k < 8; ++k) {
    EXPECT_NEAR(left_mirrored[k], left_mirrored_expected[k], 1e-3) << k;
    EXPECT_NEAR(right_mirrored[k], right_mirrored_expected[k], 1e-3) << k;
  }
  // A quarter turn maps (x, y) in the rectangle's frame to (-y, x).
  const auto turned = handle.tile_vertices(0, 0, 0, 0, 500, 300, float(M_PI / 2));
  // The first corner is (-250, 150) before the turn, which gives (-150, -250).
  EXPECT_NEAR(turned[0], -150, 1e-3);
  EXPECT_NEAR(turned[1], -250, 1e-3);
}

std::shared_ptr<BitmapImage> bitmap(int width, int height) {
  auto made = BitmapImage::create(width, height, PixelFormat::RGBA8);
  EXPECT_TRUE(made.ok());
  return made.value();
}

// Puts a generator straight into the base class's generator_, so the shared texture logic can be
// tested without loading a photo.
class TestTexture : public GLTexture {
 public:
  explicit TestTexture(std::shared_ptr<TextureGenerator> generator) { generator_ = std::move(generator); }
};

// Two draws must share one handle, and a release must drop it and tell the renderer, so that the
// next draw makes a second one.
TEST(GLTexture, HandleMadeAtTheFirstDrawKeptAndRemadeAfterRelease) {
  auto renderer = std::make_shared<RecordingTextureRenderer>();
  auto generator = std::make_shared<FakeTextureGenerator>();
  generator->set_image(bitmap(6, 4));
  TestTexture texture(generator);
  EXPECT_EQ(texture.get_handle(), nullptr);
  texture.draw(*renderer, 1, 2, 3, 4, 0.5f, 0.25f, 0.1f, 1.2f, 0.75f);
  texture.draw(*renderer, 1, 2, 3, 4, 0.5f, 0.25f, 0.1f, 1.2f, 0.75f);
  EXPECT_EQ(renderer->handles_made, 1);
  ASSERT_EQ(renderer->draws.size(), 2u);
  const auto& d = renderer->draws[0];
  EXPECT_EQ(d.handle, texture.get_handle().get());
  // The plain draw call has no mirror argument and must pass false on.
  EXPECT_FALSE(d.mirror);
  EXPECT_EQ(d.x, 1);
  EXPECT_EQ(d.height, 4);
  EXPECT_EQ(d.angle, 0.5f);
  EXPECT_EQ(d.saturation, 0.25f);
  EXPECT_EQ(d.brightness, 0.1f);
  EXPECT_EQ(d.contrast, 1.2f);
  EXPECT_EQ(d.opacity, 0.75f);
  EXPECT_EQ(texture.get_handle()->generator, generator);
  // Kept only to compare addresses; it must not be dereferenced after the release below.
  const GLTextureHandle* first = texture.get_handle().get();
  texture.release_gl_texture();
  EXPECT_EQ(texture.get_handle(), nullptr);
  ASSERT_EQ(renderer->deleted.size(), 1u);
  EXPECT_EQ(renderer->deleted[0], first);
  texture.draw(*renderer, 0, 0, 1, 1, 0, 1, 0, 1, 1);
  EXPECT_EQ(renderer->handles_made, 2);
}

TEST(GLTexture, HandleOutlivingItsRendererDrawsAndDeletesNothing) {
  auto generator = std::make_shared<FakeTextureGenerator>();
  std::shared_ptr<GLTextureHandle> handle;
  {
    // This is the only owning pointer to the renderer, so the closing brace destroys it while the
    // handle lives on.
    auto renderer = std::make_shared<RecordingTextureRenderer>();
    handle = renderer->create_texture_handle(generator);
  }
  EXPECT_TRUE(handle->graphics.expired());
  handle->draw(0, 0, 1, 1, 0, 1, 0, 1, 1);
  handle.reset();  // must not reach the destroyed renderer
  // A handle that never had a renderer must behave like one whose renderer has gone.
  GLTextureHandle unbound(generator, {});
  unbound.draw(0, 0, 1, 1, 0, 1, 0, 1, 1);
}

TEST(GLTexture, ListenersStayWhileTheCallerKeepsThem) {
  auto generator = std::make_shared<FakeTextureGenerator>();
  TestTexture texture(generator);
  int calls = 0;
  // The returned token carries the subscription: dropping it ends the calls, so a caller that
  // ignores it would hear nothing.
  auto kept = texture.add_listener([&] { ++calls; });
  generator->listeners.dispatch();
  EXPECT_EQ(calls, 1);
  kept.reset();
  generator->listeners.dispatch();
  EXPECT_EQ(calls, 1);
}

TEST(GLTextureReader, SizesAreZeroBeforeALoadAndForwardToTheGenerator) {
  FsScratchDir dir;
  write_bytes(dir / "a.jpg", make_test_jpeg(800, 600, 3));
  GLTexture_Reader texture;
  EXPECT_EQ(texture.get_width(), 0);
  EXPECT_EQ(texture.get_height(), 0);
  EXPECT_EQ(texture.get_image(), nullptr);
  EXPECT_EQ(texture.get_generator(), texture.get_image_generator());
  // The limit has to be set before the load it applies to. 800 x 600 is 480000 pixels; halving
  // both sides gives 400 x 300 = 120000, which just fits, so the scale is 2.
  texture.set_max_pixels(120000);
  ASSERT_EQ(texture.load_file(dir / "a.jpg"), nullptr);
  EXPECT_EQ(texture.get_width(), 400);
  EXPECT_EQ(texture.get_height(), 300);
  EXPECT_EQ(texture.get_scale(), 2.0);
  ASSERT_NE(texture.get_image(), nullptr);
  // Reading the size reports the file's own dimensions, not those reduced by the pixel limit.
  auto size = texture.read_size(dir / "a.jpg");
  ASSERT_TRUE(size.ok());
  EXPECT_EQ(size.value().width, 800u);
  // A second load replaces the picture; 30 x 20 is under the limit and keeps its size.
  ASSERT_EQ(texture.load(make_test_jpeg(30, 20, 3)), nullptr);
  EXPECT_EQ(texture.get_width(), 30);
}

TEST(GLTextureReader, ReleasedTextureDrawsAgainWithoutTheFile) {
  FsScratchDir dir;
  write_bytes(dir / "a.jpg", make_test_jpeg(20, 10, 3));
  auto renderer = std::make_shared<RecordingTextureRenderer>();
  GLTexture_Reader texture;
  ASSERT_EQ(texture.load_file(dir / "a.jpg"), nullptr);
  const auto image = texture.get_image();
  texture.draw(*renderer, 0, 0, 20, 10, 0, 1, 0, 1, 1);
  // With the file gone, the second draw can only succeed from the bitmap in memory; the pointer
  // comparison at the end shows it was not decoded anew.
  ASSERT_EQ(::unlink((dir / "a.jpg").to_string().c_str()), 0);
  texture.release_gl_texture();
  texture.draw(*renderer, 0, 0, 20, 10, 0, 1, 0, 1, 1);
  EXPECT_EQ(renderer->handles_made, 2);
  EXPECT_EQ(texture.get_image(), image);
}

// Gives each test its own cache and directory, so no entry carries over, and registers the error
// texts that the message checks rely on.
class TextureCache : public testing::Test {
 protected:
  TextureCache() { register_error_texts(pool_.pool()); }
  Path image(const std::string& name, int width = 8) {
    const Path path = dir_ / name;
    write_bytes(path, make_test_jpeg(width, 4, 3));
    return path;
  }
  ScopedTranslationPool pool_;
  FsScratchDir dir_;
  GLTextureCache cache_;
};

TEST_F(TextureCache, SamePathIsOneTextureReadOnce) {
  const std::string path = image("a.jpg").to_string();
  auto first = GLTexture_Reader::open(cache_, path);
  ASSERT_TRUE(first.ok());
  // A changed file is not read again: the cached texture is the answer.
  image("a.jpg", 16);
  auto second = GLTexture_Reader::open(cache_, path);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(first.value(), second.value());
  EXPECT_EQ(second.value()->get_width(), 8);
  EXPECT_EQ(cache_.get_entries().size(), 1u);
}

// Both paths name the same file, yet they make two entries, because the key is the path text as
// given.
TEST_F(TextureCache, SpellingsAreComparedAsStrings) {
  image("a.jpg");
  auto plain = GLTexture_Reader::open(cache_, (dir_ / "a.jpg").to_string());
  auto dotted = GLTexture_Reader::open(cache_, dir_.path().to_string() + "/./a.jpg");
  ASSERT_TRUE(plain.ok());
  ASSERT_TRUE(dotted.ok());
  EXPECT_NE(plain.value(), dotted.value());
  EXPECT_EQ(cache_.get_entries().size(), 2u);
}

// Eviction follows the order of insertion, not of use. The eleventh open pushes out paths[0];
// reopening that one later pushes out paths[1], although it was hit just before.
TEST_F(TextureCache, TheOldestGoesAfterTenAndItsHolderKeepsIt) {
  std::vector<std::string> paths;
  for (int i = 0; i < 11; ++i) paths.push_back(image("img" + std::to_string(i) + ".jpg").to_string());
  auto first = GLTexture_Reader::open(cache_, paths[0]);
  ASSERT_TRUE(first.ok());
  for (int i = 1; i < 11; ++i) ASSERT_TRUE(GLTexture_Reader::open(cache_, paths[size_t(i)]).ok());
  ASSERT_EQ(cache_.get_entries().size(), GLTextureCache::kCapacity);
  EXPECT_EQ(cache_.get_entries().front().path, paths[1]);
  EXPECT_EQ(cache_.find(paths[0]), nullptr);
  // A hit does not move its entry.
  auto hit = GLTexture_Reader::open(cache_, paths[1]);
  ASSERT_TRUE(hit.ok());
  EXPECT_EQ(cache_.get_entries().front().path, paths[1]);
  auto again = GLTexture_Reader::open(cache_, paths[0]);
  ASSERT_TRUE(again.ok());
  // The comparison is meaningful because first still holds the evicted texture, so its address
  // cannot have been reused.
  EXPECT_NE(again.value(), first.value());
  EXPECT_EQ(first.value()->get_width(), 8);
  EXPECT_EQ(cache_.get_entries().back().path, paths[0]);
  EXPECT_EQ(cache_.find(paths[1]), nullptr);
}

// One path goes through three states: missing, present but not an image, and a real photo. Neither
// failure may leave an entry, or the last open would return the old error.
TEST_F(TextureCache, FailuresAreWrappedCachedNeverAndTriedAgain) {
  const std::string path = (dir_ / "late.jpg").to_string();
  auto missing = GLTexture_Reader::open(cache_, path);
  ASSERT_FALSE(missing.ok());
  auto* error = dynamic_cast<const VNError_CannotReadTexture*>(missing.get_error().get());
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->get_path(), path);
  EXPECT_EQ(error->get_message(), "Cannot read texture '" + path + "'.");
  ASSERT_EQ(error->causes.size(), 1u);
  // The kinds run from the outermost error to the root cause.
  EXPECT_EQ(fs_chain_kinds(missing.get_error()),
            (std::vector<std::string>{"CannotReadTexture", "CannotReadFile", "FileDoesNotExist"}));
  EXPECT_TRUE(cache_.get_entries().empty());
  fs_write_text(Path(path), "not an image");
  auto not_image = GLTexture_Reader::open(cache_, path);
  ASSERT_FALSE(not_image.ok());
  EXPECT_TRUE(cache_.get_entries().empty());
  image("late.jpg");
  auto loaded = GLTexture_Reader::open(cache_, path);
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ(cache_.get_entries().size(), 1u);
}

TEST(CannotReadTexture, ShortMessageUsesItsOwnTextWhenThereIsOne) {
  ScopedTranslationPool pool;
  register_error_texts(pool.pool());
  // The braces in the path show that inserted text is not itself treated as a placeholder.
  const VNError_CannotReadTexture error("/p/{}.jpg");
  EXPECT_EQ(error.get_message(), "Cannot read texture '/p/{}.jpg'.");
  EXPECT_EQ(error.get_short_message(), error.get_message());
  // Added after the error was made, so the short text must be looked up at the call; until then
  // the full message serves.
  pool.add("error:CannotReadTexture-short", "No texture {}");
  EXPECT_EQ(error.get_short_message(), "No texture /p/{}.jpg");
}

}  // namespace gl_texture_test
