/*
 * Walks the library depth-first from its root and builds one JSON row per entry, a folder's row
 * coming before those of its contents. Bundles also get digests of their files, so that two
 * listings can be compared by content.
 */
#include "LibraryListing.h"

#include <string>

#include "base/core/Digest.h"
#include "base/files/FileIO.h"
#include "editcore/document/VNMFile.h"
#include "library/storage/DataBundle.h"
#include "library/storage/FolderContentEntry.h"
#include "library/storage/ProjectFolder.h"

namespace {

std::string file_md5(const Path& file) {
  VNResult<std::vector<uint8_t>> bytes = read_file(file);
  // An unreadable file keeps its place in the listing with this word instead of a digest.
  return bytes.ok() ? md5_hex(bytes.value()) : std::string("unreadable");
}

nlohmann::json bundle_files(DataBundle& bundle) {
  nlohmann::json files = nlohmann::json::object();
  const Path directory = bundle.get_path();
  files[DataBundle::kAnnotationFileName] = file_md5(directory / DataBundle::kAnnotationFileName);
  // Without an annotation copy, the annotation file's own entry is all there is.
  if (std::shared_ptr<VNMFile> annotation = bundle.copy_vnm_file())
    for (const AuxiliaryFile& file : annotation->list_referenced_files(true, "sync_device list"))
      files[file.filename] = file_md5(directory / file.filename);
  return files;
}

void list_folder(const Path& root, ProjectFolder& folder, bool deleted_above, nlohmann::json& out) {
  VNResult<std::vector<FolderContentEntry>> content = ProjectFolder::get_content(folder);
  // A folder that cannot be listed keeps the row its parent gave it, but nothing below it appears.
  if (!content.ok()) return;
  for (const FolderContentEntry& entry : content.value()) {
    nlohmann::json row = {{"path", entry.path.get_path_below(root, "sync_device list").to_string()}};
    // Such a row has just a path and a kind.
    if (entry.error || !entry.entity) {
      row["kind"] = "error";
      out.push_back(row);
      continue;
    }
    const bool marked = entry.entity->get_deletion_timestamp() != 0;
    row["kind"] = entry.bundle ? "bundle" : "folder";
    row["title"] = entry.entity->get_title();
    row["marked"] = marked;
    // An unmarked bundle in a marked folder has "marked" false and "deleted" true.
    row["deleted"] = marked || deleted_above;
    if (entry.bundle) {
      std::shared_ptr<VNMFile> annotation = entry.bundle->copy_vnm_file();
      row["id"] = annotation ? annotation->id : std::string();
      row["files"] = bundle_files(*entry.bundle);
    }
    out.push_back(row);
    if (entry.folder) list_folder(root, *entry.folder, marked || deleted_above, out);
  }
}

}  // namespace

nlohmann::json list_library(const Path& root) {
  nlohmann::json out = nlohmann::json::array();
  VNResult<std::shared_ptr<ProjectFolder>> opened = ProjectFolder::open(root, false);
  // A root that does not open gives an empty array.
  if (opened.ok()) list_folder(root, *opened.value(), false, out);
  return out;
}
