/*
 * Defines the destructor out of line, once, in this translation unit.
 */
#include "editcore/element/ElementPrototypesJson.h"

ElementPrototypesJson::~ElementPrototypesJson() = default;
