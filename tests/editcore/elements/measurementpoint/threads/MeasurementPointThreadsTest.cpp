/*
 * Stresses one measurement point by editing it on the test's thread while the core's render
 * threads draw it. The edits run between start_render_threads and stop_render_threads, and the
 * rendered state is read after the queue has run empty.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>

#include "editcore/editor/EditCore.h"
#include "editcore/elements/measurementpoint/GMeasurementPoint.h"
#include "editcore/support/ConcurrentUIControl.h"
#include "editcore/support/FakeClipperDrawData.h"
#include "editcore/support/FakeGraphics.h"
#include "editcore/support/WorkerGraphics.h"
#include "editcore/units/Dimension.h"

namespace {

using MP = GMeasurementPoint;

TEST(MeasurementPointThreads, EditsWhileTheWorkersRenderTheMarkers) {
  ConcurrentUIControl ui;
  auto core = std::make_shared<EditCore>();
  core->set_ui_control(&ui);
  core->set_graphics(std::make_shared<WorkerGraphics>());
  auto point = std::make_shared<MP>();
  core->add_element(point);
  core->start_render_threads();
  const MP::Shape shapes[] = {MP::Shape_TiltLeft, MP::Shape_EncircledCross0, MP::Shape_VTiltRight, MP::Shape_Dot};
  // The shape, width and magnification cycles have lengths 4, 7 and 3, so their combinations
  // repeat after 84 rounds and 200 rounds cover them all.
  for (int i = 0; i < 200; ++i) {
    point->set_shape(shapes[i % 4]);
    point->set_line_width(1 + i % 7);
    point->set_shape_magnification(1 + i % 3);
    point->set_point(0, GPoint(i, 2 * i));
    // The value is set on a copy, which then replaces the point's dimension; the old one is not
    // written to here.
    auto d = std::make_shared<Dimension>(*point->get_dimension(0));
    DimensionValue v;
    v.unit_class = UnitClass::Length;
    v.value = (i % 2 ? -1 : 1) * i;
    v.undefined = false;
    d->set_value(v);
    point->set_dimension(0, d);
    core->issueRendering();
  }
  core->wait_until_render_queue_empty();
  // The last rendering was of the last state.
  EXPECT_EQ(point->get_display_point(0), GPoint(199, 398));
  EXPECT_TRUE(point->get_marker_draw_data());
  core->stop_render_threads();
  core->set_ui_control(nullptr);
}

}  // namespace
