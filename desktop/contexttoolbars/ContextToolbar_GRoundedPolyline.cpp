#include "desktop/contexttoolbars/ContextToolbar_GRoundedPolyline.h"

#include <QAction>
#include <QActionGroup>

#include "desktop/contexttoolbars/DialogRoundedPolylineExpansion.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"

// The mode actions in their order on the tool bar.
const ContextToolbar_GRoundedPolyline::ModeEntry ContextToolbar_GRoundedPolyline::kModes[] = {
    {0, "editor:rounded-polyline:mode:move-corner", "roundedpolyline_move_corner.svg"},
    {1, "editor:rounded-polyline:mode:adjust-corner-radius", "roundedpolyline_adjust_radius.svg"},
    {3, "editor:rounded-polyline:mode:add-corner", "roundedpolyline_add_corner.svg"},
    {2, "editor:rounded-polyline:mode:delete-corner", "roundedpolyline_delete_corner.svg"},
    {4, "editor:rounded-polyline:action:open-contour", "roundedpolyline_open_contour.svg"},
};

namespace {

constexpr int kModeCount = 5;

}  // namespace

ContextToolbar_GRoundedPolyline::ContextToolbar_GRoundedPolyline(QWidget& host,
                                                                 const std::shared_ptr<GRoundedPolyline>& element)
    : element_(element), group_(std::make_unique<QActionGroup>(nullptr)) {
  group_->setExclusive(true);
  for (const ModeEntry& row : kModes) {
    QAction* action = add_action(host, row.text_id, row.icon, true);
    group_->addAction(action);
    modes_[row.mode] = action;
    QObject::connect(action, &QAction::triggered, [this, mode = row.mode](bool checked) {
      if (checked) set_mode(mode);
    });
  }
  close_ = add_action(host, "editor:rounded-polyline:action:close-contour", "roundedpolyline_close_contour.svg", false);
  group_->addAction(close_);
  QObject::connect(close_, &QAction::triggered, [weak = element_] {
    if (std::shared_ptr<GRoundedPolyline> polyline = weak.lock()) polyline->set_closed(true);
  });
  expand_ = add_action(host, "editor:rounded-polyline:action:expand", "roundedpolyline_expand.svg", false);
  group_->addAction(expand_);
  QObject::connect(expand_, &QAction::triggered, [weak = element_] {
    if (std::shared_ptr<GRoundedPolyline> polyline = weak.lock()) {
      DialogRoundedPolylineExpansion dialog(polyline, nullptr);
      dialog.exec();
    }
  });
  subscription_ = element->change_listeners().subscribe([this] { update_from_element(); });
  update_from_element();
}

ContextToolbar_GRoundedPolyline::~ContextToolbar_GRoundedPolyline() = default;

QAction* ContextToolbar_GRoundedPolyline::mode_action(int mode) const {
  return mode >= 0 && mode < kModeCount ? modes_[mode] : nullptr;
}

void ContextToolbar_GRoundedPolyline::update_from_element() {
  const std::shared_ptr<GRoundedPolyline> polyline = element_.lock();
  if (!polyline) return;
  const bool closed = polyline->is_closed();
  modes_[4]->setEnabled(closed);
  close_->setEnabled(!closed);
  expand_->setEnabled(polyline->closed_state());
  const int current = polyline->get_edit_mode();
  for (int mode = 0; mode < kModeCount; ++mode) modes_[mode]->setChecked(mode == current);
}

void ContextToolbar_GRoundedPolyline::set_mode(int mode) {
  const std::shared_ptr<GRoundedPolyline> polyline = element_.lock();
  if (!polyline) return;
  // The element redraws itself on a new mode.
  polyline->set_edit_mode(mode);
  for (int other = 0; other < kModeCount; ++other)
    if (other != mode) modes_[other]->setChecked(false);
  modes_[mode]->setChecked(true);
}
