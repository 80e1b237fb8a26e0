#pragma once
// The rounded polyline's commands: five exclusive edit modes that decide
// what the element's handles do (no undo step), closing an open contour and
// expanding a closed one by a typed offset (one undo step each). The set
// follows the element through its change notices.

#include <functional>
#include <memory>

#include "desktop/contexttoolbars/ContextToolbar.h"

class GRoundedPolyline;
class QActionGroup;

class ContextToolbar_GRoundedPolyline : public ContextToolbar {
 public:
  ContextToolbar_GRoundedPolyline(QWidget& host, const std::shared_ptr<GRoundedPolyline>& element);
  ~ContextToolbar_GRoundedPolyline() override;

  // Nothing: the set follows the element's change notices instead.
  void refresh() override {}

  // The enabled states of the commands and the checked mode from the element.
  void update_from_element();
  // Gives the element edit mode (0 move corner, 1 corner radius, 2 delete
  // corner, 3 add corner, 4 open the contour); no undo step.
  void set_mode(int mode);

  // The action of edit mode (0 to 4); null for another value.
  QAction* mode_action(int mode) const;
  QAction* close_contour_action() const { return close_; }
  QAction* expand_action() const { return expand_; }

 private:
  static const ModeEntry kModes[5];

  std::weak_ptr<GRoundedPolyline> element_;
  std::unique_ptr<QActionGroup> group_;
  QAction* modes_[5] = {};
  QAction* close_ = nullptr;
  QAction* expand_ = nullptr;
  std::shared_ptr<std::function<void()>> subscription_;
};
