/*
 * Loads image files through an AutoTextureManager on background threads and checks the state,
 * size, pixels and error of each texture, then checks state changes and tile layout with no loader
 * involved. A request goes to the manager's reader factory, and a loader decodes the image,
 * applies the steps and notifies the listeners, one of which is LoadedLog. Tests wait on that log
 * or on gates before they read results, because the loader runs beside them. BlockingReaders puts
 * gates around the decode, so a test can look at a texture while it is loading and choose when the
 * loader goes on. Those readers must outlive their manager, whose destructor waits for running
 * loaders.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "BlockingImageReader.h"
#include "TextureImages.h"
#include "base/core/VNError_OutOfMemory.h"
#include "editcore/graphics/textures/AutoTexture.h"
#include "editcore/graphics/textures/AutoTextureManager.h"
#include "editcore/graphics/textures/CompanyLogoTexture.h"
#include "editcore/graphics/textures/TextureProcessingStep_AutoBorder.h"
#include "editcore/graphics/textures/TextureProcessingStep_AutoRemoveBackground.h"
#include "editcore/graphics/textures/TextureProcessingStep_ConvertToRGBA.h"
#include "editcore/style/CompanyLogoSettings.h"
#include "media/support/TestImages.h"
#include "support/CrashLogRecorder.h"
#include "support/FsScratch.h"
#include "support/SettingsDirectories.h"
#include "support/TestTime.h"

namespace {

using Steps = std::vector<std::shared_ptr<TextureProcessingStep>>;

// Records the loaded-texture notifications of one manager.
class LoadedLog {
 public:
  // The callback captures this and uses the mutex and the lists, so handle_ is declared last: it
  // is built after them and destroyed before them. A log is declared after its manager for the
  // same reason.
  explicit LoadedLog(AutoTextureManager& manager)
      : handle_(manager.texture_loaded().subscribe([this](std::shared_ptr<AutoTexture> texture) {
          // Counted before the mutex is taken, so a second callback that arrives during the first
          // reads 2 here even while it waits for the lock. Counted under the lock, the value would
          // be 1 each time and an overlap would go unseen.
          const int inside = ++inside_;
          std::lock_guard<std::mutex> guard(mutex_);
          if (inside > 1) overlapped_ = true;
          textures_.push_back(texture);
          threads_.push_back(std::this_thread::get_id());
          // Stretches each callback so that two loaders notifying at once would really overlap
          // instead of slipping past each other.
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
          --inside_;
          changed_.notify_all();
        })) {}

  // True when count notifications arrived within 20 seconds.
  bool wait_for(size_t count) {
    // The predicate is tested before sleeping, so notifications that came before the call count
    // too. More than count also satisfies it; a test that needs an exact number must check the
    // size afterwards.
    std::unique_lock<std::mutex> guard(mutex_);
    return changed_.wait_for(guard, scaled(std::chrono::seconds(20)), [&] { return textures_.size() >= count; });
  }
  // Returns a copy taken under the lock, since a loader may still be appending.
  std::vector<std::shared_ptr<AutoTexture>> textures() {
    std::lock_guard<std::mutex> guard(mutex_);
    return textures_;
  }
  std::vector<std::thread::id> threads() {
    std::lock_guard<std::mutex> guard(mutex_);
    return threads_;
  }
  bool overlapped() {
    std::lock_guard<std::mutex> guard(mutex_);
    return overlapped_;
  }

 private:
  // Guards textures_, threads_ and overlapped_. inside_ is atomic instead, because it is raised
  // outside the lock.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::shared_ptr<AutoTexture>> textures_;
  std::vector<std::thread::id> threads_;
  std::atomic<int> inside_{0};
  bool overlapped_ = false;
  std::shared_ptr<AutoTextureManager::Listener::Listener> handle_;
};

// Readers that block until their gate opens; one gate set per reader made.
struct BlockingReaders {
  // Shared by all readers of this factory: opening it once lets every held decode go on, and later
  // ones pass straight through.
  std::shared_ptr<TestGate> release = std::make_shared<TestGate>();
  // Entry k of both lists belongs to the k-th reader made. Tests index them right after
  // request_texture, which relies on the factory having run by the time that call returns.
  std::vector<std::shared_ptr<TestGate>> decoding, ended;
  // An owning pointer here would keep the reader alive after its loader, and its ended gate,
  // opened by the destructor, would stay shut.
  std::vector<std::weak_ptr<BlockingImageReader>> made;  // the loaders own them

  // The returned function captures this, so the struct may not be moved or destroyed while a
  // manager can still call it.
  AutoTextureManager::ReaderFactory factory() {
    return [this](const Path& path) -> VNResult<std::shared_ptr<ImageReader>> {
      auto inner = ImageReader::create_for_file(path);
      // Leaves before any gate is added, so a file that cannot be opened as an image leaves
      // decoding and ended empty.
      if (!inner.ok()) return inner.get_error();
      decoding.push_back(std::make_shared<TestGate>());
      ended.push_back(std::make_shared<TestGate>());
      auto reader = std::make_shared<BlockingImageReader>(inner.value(), release, decoding.back(), ended.back());
      made.push_back(reader);
      return std::shared_ptr<ImageReader>(reader);
    };
  }
};

// The string is built from a range rather than a C string, so zero bytes inside the image data do
// not cut it short.
void write_bytes(const Path& path, const Bytes& bytes) { fs_write_text(path, std::string(bytes.begin(), bytes.end())); }

// Collects the (from, to) pairs of one texture from construction on. It has no lock, so it suits
// state changes made on the test's own thread.
class StateLog {
 public:
  explicit StateLog(AutoTexture& texture)
      : handle_(texture.state_listeners.subscribe([this](int from, int to) { changes.emplace_back(from, to); })) {}
  std::vector<std::pair<int, int>> changes;

 private:
  std::shared_ptr<std::function<void(int, int)>> handle_;
};

// A step that runs out of memory.
class FailingStep : public TextureProcessingStep {
 public:
  // Null is how a step reports failure; the manager turns it into an out-of-memory error on the
  // texture.
  std::shared_ptr<BitmapImage> process(const std::shared_ptr<BitmapImage>&) const override { return nullptr; }
};

}  // namespace

// Each file is requested twice, from a manager whose decode is held and from a free one. The first
// shows what is known at once, the second the finished result.
TEST(AutoTextureManager, LoadsFilesOnTheirOwnThreads) {
  FsScratchDir scratch;
  tex_write_png(*tex_image(5, 3, 0x10203040u), scratch / "rgba.png");
  tex_write_png(*tex_logo_on_white(), scratch / "logo.png");
  tex_write_png(*tex_image(1, 5, 0xFFFFFFFFu), scratch / "wide1.png");
  write_bytes(scratch / "photo.jpg", make_test_jpeg(8, 6, 3));
  // Colour type 0 is greyscale in PNG. The same file is loaded with and without the RGBA step, to
  // show that the pixel format stays Grey8 unless a step changes it.
  PngSpec grey;
  grey.colour_type = 0;
  write_bytes(scratch / "grey.png", make_test_png(grey));
  PngSpec deep;
  deep.bit_depth = 16;
  write_bytes(scratch / "deep.png", make_test_png(deep));
  // Cutting off the second half leaves the header readable, so the request still reports 64 x 64
  // and Loading, and the failure appears during the decode.
  Bytes big = make_large_png(64, 64);
  big.resize(big.size() / 2);
  write_bytes(scratch / "truncated.png", big);
  // Has an image's extension but no image content, so it must fail at the request itself, as a
  // missing file does.
  fs_write_text(scratch / "notes.png", "not an image at all");

  const auto rgba = std::make_shared<TextureProcessingStep_ConvertToRGBA>();
  const auto remove = std::make_shared<TextureProcessingStep_AutoRemoveBackground>();
  const auto border = std::make_shared<TextureProcessingStep_AutoBorder>(2, true, 0xFF0000FFu);
  struct Case {
    const char* name;
    const char* file;
    Steps steps;
    // at_once is the state right after the request, loaded the state after the notification. Where
    // at_once is Failed no loader runs.
    AutoTexture::State at_once;
    AutoTexture::State loaded;
    // expected comes from the file header, final_size from the processed image. The 8 x 6
    // sixteen-bit file with a border of 2 ends as 12 x 10, while the truncated file keeps its
    // header size although it failed.
    std::pair<int, int> expected, final_size;
    PixelFormat format;
  } cases[] = {
      {"rgba", "rgba.png", {}, AutoTexture::Loading, AutoTexture::ImageReady, {5, 3}, {5, 3}, PixelFormat::RGBA8},
      // The canvas grows by the border, but only the final image says so.
      {"border", "logo.png", {rgba, border}, AutoTexture::Loading, AutoTexture::ImageReady, {16, 16}, {20, 20},
       PixelFormat::RGBA8},
      {"jpeg", "photo.jpg", {rgba}, AutoTexture::Loading, AutoTexture::ImageReady, {8, 6}, {8, 6}, PixelFormat::RGBA8},
      {"grey", "grey.png", {rgba, remove}, AutoTexture::Loading, AutoTexture::ImageReady, {8, 6}, {8, 6},
       PixelFormat::RGBA8},
      {"grey_unconverted", "grey.png", {}, AutoTexture::Loading, AutoTexture::ImageReady, {8, 6}, {8, 6},
       PixelFormat::Grey8},
      {"sixteen_bit", "deep.png", {rgba, remove, border}, AutoTexture::Loading, AutoTexture::ImageReady, {8, 6},
       {12, 10}, PixelFormat::RGBA8},
      {"one_wide", "wide1.png", {rgba, remove, border}, AutoTexture::Loading, AutoTexture::ImageReady, {1, 5}, {3, 5},
       PixelFormat::RGBA8},
      {"truncated", "truncated.png", {rgba}, AutoTexture::Loading, AutoTexture::Failed, {64, 64}, {64, 64},
       PixelFormat::RGBA8},
      {"missing", "nothing.png", {rgba}, AutoTexture::Failed, AutoTexture::Failed, {0, 0}, {0, 0}, PixelFormat::RGBA8},
      {"not_an_image", "notes.png", {rgba}, AutoTexture::Failed, AutoTexture::Failed, {0, 0}, {0, 0},
       PixelFormat::RGBA8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AutoTextureManager manager;
    LoadedLog log(manager);
    BlockingReaders readers;
    AutoTextureManager held(readers.factory());
    LoadedLog held_log(held);
    // The blocked twin shows the state and size while the loader is busy.
    auto waiting = held.request_texture((scratch / c.file).to_string(), c.steps);
    // Free of a race: the release gate is still shut, so the loader cannot have finished.
    EXPECT_EQ(waiting->get_state(), c.at_once);
    EXPECT_EQ(waiting->get_size(), c.expected);
    // Must happen before the case ends on any path, since the destructor of held waits for its
    // loader, which would otherwise sit in the decode until the gate times out.
    readers.release->open();

    auto texture = manager.request_texture((scratch / c.file).to_string(), c.steps);
    if (c.at_once == AutoTexture::Failed) {
      EXPECT_EQ(texture->get_state(), AutoTexture::Failed);
      EXPECT_NE(texture->get_error(), nullptr);
      // A failure is remembered under its path like a success: asking again, even with other
      // steps, returns the same failed texture.
      EXPECT_EQ(manager.request_texture((scratch / c.file).to_string(), {}), texture);
      EXPECT_TRUE(readers.ended.empty());  // no loader was started
      // There is no event to wait for when nothing should arrive, so a stray notification gets a
      // short time to show up.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      EXPECT_TRUE(log.textures().empty());
      continue;
    }
    ASSERT_TRUE(log.wait_for(1));
    EXPECT_EQ(log.textures(), std::vector<std::shared_ptr<AutoTexture>>{texture});
    // Proves that the listener was called on the loader's thread and not on the requesting one.
    EXPECT_NE(log.threads()[0], std::this_thread::get_id());
    EXPECT_EQ(texture->get_state(), c.loaded);
    EXPECT_EQ(texture->get_size(), c.final_size);
    if (c.loaded == AutoTexture::Failed) {
      EXPECT_NE(texture->get_error(), nullptr);
      EXPECT_EQ(texture->get_image(), nullptr);
    } else {
      ASSERT_NE(texture->get_image(), nullptr);
      EXPECT_EQ(texture->get_image()->format, c.format);
      EXPECT_EQ(texture->get_error(), nullptr);
    }
    ASSERT_TRUE(held_log.wait_for(1));
    // The reader is destroyed when its loader lets go of it, so this waits past the notification
    // to the loader's end.
    ASSERT_TRUE(readers.ended[0]->wait());
  }
}

// The path string as given is the key. The steps are not part of it, so those of later requests
// are ignored.
TEST(AutoTextureManager, SamePathGivesTheFirstTexture) {
  FsScratchDir scratch;
  tex_write_png(*tex_image(4, 4, 0xFFFFFFFFu), scratch / "a.png");
  AutoTextureManager manager;
  LoadedLog log(manager);
  const Path path = scratch / "a.png";
  auto first = manager.request_texture(path.to_string(), {std::make_shared<TextureProcessingStep_ConvertToRGBA>(),
                                                          std::make_shared<TextureProcessingStep_AutoRemoveBackground>()});
  auto second = manager.request_texture(path.to_string(), {});
  EXPECT_EQ(first, second);
  // Colours here are 0xRRGGBBAA: 0xFFFFFF00 is white with alpha 0. Had the empty step list of the
  // second request been used, the pixel would still be 0xFFFFFFFF.
  ASSERT_TRUE(log.wait_for(1));
  // Processed with the first steps: the white went transparent.
  EXPECT_EQ(tex_pixel(*first->get_image(), 1, 1), 0xFFFFFF00u);
  // The finished texture is still found, so the entry outlasts the loading.
  EXPECT_EQ(manager.request_texture(path.to_string(), {}), first);
  // Another spelling of the path is another request.
  auto other = manager.request_texture(scratch.path().to_string() + "//a.png", {});
  EXPECT_NE(other, first);
  ASSERT_TRUE(log.wait_for(2));
  // Four requests but two loads: the repeated ones started no loader of their own.
  EXPECT_EQ(log.textures().size(), 2u);
}

TEST(AutoTextureManager, HeldLoaderKeepsTheTextureLoading) {
  FsScratchDir scratch;
  tex_write_png(*tex_image(6, 2, 0x336699FFu), scratch / "a.png");
  BlockingReaders readers;
  AutoTextureManager manager(readers.factory());
  LoadedLog log(manager);
  auto texture = manager.request_texture((scratch / "a.png").to_string(), {});
  // Once this gate is open the loader is inside decode and has stored max_pixels, and the gate's
  // mutex makes that write visible here. The factory's weak pointer can be locked because the
  // blocked loader still owns the reader.
  ASSERT_TRUE(readers.decoding[0]->wait());
  // Full resolution, within the cap of every decode.
  ASSERT_NE(readers.made[0].lock(), nullptr);
  EXPECT_EQ(readers.made[0].lock()->max_pixels, kMaxDecodePixels);
  EXPECT_EQ(texture->get_state(), AutoTexture::Loading);
  EXPECT_EQ(texture->get_image(), nullptr);
  // The header was read before the decode, so the size is known while the image is still null.
  EXPECT_EQ(texture->get_size(), std::make_pair(6, 2));
  EXPECT_TRUE(log.textures().empty());
  readers.release->open();
  ASSERT_TRUE(log.wait_for(1));
  EXPECT_EQ(texture->get_state(), AutoTexture::ImageReady);
  ASSERT_TRUE(readers.ended[0]->wait());
}

TEST(AutoTextureManager, LoadersFinishingTogetherNotifyOneAfterTheOther) {
  FsScratchDir scratch;
  BlockingReaders readers;
  AutoTextureManager manager(readers.factory());
  LoadedLog log(manager);
  std::vector<std::shared_ptr<AutoTexture>> textures;
  for (const char* name : {"a.png", "b.png", "c.png"}) {
    tex_write_png(*tex_image(3, 3, 0x0000FFFFu), scratch / name);
    textures.push_back(manager.request_texture((scratch / name).to_string(), {}));
  }
  // Waits until all three loaders stand in their decode, so the single open below releases them
  // together and their notifications compete.
  for (const auto& gate : readers.decoding) ASSERT_TRUE(gate->wait());
  readers.release->open();
  ASSERT_TRUE(log.wait_for(3));
  EXPECT_FALSE(log.overlapped());
  auto told = log.textures();
  for (const auto& texture : textures) {
    // Exactly one each: wait_for(3) alone would also accept one texture told twice and another
    // missing.
    EXPECT_EQ(std::count(told.begin(), told.end(), texture), 1);
    EXPECT_EQ(texture->get_state(), AutoTexture::ImageReady);
  }
  for (const auto& gate : readers.ended) ASSERT_TRUE(gate->wait());
}

TEST(AutoTextureManager, ManagerGoneWhileALoaderRunsWaitsForItsEnd) {
  FsScratchDir scratch;
  tex_write_png(*tex_image(6, 2, 0x336699FFu), scratch / "a.png");
  BlockingReaders readers;
  std::shared_ptr<AutoTexture> texture;
  std::atomic<int> calls{0};
  {
    // Held by pointer so that the test can destroy the manager at a chosen moment, while the
    // subscription handle and the texture live on.
    auto manager = std::make_unique<AutoTextureManager>(readers.factory());
    auto handle = manager->texture_loaded().subscribe([&](std::shared_ptr<AutoTexture>) { ++calls; });
    texture = manager->request_texture((scratch / "a.png").to_string(), {});
    ASSERT_TRUE(readers.decoding[0]->wait());
    // The manager goes first, its listener's owner stays: the manager waits
    // for its loader, which then calls no one.
    std::thread releaser([&] {
      // Gives the reset below time to begin while the loader is still blocked. Were the gate
      // opened first, the load could finish normally and its listener would rightly be called.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      readers.release->open();
    });
    manager.reset();
    // Asked without waiting: the gate is already open when reset returns only if the destructor
    // waited for the loader.
    EXPECT_TRUE(readers.ended[0]->is_open());
    // A std::thread destroyed while still joinable ends the program, so it is joined inside the
    // scope.
    releaser.join();
  }
  EXPECT_EQ(calls.load(), 0);
  // The loader still finished its texture, which the caller holds.
  EXPECT_EQ(texture->get_state(), AutoTexture::ImageReady);
}

// A listener that throws on the loader's thread is reported to the crash log
// under the loader's tag; the program goes on and the later listeners are
// still told.
TEST(AutoTextureManager, AThrowingListenerIsReportedAndTheOthersAreTold) {
  // Calling an empty std::function throws std::bad_function_call, so the null listener is reported
  // like any standard exception. UILayerException is the one case recorded as Kind::exception;
  // even a thrown int becomes a message.
  const struct {
    const char* name;
    std::function<void(std::shared_ptr<AutoTexture>)> listener;
    CrashLogRecorder::Kind kind;
  } cases[] = {
      {"user-interface exception", [](std::shared_ptr<AutoTexture>) { throw UILayerException{"refused", {}}; },
       CrashLogRecorder::Kind::exception},
      {"standard exception", [](std::shared_ptr<AutoTexture>) { throw std::runtime_error("broken"); },
       CrashLogRecorder::Kind::message},
      {"empty function", nullptr, CrashLogRecorder::Kind::message},
      {"anything else", [](std::shared_ptr<AutoTexture>) { throw 7; }, CrashLogRecorder::Kind::message},
  };
  FsScratchDir scratch;
  tex_write_png(*tex_image(3, 3, 0x336699FFu), scratch / "a.png");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the manager, so it is still recording until the manager and its loader are
    // gone.
    CrashLogRecorder crash_log;
    AutoTextureManager manager;
    // Subscribed before the log. The log being told therefore shows that delivery went on past the
    // throw, and the report has been made by the time wait_for returns.
    auto thrower = manager.texture_loaded().subscribe(c.listener);
    LoadedLog log(manager);
    auto texture = manager.request_texture((scratch / "a.png").to_string(), {});
    ASSERT_TRUE(log.wait_for(1));
    EXPECT_EQ(log.textures().front(), texture);
    const auto reports = crash_log.reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, c.kind);
    EXPECT_EQ(reports[0].tag, "AutoTextureManager::load_texture texture-loaded");
  }
}

TEST(AutoTextureManager, StepWithoutImageFailsTheTexture) {
  FsScratchDir scratch;
  tex_write_png(*tex_image(2, 2, 0x000000FFu), scratch / "a.png");
  AutoTextureManager manager;
  LoadedLog log(manager);
  // A normal step follows the failing one, so its presence must not hide the failure or leave an
  // image behind.
  auto texture = manager.request_texture((scratch / "a.png").to_string(),
                                         {std::make_shared<FailingStep>(), std::make_shared<TextureProcessingStep_ConvertToRGBA>()});
  ASSERT_TRUE(log.wait_for(1));
  EXPECT_EQ(texture->get_state(), AutoTexture::Failed);
  EXPECT_EQ(texture->get_image(), nullptr);
  EXPECT_NE(dynamic_cast<const VNError_OutOfMemory*>(texture->get_error().get()), nullptr);
}

// The cases share two textures and run in order, each starting from the state the one before left.
// Moving or removing a row changes what the next must expect.
TEST(AutoTexture, StatesAndNotifications) {
  AutoTextureManager manager;
  // Added through the manager so that invalidate_all reaches it. The failed texture below stands
  // alone and is driven directly.
  auto ready = manager.add_image(tex_image(2, 2, 0xFFu));
  EXPECT_EQ(ready->get_state(), AutoTexture::ImageReady);
  EXPECT_EQ(ready->get_size(), std::make_pair(2, 2));
  auto failed = std::make_shared<AutoTexture>();
  failed->set_error(std::make_shared<VNError_OutOfMemory>(10, true));

  using S = AutoTexture::State;
  struct Case {
    const char* name;
    std::shared_ptr<AutoTexture> texture;
    std::function<void()> act;
    S after;
    // States as numbers: 1 is ImageReady, 3 Failed, 4 Released. Invalidating a ready texture tells
    // {1, 1} although the state stays, while releasing twice tells nothing the second time. Going
    // from 4 back to 1 shows that a release keeps the image.
    std::vector<std::pair<int, int>> told;
  } cases[] = {
      {"invalidate_ready", ready, [&] { ready->invalidate(); }, S::ImageReady, {{1, 1}}},
      {"invalidate_all", ready, [&] { manager.invalidate_all(); }, S::ImageReady, {{1, 1}}},
      {"release", ready, [&] { ready->release(); }, S::Released, {{1, 4}}},
      {"release_again", ready, [&] { ready->release(); }, S::Released, {}},
      {"invalidate_released", ready, [&] { ready->invalidate(); }, S::ImageReady, {{4, 1}}},
      {"invalidate_without_image", failed, [&] { failed->invalidate(); }, S::Failed, {}},
      {"release_failed", failed, [&] { failed->release(); }, S::Released, {{3, 4}}},
  };
  for (const auto& c : cases) {
    // Made anew for each case, so changes from earlier rows are not counted.
    StateLog log(*c.texture);
    c.act();
    EXPECT_EQ(c.texture->get_state(), c.after) << c.name;
    EXPECT_EQ(log.changes, c.told) << c.name;
  }
}

// Counts round up and the last column and row take the remainder: 5000 wide in tiles of 4096 gives
// 2 columns, the second 5000 - 4096 = 904 wide. Tiles come row by row: 3 x 5 in tiles of 2 gives
// widths 2, 1 in each of three rows, the last row 1 high.
TEST(AutoTexture, TileLayout) {
  struct Case {
    int32_t w, h, t;
    int32_t columns, rows;
    std::vector<std::pair<int32_t, int32_t>> sizes;
  } cases[] = {
      {5000, 3000, 4096, 2, 1, {{4096, 3000}, {904, 3000}}},
      {4096, 4096, 4096, 1, 1, {{4096, 4096}}},
      {4097, 10, 4096, 2, 1, {{4096, 10}, {1, 10}}},
      {3, 5, 2, 2, 3, {{2, 2}, {1, 2}, {2, 2}, {1, 2}, {2, 1}, {1, 1}}},
      {1, 1, 4096, 1, 1, {{1, 1}}},
      {0, 5, 4096, 0, 0, {}},
  };
  for (const auto& c : cases) {
    // Starts at -1 so that the empty image must really write 0 to both counts rather than leave
    // them alone.
    int32_t columns = -1, rows = -1;
    auto tiles = AutoTexture::layout_tiles(c.w, c.h, c.t, &columns, &rows);
    EXPECT_EQ(columns, c.columns) << c.w << "x" << c.h;
    EXPECT_EQ(rows, c.rows) << c.w << "x" << c.h;
    std::vector<std::pair<int32_t, int32_t>> sizes;
    for (const auto& tile : tiles) sizes.emplace_back(tile.width, tile.height);
    EXPECT_EQ(sizes, c.sizes) << c.w << "x" << c.h;
  }
}

TEST(CompanyLogoTexture, LoadsThroughTheRealSteps) {
  FsScratchDir scratch;
  // Makes the scratch directory the settings root, so the bare file name in the settings is looked
  // up in its company-logos folder.
  SettingsDirectories dirs(scratch.path().to_string());
  fs_mkdir(scratch / "company-logos");
  tex_write_png(*tex_logo_on_white(), scratch / "company-logos/logo.png");
  const uint32_t red = 0xFF0000FFu;
  struct Case {
    const char* name;
    bool remove;
    int32_t border;
    // Size after the steps. With an opaque edge the border of 2 adds 2 on each side, 16 + 2 * 2 =
    // 20, and the logo's pixel (0, 0) moves to (2, 2).
    std::pair<int, int> size;
    // Positions in the processed image. Pixel (1, 5) is red with a border of 2 and transparent
    // with -1, so a negative size draws no outline.
    std::vector<std::pair<std::pair<int, int>, uint32_t>> pixels;
  } cases[] = {
      {"plain", false, 0, {16, 16}, {{{0, 0}, 0xFFFFFFFFu}, {{6, 7}, 0xFFFFFFFFu}}},
      // The white went, also inside the letters, and the outline follows
      // the blue square inside and out; the margin of 3 needs no extension.
      {"remove_and_border", true, 2, {16, 16},
       {{{0, 0}, 0xFFFFFF00u}, {{1, 5}, red}, {{0, 5}, 0xFFFFFF00u}, {{6, 7}, red}, {{5, 5}, 0x2040C0FFu}}},
      // Without removal the opaque white edge makes the canvas grow.
      {"border_only", false, 2, {20, 20}, {{{0, 0}, 0u}, {{1, 2}, red}, {{2, 2}, 0xFFFFFFFFu}}},
      {"negative_border", true, -1, {16, 16}, {{{0, 0}, 0xFFFFFF00u}, {{1, 5}, 0xFFFFFF00u}}},
  };
  for (const auto& c : cases) {
    CompanyLogoSettings s;
    s.enabled = true;
    s.filename = Path("logo.png");
    s.autoRemoveBackground = c.remove;
    s.autoBorderSize = c.border;
    s.borderColor = red;
    // A new manager for each case is essential: all cases use one path, and a shared manager would
    // return the first case's texture with its steps.
    AutoTextureManager manager;
    LoadedLog log(manager);
    auto texture = load_company_logo_texture(s, manager);
    ASSERT_NE(texture, nullptr) << c.name;
    ASSERT_TRUE(log.wait_for(1)) << c.name;
    ASSERT_EQ(texture->get_state(), AutoTexture::ImageReady) << c.name;
    EXPECT_EQ(texture->get_size(), c.size) << c.name;
    auto image = texture->get_image();
    for (const auto& [at, colour] : c.pixels)
      EXPECT_EQ(tex_pixel(*image, at.first, at.second), colour) << c.name << " " << at.first << "," << at.second;
  }
}
