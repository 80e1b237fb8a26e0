// The browser's thumbnail cache over real bundles with JPEG thumbnails: the
// picture size, the grey formula, entries replaced, made stale and dropped,
// render requests and their markers, renders whose result never loads, paths
// whose bytes are not UTF-8, and notifications from other threads.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <cstdio>

#include <atomic>
#include <thread>

#include "GateTask.h"
#include "RenderFixtures.h"
#include "base/locks/DataLocker.h"
#include "desktop/render/BkgRenderingPipeline_Qt.h"
#include "desktop/render/ThumbnailCache_Qt.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/ImageLibrary.h"
#include "render/background/BkgRenderingPipeline.h"
#include "render/background/ThumbnailRenderingState.h"

namespace {

class ThumbnailCacheTest : public LibraryTest {
 protected:
  void TearDown() override {
    if (gate) gate->open();
    if (pipeline) pipeline->stop();
    BkgRenderingPipeline::set_global_instance(nullptr);
    LibraryTest::TearDown();
  }

  // A running global pipeline whose worker is held, so that requests stay queued.
  void start_held_pipeline() {
    pipeline = std::make_shared<BkgRenderingPipeline_Qt>();
    pipeline->start();
    ASSERT_TRUE(pipeline->get_rendering_pipeline());
    BkgRenderingPipeline::set_global_instance(pipeline);
    gate = std::make_shared<GateTask>();
    pipeline->get_rendering_pipeline()->add_rendering_task(gate);
    ASSERT_TRUE(gate->wait_inside());
  }

  std::vector<std::string> pending() { return pipeline->get_rendering_pipeline()->get_pending_paths(); }

  static void notify(int kind, const std::string& path, const std::string& old_path = "") {
    ChangeOperation op(path, ChangeOperation::data_bundle, kind, "test");
    op.old_path = old_path;
    ImageLibrary::broadcast_entity_operation_notification(op);
  }

  std::shared_ptr<BkgRenderingPipeline_Qt> pipeline;
  std::shared_ptr<GateTask> gate;
};

TEST_F(ThumbnailCacheTest, AStoredThumbnailIsShownCoveringTheCellAndKeptAsAnEntry) {
  auto bundle = make_bundle("a");
  store_thumbnail(bundle, 320, 256);
  ThumbnailCache_Qt cache;
  const std::string path = bundle->get_path().to_string();
  QPixmap pixmap = cache.get_thumbnail(path, false);
  EXPECT_EQ(pixmap.size(), QSize(110, 88));
  EXPECT_EQ(cache.find_entry(path), 0);
  // The entry answers without the file.
  bundle->delete_cached_thumbnail();
  EXPECT_EQ(cache.get_thumbnail(path, false).size(), QSize(110, 88));
}

TEST_F(ThumbnailCacheTest, AThumbnailIsShownWhateverBytesTheNamesAboveAndAtItsBundleHold) {
  struct Case {
    std::string folder, name;  // the bundle's folder below the root, its own name
  };
  const Case cases[] = {{"", "plain"},
                        {"odd\xff\xfe", "plain"},
                        {"", "bad\xff\xfeutf8"},
                        {"odd\xfe", "bad\xff"},
                        {"caf\xc3\xa9", "\xe2\x82\xac"}};
  int n = 0;
  for (const Case& c : cases) {
    auto made = make_bundle("v" + std::to_string(n++), 64, 48, c.folder);
    ASSERT_TRUE(made);
    // Renamed behind the program's back, as a USB stick or an archive brings it.
    const Path path = made->get_path().get_parent() / c.name;
    ASSERT_EQ(::rename(made->get_path().to_string().c_str(), path.to_string().c_str()), 0) << c.name;
    auto bundle = DataBundle::open(path.to_string());
    ASSERT_TRUE(bundle.ok()) << c.name;
    store_thumbnail(bundle.value(), 320, 256);
    ThumbnailCache_Qt cache;
    EXPECT_EQ(cache.get_thumbnail(path.to_string(), false).size(), QSize(110, 88)) << c.folder << "/" << c.name;
    EXPECT_EQ(cache.get_thumbnail(path.to_string(), true).size(), QSize(110, 88)) << c.folder << "/" << c.name;
    EXPECT_FALSE(fs_exists(Path(marker_path(bundle.value()))));
  }
}

TEST_F(ThumbnailCacheTest, GreyedPixelsTakeTheirLuminanceHalfwayToWhite) {
  struct Case {
    QRgb colour;
    int grey;
  };
  const Case cases[] = {{qRgb(255, 0, 0), 171}, {qRgb(0, 255, 0), 191}, {qRgb(0, 0, 255), 147},
                        {qRgb(255, 255, 255), 255}, {qRgb(0, 0, 0), 127}, {qRgba(255, 0, 0, 0), 171}};
  for (const Case& c : cases) {
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, c.colour);
    QRgb out = ThumbnailCache_Qt::make_greyed(image).pixel(0, 0);
    EXPECT_EQ(out, qRgba(c.grey, c.grey, c.grey, 255)) << std::hex << c.colour;
  }
}

TEST_F(ThumbnailCacheTest, AskingTheOtherGreyedFlagLoadsAgainAndReplacesTheEntry) {
  auto bundle = make_bundle("b");
  store_thumbnail(bundle, 320, 256, Qt::red);
  ThumbnailCache_Qt cache;
  const std::string path = bundle->get_path().to_string();
  EXPECT_EQ(qRed(cache.get_thumbnail(path, false).toImage().pixel(50, 40)) > 200, true);
  QImage grey = cache.get_thumbnail(path, true).toImage();
  EXPECT_EQ(cache.find_entry(path), 1);
  EXPECT_EQ(cache.count_entries(), 1u);
  EXPECT_EQ(qRed(grey.pixel(50, 40)), qGreen(grey.pixel(50, 40)));
  cache.get_thumbnail(path, false);
  EXPECT_EQ(cache.find_entry(path), 0);
}

TEST_F(ThumbnailCacheTest, WithoutAPipelineARequestFailsAndLeavesNoMarker) {
  auto bundle = make_bundle("c");
  ThumbnailCache_Qt cache;
  EXPECT_TRUE(cache.get_thumbnail(bundle->get_path().to_string(), false).isNull());
  EXPECT_FALSE(fs_exists(Path(marker_path(bundle))));
  EXPECT_EQ(cache.count_entries(), 0u);
}

TEST_F(ThumbnailCacheTest, ABundleWithoutThumbnailIsQueuedOnceWhileItsRenderIsUnderWay) {
  start_held_pipeline();
  auto bundle = make_bundle("d");
  ThumbnailCache_Qt cache;
  const std::string path = bundle->get_path().to_string();
  EXPECT_TRUE(cache.get_thumbnail(path, false).isNull());
  EXPECT_TRUE(fs_exists(Path(marker_path(bundle))));
  EXPECT_EQ(pending(), std::vector<std::string>{path});
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(cache.get_thumbnail(path, false).isNull());
  EXPECT_EQ(pending(), std::vector<std::string>{path});
}

TEST_F(ThumbnailCacheTest, EmptyOrForeignThumbnailFilesAreRenderedAgain) {
  start_held_pipeline();
  const char* contents[] = {"", "GIF89a not a jpeg"};
  int n = 0;
  for (const char* content : contents) {
    auto bundle = make_bundle("e" + std::to_string(n++));
    auto cache_dir = bundle->get_cache_directory();
    ASSERT_TRUE(cache_dir.ok());
    fs_write_text(Path(cache_dir.value() + "/thumb-640x512.jpg"), content);
    bundle->scan_cache_folder();
    ThumbnailCache_Qt cache;
    EXPECT_TRUE(cache.get_thumbnail(bundle->get_path().to_string(), false).isNull()) << content;
    EXPECT_EQ(pending().back(), bundle->get_path().to_string());
  }
}

TEST_F(ThumbnailCacheTest, ARefusedThumbnailLockGivesAnEmptyPictureAndNoMarker) {
  start_held_pipeline();
  auto bundle = make_bundle("f");
  auto held = DataLocker::get_instance().lock(bundle->get_path(), LockMode::Exclusive, false, "lock:test");
  ASSERT_TRUE(held->is_held());
  ThumbnailCache_Qt cache;
  EXPECT_TRUE(cache.get_thumbnail(bundle->get_path().to_string(), false).isNull());
  EXPECT_FALSE(fs_exists(Path(marker_path(bundle))));
  EXPECT_TRUE(pending().empty());
  held->release();
}

TEST_F(ThumbnailCacheTest, AMarkerOfAnEarlierRunIsStaleWhileOneOfThisRunHidesThePicture) {
  auto bundle = make_bundle("g");
  store_thumbnail(bundle, 320, 256);
  const std::string path = bundle->get_path().to_string();
  ThumbnailCache_Qt cache;
  bundle->set_thumbnail_rendering_in_progress(true);
  // Written now (another instance renders it): hidden.
  EXPECT_TRUE(cache.get_thumbnail(path, false).isNull());
  struct utimbuf old_times {1000000000, 1000000000};
  ASSERT_EQ(::utime(marker_path(bundle).c_str(), &old_times), 0);
  EXPECT_EQ(cache.get_thumbnail(path, false).size(), QSize(110, 88));
  EXPECT_FALSE(fs_exists(Path(marker_path(bundle))));
}

TEST_F(ThumbnailCacheTest, AFailedRenderIsNotRequestedAgainUntilTheBundleChanges) {
  start_held_pipeline();
  auto bundle = make_bundle("h");
  store_thumbnail(bundle, 320, 256);
  const std::string path = bundle->get_path().to_string();
  ThumbnailCache_Qt cache;
  ASSERT_FALSE(cache.get_thumbnail(path, false).isNull());
  bundle->delete_cached_thumbnail();
  ThumbnailRenderingState::get_instance().set_finished(path, true);
  notify(ChangeOperation::content_changed, path);  // stale, and the failure forgotten
  ThumbnailRenderingState::get_instance().set_finished(path, true);
  // The stale picture stands in; nothing is queued.
  EXPECT_EQ(cache.get_thumbnail(path, false).size(), QSize(110, 88));
  EXPECT_TRUE(pending().empty());
  EXPECT_FALSE(fs_exists(Path(marker_path(bundle))));
  notify(ChangeOperation::content_changed, path);
  cache.get_thumbnail(path, false);
  EXPECT_EQ(pending(), std::vector<std::string>{path});
}

TEST_F(ThumbnailCacheTest, RendersWhoseResultDoesNotLoadAreAskedForOnceMoreAndThenCountAsFailed) {
  start_held_pipeline();
  auto bundle = make_bundle("r");
  // A thumbnail file that every render leaves there but that never loads,
  // as a result that cannot be found by its name.
  auto cache_dir = bundle->get_cache_directory();
  ASSERT_TRUE(cache_dir.ok());
  fs_write_text(Path(cache_dir.value() + "/thumb-640x512.jpg"), "GIF89a not a jpeg");
  bundle->scan_cache_folder();
  const std::string path = bundle->get_path().to_string();
  ThumbnailRenderingState& renders = ThumbnailRenderingState::get_instance();
  // What the worker does when a render ends without an error.
  const auto render_ends_well = [&] {
    renders.set_finished(path, false);
    bundle->set_thumbnail_rendering_in_progress(false);
  };
  ThumbnailCache_Qt cache;
  for (const char* render : {"first", "retry"}) {
    EXPECT_TRUE(cache.get_thumbnail(path, false).isNull()) << render;
    EXPECT_TRUE(renders.is_under_way(path)) << render;
    EXPECT_TRUE(fs_exists(Path(marker_path(bundle)))) << render;
    render_ends_well();
  }
  for (int lookup = 0; lookup < 3; ++lookup) {
    EXPECT_TRUE(cache.get_thumbnail(path, lookup == 1).isNull()) << lookup;
    EXPECT_FALSE(renders.is_under_way(path)) << lookup;
    EXPECT_FALSE(fs_exists(Path(marker_path(bundle)))) << lookup;
  }
  EXPECT_TRUE(renders.has_failed(path));
  // A change of the bundle, never shown, gives it a render again.
  notify(ChangeOperation::content_changed, path);
  EXPECT_TRUE(cache.get_thumbnail(path, false).isNull());
  EXPECT_TRUE(renders.is_under_way(path));
}

TEST_F(ThumbnailCacheTest, ARenderWhoseResultLoadsStartsTheCountAfresh) {
  start_held_pipeline();
  auto bundle = make_bundle("s");
  const std::string path = bundle->get_path().to_string();
  ThumbnailRenderingState& renders = ThumbnailRenderingState::get_instance();
  ThumbnailCache_Qt cache;
  // Each round: a render that ends well and leaves nothing, one that leaves a
  // thumbnail that loads, and then the thumbnail goes again (a clean-up).
  for (int round = 0; round < 3; ++round) {
    EXPECT_TRUE(cache.get_thumbnail(path, false).isNull()) << round;
    ASSERT_TRUE(renders.is_under_way(path)) << round;
    renders.set_finished(path, false);
    bundle->set_thumbnail_rendering_in_progress(false);
    EXPECT_TRUE(cache.get_thumbnail(path, false).isNull()) << round;
    ASSERT_TRUE(renders.is_under_way(path)) << round;
    store_thumbnail(bundle, 320, 256);
    renders.set_finished(path, false);
    bundle->set_thumbnail_rendering_in_progress(false);
    EXPECT_EQ(cache.get_thumbnail(path, false).size(), QSize(110, 88)) << round;
    bundle->delete_cached_thumbnail();
    cache.remove(path);
  }
  EXPECT_FALSE(renders.has_failed(path));
}

TEST_F(ThumbnailCacheTest, AContentChangeMakesTheEntryStaleAndRemovesTheMarkerOnlyForKnownPaths) {
  auto known = make_bundle("k");
  auto unknown = make_bundle("u");
  store_thumbnail(known, 320, 256);
  ThumbnailCache_Qt cache;
  ASSERT_FALSE(cache.get_thumbnail(known->get_path().to_string(), false).isNull());
  known->set_thumbnail_rendering_in_progress(true);
  unknown->set_thumbnail_rendering_in_progress(true);
  notify(ChangeOperation::content_changed, known->get_path().to_string());
  notify(ChangeOperation::content_changed, unknown->get_path().to_string());
  bool stale = false;
  EXPECT_EQ(cache.find_entry(known->get_path().to_string(), &stale), 0);
  EXPECT_TRUE(stale);
  EXPECT_FALSE(fs_exists(Path(marker_path(known))));
  EXPECT_TRUE(fs_exists(Path(marker_path(unknown))));
  EXPECT_EQ(cache.find_entry(unknown->get_path().to_string()), -1);
}

TEST_F(ThumbnailCacheTest, DeletionsAndMovesDropTheEntriesAtOrBelowThePath) {
  struct Case {
    int kind;
    std::string path, old_path;
    std::vector<std::string> kept;
  };
  const std::string root = dir.path().to_string();
  const Case cases[] = {
      {ChangeOperation::deleted, root + "/f", "", {"f2/x", "g/y"}},
      {ChangeOperation::path_changed, root + "/h", root + "/f", {"f2/x", "g/y"}},
      {ChangeOperation::deleted, root + "/g", "", {"f/a", "f/b/c", "f2/x"}},
      {ChangeOperation::metadata_changed, root + "/f", "", {"f/a", "f/b/c", "f2/x", "g/y"}},
  };
  int round = 0;
  for (const Case& c : cases) {
    DataCache::get_instance().remove_subtree(Path());
    ThumbnailCache_Qt cache;
    const std::vector<std::string> names = {"f/a", "f/b/c", "f2/x", "g/y"};
    std::vector<std::string> paths;
    for (const std::string& name : names) {
      std::string folder = name.substr(0, name.rfind('/'));
      auto bundle = make_bundle(name.substr(name.rfind('/') + 1) + std::to_string(round), 64, 48, folder);
      store_thumbnail(bundle, 32, 24);
      ASSERT_FALSE(cache.get_thumbnail(bundle->get_path().to_string(), false).isNull());
      paths.push_back(bundle->get_path().to_string());
    }
    notify(c.kind, c.path, c.old_path);
    std::vector<std::string> kept;
    for (size_t i = 0; i < names.size(); ++i)
      if (cache.find_entry(paths[i]) >= 0) kept.push_back(names[i]);
    EXPECT_EQ(kept, c.kept) << c.kind << " " << c.path;
    ++round;
  }
}

TEST_F(ThumbnailCacheTest, OnlyTheMostRecentlyUsedPicturesAreKeptAndADroppedOneReloads) {
  ThumbnailCache_Qt cache(2);
  std::vector<std::string> paths;
  for (const char* name : {"l1", "l2", "l3"}) {
    auto bundle = make_bundle(name, 64, 48);
    store_thumbnail(bundle, 32, 24);
    paths.push_back(bundle->get_path().to_string());
  }
  cache.get_thumbnail(paths[0], false);
  cache.get_thumbnail(paths[1], false);
  cache.get_thumbnail(paths[0], false);  // l1 used last, l2 goes next
  cache.get_thumbnail(paths[2], false);
  EXPECT_EQ(cache.count_entries(), 2u);
  EXPECT_EQ(cache.find_entry(paths[1]), -1);
  EXPECT_EQ(cache.find_entry(paths[0]), 0);
  EXPECT_FALSE(cache.get_thumbnail(paths[1], false).isNull());
  EXPECT_EQ(cache.find_entry(paths[1]), 0);
}

TEST_F(ThumbnailCacheTest, NotificationsFromOtherThreadsMeetLookupsOnTheGuiThread) {
  std::vector<std::shared_ptr<DataBundle>> bundles;
  for (int i = 0; i < 6; ++i) {
    bundles.push_back(make_bundle("t" + std::to_string(i), 64, 48));
    store_thumbnail(bundles.back(), 32, 24);
  }
  ThumbnailCache_Qt cache(4);
  std::atomic<bool> done{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; !done.load(); ++i) {
        const std::string path = bundles[(i + t) % bundles.size()]->get_path().to_string();
        const int kinds[] = {ChangeOperation::content_changed, ChangeOperation::deleted, ChangeOperation::path_changed};
        notify(kinds[(i + t) % 3], path, path);
      }
    });
  }
  for (int round = 0; round < 300; ++round) {
    for (const auto& bundle : bundles) {
      QPixmap pixmap = cache.get_thumbnail(bundle->get_path().to_string(), round % 2 == 1);
      if (!pixmap.isNull()) EXPECT_TRUE(pixmap.width() == 110 && pixmap.height() >= 80);
    }
    EXPECT_LE(cache.count_entries(), 4u);
  }
  done = true;
  for (auto& thread : threads) thread.join();
}

}  // namespace
