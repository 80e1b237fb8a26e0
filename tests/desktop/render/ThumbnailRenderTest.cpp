// Thumbnails rendered for real: bundles with JPEG photos on the Qt
// pipeline's worker with Mesa's off-screen context, the stored JPEG read back
// by djpeg, the results carried to the GUI thread by the broadcaster, and an
// export render encoded with its EXIF data checked by exiftool.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>

#include <QCoreApplication>
#include <QImage>

#include "RenderFixtures.h"
#include "base/files/FileIO.h"
#include "desktop/graphics/OpenGLBackend_Qt.h"
#include "desktop/render/BkgRenderingPipeline_Qt.h"
#include "desktop/render/RenderingResultBroadcaster.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ImageLibrary.h"
#include "render/background/RenderingPipelineCallbacks.h"
#include "render/background/RenderingTask_DataBundle_Thumbnail.h"
#include "render/background/RenderingTask_DataBundle_UnsavedAnnotatedImage.h"
#include "render/background/ThumbnailRequest.h"
#include "render/background/VNError_CannotRenderImage.h"
#include "support/TestTime.h"

namespace {

// Which of red, green, blue, black or white a pixel is nearest to.
char colour_name(const std::array<int, 3>& c) {
  // The limits leave gaps between the names, so JPEG noise still passes while a blend such as
  // (128, 128, 0), or white, gives '?' and spoils the string compared in the test.
  if (c[0] > 180 && c[1] < 90 && c[2] < 90) return 'R';
  if (c[1] > 180 && c[0] < 90 && c[2] < 90) return 'G';
  if (c[2] > 180 && c[0] < 90 && c[1] < 90) return 'B';
  if (c[0] < 60 && c[1] < 60 && c[2] < 60) return 'K';
  return '?';
}

// Follows a thumbnail from request to announcement. The pipeline's worker reports to the
// broadcaster, whose queued slots run in an event loop and call the pipeline callbacks; these
// notify the library's listeners, and the listener here writes one text per result. A test
// therefore has to pump events with wait_for_records before it looks at records or errors.
class ThumbnailRenderTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    listener = ImageLibrary::get_instance()->entity_operation_listeners.subscribe([this](ChangeOperation op) {
      // Other operations, such as those from making a bundle, must not count as results in
      // wait_for_records.
      if (op.operation != ChangeOperation::thumbnail_ready && op.operation != ChangeOperation::thumbnail_failed) return;
      std::lock_guard<std::mutex> guard(mutex);
      records.push_back((op.operation == ChangeOperation::thumbnail_ready ? "ready " : "failed ") + op.path);
    });
    auto& broadcaster = RenderingResultBroadcaster::get_instance();
    // The broadcaster is also the context object, so these connections don't end with the fixture
    // and have to be cut by hand in TearDown.
    connections.push_back(QObject::connect(&broadcaster, &RenderingResultBroadcaster::onRenderingTaskCompleted,
                                           &broadcaster,
                                           [](std::shared_ptr<RenderingTask> task) {
                                             RenderingPipelineCallbacks::broadcast_thumbnail_op_when_thumbnail_task_finished(task, true);
                                           },
                                           Qt::QueuedConnection));
    connections.push_back(QObject::connect(&broadcaster, &RenderingResultBroadcaster::onRenderingError, &broadcaster,
                                           [this](std::shared_ptr<RenderingTask> task, std::shared_ptr<const VNError> error) {
                                             // Stored before the failure is announced, so a test
                                             // that has seen the "failed" record also finds its
                                             // error.
                                             errors.push_back(error);
                                             RenderingPipelineCallbacks::broadcast_thumbnail_op_when_thumbnail_task_finished(task, false);
                                           },
                                           Qt::QueuedConnection));
    pipeline = std::make_shared<BkgRenderingPipeline_Qt>();
    pipeline->start();
    // A fatal failure here skips the test body, but TearDown still runs, with the pipeline not yet
    // made global.
    ASSERT_TRUE(pipeline->get_rendering_pipeline()) << "no off-screen GL context";
    BkgRenderingPipeline::set_global_instance(pipeline);
  }

  void TearDown() override {
    // The worker stops first, so no new result is produced while the connections and the listener,
    // which point into this fixture, are taken down.
    if (pipeline) pipeline->stop();
    BkgRenderingPipeline::set_global_instance(nullptr);
    for (auto& c : connections) QObject::disconnect(c);
    listener.reset();
    LibraryTest::TearDown();
  }

  // Runs the GUI thread's events until n records came; false after 60 s.
  bool wait_for_records(size_t n) {
    const auto end = std::chrono::steady_clock::now() + scaled(std::chrono::seconds(60));
    while (std::chrono::steady_clock::now() < end) {
      // Events run before the mutex is taken: the listener locks the same mutex, which is not
      // recursive, so holding it during this call would block the thread on itself.
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      std::lock_guard<std::mutex> guard(mutex);
      // More than n records also count as success; the tests catch a surplus one by comparing the
      // whole list.
      if (records.size() >= n) return true;
    }
    return false;
  }

  std::shared_ptr<BkgRenderingPipeline_Qt> pipeline;
  std::shared_ptr<std::function<void(ChangeOperation)>> listener;
  std::vector<QMetaObject::Connection> connections;
  // Guards records, which the listener appends to and wait_for_records reads.
  std::mutex mutex;
  std::vector<std::string> records;
  // Errors in order of arrival, filled by the queued slot while events are processed.
  std::vector<std::shared_ptr<const VNError>> errors;
};

TEST_F(ThumbnailRenderTest, AWidePhotoFillsTheThumbnailCroppedAtItsSidesAndIsStoredAt320By256) {
  auto bundle = make_bundle("wide", 800, 400);
  ASSERT_TRUE(bundle);
  ASSERT_TRUE(request_thumbnail_rendering(bundle, 1));
  ASSERT_TRUE(wait_for_records(1));
  EXPECT_EQ(records, std::vector<std::string>{"ready " + bundle->get_path().to_string()});
  const std::string file = bundle->get_path().to_string() + "/cache/thumb-640x512.jpg";
  ASSERT_TRUE(std::filesystem::exists(file));
  Ppm ppm = djpeg(file);
  ASSERT_EQ(ppm.width, 320);
  ASSERT_EQ(ppm.height, 256);
  // Covering the view, the photo is scaled by 1.28 and loses 96 of its 256
  // scaled red and blue pixels at each side: 32 stay. Fitted whole they
  // would be 80 wide, with white bands above and below.
  std::string row;
  // In the stored picture the photo is 512 by 256 and loses 96 columns at each side, so red ends
  // at 32 and blue begins at 288. The samples at 28 and 36, and at 284 and 292, lie four pixels
  // either side of those edges, so a small shift of the crop changes the string.
  for (int x : {10, 28, 36, 70, 160, 250, 284, 292, 310}) row += colour_name(ppm.at(x, 128));
  EXPECT_EQ(row, "RRGGGGGBB");
  // Upright: the black band lies at the top.
  EXPECT_EQ(colour_name(ppm.at(160, 16)), 'K');
  // A picture stored upside down would show black here and green at the top.
  EXPECT_EQ(colour_name(ppm.at(160, 240)), 'G');
  EXPECT_FALSE(std::filesystem::exists(marker_path(bundle)));
}

TEST_F(ThumbnailRenderTest, ABundleThatCannotBeRenderedOrStoredFailsNamingItsTitleAndIsAnnouncedAsFailed) {
  struct Case {
    const char* title;
    // Runs on a bundle that is complete on disk and already loaded, so each case spoils just one
    // thing.
    std::function<void(const std::string& folder)> damage;
  };
  const Case cases[] = {
      {"gone", [](const std::string& folder) { std::filesystem::remove_all(folder); }},
      {"garbled",
       [](const std::string& folder) {
         std::ofstream(folder + "/" + DataBundle::kAnnotationFileName) << "no annotation at all";
       }},
      // Not even root writes into a file.
      {"unwritable",
       [](const std::string& folder) {
         std::filesystem::remove_all(folder + "/cache");
         std::ofstream(folder + "/cache") << "in the way";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Both lists start empty in each case, or the result of the case before would satisfy
    // wait_for_records(1) at once.
    records.clear();
    errors.clear();
    auto bundle = make_bundle(c.title, 64, 48);
    ASSERT_TRUE(bundle);
    const std::string folder = bundle->get_path().to_string();
    c.damage(folder);
    // Read again from disk where the folder is still there, as after a sync.
    if (std::filesystem::exists(folder)) (void)bundle->reload();
    ASSERT_TRUE(request_thumbnail_rendering(bundle, 1));
    ASSERT_TRUE(wait_for_records(1));
    EXPECT_EQ(records, std::vector<std::string>{"failed " + folder});
    ASSERT_EQ(errors.size(), 1u);
    // The cast gives null for an error of another type, which the assertion catches before the
    // name is read.
    auto* error = dynamic_cast<const VNError_CannotRenderImage*>(errors[0].get());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->get_name(), c.title);
    EXPECT_EQ(error->causes.size(), 1u);
    // Where a plain file took the place of the cache folder, a path through it also counts as not
    // existing.
    EXPECT_FALSE(std::filesystem::exists(folder + "/cache/thumb-640x512.jpg"));
  }
}

// Export renders run on the caller's thread with a back end of their own.
class ExportRenderTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    // The surface comes before initialize, and TearDown goes the other way round: what the back
    // end holds is released while its surface still exists.
    backend = std::make_shared<OpenGLBackend_Qt>();
    backend->createSurface();
    ASSERT_FALSE(backend->initialize());
  }
  void TearDown() override {
    backend->release();
    backend->destroySurface();
    LibraryTest::TearDown();
  }

  std::shared_ptr<OpenGLBackend_Qt> backend;
};

TEST_F(ExportRenderTest, AJpegExportCarriesThePhotosExifWithItsNewSizeUprightAndTheSoftwareName) {
  // A missing tool fails the test instead of skipping it, so the EXIF check can't drop out
  // unnoticed.
  if (run("command -v exiftool").empty()) GTEST_FAIL() << "exiftool is missing (scripts/packages.txt lists it)";
  const Path photo = dir / "turned.jpg";
  write_photo(photo, 120, 80);
  // Orientation 6 asks viewers for a quarter turn clockwise, so this 120 by 80 photo is meant to
  // be seen as 80 by 120. The # makes exiftool take the 6 as the raw value.
  ASSERT_EQ(std::system(("exiftool -q -overwrite_original -Orientation#=6 -Make=TestCam '" + photo.to_string() + "'").c_str()), 0);
  CreateDataBundleLogic logic;
  logic.mode = CreateDataBundleLogic::at_path;
  logic.target_path = (dir / "exif").to_string();
  auto made = logic.import_image_file(photo.to_string(), "exif");
  ASSERT_TRUE(made.ok());
  RenderSpec spec;
  // 100 by 60 fits neither the photo's shape nor its turned one, so the sizes read back can only
  // come from this spec.
  spec.output_width = 100;
  spec.output_height = 60;
  spec.supersampling_factor = 1;
  RenderingTask_DataBundle_UnsavedAnnotatedImage task(made.value(), spec, nullptr);
  ASSERT_FALSE(task.render(backend));
  ASSERT_FALSE(task.image_data.empty());
  const Path out = dir / "out.jpg";
  ASSERT_TRUE(write_with_backup(out, task.image_data).ok());
  // Three -s print bare values, one per line in the order asked, and -n keeps them numeric. A
  // missing tag prints no line, so it breaks the comparison too. Orientation must be 1, as the
  // pixels are already turned and a kept 6 would turn them again.
  const std::string tags = run("exiftool -s -s -s -n -Orientation -ImageWidth -ImageHeight -Software -Make '" + out.to_string() + "'");
  EXPECT_EQ(tags, "1\n100\n60\nVindral\nTestCam\n");
}

TEST_F(ExportRenderTest, APngExportGetsNoExif) {
  const Path photo = dir / "p.jpg";
  write_photo(photo, 64, 48);
  CreateDataBundleLogic logic;
  logic.mode = CreateDataBundleLogic::at_path;
  logic.target_path = (dir / "png").to_string();
  auto made = logic.import_image_file(photo.to_string(), "png");
  ASSERT_TRUE(made.ok());
  RenderSpec spec;
  spec.mime_type = "image/png";
  spec.output_width = 64;
  spec.output_height = 48;
  RenderingTask_DataBundle_UnsavedAnnotatedImage task(made.value(), spec, nullptr);
  ASSERT_FALSE(task.render(backend));
  QImage image = QImage::fromData(task.image_data.data(), static_cast<int>(task.image_data.size()), "PNG");
  // Data that can't be decoded gives a null image of size 0 by 0, which fails here.
  EXPECT_EQ(image.size(), QSize(64, 48));
}

TEST(RenderingTaskEquality, ThumbnailTasksOfOnePathAreEqualWhateverTheirSamplesAndNeverEqualAnExportTask) {
  FsScratchDir dir;
  auto a = DataBundle::create_new((dir / "a").to_string(), false).value();
  auto b = DataBundle::create_new((dir / "b").to_string(), false).value();
  // The tasks are only built and compared, so no GL context is needed.
  RenderingTask_DataBundle_Thumbnail a1(a, 1, nullptr), a4(a, 4, nullptr), b1(b, 1, nullptr);
  RenderingTask_DataBundle_UnsavedAnnotatedImage export_a(a, RenderSpec(), nullptr);
  EXPECT_TRUE(a1.is_same_task(a4));
  EXPECT_FALSE(a1.is_same_task(b1));
  // Both tasks share bundle a, so the path alone must not decide. The question is put both ways
  // round because either kind of task may be the one that is asked.
  EXPECT_FALSE(a1.is_same_task(export_a));
  EXPECT_FALSE(export_a.is_same_task(a1));
}

}  // namespace
