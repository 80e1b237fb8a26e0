#include "desktop/library/QtUiFunc_MoveEntities.h"

void QtUiFunc_MoveEntities(QWidget* parent, const std::vector<std::shared_ptr<DataEntity>>& entities,
                           std::shared_ptr<ProjectFolder> start_folder) {
  // The target folder dialog and the moves come with their own change.
  (void)parent, (void)entities, (void)start_folder;
}
