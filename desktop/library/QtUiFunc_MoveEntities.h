#pragma once
// Moving the library entries the user selected in the dock into another
// folder: the company policy where they are taken from, the target folder
// dialog, no folder into itself, the access lists adapted as the company
// preference says, then one move per entry. GUI thread only.

#include <memory>
#include <vector>

class DataEntity;
class ProjectFolder;
class QWidget;

// Asks for the target folder, starting at start_folder, and moves entities
// into it; shows its own message boxes. A failed move is shown and the next
// entity still moves; only entities that moved have their lists adapted.
void QtUiFunc_MoveEntities(QWidget* parent, const std::vector<std::shared_ptr<DataEntity>>& entities,
                           std::shared_ptr<ProjectFolder> start_folder);
