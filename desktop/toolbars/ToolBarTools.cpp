#include "desktop/toolbars/ToolBarTools.h"

ToolBarTools::ToolBarTools(CoreConfig* config, QWidget* parent) : QToolBar(parent), config_(config) {}
