#pragma once
// A PDF reader around another that records the pages asked for and holds
// the asking thread at a chosen load until the test lets it go on; chosen
// pages can be made to fail. Shows in which order a thread works through
// the pages without any timing.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <vector>

#include "media/pdf/PdfReader.h"

class GatedPdfReader : public PdfReader {
 public:
  // Lets `allowed` loads pass; the next one waits.
  GatedPdfReader(PdfReader& inner, int allowed);

  VNResult<void> load_document(const Path& path) override;
  int32_t get_page_count() override;
  // Recorded, then held while the number of loads exceeds the allowance.
  VNResult<void> load_page(int32_t index) override;
  PdfPageSize get_page_size() override;
  VNResult<std::shared_ptr<BitmapImage>> render_page(int32_t page_width, int32_t page_height, int32_t region_x,
                                                     int32_t region_y, int32_t region_width, int32_t region_height,
                                                     bool keep_bgra_order) override;

  // Lets loads pass up to this total.
  void allow(int total);
  // Lets every load pass from now on.
  void open();
  // Waits until a load is held (or fails the test after a generous guard).
  void wait_until_held();
  // Waits until count loads have been asked for (or fails the test after a generous guard).
  void wait_for_loads(size_t count);
  // Makes load_page fail for these pages.
  void fail_pages(const std::set<int32_t>& pages);
  // The pages asked for so far, in order.
  std::vector<int32_t> loads() const;

 private:
  PdfReader& inner_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  int allowed_;
  std::vector<int32_t> loads_;
  std::set<int32_t> failing_;
};

// Opens the gate when it goes: declared after the model that uses the gate,
// so that a failed assertion never leaves the model's thread held.
class GateOpener {
 public:
  explicit GateOpener(GatedPdfReader& gate) : gate_(gate) {}
  ~GateOpener() { gate_.open(); }
  GateOpener(const GateOpener&) = delete;
  GateOpener& operator=(const GateOpener&) = delete;

 private:
  GatedPdfReader& gate_;
};
