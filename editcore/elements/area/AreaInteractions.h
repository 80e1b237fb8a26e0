#pragma once
// The interactions that edit an area: a border point's drag, which flags the
// point for removal while it lies on its neighbours' line and removes it on
// release inside the drag's own step; the press on an edge that pulls a new
// corner out of it; and the double tap on an edge that shows or hides its
// label.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "editcore/interaction/DoubleClickPosition.h"
#include "editcore/interaction/InteractionCategory.h"
#include "editcore/interaction/Interaction_DoubleClick_Base.h"
#include "editcore/interaction/Interaction_DragPoint.h"
#include "editcore/input/Touch.h"
#include "editcore/undo/UndoOp.h"

class GArea;

class Interaction_DragAreaPoint : public Interaction_DragPoint {
 public:
  Interaction_DragAreaPoint(GArea* area, int32_t point_id);

  // 1100: before the edge's insertion.
  double get_priority_class() const override { return 1100; }
  void startDrag(const GPoint& view_position) override;
  void onDragMove(EditCoreGraphics* graphics, const GPoint& target, const GPoint& view_position) override;
  // Removes a point flagged for removal before the drag's step closes.
  bool endDrag(bool released, const GPoint& start, const GPoint& end) override;

  bool get_remove_on_release() const { return remove_on_release_; }

 private:
  GArea* area_;
  int32_t previous_id_ = -1;
  int32_t next_id_ = -1;
  GPoint start_;  // where the drag took the point
  bool remove_on_release_ = false;
};

class Interaction_AddAreaBorderPoint : public Interaction {
 public:
  // Reach of a press around an edge, display millimetres.
  static constexpr double kToleranceMM = 2.0;

  explicit Interaction_AddAreaBorderPoint(GArea* area) : area_(area) {}
  ~Interaction_AddAreaBorderPoint() override;

  uint32_t get_category() const override { return InteractionCategory::kModify; }
  double get_priority_class() const override { return 1000; }
  double get_priority_distance() const override { return hit_distance_; }
  std::string get_debug_name() const override { return "AddAreaBorderPoint"; }
  void touchDown(const Touch& touch) override;
  void touchMove(const Touch&) override {}
  void touchUp(const Touch& touch) override;
  void touchCancel(const Touch& touch) override;
  // Refused without a hit edge, while the geometry is locked, and while an end of the edge is dragged.
  bool can_activate() const override;
  // Inserts the point and hands the touch to its drag, inside "area:add-border-point".
  TouchIdSet activate() override;
  void draw(EditCoreGraphics*, uint64_t) override {}

  // The nearest edge's (first, second) point ids and its normalised distance;
  // (-1, -1) and the largest double without edges.
  std::pair<std::pair<int, int>, double> find_nearest_edge(const EditCoreGraphics* graphics, const GPoint& p) const;

 private:
  GArea* area_;
  UndoOp undo_op_;
  Touch down_touch_{};
  bool released_ = false;
  double hit_distance_ = 0;
  std::pair<int, int> hit_edge_{-1, -1};
  bool hit_found_ = false;
};

class Interaction_ToggleEdgeLabel : public Interaction_DoubleClick_Base {
 public:
  // Where a press hit: the edge that starts at point_id.
  class DoubleClickPosition_Edge : public DoubleClickPosition {
   public:
    explicit DoubleClickPosition_Edge(int id) : point_id(id) {}
    // The same edge; a position of another kind is another part.
    bool equals(const DoubleClickPosition& other) const override;
    int point_id;
  };
  // Reach around an edge, display millimetres.
  static constexpr double kReachMM = 5.0;

  explicit Interaction_ToggleEdgeLabel(GArea* area) : area_(area) {}

  uint32_t get_category() const override { return InteractionCategory::kButton; }
  double get_priority_class() const override { return 1200; }
  Hit hit_test(const GPoint& point, const EditCoreGraphics* graphics) override;
  void on_double_click(const std::shared_ptr<DoubleClickPosition>& position) override;

 private:
  GArea* area_;
};
