// Photos whose rows reach the texture while they are still being decoded:
// the frames equal those of a whole decode at every tile grid and zoom, a
// decode that fails part way leaves the rest transparent and reports its
// error, and a stream dropped before its upload ends its thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/mman.h>

#include <QOpenGLContext>

#include "BlockingImageReader.h"
#include "base/core/VNError_InternalError.h"
#include "base/core/VNError_OutOfMemory.h"
#include "base/files/FileIO.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/graphics/textures/EarlyTextureUploader.h"
#include "editcore/graphics/textures/GLTextureHandle.h"
#include "editcore/graphics/textures/GLTexture_Reader.h"
#include "editcore/graphics/textures/RowDecodeStream.h"
#include "editcore/graphics/textures/TextureGenerator_ImageReader.h"
#include "editcore/support/FakeDrawnDocument.h"
#include "gl/GLFixture.h"
#include "media/image/BitmapImage.h"
#include "media/image/ImageReader.h"
#include "media/support/TestImages.h"
#include "support/FsScratch.h"
#include "support/TestTime.h"

namespace streamed_texture_test {

// A reader over a real one whose row-wise decode fails after a number of
// rows, or waits at a gate before each strip.
class StripReader : public ImageReader {
 public:
  explicit StripReader(std::shared_ptr<ImageReader> inner) : inner_(std::move(inner)) {}
  VNResult<void> read_header() override { return inner_->read_header(); }
  VNResult<ImageSize> get_size() const override { return inner_->get_size(); }
  bool supports_strips() const override { return true; }
  VNResult<StripDecodeInfo> begin_strips(const DecodeLimits& limits) override { return inner_->begin_strips(limits); }
  VNResult<int32_t> read_strip(uint8_t* data, int32_t bytes_per_row, int32_t max_rows) override {
    if (gate && !gate->wait()) return VNErrorPtr(std::make_shared<VNError_InternalError>("the gate never opened"));
    if (fail_after >= 0 && given >= fail_after)
      return VNErrorPtr(std::make_shared<VNError_InternalError>("damaged scan"));
    if (fail_after >= 0) max_rows = std::min(max_rows, fail_after - given);
    VNResult<int32_t> got = inner_->read_strip(data, bytes_per_row, max_rows);
    if (got.ok()) given += got.value();
    return got;
  }

  int32_t fail_after = -1;  // rows before the failure; -1: none
  int32_t given = 0;
  std::shared_ptr<TestGate> gate;

 private:
  std::shared_ptr<ImageReader> inner_;
};

class StreamedTexture : public testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(GLFixture::backend(), nullptr); }

  Path write_jpeg(int width, int height, int components = 3) {
    const Path path = scratch_ / ("photo-" + std::to_string(width) + "x" + std::to_string(height) + ".jpg");
    EXPECT_TRUE(LocalFile::overwrite(path, make_test_jpeg(width, height, components), FileSync::later).ok());
    return path;
  }

  // One frame of view_w x view_h with the texture drawn centred at draw_w x draw_h.
  std::shared_ptr<BitmapImage> draw(GLTexture_Reader& texture, int view_w, int view_h, float draw_w, float draw_h,
                                    int32_t tile_cap, bool row_length) {
    FakeDrawnDocument doc;
    doc.draw = [&](EditCoreGraphics& g, uint64_t) {
      auto& r = static_cast<EditCoreGraphics_OpenGLES2&>(g);
      r.clear(0xff000000u);
      texture.draw(r, 0, 0, draw_w, draw_h, 0, 1, 0, 1, 1);
      return 1;
    };
    auto renderer = GLFixture::make_renderer(&doc, view_w, view_h);
    renderer->set_max_tile_size(tile_cap);
    renderer->set_unpack_row_length_enabled(row_length);
    GLFixture::Frame frame = GLFixture::render(*renderer);
    texture.release_gl_texture();
    return frame.image;
  }

  // The context the fixture's renderers draw in (an early uploader shares its group).
  static QOpenGLContext* drawing_context() {
    QOpenGLContext* drawing = nullptr;
    FakeDrawnDocument probe;
    probe.draw = [&](EditCoreGraphics&, uint64_t) {
      drawing = QOpenGLContext::currentContext();
      return 1;
    };
    GLFixture::render(*GLFixture::make_renderer(&probe, 4, 4));
    return drawing;
  }

  FsScratchDir scratch_;
};

struct StreamCase {
  const char* name;
  int width, height;
  int32_t tile_cap;  // 0: the GL's own maximum
  bool row_length;   // strided tiles through GL_UNPACK_ROW_LENGTH
  float zoom;        // drawn size over the photo's
};

class StreamedFrames : public StreamedTexture, public testing::WithParamInterface<StreamCase> {};

TEST_P(StreamedFrames, EqualThoseOfAWholeDecode) {
  const StreamCase& c = GetParam();
  const Path photo = write_jpeg(c.width, c.height);
  GLTexture_Reader whole;
  ASSERT_EQ(whole.load_file(photo), nullptr);
  GLTexture_Reader streamed;
  ASSERT_EQ(streamed.start_streamed_load(photo), nullptr);
  const std::shared_ptr<TextureGenerator_ImageReader>& generator = streamed.get_image_generator();
  // The size is known before any row is decoded, and no picture is held.
  EXPECT_EQ(generator->get_size().width, c.width);
  EXPECT_EQ(generator->get_size().height, c.height);
  EXPECT_TRUE(generator->streams_rows());
  EXPECT_EQ(streamed.get_image(), nullptr);

  const int view_w = std::max(1, int(c.width * c.zoom)), view_h = std::max(1, int(c.height * c.zoom));
  const auto expected = draw(whole, view_w, view_h, c.width * c.zoom, c.height * c.zoom, c.tile_cap, c.row_length);
  const auto got = draw(streamed, view_w, view_h, c.width * c.zoom, c.height * c.zoom, c.tile_cap, c.row_length);
  ASSERT_NE(expected, nullptr);
  ASSERT_NE(got, nullptr);
  ASSERT_EQ(got->height, expected->height);
  bool same = true;
  for (int y = 0; y < got->height && same; ++y)
    same = std::memcmp(got->row(y), expected->row(y), size_t(got->width) * 4) == 0;
  EXPECT_TRUE(same) << c.name;

  // Uploaded: the stream is over and nothing of it is kept; pixels come from the file again.
  EXPECT_FALSE(generator->streams_rows());
  EXPECT_EQ(generator->wait_for_streamed_load(), nullptr);
  EXPECT_EQ(streamed.get_image(), nullptr);
  const std::shared_ptr<BitmapImage> again = generator->get_or_decode_image();
  ASSERT_NE(again, nullptr);
  ASSERT_NE(whole.get_image(), nullptr);
  EXPECT_EQ(std::memcmp(again->data, whole.get_image()->data, size_t(again->bytes_per_row) * again->height), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StreamedFrames,
    testing::Values(StreamCase{"OneTileFullSize", 157, 93, 0, true, 1.0f},
                    StreamCase{"OneTileMinified", 157, 93, 0, true, 0.3f},
                    StreamCase{"OneTileSmallestLevels", 157, 93, 0, true, 0.05f},
                    StreamCase{"GridFullSize", 157, 93, 32, true, 1.0f},
                    StreamCase{"GridMinified", 157, 93, 32, true, 0.4f},
                    StreamCase{"GridRowByRow", 157, 93, 32, false, 0.4f},
                    StreamCase{"TallerThanABand", 64, 4200, 0, true, 0.05f},
                    // Sides divisible by four: the far levels come from a texture of their own,
                    // and the half-size level is made at the first draw that needs it.
                    StreamCase{"QuarterOneTileFar", 160, 96, 0, true, 0.05f},
                    StreamCase{"QuarterOneTileAtTheSwitch", 160, 96, 0, true, 0.25f},
                    StreamCase{"QuarterOneTileNear", 160, 96, 0, true, 0.3f},
                    StreamCase{"QuarterOneTileHalf", 160, 96, 0, true, 0.6f},
                    StreamCase{"QuarterGridFar", 160, 96, 32, true, 0.2f},
                    StreamCase{"QuarterGridNear", 160, 96, 32, true, 0.4f},
                    // Edge tiles of 29 x 29 keep every level in one texture, beside split inner ones.
                    StreamCase{"MixedGridFar", 157, 93, 32, true, 0.2f}),
    [](const testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

// Drawn far out, a streamed photo holds no half-size level (a quarter of its
// bytes); the first nearer draw makes it and lets the far texture go, and
// far draws then look as before.
TEST_F(StreamedTexture, TheHalfSizeLevelIsMadeWhenADrawFirstNeedsIt) {
  const Path photo = write_jpeg(128, 64);
  GLTexture_Reader texture;
  ASSERT_EQ(texture.start_streamed_load(photo), nullptr);
  constexpr int kView = 64;
  float zoom = 0.05f;
  struct Seen {
    int quarters = 0, half_levels = 0, tiles = 0;
  } seen;
  FakeDrawnDocument doc;
  doc.draw = [&](EditCoreGraphics& g, uint64_t) {
    auto& r = static_cast<EditCoreGraphics_OpenGLES2&>(g);
    r.clear(0xff000000u);
    texture.draw(r, 0, 0, 128 * zoom, 64 * zoom, 0, 1, 0, 1, 1);
    using GetLevelParameter = void (*)(GLenum, GLint, GLenum, GLint*);
    auto get_level = reinterpret_cast<GetLevelParameter>(
        QOpenGLContext::currentContext()->getProcAddress("glGetTexLevelParameteriv"));
    EXPECT_NE(get_level, nullptr);
    seen = {};
    if (!get_level || !texture.get_handle()) return 1;
    for (const GLTextureTile& tile : texture.get_handle()->tiles) {
      GLint width = 0;
      r.glBindTexture(GL_TEXTURE_2D, tile.name);
      get_level(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &width);
      seen.quarters += tile.quarter != 0;
      seen.half_levels += width == tile.width / 2;
      ++seen.tiles;
    }
    return 1;
  };
  auto renderer = GLFixture::make_renderer(&doc, kView, kView);
  renderer->set_max_tile_size(32);
  const GLFixture::Frame far = GLFixture::render(*renderer);
  EXPECT_EQ(seen.tiles, 8);
  EXPECT_EQ(seen.quarters, 8);
  EXPECT_EQ(seen.half_levels, 0);
  zoom = 0.4f;
  GLFixture::render(*renderer);
  EXPECT_EQ(seen.quarters, 0);
  EXPECT_EQ(seen.half_levels, 8);
  zoom = 0.05f;
  const GLFixture::Frame again = GLFixture::render(*renderer);
  ASSERT_NE(far.image, nullptr);
  ASSERT_NE(again.image, nullptr);
  EXPECT_EQ(std::memcmp(far.image->data, again.image->data, size_t(far.image->bytes_per_row) * far.image->height), 0);
  texture.release_gl_texture();
}

// Tiles filled ahead on the early uploader's own GL thread are taken by a
// renderer of the same share group with the same tiles, and give the frames
// of a whole decode; any other renderer decodes again and draws the same,
// and the early textures are deleted, as are those of a photo closed before
// its first draw.
TEST_F(StreamedTexture, TilesUploadedAheadAreTakenInTheirGroupOnly) {
  struct Case {
    const char* name;
    bool same_group;
    int32_t tile_cap;
    float zoom;  // 0: never drawn
    bool taken;
  } cases[] = {{"same group, far", true, 0, 0.05f, true}, {"same group, full size", true, 0, 1.0f, true},
               {"same group, near", true, 0, 0.4f, true}, {"same group, other tiles", true, 32, 0.4f, false},
               {"another group", false, 0, 0.05f, false}, {"closed before its first draw", true, 0, 0.0f, false}};
  const Path photo = write_jpeg(160, 96);
  QOpenGLContext* const drawing = drawing_context();
  ASSERT_NE(drawing, nullptr);
  QOpenGLContext apart;
  ASSERT_TRUE(apart.create());
  // A share context that was never made shares nothing: there is no uploader.
  QOpenGLContext never_made;
  EXPECT_EQ(EarlyTextureUploader::start(&never_made), nullptr);
  EXPECT_EQ(EarlyTextureUploader::instance(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<EarlyTextureUploader> uploader = EarlyTextureUploader::start(c.same_group ? drawing : &apart);
    ASSERT_NE(uploader, nullptr);
    ASSERT_EQ(EarlyTextureUploader::instance(), uploader.get());
    {
      GLTexture_Reader streamed;
      ASSERT_EQ(streamed.start_streamed_load(photo), nullptr);
      if (c.zoom > 0) {
        GLTexture_Reader whole;
        ASSERT_EQ(whole.load_file(photo), nullptr);
        const int view_w = int(160 * c.zoom), view_h = int(96 * c.zoom);
        const auto expected = draw(whole, view_w, view_h, 160 * c.zoom, 96 * c.zoom, c.tile_cap, true);
        const auto got = draw(streamed, view_w, view_h, 160 * c.zoom, 96 * c.zoom, c.tile_cap, true);
        ASSERT_NE(expected, nullptr);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(std::memcmp(got->data, expected->data, size_t(got->bytes_per_row) * got->height), 0);
        EXPECT_EQ(streamed.get_image_generator()->wait_for_streamed_load(), nullptr);
      }
    }
    uploader->flush();
    // Names nobody took go back when the last holder of the tiles lets them
    // go, which may be the decode's own thread after the scope above: wait
    // for that, not only for the work given so far.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(scaled_ms(10000));
    while (!c.taken && uploader->textures_deleted() != uploader->textures_made() &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      uploader->flush();
    }
    // One tile and its quarter texture; a photo closed early may end before
    // them.
    if (c.zoom > 0) {
      EXPECT_EQ(uploader->textures_made(), 2);
    }
    EXPECT_EQ(uploader->textures_deleted(), c.taken ? 0 : uploader->textures_made());
    uploader.reset();
    EXPECT_EQ(EarlyTextureUploader::instance(), nullptr);
  }
}

// Tiles whose owner let go before the upload ended are deleted on the
// uploader's thread once it ends: the job then holds their last reference,
// and letting it go asks that thread for the deletion.
TEST_F(StreamedTexture, TilesNobodyHoldsAreDeletedWhenTheirUploadEnds) {
  QOpenGLContext* const drawing = drawing_context();
  ASSERT_NE(drawing, nullptr);
  std::unique_ptr<EarlyTextureUploader> uploader = EarlyTextureUploader::start(drawing);
  ASSERT_NE(uploader, nullptr);
  const Bytes jpeg = make_test_jpeg(160, 96, 3);
  auto reader = ImageReader::create_for_bytes(jpeg).value();
  ASSERT_TRUE(reader->read_header().ok());
  auto info = reader->begin_strips(DecodeLimits{});
  ASSERT_TRUE(info.ok());
  (void)uploader->upload(std::make_shared<RowDecodeStream>(reader, info.value()), 160, 96);
  // The first waits for the upload; its end queues the deletion, which the second waits for.
  uploader->flush();
  uploader->flush();
  EXPECT_EQ(uploader->textures_made(), 2);
  EXPECT_EQ(uploader->textures_deleted(), 2);
}

// A hold keeps an upload's tiles back until it ends or its bound passes (a
// hold that is never let go does not keep the draw waiting); the frame is
// the same either way, and an uploader ended while one lives neither waits
// for it nor minds the token going after it.
TEST_F(StreamedTexture, AHoldKeepsTheTilesBackUntilItEnds) {
  struct Case {
    const char* name;
    std::chrono::milliseconds bound;
    bool let_go_before_draw;
  } cases[] = {{"let go before the draw", std::chrono::hours(1), true},
               {"bound passed, never let go", std::chrono::milliseconds(0), false}};
  const Path photo = write_jpeg(160, 96);
  QOpenGLContext* const drawing = drawing_context();
  ASSERT_NE(drawing, nullptr);
  GLTexture_Reader whole;
  ASSERT_EQ(whole.load_file(photo), nullptr);
  const auto expected = draw(whole, 80, 48, 80, 48, 0, true);
  ASSERT_NE(expected, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<EarlyTextureUploader> uploader = EarlyTextureUploader::start(drawing, c.bound);
    ASSERT_NE(uploader, nullptr);
    std::shared_ptr<void> hold = uploader->hold_allocations();
    GLTexture_Reader streamed;
    ASSERT_EQ(streamed.start_streamed_load(photo), nullptr);
    ASSERT_EQ(streamed.get_image_generator()->wait_for_streamed_load(), nullptr);
    // Let go, the upload held for an hour goes on.
    if (c.let_go_before_draw) hold.reset();
    const auto got = draw(streamed, 80, 48, 80, 48, 0, true);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::memcmp(got->data, expected->data, size_t(got->bytes_per_row) * got->height), 0);
    uploader->flush();
    EXPECT_EQ(uploader->textures_made(), 2);
    EXPECT_EQ(uploader->textures_deleted(), 0);
  }
  // Held with an upload waiting: the end does not wait out the bound.
  std::unique_ptr<EarlyTextureUploader> uploader = EarlyTextureUploader::start(drawing, std::chrono::hours(1));
  ASSERT_NE(uploader, nullptr);
  std::shared_ptr<void> hold = uploader->hold_allocations();
  {
    GLTexture_Reader streamed;
    ASSERT_EQ(streamed.start_streamed_load(photo), nullptr);
    uploader.reset();
  }
  hold.reset();
}

// A decode that fails part way: what came is drawn, the rest is transparent
// (the black clear shows), and the error comes back from the wait.
TEST_F(StreamedTexture, AFailurePartWayLeavesTheRestTransparent) {
  const Path photo = write_jpeg(40, 40);
  QOpenGLContext* const drawing = drawing_context();
  ASSERT_NE(drawing, nullptr);
  // On the window's GL thread, and on the early uploader's.
  for (const bool early : {false, true}) {
    SCOPED_TRACE(early ? "uploaded early" : "uploaded by the renderer");
    std::unique_ptr<EarlyTextureUploader> uploader = early ? EarlyTextureUploader::start(drawing) : nullptr;
    GLTexture_Reader texture;
    texture.get_image_generator()->set_file_reader_factory(
        [](const Path& path) -> VNResult<std::shared_ptr<ImageReader>> {
          auto inner = ImageReader::create_for_file(path);
          if (!inner.ok()) return inner.get_error();
          auto reader = std::make_shared<StripReader>(inner.value());
          reader->fail_after = 16;
          return std::shared_ptr<ImageReader>(reader);
        });
    ASSERT_EQ(texture.start_streamed_load(photo), nullptr);
    const auto frame = draw(texture, 40, 40, 40, 40, 0, true);
    ASSERT_NE(frame, nullptr);
    GLTexture_Reader whole;
    ASSERT_EQ(whole.load_file(photo), nullptr);
    const BitmapImage& decoded = *whole.get_image();
    const uint8_t* top = decoded.row(3) + 4 * 20;
    EXPECT_TRUE(
        argb_near(argb_at(*frame, 20, 3), 0xff000000u | uint32_t(top[0]) << 16 | uint32_t(top[1]) << 8 | top[2]));
    for (int y : {17, 25, 39}) EXPECT_EQ(argb_at(*frame, 20, y), 0xff000000u) << y;
    const VNErrorPtr error = texture.get_image_generator()->wait_for_streamed_load();
    EXPECT_NE(dynamic_cast<const VNError_InternalError*>(error.get()), nullptr);
    if (uploader) {
      uploader->flush();
      EXPECT_EQ(uploader->textures_made(), 2);
      EXPECT_EQ(uploader->textures_deleted(), 0);
    }
  }
}

// A stream dropped before any upload stops its decode and ends its thread.
TEST_F(StreamedTexture, DroppedBeforeItsUploadEndsItsThread) {
  const Path photo = write_jpeg(64, 2000);
  auto gate = std::make_shared<TestGate>();
  std::weak_ptr<StripReader> watched;
  {
    GLTexture_Reader texture;
    texture.get_image_generator()->set_file_reader_factory(
        [&](const Path& path) -> VNResult<std::shared_ptr<ImageReader>> {
          auto inner = ImageReader::create_for_file(path);
          if (!inner.ok()) return inner.get_error();
          auto reader = std::make_shared<StripReader>(inner.value());
          reader->gate = gate;
          watched = reader;
          return std::shared_ptr<ImageReader>(reader);
        });
    ASSERT_EQ(texture.start_streamed_load(photo), nullptr);
    ASSERT_FALSE(watched.expired());
    std::thread opener([gate] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      gate->open();
    });
    opener.detach();
  }
  // The generator's end waited for the decode thread, which let its reader go.
  EXPECT_TRUE(watched.expired());
}

// The stream's bands cover the rows in order, with a whole decode's bytes.
TEST(RowDecodeStream, BandsCoverTheRowsInOrder) {
  struct Case {
    const char* name;
    int width, height;
    int64_t band_bytes;
  } cases[] = {{"one band", 30, 20, 1 << 20}, {"rows of one row", 30, 20, 1}, {"uneven bands", 31, 57, 31 * 4 * 5}};
  for (const auto& c : cases) {
    const Bytes jpeg = make_test_jpeg(c.width, c.height, 3);
    auto whole_reader = ImageReader::create_for_bytes(jpeg).value();
    ASSERT_TRUE(whole_reader->read_header().ok());
    auto whole = whole_reader->decode(DecodeLimits{}, nullptr);
    ASSERT_TRUE(whole.ok());
    auto reader = ImageReader::create_for_bytes(jpeg).value();
    ASSERT_TRUE(reader->read_header().ok());
    auto info = reader->begin_strips(DecodeLimits{});
    ASSERT_TRUE(info.ok());
    int maps = 0;  // read once the stream and its thread are gone
    int32_t band_rows = 0;
    {
      RowDecodeStream stream(reader, info.value(), c.band_bytes, [&maps](size_t bytes) -> void* {
        ++maps;
        void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return pages == MAP_FAILED ? nullptr : pages;
      });
      TextureRows rows;
      int32_t next = 0;
      bool same = true;
      while (stream.next(&rows)) {
        ASSERT_EQ(rows.y, next) << c.name;
        ASSERT_GT(rows.rows, 0) << c.name;
        EXPECT_EQ(rows.format, kTextureFormatRGBA) << c.name;
        for (int32_t r = 0; r < rows.rows; ++r)
          same = same && std::memcmp(rows.data + int64_t(r) * rows.stride, whole.value()->row(next + r),
                                     size_t(c.width) * 4) == 0;
        band_rows = std::max(band_rows, rows.rows);
        next += rows.rows;
      }
      EXPECT_EQ(next, c.height) << c.name;
      EXPECT_TRUE(same) << c.name;
      EXPECT_EQ(stream.wait(), nullptr) << c.name;
      EXPECT_FALSE(stream.next(&rows)) << c.name;
    }
    // No more bands than the picture fills: none only to learn that it ended.
    EXPECT_LE(maps, (c.height + band_rows - 1) / band_rows) << c.name;
  }
}

// A band whose pages cannot be had ends the decode after the bands before
// it, with an out-of-memory error rather than an abort.
TEST(RowDecodeStream, ABandThatCannotBeHadEndsTheDecodeWithOutOfMemory) {
  const Bytes jpeg = make_test_jpeg(30, 40, 3);
  auto reader = ImageReader::create_for_bytes(jpeg).value();
  ASSERT_TRUE(reader->read_header().ok());
  auto info = reader->begin_strips(DecodeLimits{});
  ASSERT_TRUE(info.ok());
  int mapped = 0;
  RowDecodeStream stream(reader, info.value(), 30 * 4 * 10, [&mapped](size_t bytes) -> void* {
    if (++mapped > 2) return nullptr;
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pages == MAP_FAILED ? nullptr : pages;
  });
  // Nothing is read before the decode ends, so no band comes back to be
  // decoded into again: the third band needs pages of its own.
  const VNErrorPtr error = stream.wait();
  EXPECT_NE(dynamic_cast<const VNError_OutOfMemory*>(error.get()), nullptr);
  int32_t rows = 0;
  TextureRows band;
  while (stream.next(&band)) rows += band.rows;
  EXPECT_EQ(rows, 20);
}

// A stream nobody reads yet (a window not drawn so far) still ends when
// waited for, and keeps every row for the upload that comes later.
TEST(RowDecodeStream, AStreamNobodyReadsEndsWhenWaitedForAndKeepsItsRows) {
  const Bytes jpeg = make_test_jpeg(1500, 3000, 3, {}, 50, TestPattern::Flat);
  auto reader = ImageReader::create_for_bytes(jpeg).value();
  ASSERT_TRUE(reader->read_header().ok());
  auto info = reader->begin_strips(DecodeLimits{});
  ASSERT_TRUE(info.ok());
  RowDecodeStream stream(reader, info.value());
  EXPECT_EQ(stream.wait(), nullptr);
  int32_t rows = 0;
  TextureRows band;
  while (stream.next(&band)) rows += band.rows;
  EXPECT_EQ(rows, 3000);
}

}  // namespace streamed_texture_test
