/*
 * Hands out textures at once and fills each newly requested one from a thread of its own. The
 * request opens the file and reads its header on the caller's thread, which gives the expected
 * size before the loader starts; the loader then decodes, runs the steps and notifies. Loaders
 * share ownership of the item, the reader and the listener block but never touch the manager
 * itself. Shutdown first closes notification, then joins the threads.
 */
#include "editcore/graphics/textures/AutoTextureManager.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>
#include <system_error>
#include <thread>

#include "base/core/Path.h"
#include "base/core/ReportingDispatch.h"
#include "base/core/VNError_InternalError.h"
#include "editcore/graphics/textures/AutoTexture.h"
#include "editcore/graphics/textures/TextureProcessingStep.h"
#include "media/image/BitmapImage.h"
#include "media/image/ImageReader.h"

// The loader thread shares ownership, so the steps and the texture last as long as the decoding.
struct AutoTextureManager::Item {
  int32_t kind = 0;  // 0: loaded from a file, 1: made from an image in memory
  std::string path;
  std::vector<std::shared_ptr<TextureProcessingStep>> steps;
  std::shared_ptr<AutoTexture> texture;
};

struct AutoTextureManager::Shared {
  std::mutex lock;     // held while the listeners run
  bool closed = false;  // the manager is gone: no listener is called any more
  Listener texture_loaded;
};

// Held by unique_ptr, so its address stays the same while loaders_ grows or is reordered; the
// running thread sets finished through that address.
struct AutoTextureManager::Loader {
  std::thread thread;
  std::atomic<bool> finished{false};
};

AutoTextureManager::AutoTextureManager() : AutoTextureManager(ReaderFactory()) {}

AutoTextureManager::AutoTextureManager(ReaderFactory open_reader)
    : open_reader_(open_reader ? std::move(open_reader) : ReaderFactory(&ImageReader::create_for_file)),
      shared_(std::make_shared<Shared>()) {}

AutoTextureManager::~AutoTextureManager() {
  // Must come before the joins, or loaders that finish meanwhile would still call listeners during
  // destruction.
  stop_notifying();
  // A loader still decoding would otherwise run on past the document, and
  // past the process's end when the document closes at exit.
  for (const auto& loader : loaders_) loader->thread.join();
}

// Must not be called from a texture_loaded listener, whose thread already holds this lock.
void AutoTextureManager::stop_notifying() {
  // Waits for a notification in progress; later ones are not made.
  std::lock_guard<std::mutex> guard(shared_->lock);
  shared_->closed = true;
}

void AutoTextureManager::join_finished_loaders() {
  // Moves the finished loaders to the back. Each sets its flag as its last step, so joining them
  // hardly waits; one that finishes after its check stays until the next call.
  auto finished = std::stable_partition(loaders_.begin(), loaders_.end(),
                                        [](const std::unique_ptr<Loader>& l) { return !l->finished.load(); });
  for (auto it = finished; it != loaders_.end(); ++it) (*it)->thread.join();
  loaders_.erase(finished, loaders_.end());
}

AutoTextureManager::Listener& AutoTextureManager::texture_loaded() { return shared_->texture_loaded; }

std::shared_ptr<AutoTexture> AutoTextureManager::request_texture(
    const std::string& path, const std::vector<std::shared_ptr<TextureProcessingStep>>& steps) {
  for (const auto& item : items_)
    if (item->kind == 0 && item->path == path) return item->texture;

  auto item = std::make_shared<Item>();
  item->path = path;
  item->steps = steps;
  item->texture = std::make_shared<AutoTexture>();
  // Listed before the file is opened, so a path that fails below is remembered with its error and
  // not tried again.
  items_.push_back(item);

  VNResult<std::shared_ptr<ImageReader>> opened = open_reader_(Path(path));
  if (!opened.ok()) {
    // Failures before the thread starts are not announced through texture_loaded; the caller finds
    // them in the returned texture.
    item->texture->set_error(opened.get_error());
    return item->texture;
  }
  std::shared_ptr<ImageReader> reader = opened.value();
  VNResult<void> header = reader->read_header();
  if (VNErrorPtr error = header.get_error()) {
    item->texture->set_error(error);
    return item->texture;
  }
  VNResult<ImageSize> size = reader->get_size();
  if (!size.ok()) {
    item->texture->set_error(size.get_error());
    return item->texture;
  }
  // Sizes are unsigned here and signed in the texture: without the cap, a width above INT32_MAX
  // could turn negative.
  std::pair<int32_t, int32_t> expected{int32_t(std::min<uint32_t>(size.value().width, INT32_MAX)),
                                       int32_t(std::min<uint32_t>(size.value().height, INT32_MAX))};
  // Same order as in load_texture, since each step starts from the size the previous one leaves.
  for (const auto& step : steps)
    if (step) expected = step->adjust_size(expected);
  item->texture->set_expected_size(expected.first, expected.second);

  join_finished_loaders();
  try {
    auto loader = std::make_unique<Loader>();
    Loader* running = loader.get();
    loader->thread = std::thread([shared = shared_, item, reader, running] {
      load_texture(shared, item, reader);
      running->finished = true;
    });
    loaders_.push_back(std::move(loader));
  } catch (const std::system_error& e) {
    item->texture->set_error(std::make_shared<VNError_InternalError>(std::string("no loader thread: ") + e.what()));
  }
  return item->texture;
}

std::shared_ptr<AutoTexture> AutoTextureManager::add_image(const std::shared_ptr<BitmapImage>& image) {
  auto item = std::make_shared<Item>();
  item->kind = 1;
  item->texture = std::make_shared<AutoTexture>();
  // A null image leaves the new texture Failed, but it is still listed and returned.
  item->texture->set_image(image);
  items_.push_back(item);
  return item->texture;
}

void AutoTextureManager::invalidate_all() {
  for (const auto& item : items_) item->texture->invalidate();
}

void AutoTextureManager::load_texture(std::shared_ptr<Shared> shared, std::shared_ptr<Item> item,
                                      std::shared_ptr<ImageReader> reader) {
  // Full resolution, but never beyond the cap every decode keeps.
  DecodeLimits limits;
  limits.max_pixels = kMaxDecodePixels;
  VNResult<std::shared_ptr<BitmapImage>> decoded = reader->decode(limits, nullptr);
  if (!decoded.ok()) {
    item->texture->set_error(decoded.get_error());
  } else {
    std::shared_ptr<BitmapImage> image = decoded.value();
    for (const auto& step : item->steps)
      if (step) image = step->process(image);
    // If the last step returns null, this marks the texture Failed.
    item->texture->set_image(image);
  }
  // Taken only after the decoding, so files load in parallel and just the notifications wait for
  // one another.
  std::lock_guard<std::mutex> guard(shared->lock);
  // On the loader's own thread: nothing a listener throws may end the program.
  if (!shared->closed)
    dispatch_reporting(shared->texture_loaded, "AutoTextureManager::load_texture texture-loaded", item->texture);
}
