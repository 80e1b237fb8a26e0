#pragma once
// The page list of the PDF import: one row per page. Thumbnails are rendered
// on a thread of its own through the dialog's reader, the tiles being painted
// first; sizes of pages not yet loaded are estimated from those seen so far,
// so that the view can lay out every tile at once.

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <QAbstractListModel>
#include <QImage>
#include <QPixmap>

#include "base/core/VNError.h"

class PdfReader;

class PdfImportModel : public QAbstractListModel {
  Q_OBJECT

 public:
  // A page's size in PDF points: width, then height.
  using PageSize = std::pair<double, double>;

  // What is known of one page.
  struct PageEntry {
    PageSize size{0, 0};      // in points
    bool size_known = false;
    QImage thumbnail;         // handed to the GUI thread's pixmap once asked for
    bool thumbnail_present = false;
    VNErrorPtr error;         // of a failed load or render, empty otherwise
  };

  // Queues every page of the reader's open document; render_width: thumbnail
  // width in device pixels. Nothing renders before start_thumbnail_thread.
  PdfImportModel(PdfReader* reader, int32_t render_width, QObject* parent = nullptr);
  // Starts the thumbnail thread, which borrows the reader until
  // stop_thumbnail_thread; returns before any page is rendered. Callers
  // connect to page_loaded first, so that no page's report is missed.
  void start_thumbnail_thread();
  // Stops the thumbnail thread.
  ~PdfImportModel() override;

  // The number of pages.
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // Display role: the 0-based row as text; size hint role: 160 x 120; else nothing.
  QVariant data(const QModelIndex& index, int role) const override;

  // GUI thread only. The row's thumbnail; null while it is not rendered, and
  // a row still waiting is rendered next. At most four render widths high:
  // a taller page is drawn narrower.
  QPixmap get_thumbnail(int row) const;
  // The row's size in points when known; else the size seen most often among
  // loaded pages (the first seen on a tie); none before any page is loaded.
  std::optional<PageSize> get_page_size_estimate(int row) const;
  // Empties the queue and waits for the page being rendered; the thread is
  // not restarted, and the reader is free again afterwards.
  void stop_thumbnail_thread();

 signals:
  // A thumbnail arrived: page_idx is its row, or -1 when the sizes of all
  // rows may have changed; num_total_pages_loaded counts the pages no longer queued.
  void page_loaded(int page_idx, int num_total_pages_loaded);

 private:
  void thumbnail_thread_main();
  // GUI thread: a reset for -1, else dataChanged of the row.
  void on_page_loaded(int row);
  std::optional<PageSize> estimate_locked(int row) const;

  PdfReader* reader_;
  int32_t render_width_;
  // Guards the queue, the entries and the sizes seen with their counts.
  mutable std::mutex mutex_;
  // Reordered by get_thumbnail, which the view calls while painting.
  mutable std::deque<int32_t> queue_;
  std::thread thread_;
  // get_thumbnail takes the finished images out for its pixmaps.
  mutable std::vector<PageEntry> entries_;
  std::vector<PageSize> sizes_seen_;
  std::vector<int32_t> counts_;
  // GUI thread only: pixmaps made from the entries' images.
  mutable std::vector<QPixmap> pixmaps_;
};
