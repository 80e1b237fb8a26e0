/*
 * Gives the passive default answers of a live source without pause or picture support, so a back
 * end overrides just the calls it can honour.
 */
#include "editcore/graphics/textures/TextureGenerator_Camera.h"

bool TextureGenerator_Camera::is_live_source() const { return true; }

void TextureGenerator_Camera::create_placeholder(PixelSize) {}

void TextureGenerator_Camera::pause() {}

void TextureGenerator_Camera::resume() {}

bool TextureGenerator_Camera::is_paused() const { return false; }

bool TextureGenerator_Camera::shows_placeholder() const { return false; }

std::shared_ptr<BitmapImage> TextureGenerator_Camera::get_current_image() const { return nullptr; }
