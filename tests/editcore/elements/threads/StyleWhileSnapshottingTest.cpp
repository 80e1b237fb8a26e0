// The GUI thread changes the line width and magnification of the classes
// with the shared style block while a second thread takes their render
// snapshots. The program takes them on the owning thread; taking them on
// another one shows that what a snapshot copies under the element's mutex
// is written only under it: the block derives the outline width there, and
// the redraw counter it raises after releasing the mutex is atomic, so
// ThreadSanitizer sees no race. Each class ends with the outline width its
// own rule derives. The dimension string, the measure and the two
// rectangles lay their labels out while they snapshot, which only the
// owning thread may do; they are not among these.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "editcore/editor/EditCore.h"
#include "editcore/elements/angle/GAngle.h"
#include "editcore/elements/area/GArea.h"
#include "editcore/elements/circle/GCircle.h"
#include "editcore/elements/counter/GCounter.h"
#include "editcore/elements/ellipse/GEllipse.h"
#include "editcore/elements/measurementpoint/GMeasurementPoint.h"
#include "editcore/elements/perspline/GPerspectiveLine.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/elements/resultslist/GResultsList.h"
#include "editcore/elements/textbox/GText.h"
#include "editcore/support/ConcurrentUIControl.h"

namespace style_while_snapshotting_test {

// The outline width each class derives from line width 2 and magnification 1.5.
constexpr double kMagnified = 0.8999999999999999;
constexpr double kSingle = 0.6000000238418579;
constexpr double kMagnifiedSingle = 0.8999999761581421;

TEST(StyleWhileSnapshotting, LineWidthsChangeWhileTheSnapshotsAreTaken) {
  struct Case {
    const char* element;
    std::function<std::shared_ptr<GElement>()> make;
    double outline;
  };
  const Case cases[] = {
      {"angle", [] { return std::make_shared<GAngle>(); }, kMagnified},
      {"area",
       [] {
         auto a = std::make_shared<GArea>();
         a->set_border_points({GPoint(50, 50), GPoint(250, 60), GPoint(240, 200)});
         return a;
       },
       kMagnified},
      {"circle",
       [] {
         auto c = std::make_shared<GCircle>();
         c->set_three_points({GPoint(200, 100), GPoint(150, 180), GPoint(120, 90)});
         return c;
       },
       kMagnified},
      {"counter", [] { return std::make_shared<GCounter>(); }, kSingle},
      {"ellipse",
       [] {
         auto e = std::make_shared<GEllipse>();
         e->set_point(0, GPoint(200, 200));
         e->set_axes_through_point(GPoint(300, 200));
         return e;
       },
       kMagnified},
      {"measurement point", [] { return std::make_shared<GMeasurementPoint>(); }, kSingle},
      {"perspective line",
       [] {
         auto l = std::make_shared<GPerspectiveLine>();
         l->set_geometry({0, 100, 150, 50, 200}, GPoint(20, 30), GVector(0.6, 0.8));
         return l;
       },
       kMagnified},
      {"rounded polyline",
       [] {
         auto p = std::make_shared<GRoundedPolyline>();
         p->add_corners({{GPoint(20, 20), 5, true}, {GPoint(120, 20), 5, true}, {GPoint(120, 90), 0, true}}, true);
         return p;
       },
       kMagnified},
      {"results list", [] { return std::make_shared<GResultsList>(); }, kSingle},
      {"text", [] { return std::make_shared<GText>(); }, kMagnifiedSingle},
  };

  ConcurrentUIControl ui;  // outlives the core
  auto core = std::make_shared<EditCore>();
  core->set_ui_control(&ui);
  std::vector<std::shared_ptr<GElement>> elements;
  for (const Case& c : cases) {
    elements.push_back(c.make());
    core->add_element(elements.back());
  }
  std::atomic<bool> stop{false};
  std::atomic<int> rounds{0};
  std::thread snapshots([&] {
    while (!stop) {
      for (const auto& e : elements) EXPECT_NE(e->create_render_data(), nullptr);
      ++rounds;
    }
  });
  // The edits start once the snapshots run.
  while (rounds == 0) std::this_thread::yield();
  for (int i = 0; i < 40; ++i) {
    for (const auto& e : elements) {
      if (i % 2 == 0)
        e->set_line_width(1 + i % 5);
      else
        e->set_line_width_magnification(1 + (i % 3) * 0.5);
    }
  }
  for (const auto& e : elements) {
    e->set_line_width(2);
    e->set_line_width_magnification(1.5);
  }
  stop = true;
  snapshots.join();
  for (size_t i = 0; i < elements.size(); ++i) {
    SCOPED_TRACE(cases[i].element);
    EXPECT_EQ(elements[i]->get_outline_width(), cases[i].outline);
  }
  core->set_ui_control(nullptr);
}

}  // namespace style_while_snapshotting_test
