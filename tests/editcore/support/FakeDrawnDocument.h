#pragma once
// A document for graphics tests: the two mutexes, a drawing callback in
// place of the frame drawing, and a record of the passes and redraw requests.

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "editcore/graphics/DrawnDocument.h"

class FakeDrawnDocument : public DrawnDocument {
 public:
  using DrawCallback = std::function<int32_t(EditCoreGraphics&, uint64_t)>;

  std::mutex& get_render_mutex() override { return render_mutex; }
  std::recursive_mutex& get_main_mutex() override { return main_mutex; }
  // Records the pass word, then calls draw (1 without one).
  int32_t draw_frame(EditCoreGraphics& graphics, uint64_t pass) override;
  void needsRedraw(int32_t flags) override;

  DrawCallback draw;
  std::vector<uint64_t> passes;
  std::vector<int32_t> redraws;
  std::mutex render_mutex;
  std::recursive_mutex main_mutex;
};
