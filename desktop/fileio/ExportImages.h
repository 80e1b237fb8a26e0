#pragma once
// Writing library entries to files outside the library: annotated images,
// single-image documents, DXF drawings and folder archives. Every export
// first offers to save open images with unsaved changes, so that it shows
// what the editors show. A cancelled dialog ends an export without error and
// without writing; single files are replaced safely (the old or the new file
// at every instant); batches stop at the first failure and keep what they
// wrote before it. GUI thread.

#include <memory>
#include <string>
#include <vector>

#include "base/core/VNResult.h"

class DataEntity;
class ImageEditingContext;
class QWidget;

using EntityList = std::vector<std::shared_ptr<DataEntity>>;

// The open images with unsaved changes that are, or lie inside, a selected
// entry, in the main window's window order.
std::vector<std::shared_ptr<ImageEditingContext>> find_unsaved_open_images(const EntityList& selection);
// Asks over parent whether those images are saved first; true: go on with
// the export. "Save" that fails for one image answers false: the export
// would show the old state.
bool ask_export_with_unsaved_changes(QWidget* parent, const EntityList& selection);

// The selection as annotated images: one through its save dialog, several into a directory.
VNResult<void> export_selected_images(QWidget* parent, const EntityList& selection);
// The selection as single-image documents, the same way.
VNResult<void> export_selected_as_vni(QWidget* parent, const EntityList& selection);
// The one selected image as a DXF drawing at scale; VNError_Export_DxfTakesOneImage
// for several entries or a folder, before any dialog.
VNResult<void> export_selected_as_dxf(QWidget* parent, const EntityList& selection, float scale);
// The selection with its content as one folder archive.
VNResult<void> export_folder_as_vnf(QWidget* parent, const EntityList& selection);
// Several annotated images into a chosen directory, rendered with one shared back end.
VNResult<void> export_multiple_images(QWidget* parent, const EntityList& selection);
// Several single-image documents into a chosen directory.
VNResult<void> export_multiple_VNIs(QWidget* parent, const EntityList& selection);

// One export each: the path written (UTF-8), empty when the user cancelled.
VNResult<std::string> export_single_image(QWidget* parent, const std::shared_ptr<DataEntity>& entity);
VNResult<std::string> export_single_vni(QWidget* parent, const std::shared_ptr<DataEntity>& entity);
VNResult<std::string> export_single_dxf(QWidget* parent, const std::shared_ptr<DataEntity>& entity, float scale);
