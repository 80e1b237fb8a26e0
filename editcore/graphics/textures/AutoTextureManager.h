#pragma once
// The document's texture loader, which elements ask for the textures of
// their auxiliary images. Every request is remembered for the manager's
// lifetime; each new one decodes and processes its file on a thread of its
// own. Requests come from one thread.
//
// The rest of this folder: textures that load themselves and upload in tiles at
// their first draw, with processing steps (RGBA conversion, background removal,
// outline border); the company logo's texture; texture generators, the
// still-image one decoding within the pixel budget or streaming a photo's rows
// from a RowDecodeStream into the next upload without keeping the whole
// picture, and TextureGenerator_Camera with the camera generator factories (the
// desktop registers its own at start-up); GLTextureHandle with its tile grid,
// whose smaller levels MipmapCascade builds on the processor the way the
// software renderer's glGenerateMipmap does; StreamedTileUpload, where a
// streamed photo keeps its full-size level and the levels from a quarter down
// and makes the half-size level at the first draw that needs it;
// EarlyTextureUploader, a GL thread in the editor windows' share group that
// takes a photo's rows while the window is made and hands them over as
// EarlyTextureTiles; GLTexture, GLTexture_Reader, the detail-image cache and
// TextureRenderer, what textures need of the renderer.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/core/EventDispatcher.h"
#include "base/core/VNResult.h"

class AutoTexture;
class ImageReader;
class Path;
class TextureProcessingStep;
struct BitmapImage;

class AutoTextureManager {
 public:
  // Opens a reader for an image file (ImageReader::create_for_file unless a
  // test holds the loader with its own).
  using ReaderFactory = std::function<VNResult<std::shared_ptr<ImageReader>>(const Path&)>;
  using Listener = EventDispatcher<void(std::shared_ptr<AutoTexture>)>;

  AutoTextureManager();
  explicit AutoTextureManager(ReaderFactory open_reader);
  // Waits for the loader threads still running; they finish without calling
  // any listener.
  virtual ~AutoTextureManager();
  AutoTextureManager(const AutoTextureManager&) = delete;
  AutoTextureManager& operator=(const AutoTextureManager&) = delete;

  // A texture for the image file at path, processed by steps in list order.
  // It is handed out at once and loads in the background; a failure is
  // carried by the texture. The first request for a path answers every later
  // one, whatever their steps and however it ended.
  virtual std::shared_ptr<AutoTexture> request_texture(const std::string& path,
                                                       const std::vector<std::shared_ptr<TextureProcessingStep>>& steps);
  // A new texture holding image, ready to upload.
  std::shared_ptr<AutoTexture> add_image(const std::shared_ptr<BitmapImage>& image);
  // Makes every texture upload afresh at its next draw (after the GL context
  // was replaced), oldest first.
  void invalidate_all();

  // Told about every texture whose loader thread finished, successful or
  // not, on that thread; one loader at a time. A listener's exception is
  // reported to the crash log and the others are still told.
  Listener& texture_loaded();
  // Waits for a notification in progress and makes no later one; loading
  // goes on. For an owner whose listener must not run while it goes away.
  void stop_notifying();

 private:
  struct Item;
  struct Shared;
  struct Loader;

  static void load_texture(std::shared_ptr<Shared> shared, std::shared_ptr<Item> item,
                           std::shared_ptr<ImageReader> reader);
  // Joins the loader threads that have finished.
  void join_finished_loaders();

  ReaderFactory open_reader_;
  std::deque<std::shared_ptr<Item>> items_;
  // The lock and the listener list, shared with the loader threads.
  std::shared_ptr<Shared> shared_;
  // Every loader thread not joined yet; none outlives the manager.
  std::vector<std::unique_ptr<Loader>> loaders_;
};
