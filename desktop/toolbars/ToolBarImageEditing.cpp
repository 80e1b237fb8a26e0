#include "desktop/toolbars/ToolBarImageEditing.h"

ToolBarImageEditing::ToolBarImageEditing(EditorController* controller, QWidget* parent)
    : QToolBar(parent), controller_(controller) {}
