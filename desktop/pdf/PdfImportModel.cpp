#include "desktop/pdf/PdfImportModel.h"

#include <algorithm>
#include <cmath>

#include <QSize>

#include "media/image/BitmapImage.h"
#include "media/pdf/PdfPixelSize.h"
#include "media/pdf/PdfReader.h"

namespace {

// The tallest thumbnail, in widths: a page of a longer strip is drawn narrower.
constexpr int32_t kMaxThumbnailAspect = 4;

// The image owns the rendered bitmap: no copy of the pixels.
QImage wrap_bitmap(const std::shared_ptr<BitmapImage>& bitmap) {
  if (!bitmap || !bitmap->data || bitmap->width <= 0 || bitmap->height <= 0) return QImage();
  auto* keep = new std::shared_ptr<BitmapImage>(bitmap);
  return QImage(
      bitmap->data, bitmap->width, bitmap->height, bitmap->bytes_per_row, QImage::Format_RGBA8888,
      [](void* info) { delete static_cast<std::shared_ptr<BitmapImage>*>(info); }, keep);
}

}  // namespace

PdfImportModel::PdfImportModel(PdfReader* reader, int32_t render_width, QObject* parent)
    : QAbstractListModel(parent), reader_(reader), render_width_(render_width) {
  const int32_t count = std::max<int32_t>(0, reader_->get_page_count());
  entries_.resize(size_t(count));
  pixmaps_.resize(size_t(count));
  for (int32_t i = 0; i < count; ++i) queue_.push_back(i);
  connect(this, &PdfImportModel::page_loaded, this, &PdfImportModel::on_page_loaded, Qt::QueuedConnection);
}

void PdfImportModel::start_thumbnail_thread() {
  if (thread_.joinable()) return;
  thread_ = std::thread(&PdfImportModel::thumbnail_thread_main, this);
}

PdfImportModel::~PdfImportModel() { stop_thumbnail_thread(); }

int PdfImportModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(entries_.size());
}

QVariant PdfImportModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= int(entries_.size())) return QVariant();
  if (role == Qt::DisplayRole) return QString::number(index.row());
  if (role == Qt::SizeHintRole) return QSize(160, 120);
  return QVariant();
}

QPixmap PdfImportModel::get_thumbnail(int row) const {
  if (row < 0 || row >= int(entries_.size())) return QPixmap();
  if (!pixmaps_[size_t(row)].isNull()) return pixmaps_[size_t(row)];
  QImage image;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    PageEntry& entry = entries_[size_t(row)];
    if (!entry.thumbnail_present) {
      auto it = std::find(queue_.begin(), queue_.end(), row);
      if (it != queue_.end()) {
        queue_.erase(it);
        queue_.push_front(row);
      }
      return QPixmap();
    }
    image = std::move(entry.thumbnail);
    entry.thumbnail = QImage();
  }
  // Pixmaps belong to the GUI thread: made here, never on the thumbnail thread.
  if (!image.isNull()) pixmaps_[size_t(row)] = QPixmap::fromImage(std::move(image));
  return pixmaps_[size_t(row)];
}

std::optional<PdfImportModel::PageSize> PdfImportModel::get_page_size_estimate(int row) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return estimate_locked(row);
}

std::optional<PdfImportModel::PageSize> PdfImportModel::estimate_locked(int row) const {
  if (row >= 0 && row < int(entries_.size()) && entries_[size_t(row)].size_known)
    return entries_[size_t(row)].size;
  if (sizes_seen_.empty()) return std::nullopt;
  // max_element keeps the first of equal counts: the size seen first.
  const auto most = std::max_element(counts_.begin(), counts_.end());
  return sizes_seen_[size_t(most - counts_.begin())];
}

void PdfImportModel::stop_thumbnail_thread() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
  }
  thread_.join();
}

void PdfImportModel::thumbnail_thread_main() {
  for (;;) {
    int32_t index;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (queue_.empty()) return;
      index = queue_.front();
      queue_.pop_front();
    }
    auto fail = [&](const VNErrorPtr& error) {
      std::lock_guard<std::mutex> lock(mutex_);
      entries_[size_t(index)].error = error;
    };
    auto loaded = reader_->load_page(index);
    if (!loaded.ok()) {
      fail(loaded.get_error());
      continue;
    }
    auto pixels = pdf_page_pixel_size_for_width(*reader_, render_width_);
    if (!pixels.ok()) {
      fail(pixels.get_error());
      continue;
    }
    int32_t w = pixels.value().width, h = pixels.value().height;
    // A sliver of a page would otherwise render gigabytes at the tile's width.
    const int64_t max_height = int64_t(kMaxThumbnailAspect) * render_width_;
    if (h > max_height) {
      w = int32_t(std::max<int64_t>(1, std::llround(double(w) * double(max_height) / double(h))));
      h = int32_t(max_height);
    }
    auto rendered = reader_->render_page(w, h, 0, 0, w, h, false);
    if (!rendered.ok()) {
      fail(rendered.get_error());
      continue;
    }
    QImage image = wrap_bitmap(rendered.value());
    const PdfPageSize points = reader_->get_page_size();
    const PageSize size{points.width, points.height};

    bool reset;
    int n;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      const std::optional<PageSize> before = estimate_locked(index);
      PageEntry& entry = entries_[size_t(index)];
      entry.size = size;
      entry.size_known = true;
      entry.thumbnail = std::move(image);
      entry.thumbnail_present = true;
      const auto seen = std::find(sizes_seen_.begin(), sizes_seen_.end(), size);
      if (seen != sizes_seen_.end()) {
        ++counts_[size_t(seen - sizes_seen_.begin())];
      } else {
        sizes_seen_.push_back(size);
        counts_.push_back(1);
      }
      n = int(entries_.size() - queue_.size());
      reset = !before || *before != size;
    }
    emit page_loaded(reset ? -1 : index, n);
  }
}

void PdfImportModel::on_page_loaded(int row) {
  if (row == -1) {
    beginResetModel();
    endResetModel();
    return;
  }
  const QModelIndex changed = index(row);
  emit dataChanged(changed, changed);
}
