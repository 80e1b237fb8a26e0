#pragma once
// Folder icons tinted with a folder's colour, rendered from the folder SVG
// once per colour into a small process-wide cache. GUI thread only.

#include <cstdint>

#include <QIcon>

// The folder icon multiplied by argb's colour channels (its alpha byte only keys the cache).
QIcon make_tinted_folder_icon(uint32_t argb);
// How many times the SVG was rendered for icons so far.
int tinted_folder_icon_renders();
// The number of icons in the cache.
int tinted_folder_icon_cache_size();
