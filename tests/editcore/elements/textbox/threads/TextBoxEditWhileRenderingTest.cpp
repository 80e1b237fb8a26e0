// The GUI thread replaces a text box's text, widens it, restyles it and
// adds and deletes arrows while the EditCore's render workers lay it out
// with the real font manager and a frame thread draws frames. The workers
// read only the snapshot taken under the element mutex, so ThreadSanitizer
// sees no race and the layout never reads a freed text.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "editcore/editor/EditCore.h"
#include "editcore/elements/textbox/GText.h"
#include "editcore/elements/textbox/TextBoxFixture.h"
#include "editcore/support/ConcurrentUIControl.h"
#include "editcore/support/FakeClipperDrawData.h"
#include "editcore/support/FakeGraphics.h"

namespace text_box_edit_while_rendering_test {

// Graphics for the render workers: real fonts, draw data made under a lock.
class WorkerGraphics : public FakeGraphics {
 public:
  std::shared_ptr<FontManager> getFontManager() override { return real_fonts; }
  std::shared_ptr<ClipperDrawData> createPolygonDrawData() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::make_shared<FakeClipperDrawData>();
  }
  std::shared_ptr<FontManager> real_fonts = editor_fonts();

 private:
  std::mutex mutex_;
};

TEST(TextBoxEditWhileRendering, EditsNeverMeetTheLayoutOnTheWorkers) {
  ConcurrentUIControl ui;
  auto core = std::make_shared<EditCore>();
  core->set_ui_control(&ui);
  core->set_font_manager(editor_fonts());
  core->set_graphics(std::make_shared<WorkerGraphics>());
  auto box = std::make_shared<GText>();
  core->add_element(box);
  box->set_point(GText::kPointCenter, GPoint(400, 300));
  box->set_font_base_size(18);
  box->set_line_width(2);
  box->set_active(true);
  core->start_render_threads();
  std::atomic<bool> stop{false};
  std::thread frames([&] {
    FakeGraphics graphics;
    while (!stop) core->draw_frame(graphics, 0);
  });
  const std::string latin = "The quick brown fox jumps over the lazy dog. ";
  const std::string arabic = "مرحبا بالعالم ";
  for (int i = 0; i < 200; ++i) {
    std::string text;
    for (int k = 0; k <= i % 7; ++k) text += (k % 2 ? arabic : latin);
    box->set_text(text + std::to_string(i));
    box->set_point(GText::kPointRightBorder, GPoint(400 + 100 + i % 50, 300));
    box->set_fill_background(i % 2 == 0);
    box->set_border_margin_mode(i % 3);
    box->set_text_alignment(static_cast<GText::Alignment>(i % 4));
    if (i % 5 == 0) box->add_arrow();
    if (i % 11 == 0) box->delete_arrow();
    if (i % 13 == 0) box->set_selected_arrow(0);
    core->issueRendering();
  }
  core->issueRendering();
  core->wait_until_render_queue_empty();
  stop = true;
  frames.join();
  core->stop_render_threads();
  core->set_ui_control(nullptr);
  EXPECT_GT(box->get_layout_rect().height, 0);
  EXPECT_NE(box->get_polygon_draw_data(), nullptr);
}

}  // namespace text_box_edit_while_rendering_test
