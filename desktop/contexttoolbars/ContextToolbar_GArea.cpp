#include "desktop/contexttoolbars/ContextToolbar_GArea.h"

#include <atomic>

#include <QAction>

#include "editcore/elements/area/AreaEditMode.h"
#include "editcore/elements/area/GArea.h"

namespace {

// An action that inverts the switch while its area exists; without the
// area the switch stays and the check shows it again.
void bind_area_switch(QAction* action, const std::weak_ptr<GArea>& element, std::atomic<bool>& edit_switch) {
  action->setChecked(edit_switch.load());
  QObject::connect(action, &QAction::triggered, [element, action, &edit_switch] {
    if (element.lock()) edit_switch.store(!edit_switch.load());
    action->setChecked(edit_switch.load());
  });
}

}  // namespace

ContextToolbar_GArea::ContextToolbar_GArea(QWidget& host, const std::shared_ptr<GArea>& element) : element_(element) {
  may_add_ = add_action(host, "editor:area:edit-mode:may-add-points", "icon24_area_add_points.svg", true);
  may_delete_ = add_action(host, "editor:area:edit-mode:may-delete-points", "icon24_area_delete_points.svg", true);
  bind_area_switch(may_add_, element_, area_edit_mode_may_add_points);
  bind_area_switch(may_delete_, element_, area_edit_mode_may_delete_points);
}
