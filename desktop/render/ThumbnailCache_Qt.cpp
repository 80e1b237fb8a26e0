#include "desktop/render/ThumbnailCache_Qt.h"

#include <sys/stat.h>

#include <chrono>

#include "base/core/Path.h"
#include "desktop/render/ImageFileReading.h"
#include "library/storage/DataBundle.h"
#include "render/background/ThumbnailRenderingState.h"
#include "render/background/ThumbnailRequest.h"

namespace {

// The size asked of the bundle; it keeps one thumbnail whatever the size.
constexpr int32_t kThumbnailSize = 640;

// Whether the bundle's render marker stands for a render that may still come:
// one of this run, or one newer than this run (another program instance).
// A marker older than this run is left over and removed.
bool render_under_way(const std::shared_ptr<DataBundle>& bundle) {
  const std::string path = bundle->get_path().to_string();
  if (ThumbnailRenderingState::get_instance().is_under_way(path)) return true;
  if (!bundle->is_thumbnail_rendering_in_progress()) return false;
  struct stat info {};
  const std::string marker = path + "/" + DataBundle::kCacheFolderName + "/" + DataBundle::kRenderingFlagName;
  if (::stat(marker.c_str(), &info) == 0) {
    auto written = std::chrono::system_clock::from_time_t(info.st_mtime);
    if (written + std::chrono::seconds(1) >= ThumbnailRenderingState::get_process_start()) return true;
  }
  bundle->set_thumbnail_rendering_in_progress(false);
  return false;
}

}  // namespace

ThumbnailCache_Qt::ThumbnailCache_Qt(size_t capacity) : capacity_(capacity > 0 ? capacity : 1) {}

ThumbnailCache_Qt::~ThumbnailCache_Qt() = default;

QImage ThumbnailCache_Qt::make_greyed(const QImage& image) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const int r = qRed(row[x]), g = qGreen(row[x]), b = qBlue(row[x]);
      const int grey = (((16 * g + 11 * r + 5 * b) >> 5) + 255) >> 1;
      row[x] = qRgba(grey, grey, grey, 255);
    }
  }
  return out;
}

QPixmap ThumbnailCache_Qt::get_thumbnail(const std::string& path, bool greyed) {
  empty_graveyard();
  {
    std::lock_guard<std::mutex> guard(mutex_);
    auto found = index_.find(path);
    if (found != index_.end() && found->second->greyed == greyed && !found->second->stale) {
      entries_.splice(entries_.begin(), entries_, found->second);
      return found->second->pixmap;
    }
  }
  VNResult<std::shared_ptr<DataBundle>> opened = DataBundle::open(path);
  if (!opened.ok()) return QPixmap();
  std::shared_ptr<DataBundle> bundle = opened.value();
  if (render_under_way(bundle)) return QPixmap();
  QPixmap loaded = load_thumbnail(bundle, greyed);
  if (!loaded.isNull()) return loaded;
  std::lock_guard<std::mutex> guard(mutex_);
  auto found = index_.find(path);
  return found != index_.end() ? found->second->pixmap : QPixmap();
}

QPixmap ThumbnailCache_Qt::load_thumbnail(const std::shared_ptr<DataBundle>& bundle, bool greyed) {
  if (!bundle) return QPixmap();
  const std::string path = bundle->get_path().to_string();
  std::optional<std::string> file = bundle->get_cached_thumbnail_path(kThumbnailSize);
  ThumbnailRenderingState& renders = ThumbnailRenderingState::get_instance();
  const QImage loaded = file ? read_image_file(Path(*file)) : QImage();
  if (loaded.isNull()) {
    // A bundle whose render failed in this run, or whose renders leave nothing
    // that loads, is not rendered again until it changes.
    if (!renders.may_render_again(path)) return QPixmap();
    bundle->set_thumbnail_rendering_in_progress(true);
    if (!request_thumbnail_rendering(bundle, 1)) bundle->set_thumbnail_rendering_in_progress(false);
    return QPixmap();
  }
  renders.set_result_loaded(path);
  const QImage image = greyed ? make_greyed(loaded) : loaded;
  QPixmap pixmap =
      QPixmap::fromImage(image.scaled(kWidth, kHeight, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));

  std::lock_guard<std::mutex> guard(mutex_);
  auto found = index_.find(path);
  if (found != index_.end()) {
    Entry& entry = *found->second;
    entry.pixmap = pixmap;
    entry.greyed = greyed;
    entry.stale = false;
    entries_.splice(entries_.begin(), entries_, found->second);
  } else {
    entries_.push_front(Entry{path, pixmap, greyed, false});
    index_[path] = entries_.begin();
    while (entries_.size() > capacity_) bury_locked(std::prev(entries_.end()));
  }
  return pixmap;
}

void ThumbnailCache_Qt::bury_locked(Entries::iterator it) {
  index_.erase(it->path);
  graveyard_.splice(graveyard_.end(), entries_, it);
}

void ThumbnailCache_Qt::empty_graveyard() {
  Entries dead;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    dead.splice(dead.end(), graveyard_);
  }
  // dead's pixmaps are freed here, on the GUI thread, outside the lock.
}

void ThumbnailCache_Qt::invalidate(const std::string& path) {
  // A changed bundle may render again even after a failure, also one never shown.
  ThumbnailRenderingState::get_instance().forget_failure(path);
  {
    std::lock_guard<std::mutex> guard(mutex_);
    auto found = index_.find(path);
    if (found == index_.end()) return;
    found->second->stale = true;
  }
  VNResult<std::shared_ptr<DataBundle>> opened = DataBundle::open(path);
  if (opened.ok()) opened.value()->set_thumbnail_rendering_in_progress(false);
}

void ThumbnailCache_Qt::remove(const std::string& path) {
  std::lock_guard<std::mutex> guard(mutex_);
  const Path base(path);
  // A folder's removal takes the pictures of everything inside it.
  for (auto it = entries_.begin(); it != entries_.end();) {
    auto next = std::next(it);
    if (Path(it->path).is_below_or_equal(base)) bury_locked(it);
    it = next;
  }
}

void ThumbnailCache_Qt::on_entity_changed(const std::string& path) { invalidate(path); }

void ThumbnailCache_Qt::on_entity_removed(const std::string& path) { remove(path); }

void ThumbnailCache_Qt::on_entity_moved(const std::string& old_path, const std::string&) {
  // Pictures under the old path would show for whatever comes there next.
  remove(old_path);
}

size_t ThumbnailCache_Qt::count_entries() {
  std::lock_guard<std::mutex> guard(mutex_);
  return entries_.size();
}

int ThumbnailCache_Qt::find_entry(const std::string& path, bool* stale) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto found = index_.find(path);
  if (found == index_.end()) return -1;
  if (stale) *stale = found->second->stale;
  return found->second->greyed ? 1 : 0;
}
