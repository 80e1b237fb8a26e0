#include "cloud/twoway/ServerCopyIds.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/core/StringUtils.h"
#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "base/files/StoredTextCodec.h"
#include "base/platform/AppDirectories.h"
#include "cloud/storage/RemoteStorage.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/synctree/SyncEntityTree.h"
#include "cloud/twoway/LibraryCopyIds.h"
#include "cloud/twoway/VNError_Cloud_CopyGivenNewId.h"
#include "editcore/document/VNMFile.h"
#include "library/storage/IFDFile.h"

namespace {

// Removes the temporary directory on every way out.
struct ScratchDirectory {
  Path path;
  ~ScratchDirectory() {
    if (!path.empty()) (void)delete_directory_recursive(path, true);
  }
};

// What a new id makes of a stored text: the new text, the id and the
// written time, or why the text cannot take one.
struct Renewed {
  std::string text;
  std::string id;
  int64_t time = 0;
};
using Renew = std::function<VNResult<Renewed>(const std::string& text)>;

VNResult<Renewed> renew_annotation(const std::string& text) {
  VNMFile annotation;
  if (VNResult<void> parsed = annotation.parse_text(text); parsed.get_error()) return parsed.get_error();
  annotation.id = generate_entity_id();
  annotation.mark_modified();
  return Renewed{annotation.toJsonString(), annotation.id, annotation.last_modification};
}

VNResult<Renewed> renew_description(const std::string& text) {
  IFDFile description;
  if (VNResult<void> parsed = IFDFile::parse(description, text); parsed.get_error()) return parsed.get_error();
  description.id = generate_entity_id();
  // The text stamps the time it is written at.
  std::string written = description.to_json_text();
  return Renewed{std::move(written), description.id, description.last_modification};
}

// Reads the file of mime in the server entity, writes it back with a new id
// and takes both into the entity.
VNErrorPtr give_new_id(SyncEntity& entity, RemoteStorage& storage, const std::string& mime, const Renew& renew) {
  auto file = std::find_if(entity.mFiles.begin(), entity.mFiles.end(),
                           [&](const SyncEntityFile& f) { return f.mMime == mime; });
  if (file == entity.mFiles.end()) return nullptr;
  ScratchDirectory scratch;
  VNResult<std::string> made = AppDirectories::get_instance()->create_unique_temporary_directory();
  if (!made.ok()) return made.get_error();
  scratch.path = Path(made.value());
  const Path local = scratch.path / file->mFilename;
  const Path remote = entity.mPath / file->mFilename;
  if (VNErrorPtr failed = storage.download_file(remote, local)) return failed;
  VNResult<std::vector<uint8_t>> stored = read_file(local);
  if (!stored.ok()) return stored.get_error();
  VNResult<std::string> text = StoredTextCodec::decode(stored.value(), VNMFile::kMaxTextBytes);
  if (!text.ok()) return text.get_error();
  VNResult<Renewed> renewed = renew(text.value());
  if (!renewed.ok()) return renewed.get_error();
  VNResult<std::vector<uint8_t>> bytes = StoredTextCodec::encode(renewed.value().text, 1);
  if (!bytes.ok()) return bytes.get_error();
  if (VNResult<void> written = write_with_backup(local, bytes.value()); written.get_error()) return written.get_error();
  if (VNErrorPtr failed = storage.upload_file(remote, local, file->mMime, static_cast<int64_t>(bytes.value().size()),
                                              false, true))
    return failed;
  entity.mId = renewed.value().id;
  // The written time: the other devices take the copy for changed on the
  // server and pull its new id over the one they hold.
  entity.mTimestamp = renewed.value().time;
  file->mContent = std::move(bytes.value());
  return nullptr;
}

}  // namespace

std::vector<std::pair<Path, VNErrorPtr>> ServerCopyIds::renew(SyncEntityTree& remote, RemoteStorage& storage,
                                                              const SyncStateDatabase& state) {
  std::vector<std::pair<Path, VNErrorPtr>> renewed;
  const auto recorded = [&](const Path& path) { return state.find_item_by_remote_path(path).has_value(); };
  for (const auto& [copy, keeper] : LibraryCopyIds::find_copies(remote, recorded)) {
    VNErrorPtr failed = give_new_id(*copy, storage, SyncEntity::kAnnotationMime, renew_annotation);
    renewed.emplace_back(copy->mPath, failed ? failed
                                             : std::make_shared<VNError_Cloud_CopyGivenNewId>(
                                                   copy->mPath.to_string(), keeper->mPath.to_string(), true));
  }
  // A folder of another's id: a copy, or one moved away while a device made
  // it again at its old place. Paired by id, the two would be one folder.
  // Both may be recorded (this library pulled the second while the first
  // could not be read): one keeps the id all the same. The devices then
  // pull the new one over theirs, as for a bundle.
  for (const auto& [copy, keeper] :
       LibraryCopyIds::find_copies(remote, recorded, {}, SyncEntity::kTypeFolder, true)) {
    VNErrorPtr failed = give_new_id(*copy, storage, SyncEntity::kFolderDescriptionMime, renew_description);
    renewed.emplace_back(copy->mPath, failed ? failed
                                             : std::make_shared<VNError_Cloud_CopyGivenNewId>(
                                                   copy->mPath.to_string(), keeper->mPath.to_string(), true, true));
  }
  return renewed;
}
