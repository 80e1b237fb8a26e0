// Exports from a worker thread: the off-screen surface is made and destroyed
// on the GUI thread, which runs its event loop meanwhile; a GUI thread that
// does not answer in time fails the export instead of hanging it.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <QColor>
#include <QImage>

#include "desktop/graphics/FontProvider_Qt.h"
#include "desktop/graphics/OpenGLBackend_Qt.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/support/TestImageLibrary.h"
#include "render/background/VNError_CannotRenderImage.h"
#include "render/export/ExportRenderJob.h"
#include "support/FsScratch.h"
#include "support/QtSpin.h"

namespace ExportThreadsTest {

class ExportThreads : public testing::Test {
 protected:
  void SetUp() override {
    DataCache::get_instance().remove_subtree(Path());
    TestImageLibrary::install().set_root(dir.path());
    FontProvider::set_instance(std::make_shared<FontProvider_Qt>());
    RenderSpec::install_as_default();
    const Path photo = dir / "photo.jpg";
    QImage image(80, 60, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(QString::fromStdString(photo.to_string()), "JPEG", 95));
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::at_path;
    logic.target_path = (dir / "wall").to_string();
    auto made = logic.import_image_file(photo.to_string(), "wall");
    ASSERT_TRUE(made.ok());
    bundle = made.value();
    ImageExportSpec spec;
    spec.canvas_size_mode = static_cast<int32_t>(CanvasSizeMode::Custom);
    spec.custom_canvas_width = 40;
    spec.custom_canvas_height = 30;
    ASSERT_TRUE(job.prepare(bundle, spec).ok());
  }
  void TearDown() override {
    CachedRenderSpec::set_default_factory(nullptr);
    FontProvider::set_instance(nullptr);
    DataCache::get_instance().remove_subtree(Path());
  }

  FsScratchDir dir;
  std::shared_ptr<DataBundle> bundle;
  ExportRenderJob job;
};

TEST_F(ExportThreads, AWorkerExportsWhileTheGuiThreadRunsItsLoop) {
  auto backend = std::make_shared<OpenGLBackend_Qt>();
  std::atomic<bool> done{false};
  VNErrorPtr error;
  std::vector<uint8_t> bytes;
  std::thread worker([&] {
    VNResult<std::vector<uint8_t>> r = job.get_image_data(backend, nullptr);
    if (r.ok()) bytes = r.value();
    else error = r.get_error();
    done = true;
  });
  EXPECT_TRUE(spin_until([&] { return done.load(); }));
  worker.join();
  ASSERT_EQ(error, nullptr) << error->get_message();
  QImage image = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "JPEG");
  ASSERT_EQ(image.size(), QSize(40, 30));
  const QColor centre = image.pixelColor(20, 15);
  EXPECT_GT(centre.green(), 180);
  EXPECT_LT(centre.red(), 90);
  EXPECT_TRUE(job.is_cached());
  // Both surface calls went through the GUI thread and were waited for.
  spin_until([] { return false; }, 50);
}

TEST_F(ExportThreads, ABlockedGuiThreadFailsTheExportInsteadOfHangingIt) {
  OpenGLBackend_Qt::Seams seams;
  seams.surface_wait_ms = 100;
  auto backend = std::make_shared<OpenGLBackend_Qt>(seams);
  std::atomic<bool> done{false};
  VNErrorPtr error;
  std::thread worker([&] {
    error = job.render(backend, true, nullptr).get_error();
    done = true;
  });
  // The GUI thread does not look at its queue until the worker gave up.
  while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  worker.join();
  EXPECT_NE(std::dynamic_pointer_cast<const VNError_CannotRenderImage>(error), nullptr);
  EXPECT_FALSE(job.is_cached());
  // The late creation finds nobody waiting and destroys its surface, also
  // once the back end is gone.
  backend.reset();
  spin_until([] { return false; }, 100);
}

}  // namespace ExportThreadsTest
