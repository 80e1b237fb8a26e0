#pragma once
// The options of the two sync modules, as a sync task carries them. Only the
// members named in the JSON are stored; the others keep a new task's values.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/core/Path.h"
#include "base/core/VNResult.h"
#include "library/export/ImageExportSpec.h"

struct TwoWaySyncerOptions {
  // Library entries whose server counterpart was deleted are deleted too.
  bool delete_local = false;
  // Server entries whose library counterpart was deleted are deleted too.
  bool delete_remote = true;

  // {"delete-local": …, "delete-remote": …}.
  nlohmann::json to_json() const;
  // Both members from an object, each false when absent; a value that is not
  // an object or a member that is not a bool is an error (nothing thrown).
  VNResult<void> from_json(const nlohmann::json& json);
};

struct ImageSyncerOptions {
  // Folders without images are uploaded too.
  bool mUploadFoldersWithoutImages = true;
  // Library paths whose sync state is forgotten before an upload, so that
  // they are uploaded again.
  std::vector<std::string> mPathsToReupload;
  // The library path the upload is confined to; the root when empty.
  Path mUploadRoot;
  // How the images are rendered for the upload; not kept with the task.
  ImageExportSpec mImageExportSpec;

  // {"upload-folders-without-images": …}.
  nlohmann::json to_json() const;
  // The member from an object, true when absent; type errors as for TwoWaySyncerOptions.
  VNResult<void> from_json(const nlohmann::json& json);
};
