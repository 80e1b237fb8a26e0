#pragma once
// The measure's commands: swap its end points (one undo step) and the
// process-wide switch that lets an active measure's label be dragged.

#include <memory>

#include "desktop/contexttoolbars/ContextToolbar.h"

class GMeasure;

class ContextToolbar_GMeasure : public ContextToolbar {
 public:
  ContextToolbar_GMeasure(QWidget& host, const std::shared_ptr<GMeasure>& element);

  // Nothing depends on the measure's state.
  void refresh() override {}

  QAction* swap_endpoints_action() const { return swap_; }
  QAction* move_label_action() const { return move_label_; }

 private:
  std::weak_ptr<GMeasure> element_;
  QAction* swap_ = nullptr;
  QAction* move_label_ = nullptr;
};
