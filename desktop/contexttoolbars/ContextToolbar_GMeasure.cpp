#include "desktop/contexttoolbars/ContextToolbar_GMeasure.h"

#include <QAction>

#include "editcore/elements/measure/GMeasure.h"

ContextToolbar_GMeasure::ContextToolbar_GMeasure(QWidget& host, const std::shared_ptr<GMeasure>& element)
    : element_(element) {
  swap_ = add_action(host, "editor:measure:swap-endpoints", "measure_swap_endpoints.svg", false);
  move_label_ = add_action(host, "editor:measure:move-label", "measure_move_label.svg", true);
  move_label_->setChecked(GMeasure::get_label_move_mode());
  QObject::connect(swap_, &QAction::triggered, [weak = element_] {
    if (std::shared_ptr<GMeasure> measure = weak.lock()) measure->swap_endpoints();
  });
  QObject::connect(move_label_, &QAction::triggered, [weak = element_, action = move_label_](bool checked) {
    // Without its measure the switch stays, and so does the check.
    if (weak.lock())
      GMeasure::set_label_move_mode(checked);
    else
      action->setChecked(GMeasure::get_label_move_mode());
  });
}
