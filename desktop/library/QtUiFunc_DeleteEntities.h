#pragma once
// Deleting the library entries the user selected in the dock: the company
// policy, a delete lock, a question for folders with data, then the deletion
// mark or, without a purge delay, the removal from disk. An image that
// cannot be read (an UnreadableBundle) is marked like any other, by a mark
// of its own. GUI thread only.

#include <memory>
#include <vector>

class DataEntity;

// Handles entities in order and shows its own message boxes; an entity in
// use, or a No for a folder with data, ends the run.
void QtUiFunc_DeleteEntities(const std::vector<std::shared_ptr<DataEntity>>& entities);
