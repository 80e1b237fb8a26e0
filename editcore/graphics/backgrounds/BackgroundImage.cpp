#include "editcore/graphics/backgrounds/BackgroundImage.h"

BackgroundImage::~BackgroundImage() = default;

bool BackgroundImage::is_bounded() const { return false; }
BoundingBox BackgroundImage::get_extent() const { return BoundingBox(); }
float BackgroundImage::get_unit_factor() const { return 1.0f; }
bool BackgroundImage::has_implicit_dpi() const { return false; }
DimensionValue BackgroundImage::get_implicit_unit_length() const { return DimensionValue(); }
bool BackgroundImage::needs_redraw() const { return false; }
bool BackgroundImage::has_unsaved_content() const { return false; }
bool BackgroundImage::is_still_image() const { return true; }
bool BackgroundImage::has_exif() const { return false; }
const Exif* BackgroundImage::get_exif() const { return nullptr; }
std::vector<AuxiliaryFile> BackgroundImage::get_auxiliary_files() const { return {}; }
std::optional<std::string> BackgroundImage::get_image_filename() const { return std::nullopt; }
bool BackgroundImage::is_canvas() const { return false; }
