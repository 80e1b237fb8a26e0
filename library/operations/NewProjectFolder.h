#pragma once
// New project folders of the library, as the new-folder command and the sync
// make them: a free directory name in the parent, the initial title and notes
// of the preferences, the parent's folder numbering, template and access
// list. The folder's description is on disk when the call returns. No change
// record is sent: the callers announce or discard the folder themselves.

#include <memory>
#include <string>

#include "base/core/VNResult.h"
#include "library/operations/FolderNumberingOptions.h"

class ProjectFolder;

// Creates a folder in parent. An empty name becomes the evaluated new-folder
// title expression (name receives it). With number_title the title takes the
// "-" and counter that the directory name needed; else the title is name.
// A failure to find a free name or to number the folder is
// VNError_ProjectFolder_CannotCreate (name) with the one cause; a numbering
// or save failure leaves the folder on disk.
VNResult<std::shared_ptr<ProjectFolder>> create_new_project_folder(FolderNumberingOptions numbering,
                                                                  const std::shared_ptr<ProjectFolder>& parent,
                                                                  std::string& name, bool number_title);
