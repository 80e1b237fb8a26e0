/*
 * Holds the out-of-line destructor of the abstract tool set.
 */
#include "editcore/editor/Tools.h"

Tools::~Tools() = default;
