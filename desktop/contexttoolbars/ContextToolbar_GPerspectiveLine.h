#pragma once
// The perspective line's commands: add a measurement point between the two
// farthest ones, and remove the point whose label is active, each one undo
// step of the line. The three points that define the line stay.

#include <memory>

#include "desktop/contexttoolbars/ContextToolbar.h"

class GPerspectiveLine;

class ContextToolbar_GPerspectiveLine : public ContextToolbar {
 public:
  ContextToolbar_GPerspectiveLine(QWidget& host, const std::shared_ptr<GPerspectiveLine>& element);

  // "Remove measure" is enabled exactly while the active label belongs to a point with an id above 2.
  void refresh() override;

  QAction* add_measure_action() const { return add_; }
  QAction* remove_measure_action() const { return remove_; }

 private:
  std::weak_ptr<GPerspectiveLine> element_;
  QAction* add_ = nullptr;
  QAction* remove_ = nullptr;
};
