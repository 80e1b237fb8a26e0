#pragma once
// The area's commands: the two process-wide point-editing switches, which
// apply to every area of every editor.

#include <memory>

#include "desktop/contexttoolbars/ContextToolbar.h"

class GArea;

class ContextToolbar_GArea : public ContextToolbar {
 public:
  ContextToolbar_GArea(QWidget& host, const std::shared_ptr<GArea>& element);

  // Nothing depends on the area's state.
  void refresh() override {}

  QAction* may_add_points_action() const { return may_add_; }
  QAction* may_delete_points_action() const { return may_delete_; }

 private:
  std::weak_ptr<GArea> element_;
  QAction* may_add_ = nullptr;
  QAction* may_delete_ = nullptr;
};
