#include "media/pdf/PdfReader_Poppler.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include <QColor>
#include <QImage>
#include <QString>
#include <QVariant>
#include <poppler-qt5.h>

#include "base/core/Path.h"
#include "base/logging/Logging.h"
#include "media/image/BitmapImage.h"
#include "media/pdf/VNError_PdfReader_CannotOpenPdfPage.h"
#include "media/pdf/VNError_PdfReader_CannotReadPdf.h"
#include "media/pdf/VNError_PdfReader_CannotRenderPdfPage.h"

namespace {

// Poppler's document count, its global parameters and its message hook are
// process-wide and unguarded: no two threads are inside poppler at once.
std::mutex& poppler_mutex() {
  static std::mutex mutex;
  return mutex;
}

// Poppler's messages so far: a render that draws nothing while poppler
// complains has failed, though poppler returns a white picture.
std::atomic<uint64_t>& poppler_message_count() {
  static std::atomic<uint64_t> count{0};
  return count;
}

void log_poppler_message(const QString& message, const QVariant&) {
  ++poppler_message_count();
  log_error("poppler", Logging::File, message.toStdString());
}

void drop_poppler_message(const QString&, const QVariant&) { ++poppler_message_count(); }

// Whether one of the two hooks above is poppler's; guarded by poppler_mutex.
bool message_hook_installed = false;

// Counting needs a hook of ours: without the start-up's, the log gets them.
void ensure_message_hook() {
  if (message_hook_installed) return;
  Poppler::setDebugErrorFunction(&log_poppler_message, QVariant());
  message_hook_installed = true;
}

// Whether every pixel of the RGB32 or ARGB32 picture is opaque white.
bool all_white(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((row[x] | 0xff000000u) != 0xffffffffu) return false;
  }
  return true;
}

}  // namespace

struct PdfReader_Poppler::State {
  std::unique_ptr<Poppler::Document> document;
  std::unique_ptr<Poppler::Page> page;
  int32_t page_index = -1;
};

PdfReader_Poppler::PdfReader_Poppler() : state_(std::make_unique<State>()) {}

PdfReader_Poppler::~PdfReader_Poppler() {
  std::lock_guard<std::mutex> lock(poppler_mutex());
  state_->page.reset();
  state_->document.reset();
}

VNResult<void> PdfReader_Poppler::load_document(const Path& path) {
  std::lock_guard<std::mutex> lock(poppler_mutex());
  state_->page.reset();
  state_->page_index = -1;
  state_->document.reset();
  std::unique_ptr<Poppler::Document> document(Poppler::Document::load(QString::fromStdString(path.to_string())));
  // A locked document answers nothing else safely: not even its page count.
  if (!document || document->isLocked()) return VNErrorPtr(std::make_shared<VNError_PdfReader_CannotReadPdf>());
  document->setPaperColor(Qt::white);
  document->setRenderHint(Poppler::Document::Antialiasing, true);
  document->setRenderHint(Poppler::Document::TextAntialiasing, true);
  document->setRenderHint(Poppler::Document::HideAnnotations, true);
  state_->document = std::move(document);
  return {};
}

int32_t PdfReader_Poppler::get_page_count() {
  std::lock_guard<std::mutex> lock(poppler_mutex());
  return state_->document ? int32_t(state_->document->numPages()) : 0;
}

VNResult<void> PdfReader_Poppler::load_page(int32_t index) {
  std::lock_guard<std::mutex> lock(poppler_mutex());
  if (state_->page && index == state_->page_index) return {};
  state_->page.reset();
  // Cleared first: after a failure no index names a page that is not open.
  state_->page_index = -1;
  if (!state_->document || index < 0 || index >= state_->document->numPages())
    return VNErrorPtr(std::make_shared<VNError_PdfReader_CannotOpenPdfPage>());
  state_->page.reset(state_->document->page(index));
  if (!state_->page) return VNErrorPtr(std::make_shared<VNError_PdfReader_CannotOpenPdfPage>());
  state_->page_index = index;
  return {};
}

PdfPageSize PdfReader_Poppler::get_page_size() {
  std::lock_guard<std::mutex> lock(poppler_mutex());
  if (!state_->page) return {};
  // Poppler reports the size as displayed: width and height swap for /Rotate 90 and 270.
  const QSizeF size = state_->page->pageSizeF();
  return {size.width(), size.height()};
}

VNResult<std::shared_ptr<BitmapImage>> PdfReader_Poppler::render_page(int32_t page_width, int32_t page_height,
                                                                      int32_t region_x, int32_t region_y,
                                                                      int32_t region_width, int32_t region_height,
                                                                      bool keep_bgra_order) {
  // The size rule and cap of BitmapImage hold before poppler allocates anything.
  auto created = BitmapImage::create(region_width, region_height, PixelFormat::RGBA8);
  if (!created.ok()) return created.get_error();
  std::shared_ptr<BitmapImage> image = created.value();
  const int32_t w = region_width;
  const int32_t h = region_height;
  if (w == 0 || h == 0) return image;
  std::memset(image->data, 255, size_t(int64_t(image->bytes_per_row) * h));

  const bool whole_page = region_x == 0 && region_y == 0 && w == page_width && h == page_height;
  QImage rendered;
  bool drawn = false;
  bool complained = false;
  {
    std::lock_guard<std::mutex> lock(poppler_mutex());
    if (whole_page && state_->page) {
      const QSizeF points = state_->page->pageSizeF();
      if (points.width() > 0 && points.height() > 0) {
        ensure_message_hook();
        const uint64_t messages = poppler_message_count().load();
        rendered = state_->page->renderToImage(page_width * 72.0 / points.width(),
                                               page_height * 72.0 / points.height(), 0, 0, w, h);
        drawn = true;
        complained = poppler_message_count().load() != messages;
      }
    }
  }
  // A page poppler was asked to draw and did not (a failed allocation gives
  // another size; a damaged content stream a white page and a complaint) is
  // an error, not a blank page. Other regions stay white.
  if (drawn && (rendered.width() != w || rendered.height() != h ||
                (complained && (rendered.format() == QImage::Format_RGB32 || rendered.format() == QImage::Format_ARGB32 ||
                                rendered.format() == QImage::Format_ARGB32_Premultiplied) &&
                 all_white(rendered))))
    return VNErrorPtr(std::make_shared<VNError_PdfReader_CannotRenderPdfPage>());
  if (rendered.width() == w && rendered.height() == h) {
    const bool opaque = rendered.format() == QImage::Format_RGB32;
    if (!opaque && rendered.format() != QImage::Format_ARGB32)
      rendered = rendered.convertToFormat(QImage::Format_ARGB32);
    for (int32_t y = 0; y < h; ++y) {
      const uint8_t* src = rendered.constScanLine(y);
      uint8_t* dst = image->row(y);
      std::memcpy(dst, src, size_t(w) * 4);
      for (int32_t x = 0; x < w; ++x, dst += 4) {
        // The 32-bit ARGB word lies in memory as B, G, R, A.
        if (opaque) dst[3] = 255;
        if (!keep_bgra_order) std::swap(dst[0], dst[2]);
      }
    }
  }
  return image;
}

void pdf_reader_init_library() {
  std::lock_guard<std::mutex> lock(poppler_mutex());
  Poppler::setDebugErrorFunction(&log_poppler_message, QVariant());
  message_hook_installed = true;
}

void pdf_reader_destroy_library() {
  std::lock_guard<std::mutex> lock(poppler_mutex());
  Poppler::setDebugErrorFunction(&drop_poppler_message, QVariant());
  message_hook_installed = true;
}
