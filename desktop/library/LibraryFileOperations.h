#pragma once
// The library dock's imports and its own exports (annotated image, single-
// image document, folder archive, DXF drawing), which the file actions
// provide. The start-up installs them before it makes the main window; the
// dock's entries do nothing until then. GUI thread.

#include <functional>
#include <memory>
#include <vector>

#include "base/core/VNResult.h"

class DataEntity;
class ProjectFolder;
class QWidget;

struct LibraryFileOperations {
  using Folder = std::shared_ptr<ProjectFolder>;
  using Entities = std::vector<std::shared_ptr<DataEntity>>;
  using Export = std::function<VNResult<void>(QWidget* parent, const Entities& entities)>;
  // Asks for files over parent and imports them into folder.
  std::function<void(QWidget* parent, const Folder& folder)> import_images;
  // A new image on a blank canvas in folder.
  std::function<void(const Folder& folder)> create_canvas;
  // Whether the company policy lets images into folder, with its warning when not.
  std::function<bool(const Folder& folder)> may_add_image;
  // The entities as annotated images, single-image documents and one folder archive.
  Export export_images;
  Export export_vni;
  Export export_vnf;
  // The one selected image as a DXF drawing at scale.
  std::function<VNResult<void>(QWidget* parent, const Entities& entities, float scale)> export_dxf;
};

// Replaces the installed operations.
void set_library_file_operations(LibraryFileOperations operations);
// The installed operations (all empty until something installs them).
const LibraryFileOperations& library_file_operations();
