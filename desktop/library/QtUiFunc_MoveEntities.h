#pragma once
// Moving the library entries the user selected in the dock into another folder.

#include <memory>
#include <vector>

class DataEntity;
class ProjectFolder;
class QWidget;

// Asks for the target folder, starting at start_folder, and moves entities into it. GUI thread.
void QtUiFunc_MoveEntities(QWidget* parent, const std::vector<std::shared_ptr<DataEntity>>& entities,
                           std::shared_ptr<ProjectFolder> start_folder);
