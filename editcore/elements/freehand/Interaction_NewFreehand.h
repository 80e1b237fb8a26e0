#pragma once
// The free-hand tool: one run collects any number of strokes into one new
// element, each fitted to Bezier segments when its touch ends, with the raw
// pointer path shown at once while it is drawn. A tap, the release delay of
// the preferences after the last stroke, Escape or another tool ends the
// run; a run is one undo step "add-freehand", or none when it fitted no stroke.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "editcore/element/ToolStarterMakers.h"
#include "editcore/geometry/GPoint.h"
#include "editcore/interaction/Interaction_NewElement.h"
#include "editcore/interaction/InteractionCategory.h"
#include "editcore/style/ElementColor.h"
#include "editcore/undo/UndoOp.h"

class ClipperDrawData;
class GFreehand;

class Interaction_NewFreehand : public Interaction_NewElement {
 public:
  Interaction_NewFreehand();
  ~Interaction_NewFreehand() override;

  // The starter's maker of the tool (tool type 9).
  static ToolStarterMakers::Maker maker();

  std::string get_debug_name() const override { return "new freehand"; }
  void touchDown(const Touch& touch) override;
  void touchMove(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  // As a release.
  void touchCancel(const Touch& touch) override;
  // Ends the run once the release delay after the last stroke has passed.
  void on_timer(double now) override;
  TouchIdSet activate() override;
  // Escape and a new tool end the run with what it drew.
  bool finish_on_cancel() override;
  // The raw paths of the run's strokes.
  void draw(EditCoreGraphics* graphics, uint64_t frame_flags) override;
  // The current position of the stroke being drawn.
  GPoint get_magnifier_center(int32_t key) const override;

  // Ends the run: the element joins the document when its strokes have at
  // least two points, as one step.
  void finish_stroke();

  // The element being drawn; empty outside a run.
  std::shared_ptr<GFreehand> get_element() const { return element_; }
  // Seconds without a stroke that end the run; 0: no timer.
  double get_end_delay() const { return end_delay_; }
  int get_stroke_count() const { return stroke_count_; }
  const std::vector<GPoint>& get_samples() const { return samples_; }
  // The preview polygons; part n holds the n-th stroke of the run.
  std::shared_ptr<ClipperDrawData> get_preview_draw_data() const { return preview_draw_data_; }
  ElementColor get_preview_color() const { return preview_color_; }
  double get_preview_line_width() const { return preview_line_width_; }

 private:
  // Abandons the run: nothing is added, no step is left.
  void settle_drawing() override;
  // The document's free-hand default, or empty.
  std::shared_ptr<GFreehand> prototype() const;

  std::shared_ptr<GFreehand> element_;
  double fit_tolerance_ = 4.0;
  ElementColor preview_color_ = ElementColor::from_index(0);
  double preview_line_width_ = 4.0;
  std::vector<GPoint> samples_;
  std::deque<GPoint> preview_samples_;
  std::shared_ptr<ClipperDrawData> preview_draw_data_;
  int stroke_count_ = 0;
  GPoint start_view_position_{0, 0};
  double end_delay_ = 0;
  UndoOp undo_op_;
  double last_stroke_end_ = 0;
  bool timer_pending_ = false;
};
