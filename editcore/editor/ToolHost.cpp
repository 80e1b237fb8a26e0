/*
 * Holds the out-of-line destructor of the otherwise purely abstract tool host.
 */
#include "editcore/editor/ToolHost.h"

ToolHost::~ToolHost() = default;
