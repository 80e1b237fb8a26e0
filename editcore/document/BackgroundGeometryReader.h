#pragma once
// What the annotation file needs of its background: the image geometry
// examined from the background's image file (its header only, no pixels),
// and the files it refers to. Both go through the background factory unless
// a test installs readers of its own.

#include <functional>
#include <vector>

#include "base/core/VNResult.h"
#include "editcore/fileformat/AuxiliaryFile.h"
#include "editcore/geometry/BoundingBox.h"

class JsonParser;
class Path;

struct BackgroundGeometry {
  bool has_size = false;       // false while the background knows no size yet
  BoundingBox content_area;    // in image coordinates
  double pixels_per_unit = 0;  // image pixels per image-coordinate unit
};

// Reads the background of the parser's document (standing on its root) with
// image files relative to the bundle folder.
using BackgroundGeometryReader = std::function<VNResult<BackgroundGeometry>(JsonParser& parser, const Path& folder)>;

// Installs the reader (an empty one restores the background factory's).
void set_background_geometry_reader(BackgroundGeometryReader reader);
// The reader in use.
const BackgroundGeometryReader& get_background_geometry_reader();

// The files the background of the parser's document refers to (its image
// file), read without opening them.
using BackgroundFilesReader = std::function<VNResult<std::vector<AuxiliaryFile>>(JsonParser& parser)>;

// Installs the files reader (an empty one restores the background factory's).
void set_background_files_reader(BackgroundFilesReader reader);
// The files reader in use.
const BackgroundFilesReader& get_background_files_reader();
