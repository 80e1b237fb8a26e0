#include "desktop/toolbars/ToolBarEditing.h"

ToolBarEditing::ToolBarEditing(EditorController* controller, QWidget* parent)
    : QToolBar(parent), controller_(controller) {}
