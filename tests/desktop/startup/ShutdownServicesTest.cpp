// The ordered shutdown after the event loop: the rendering pipeline is
// stopped and let go, then the PDF reader library is shut down.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include "base/core/Path.h"
#include "base/logging/Logging.h"
#include "desktop/startup/RunApplication.h"
#include "media/pdf/PdfReader_Poppler.h"
#include "render/background/BkgRenderingPipeline.h"

namespace {

class NoBackendPipeline : public BkgRenderingPipeline {
 public:
  std::shared_ptr<OpenGLBackend> get_opengl_backend() override { return nullptr; }
};

// Counts the lines that reach the log.
class LogCount : public Logging {
 public:
  LogCount() : previous_(get_logging()) {
    set_category_enabled(Logging::File, true);
    set_logging(this);
  }
  ~LogCount() override { set_logging(previous_); }
  void log_error(const std::string&, int, const std::string&) override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++lines;
  }
  int lines = 0;

 private:
  std::mutex mutex_;
  Logging* previous_;
};

// Whether poppler's messages about a broken file reach the log.
bool pdf_messages_logged(const QString& broken) {
  LogCount count;
  PdfReader_Poppler reader;
  EXPECT_FALSE(reader.load_document(Path(broken.toStdString())).ok());
  return count.lines > 0;
}

TEST(ShutdownServices, StopsThePipelineAndThenThePdfReader) {
  QTemporaryDir dir;
  const QString broken = dir.filePath("broken.pdf");
  {
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\nnot really\n");
  }
  pdf_reader_init_library();
  ASSERT_TRUE(pdf_messages_logged(broken));

  auto pipeline = std::make_shared<NoBackendPipeline>();
  BkgRenderingPipeline::set_global_instance(pipeline);
  std::weak_ptr<BkgRenderingPipeline> watch = pipeline;
  pipeline.reset();

  shutdown_services();
  EXPECT_EQ(BkgRenderingPipeline::get_global_instance(), nullptr);
  EXPECT_TRUE(watch.expired()) << "the pipeline outlived the shutdown";
  EXPECT_FALSE(pdf_messages_logged(broken));

  // Nothing left to stop: a second run only repeats the PDF shutdown.
  shutdown_services();
  EXPECT_FALSE(pdf_messages_logged(broken));
}

}  // namespace
