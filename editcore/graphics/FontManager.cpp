/*
 * Gives the destructor and the default hook their bodies; hook does nothing.
 */
#include "editcore/graphics/FontManager.h"

FontManager::~FontManager() = default;

void FontManager::hook() {}
