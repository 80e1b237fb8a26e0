/*
 * Loads a broken PDF twice, once between pdf_reader_init_library and pdf_reader_destroy_library
 * and once after the latter, and looks at where the library's complaints end up. While initialised
 * they must arrive in the log; afterwards they must appear neither there nor in Qt's message
 * output. A capture object replaces both outputs for the length of a block and puts the former
 * ones back.
 */
#include "media/pdf/PdfReader_Poppler.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include <QString>
#include <QtGlobal>

#include "base/core/Path.h"
#include "base/logging/Logging.h"
#include "media/support/TestPdfs.h"
#include "support/FsScratch.h"

namespace {

// Catches the lines logged and what reaches Qt's message output while it exists.
class Capture : public Logging {
 public:
  Capture() : previous_(get_logging()) {
    set_category_enabled(Logging::File, true);
    set_logging(this);
    // Set before the handler is installed, because qt_message uses the pointer unchecked. The
    // destructor goes the other way round and removes the handler first.
    g_capture = this;
    previous_handler_ = qInstallMessageHandler(&Capture::qt_message);
  }
  ~Capture() override {
    qInstallMessageHandler(previous_handler_);
    g_capture = nullptr;
    set_logging(previous_);
  }
  void log_error(const std::string& tag, int category, const std::string& text) override {
    std::lock_guard<std::mutex> lock(mutex_);
    logged.push_back(tag + "/" + std::to_string(category) + " " + text);
  }
  static void qt_message(QtMsgType, const QMessageLogContext&, const QString& message) {
    std::lock_guard<std::mutex> lock(g_capture->mutex_);
    g_capture->printed.push_back(message.toStdString());
  }

  std::vector<std::string> logged;
  std::vector<std::string> printed;

 private:
  // Qt's message handler is a plain function without a user pointer, so it finds the object
  // through this static. Only one Capture may therefore exist at a time.
  static Capture* g_capture;
  std::mutex mutex_;
  Logging* previous_;
  QtMessageHandler previous_handler_;
};
Capture* Capture::g_capture = nullptr;

TEST(PdfReaderLibrary, MessagesGoToTheLogWhileInitialised) {
  FsScratchDir dir;
  const std::string broken = (dir / "broken.pdf").to_string();
  // The first line is a valid PDF header and the rest is not, which gives the library something to
  // complain about.
  ASSERT_TRUE(write_test_file(broken, "%PDF-1.4\nnot really\n"));
  auto load = [&] {
    PdfReader_Poppler reader;
    EXPECT_FALSE(reader.load_document(Path(broken)).ok());
  };

  pdf_reader_init_library();
  {
    Capture capture;
    load();
    ASSERT_FALSE(capture.logged.empty());
    // rfind with position 0 tests only the start of the line: the tag, the category 3 and a space.
    for (const auto& line : capture.logged) EXPECT_EQ(line.rfind("poppler/3 ", 0), 0u) << line;
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(capture.printed.empty()) << capture.printed.front();
  }

  pdf_reader_destroy_library();
  {
    Capture capture;
    // Loading must still fail in an orderly way after the library part is shut down; only the
    // messages are gone.
    load();
    EXPECT_TRUE(capture.logged.empty()) << capture.logged.front();
    EXPECT_TRUE(capture.printed.empty()) << capture.printed.front();
  }
}

}  // namespace
