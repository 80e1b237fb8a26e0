#include "desktop/toolbars/EditorContextToolbar.h"

EditorContextToolbar::EditorContextToolbar(QWidget* parent) : QToolBar(parent) {}
