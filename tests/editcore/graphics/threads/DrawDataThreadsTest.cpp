// Polygon draw data and the grab handles' circle cache used from several
// threads at once, as the render workers, the editor and the background
// rendering use them. Data passes between threads through std:: primitives
// only, so that ThreadSanitizer judges the code under test.
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include "editcore/geometry/AffineTransform.h"
#include "editcore/graphics/ClipperDrawData_OpenGLES2.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/graphics/GrabHandleCircleCache.h"
#include "editcore/support/FakeDrawnDocument.h"
#include "gl/GLFixture.h"

namespace {

ClipperLib::Path square(double h) {
  const auto c = ClipperLib::cInt(h * 4096);
  return {{-c, -c}, {c, -c}, {c, c}, {-c, c}};
}

TEST(DrawDataThreads, LayersReplacedOnWorkersWhileTheGlResourcesAreReleased) {
  FakeDrawnDocument doc;
  auto r = GLFixture::make_renderer(&doc, 32, 32);
  r->set_interactive(true);
  // Shared draw data that workers keep refilling, and some they make and drop.
  std::vector<std::shared_ptr<ClipperDrawData>> shared;
  for (int i = 0; i < 4; ++i) shared.push_back(r->createPolygonDrawData());
  std::atomic<bool> stop{false};
  std::atomic<int> rounds{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 3; ++w)
    workers.emplace_back([&, w] {
      for (int i = 0; !stop.load() || i < 50; ++i) {
        ClipperDrawData& d = *shared[size_t(w)];
        d.setPolygonsWithBorder({square(5 + i % 3)}, 1, 2, "worker", 1, 1.5);
        d.setPolygons({square(2)}, 3, "worker");
        d.addLineSegment(4, GPoint(0, 0), GPoint(i, 1), 1);
        d.setLayerColor(5 + i % 4, 0x80ffffffu);
        d.transformAll(AffineTransform::translation(1, 0));
        d.transformLayer(AffineTransform::scaling(1.0), 9 + i % 5);
        auto dropped = r->createPolygonDrawData();
        dropped->addLineSegment(0, GPoint(0, 0), GPoint(1, 1), 1);
        rounds.fetch_add(1);
      }
    });
  // The release walks the same layers from the drawing thread.
  for (int i = 0; i < 200 || rounds.load() < 150; ++i) r->release_gl_resources();
  stop.store(true);
  for (std::thread& t : workers) t.join();
  EXPECT_EQ(r->registered_draw_data(), shared.size());
  const auto& d = static_cast<const ClipperDrawData_OpenGLES2&>(*shared[0]);
  EXPECT_FALSE(d.get_layer(1).vertices.empty());
  EXPECT_FALSE(d.get_layer(4).vertices.empty());
}

TEST(DrawDataThreads, CircleCacheServesSeveralDrawingThreadsAtOnce) {
  GrabHandleCircleCache& cache = GrabHandleCircleCache::shared();
  cache.clear();
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 3000; ++i) {
        // Enough radii to keep evicting while others read.
        const float radius = float(1 + (i * 7 + t) % 150);
        const float phase = float(i % 6) * 0.08726646f;
        if (cache.vertices(radius, phase) != GrabHandleCircleCache::build(radius, phase)) wrong.fetch_add(1);
        if (cache.size() > GrabHandleCircleCache::kMaxEntries) wrong.fetch_add(1);
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(cache.size(), GrabHandleCircleCache::kMaxEntries);
}

TEST(DrawDataThreads, DrawDataDroppedOnAWorkerQueuesItsBuffersForTheNextFrame) {
  ASSERT_NE(GLFixture::backend(), nullptr);
  FakeDrawnDocument doc;
  auto r = GLFixture::make_renderer(&doc, 32, 32);
  r->set_interactive(true);
  auto d = r->createPolygonDrawData();
  d->setPolygonsWithBorder({square(8)}, 0, 1, "worker", 1, 2);
  doc.draw = [&d](EditCoreGraphics&, uint64_t) {
    if (d) d->draw();
    return 1;
  };
  ASSERT_TRUE(GLFixture::render(*r).image);
  const auto& layers = static_cast<const ClipperDrawData_OpenGLES2&>(*d);
  const GLuint buffers[2] = {layers.get_layer(0).buffer, layers.get_layer(1).buffer};
  QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
  ASSERT_TRUE(gl->glIsBuffer(buffers[0]));
  ASSERT_TRUE(gl->glIsBuffer(buffers[1]));

  std::thread worker([moved = std::move(d)]() mutable { moved.reset(); });
  worker.join();
  EXPECT_EQ(r->registered_draw_data(), 0u);
  EXPECT_EQ(r->pending_buffer_deletions(), 2u);
  EXPECT_TRUE(gl->glIsBuffer(buffers[0]));  // no GL call off the GL thread
  ASSERT_TRUE(GLFixture::render(*r).image);
  EXPECT_EQ(r->pending_buffer_deletions(), 0u);
  EXPECT_FALSE(gl->glIsBuffer(buffers[0]));
  EXPECT_FALSE(gl->glIsBuffer(buffers[1]));
}

}  // namespace
