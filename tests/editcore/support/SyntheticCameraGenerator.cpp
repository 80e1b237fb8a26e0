/*
 * Plays a camera by drawing numbered pictures on its own thread at a fixed rate. start_camera
 * claims the camera id and starts run, which stores each delivered frame as the current image and
 * tells the listeners; stop_camera joins the thread and gives the id back. A renderer takes a
 * frame through begin_upload, upload and end_upload, in that order. One mutex guards the state
 * shared by these threads, and changed_ serves both to stop the thread and to wake tests waiting
 * for frame counts.
 */
#include "editcore/support/SyntheticCameraGenerator.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <string>

#include "base/core/VNError_InternalError.h"

#include "editcore/graphics/textures/TextureRenderer.h"
#include "media/camera/CameraSpec.h"
#include "media/image/BitmapImage.h"
#include "support/TestTime.h"

namespace {

constexpr auto kWaitLimit = std::chrono::seconds(30);

// Like a real device, one camera id streams to one generator at a time.
std::mutex g_open_mutex;
std::set<std::string> g_open_ids;

bool open_id(const std::string& id) {
  std::lock_guard<std::mutex> lock(g_open_mutex);
  // Check and claim are one step: insert reports false for an id already in the set, so two
  // generators cannot both get it.
  return g_open_ids.insert(id).second;
}

void close_id(const std::string& id) {
  std::lock_guard<std::mutex> lock(g_open_mutex);
  g_open_ids.erase(id);
}

std::shared_ptr<BitmapImage> marked_picture(PixelSize size, uint32_t colour, uint32_t mark) {
  auto made = BitmapImage::create(size.width, size.height, PixelFormat::RGBA8);
  if (!made.ok()) return nullptr;
  std::shared_ptr<BitmapImage> image = made.value();
  image->fill(colour);
  // The mark fills the top left quarter, 320 × 240 of a 640 × 480 picture, so a flipped or rotated
  // image can be told apart.
  image->fill_rect(0, 0, size.width / 2, size.height / 2, mark);
  return image;
}

}  // namespace

SyntheticCameraGenerator::SyntheticCameraGenerator(CameraId camera, float frames_per_second)
    : camera_(std::move(camera)), default_rate_(frames_per_second) {}

// The thread uses this object's members, and destroying a joinable std::thread ends the process,
// so it is joined first.
SyntheticCameraGenerator::~SyntheticCameraGenerator() { stop_camera(); }

TextureSize SyntheticCameraGenerator::get_size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return current_ ? TextureSize{current_->width, current_->height} : TextureSize{};
}

bool SyntheticCameraGenerator::has_image() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return current_ != nullptr;
}

bool SyntheticCameraGenerator::has_new_image() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return new_image_;
}

void SyntheticCameraGenerator::begin_upload() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Pins one frame for the whole upload, so its parts match even if run replaces current_
  // meanwhile. Clearing the flag here, not in end_upload, keeps a frame that arrives during the
  // upload marked as new.
  uploading_ = current_;
  new_image_ = false;
}

void SyntheticCameraGenerator::upload(TextureRenderer& renderer, const TextureRect& rect) {
  std::shared_ptr<BitmapImage> image;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    image = uploading_ ? uploading_ : current_;
  }
  if (!image || !image->data) return;
  // A frame of another size may have come between the renderer's size
  // query and this upload: never read outside it.
  const int32_t width = std::min(rect.width, image->width - rect.x);
  // In an image 640 wide, a rect at x 512 of width 512 is cut to 128; one at x 768 gives -128 and
  // is skipped below.
  const int32_t height = std::min(rect.height, image->height - rect.y);
  if (rect.x < 0 || rect.y < 0 || width <= 0 || height <= 0) return;
  renderer.upload_texture_image(image->data, image->bytes_per_row, kTextureFormatRGBA, rect.x, rect.y, width,
                                height);
}

void SyntheticCameraGenerator::end_upload() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    uploading_.reset();
  }
  listeners.dispatch();
}

void SyntheticCameraGenerator::create_placeholder(PixelSize size) {
  std::shared_ptr<BitmapImage> picture = marked_picture(size, kPlaceholderColour, kPlaceholderMarkColour);
  std::lock_guard<std::mutex> lock(mutex_);
  // Kept even when no picture could be made, since a start without a spec streams at this size.
  frame_size_ = size;
  if (!picture) return;
  current_ = picture;
  placeholder_ = true;
  new_image_ = true;
}

VNResult<void> SyntheticCameraGenerator::start_camera(std::shared_ptr<const CameraSpec> spec) {
  // Ends this generator's own earlier run and frees its id, which open_id would otherwise refuse
  // on a restart. The scripted failure comes before the claim, so it leaves no id taken.
  stop_camera();
  if (fail_start) return fail_start;
  if (!open_id(camera_.id))
    return VNErrorPtr(std::make_shared<VNError_InternalError>("camera " + camera_.id + " is open elsewhere"));
  std::lock_guard<std::mutex> lock(mutex_);
  if (spec) {
    frame_size_ = spec->get_image_size();
    rate_ = spec->framerate.value_or(default_rate_);
  } else {
    rate_ = default_rate_;
  }
  // run divides by the rate, so zero or a negative one must not get through.
  if (rate_ <= 0) rate_ = 30;
  stop_ = false;
  ++starts_;
  // The new thread blocks on mutex_ until this function returns, so run sees the finished
  // settings.
  thread_ = std::thread([this] { run(); });
  return {};
}

void SyntheticCameraGenerator::stop_camera() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // With no thread there is nothing to stop: the call is not counted, and an id that another
    // generator may hold is left alone.
    if (!thread_.joinable()) return;
    stop_ = true;
    ++stops_;
  }
  changed_.notify_all();
  // Joined without the lock, because run needs mutex_ to see stop_ and leave. A listener must not
  // call this, as it runs on the very thread being joined. The id is freed only once that thread
  // has ended.
  thread_.join();
  close_id(camera_.id);
  std::lock_guard<std::mutex> lock(mutex_);
  thread_ = std::thread();
}

void SyntheticCameraGenerator::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  const auto period = std::chrono::duration<double>(1.0 / rate_);
  // This wait is both frame clock and stop signal: it gives false after a full period without
  // stop_, 10 ms at 100 frames per second, and true as soon as a stop is notified.
  while (!changed_.wait_for(lock, period, [this] { return stop_; })) {
    const PixelSize size = frame_size_;
    const int64_t number = made_ + 1;
    lock.unlock();
    std::shared_ptr<BitmapImage> frame = make_frame(size, number);
    lock.lock();
    // A stop may have come while the frame was drawn unlocked; that frame is dropped and not
    // counted.
    if (stop_) break;
    ++made_;
    // Paused frames still use up numbers: after 5 delivered and 3 made while paused, the next one
    // shown is number 9.
    const bool deliver = frame && !paused_;
    if (deliver) {
      current_ = frame;
      placeholder_ = false;
      new_image_ = true;
      ++delivered_;
    }
    // Comes before the listeners are told, so wait_for_delivered may return while they have yet to
    // run.
    changed_.notify_all();
    if (!deliver) continue;
    // Listeners run on this thread, without the lock: they may ask anything.
    lock.unlock();
    listeners.dispatch();
    lock.lock();
  }
}

void SyntheticCameraGenerator::pause() {
  std::lock_guard<std::mutex> lock(mutex_);
  paused_ = true;
}

void SyntheticCameraGenerator::resume() {
  std::lock_guard<std::mutex> lock(mutex_);
  paused_ = false;
}

bool SyntheticCameraGenerator::is_paused() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return paused_;
}

bool SyntheticCameraGenerator::shows_placeholder() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return placeholder_;
}

std::shared_ptr<BitmapImage> SyntheticCameraGenerator::get_current_image() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return current_;
}

void SyntheticCameraGenerator::set_frame_size(PixelSize size) {
  std::lock_guard<std::mutex> lock(mutex_);
  frame_size_ = size;
}

int64_t SyntheticCameraGenerator::frames_made() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return made_;
}

int64_t SyntheticCameraGenerator::frames_delivered() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return delivered_;
}

bool SyntheticCameraGenerator::wait_for_made(int64_t n) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // made_ is not reset by start_camera, so n counts frames over all runs of this generator.
  return changed_.wait_for(lock, scaled(kWaitLimit), [&] { return made_ >= n; });
}

bool SyntheticCameraGenerator::wait_for_delivered(int64_t n) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, scaled(kWaitLimit), [&] { return delivered_ >= n; });
}

int SyntheticCameraGenerator::starts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return starts_;
}

int SyntheticCameraGenerator::stops() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stops_;
}

bool SyntheticCameraGenerator::is_running() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return thread_.joinable() && !stop_;
}

int64_t SyntheticCameraGenerator::frame_number(const BitmapImage& image) {
  if (image.format != PixelFormat::RGBA8 || !image.data || image.width < 1 || image.height < 1) return -1;
  const uint8_t* p = image.data;
  if (p[2] != 0xff) return -1;
  // Only 16 bits are stored, so frame 65536 reads as 0.
  return int64_t(p[0]) | (int64_t(p[1]) << 8);
}

std::shared_ptr<BitmapImage> SyntheticCameraGenerator::make_frame(PixelSize size, int64_t number) {
  std::shared_ptr<BitmapImage> frame = marked_picture(size, kFrameColour, kFrameMarkColour);
  if (!frame) return nullptr;
  // Low byte first, then the next, then 0xffff for the blue and alpha that frame_number relies on:
  // frame 300 gives 0x2c01ffff, read back as 44 + 256. It is drawn last, since the mark covers the
  // same corner.
  const uint32_t counter = (uint32_t(number & 0xff) << 24) | (uint32_t((number >> 8) & 0xff) << 16) | 0xffffu;
  frame->fill_rect(0, 0, 1, 1, counter);
  return frame;
}
