/*
 * Base answers describing a source with no image, no changes, no streamed rows and no early tiles,
 * so a subclass must supply only its size and upload.
 */
#include "editcore/graphics/textures/TextureGenerator.h"

TextureGenerator::~TextureGenerator() = default;

bool TextureGenerator::has_image() const { return false; }

bool TextureGenerator::has_new_image() const { return false; }

void TextureGenerator::begin_upload() {}

void TextureGenerator::end_upload() {}

bool TextureGenerator::streams_rows() const { return false; }

bool TextureGenerator::next_rows(TextureRows*) { return false; }

UploadedTiles TextureGenerator::take_early_tiles(int32_t) { return {}; }

bool TextureGenerator::is_live_source() const { return false; }
