#pragma once
// The library browser's pictures of data bundles: the thumbnail file of each
// bundle's cache folder decoded, greyed for deleted entries when asked,
// scaled to cover 110 x 80 and kept as a ready pixmap. A bundle without a
// usable thumbnail file gets one rendered by the background pipeline; when a
// render and one retry leave nothing that loads, none more until it changes.
// Files are read by their exact bytes (ImageFileReading.h), whatever the
// bytes of the library path.
//
// Lookups run on the GUI thread; library changes arrive on any thread. One
// mutex guards the entries. Pixmaps are only ever made, copied and destroyed
// on the GUI thread: a listener moves dropped entries aside (list nodes are
// spliced, their pixmaps untouched) and the next lookup frees them.
//
// A path is found in constant time; at most a set number of pictures is kept,
// the least recently used going first (it reloads from its file).

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include <QImage>
#include <QPixmap>

#include "library/storage/ThumbnailCache.h"

class DataBundle;

class ThumbnailCache_Qt : public ThumbnailCache {
 public:
  // Width and height in pixels that a picture covers.
  static constexpr int kWidth = 110;
  static constexpr int kHeight = 80;

  // capacity: the most pictures kept at once.
  explicit ThumbnailCache_Qt(size_t capacity = 5000);
  ~ThumbnailCache_Qt() override;

  // The picture of the bundle at path, greyed when asked; empty when none
  // can be shown now (no bundle, a render under way, nothing loadable).
  QPixmap get_thumbnail(const std::string& path, bool greyed);
  // Loads the bundle's thumbnail file into an entry; without a usable file,
  // asks for a render (unless its renders are spent) and returns an empty pixmap.
  QPixmap load_thumbnail(const std::shared_ptr<DataBundle>& bundle, bool greyed);

  // The pictures of path become stale and a render marker of its bundle goes.
  void invalidate(const std::string& path);
  // The pictures of path and of everything below it go.
  void remove(const std::string& path);

  // --- ThumbnailCache, any thread
  void on_entity_changed(const std::string& path) override;
  void on_entity_removed(const std::string& path) override;
  void on_entity_moved(const std::string& old_path, const std::string& new_path) override;

  // The number of pictures kept.
  size_t count_entries();
  // Whether a picture of path is kept: -1 none, else 1 when greyed; stale is set when it is stale.
  int find_entry(const std::string& path, bool* stale = nullptr);

  // Every pixel the grey g = (((16 G + 11 R + 5 B) >> 5) + 255) >> 1, opaque.
  static QImage make_greyed(const QImage& image);

 private:
  struct Entry {
    std::string path;
    QPixmap pixmap;
    bool greyed = false;
    bool stale = false;
  };
  using Entries = std::list<Entry>;

  // Under mutex_: moves the entry to the graveyard.
  void bury_locked(Entries::iterator it);
  // GUI thread: frees what listeners dropped.
  void empty_graveyard();

  const size_t capacity_;
  std::mutex mutex_;
  Entries entries_;  // most recently used first
  std::unordered_map<std::string, Entries::iterator> index_;
  Entries graveyard_;
};
