// The GUI thread edits a dimension string attached to a rectangle reference
// (markers, chains, segments, colour and widths) while the EditCore's render
// workers render it and a frame thread draws frames. A frame holds the
// document's lock and then the string's; the edits open their undo steps,
// which snapshot the document under its lock, before they take the string's
// lock, and the workers read only their snapshots, so ThreadSanitizer sees no
// race and nothing deadlocks.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "editcore/editor/EditCore.h"
#include "editcore/elements/ElementFixture.h"
#include "editcore/elements/dimstring/GDimString.h"
#include "editcore/elements/rectref/GRectRef.h"
#include "editcore/support/ConcurrentUIControl.h"
#include "editcore/support/FakeClipperDrawData.h"
#include "editcore/support/FakeGraphics.h"
#include "editcore/support/WorkerGraphics.h"
#include "editcore/units/Dimension.h"

namespace {

class DimStringEditWhileRendering : public testing::Test {
 public:
  void SetUp() override {
    core = std::make_shared<EditCore>();
    core->set_ui_control(&ui);
    core->set_graphics(std::make_shared<WorkerGraphics>());
    rect = std::make_shared<GRectRef>();
    core->add_element(rect);
    const GPoint c[4] = {GPoint(0, 0), GPoint(400, 20), GPoint(390, 300), GPoint(10, 290)};
    for (int i = 0; i < 4; ++i) rect->set_point(i, c[i]);
    rect->get_dimension(0)->set_value(mm(210));
    rect->get_dimension(1)->set_value(mm(297));
    rect->set_grid_visibility(GRectRef::grid_always);
    chain = std::make_shared<GDimString>();
    core->add_element(chain);
    chain->init_first_chain(false);
    chain->set_base_line(GPoint(50, 100), GPoint(350, 120));
    chain->set_reference_id(rect->get_id());
    chain->set_active(true);
    chain->set_marker_preset(0);
    core->start_render_threads();
    frames = std::thread([this] {
      FakeGraphics graphics;
      while (!stop) core->draw_frame(graphics, 0);
    });
  }
  void TearDown() override {
    core->wait_until_render_queue_empty();
    stop = true;
    frames.join();
    core->stop_render_threads();
    core->set_ui_control(nullptr);
  }

  ConcurrentUIControl ui;
  std::shared_ptr<EditCore> core;
  std::shared_ptr<GRectRef> rect;
  std::shared_ptr<GDimString> chain;
  std::atomic<bool> stop{false};
  std::thread frames;
};

TEST_F(DimStringEditWhileRendering, MarkersChainsAndStyle) {
  for (int i = 0; i < 120; ++i) {
    const double L = chain->get_base_length_plane();
    const int32_t first_chain = chain->get_chains().front().id;
    switch (i % 9) {
      case 0: chain->add_marker(first_chain, L * (0.1 + (i % 8) * 0.1)); break;
      case 1: chain->set_color(ElementColor::from_index(i % 6)); break;
      case 2: chain->set_line_width(1 + i % 4); break;
      case 3:
        if (chain->get_chains().size() < 4) chain->add_chain(i % 2 == 0);
        break;
      case 4: chain->toggle_orientation(); break;
      case 5: {
        const auto markers = chain->get_markers();
        if (markers.size() > 3) chain->setMarkerPosition(markers[1].id, L * (0.05 + (i % 5) * 0.1));
        break;
      }
      case 6: chain->set_show_marks(i % 2 == 0); break;
      case 7: {
        const auto markers = chain->get_markers();
        if (markers.size() > 4 && chain->can_remove_marker(markers[2].id)) chain->removeMarker(markers[2].id);
        break;
      }
      default: chain->set_font_magnification(1 + (i % 3) * 0.25); break;
    }
    chain->set_point(1, GPoint(350 + i % 9, 120 - i % 5));
    core->issueRendering();
  }
  core->wait_until_render_queue_empty();
  EXPECT_NE(chain->get_render_cache(), nullptr);
  EXPECT_EQ(chain->get_display_point(1), chain->get_point(1));
  for (const auto& c : chain->get_chains())
    for (const auto& s : c.segments) EXPECT_FALSE(s.label->get_dimension(0)->get_value().undefined);
}

}  // namespace
