#pragma once
// Adding images to the library from files: photos (JPEG, PNG), single-image
// documents, folder archives and PDF files chosen in the open dialog, and
// blank canvases. GUI thread; every failure is shown once and the run goes on
// with the next file.

#include <memory>
#include <string>
#include <vector>

#include "base/core/Path.h"
#include "base/core/VNResult.h"

class BundleBatch;
class DataBundle;
class ProjectFolder;
class QWidget;

// Asks for files over parent and imports them into folder; opens the new
// images as the preference "edit-images-after-opening" says. A folder the
// company policy keeps images out of gets a warning and no file dialog.
void import_images_into_folder(QWidget* parent, const std::shared_ptr<ProjectFolder>& folder);
// The same run for paths (UTF-8) already chosen, in their order.
void import_files_into_folder(QWidget* parent, const std::vector<std::string>& paths,
                              const std::shared_ptr<ProjectFolder>& folder);
// The step of one file: a single-image document, folder archive, PDF file or
// photo imported into folder. The bundles it made are appended to made (none
// for a folder archive, which sets archive_met and appends its new folder to
// archive_folders when given). With batch a photo joins it and is in place
// once the batch is committed (commit_imports).
VNErrorPtr import_file_into_folder(QWidget* parent, const std::string& path, const std::shared_ptr<ProjectFolder>& folder,
                                   std::vector<std::shared_ptr<DataBundle>>& made, bool& archive_met,
                                   BundleBatch* batch = nullptr, std::vector<Path>* archive_folders = nullptr);
// One photo (JPEG or PNG) into a new bundle of folder, titled by the
// initial-title expression, its capture time from EXIF when there is one;
// the photo's pixels are not decoded. With batch as import_file_into_folder.
VNResult<std::shared_ptr<DataBundle>> import_image_file_into_folder(const std::string& path,
                                                                    const std::shared_ptr<ProjectFolder>& folder,
                                                                    BundleBatch* batch = nullptr);
// Commits batch: its photos reach the disk together and are announced; those
// that could not be put in place are reported, one error each, and leave made.
void commit_imports(BundleBatch& batch, std::vector<std::shared_ptr<DataBundle>>& made);
// Whether the company policy lets the active user add images to folder; a
// warning when it does not. Every road that adds images to a folder asks.
bool may_add_image_to(const std::shared_ptr<ProjectFolder>& folder);
// A new bundle on a blank canvas in folder, titled by the canvas expression;
// a warning instead where the company policy keeps images out.
void create_canvas_image_in_folder(const std::shared_ptr<ProjectFolder>& folder);
