#include "cloud/synctree/SyncEntity.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/core/CrashLog.h"
#include "base/files/FileIO.h"
#include "cloud/sync/SyncStateJsonText.h"
#include "editcore/document/VNMFile.h"
#include "library/prefs/CompanyAccessSnapshot.h"
#include "library/storage/DataBundle.h"
#include "library/storage/VNError_DataBundle_CannotLoadDataBundle.h"
#include "library/storage/VNIDocument.h"

namespace {

// The thumbnail size the sync carries (the current one, whatever its size).
constexpr int32_t kSyncThumbnailSize = 640;

void append_referenced_files(SyncEntity& entity, const VNMFile& annotation, const char* tag) {
  VNErrorPtr elements_error;
  for (const AuxiliaryFile& file : annotation.list_referenced_files(true, tag, &elements_error))
    entity.mFiles.push_back(SyncEntityFile{file.filename, file.mime_type, false, {}});
  // Without its elements the bundle's photo and notes are unknown: a push
  // would take them for obsolete server files.
  if (elements_error) entity.mListError = elements_error;
}

void append_annotation_file(SyncEntity& entity, const std::string& name) {
  entity.mFiles.push_back(SyncEntityFile{Path(name).get_last_part(), SyncEntity::kAnnotationMime, true, {}});
}

size_t count_characters(const std::string& text) {
  size_t count = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

std::string right_aligned(const std::string& text, size_t width) {
  const size_t length = count_characters(text);
  return length >= width ? text : std::string(width - length, ' ') + text;
}

// append_json_text_member; true when the text needed its bytes form, which
// only the second version of the cache has. Valid UTF-8 is checked once.
bool append_text_member(std::string& out, const char* name, const std::string& text) {
  const size_t mark = out.size();
  out += '"';
  out += name;
  out += "\":";
  if (append_json_string(out, text)) return false;
  out.resize(mark);
  append_json_text_member(out, name, text);
  return true;
}

const char* kind_word(const SyncEntity& entity) {
  return entity.mType == SyncEntity::kTypeDataBundle ? "image " : "folder";
}

}  // namespace

std::shared_ptr<SyncEntity> SyncEntity::create_item_for_local_data_bundle(const std::shared_ptr<DataBundle>& bundle,
                                                                          const Path& path) {
  if (bundle->get_deletion_timestamp() != 0) return nullptr;
  auto entity = std::make_shared<SyncEntity>();
  entity->mType = kTypeDataBundle;
  entity->mPath = path;
  entity->mTitle = bundle->get_title();
  if (std::optional<std::string> thumbnail = bundle->get_cached_thumbnail_path(kSyncThumbnailSize)) {
    entity->mThumbnail = Path(*thumbnail);
    entity->mHasThumbnail = true;
  }
  std::shared_ptr<VNMFile> annotation = bundle->get_vnm_file();
  if (annotation) {
    entity->mId = annotation->id;
    entity->mTimestamp = annotation->last_modification;
    append_referenced_files(*entity, *annotation, "SyncEntity::create_item_for_local_data_bundle");
  } else {
    entity->mListError = std::make_shared<VNError_DataBundle_CannotLoadDataBundle>(bundle->get_path().to_string());
  }
  append_annotation_file(*entity, bundle->get_annotation_file_path());
  return entity;
}

std::shared_ptr<SyncEntity> SyncEntity::create_item_for_local_vni_file(const Path& file, const Path& path) {
  VNIDocument document;
  if (document.open(file.to_string())) return nullptr;
  std::shared_ptr<VNMFile> annotation = document.get_annotation();
  if (!annotation) return nullptr;
  auto entity = std::make_shared<SyncEntity>();
  entity->mType = kTypeDataBundle;
  entity->mPath = path.remove_chars_from_back(4);
  entity->mId = annotation->id;
  entity->mTitle = annotation->title;
  entity->mTimestamp = annotation->last_modification;
  append_referenced_files(*entity, *annotation, "SyncEntity::create_item_for_local_vni_file");
  append_annotation_file(*entity, document.get_annotation_filename());
  return entity;
}

bool SyncEntity::is_user_allowed(const CompanyAccessSnapshot& access, const std::string& user) const {
  return access.is_user_allowed(user, mUsersWithSyncAccess);
}

bool SyncEntity::is_photo_other_than(const std::string& id) const {
  return mType == kTypeDataBundle && !mListError && !mId.empty() && !id.empty() && mId != id;
}

std::string SyncEntity::get_description() const {
  return std::string(kind_word(*this)) + " local path: " + mPath.to_string() + " title: " + mTitle;
}

std::string SyncEntity::get_log_row() const {
  return std::string(kind_word(*this)) + " " + right_aligned(mTitle, 45) + " " + right_aligned(mId, 36) + " ts:" +
         right_aligned(std::to_string(mTimestamp), 10) + " " + mPath.to_string();
}

std::string SyncEntity::get_entry_json(bool& needs_second_version) const {
  // Written by hand in the member order of the format: a cache of many
  // thousand entries is written at the end of every changing run.
  std::string out = "{\"files\":[";
  for (size_t i = 0; i < mFiles.size(); ++i) {
    const SyncEntityFile& file = mFiles[i];
    if (i) out += ',';
    out += '{';
    needs_second_version |= append_text_member(out, "filename", file.mFilename);
    out += ',';
    needs_second_version |= append_text_member(out, "mime", file.mMime);
    if (file.mUpdate) out += ",\"update\":true";
    out += '}';
  }
  out += ']';
  if (mHasIFD) out += ",\"has-ifd\":true";
  out += ',';
  needs_second_version |= append_text_member(out, "id", mId);
  // A readable bundle's subfolder with a picture may be a photo moved in:
  // it is looked at again at every run while it stands.
  if (mListError || (mType == kTypeDataBundle && !mSubfolders.empty())) {
    out += ",\"list-again\":true";
    needs_second_version = true;
  }
  out += ',';
  needs_second_version |= append_text_member(out, "path", mPath.to_string());
  out += ",\"timestamp\":" + std::to_string(mTimestamp) + ',';
  needs_second_version |= append_text_member(out, "title", mTitle);
  out += mType == kTypeDataBundle ? ",\"type\":\"databundle\"" : ",\"type\":\"folder\"";
  if (!(mUsersWithSyncAccess.size() == 1 && mUsersWithSyncAccess[0] == kAnybody)) {
    out += ",\"users-with-sync-access\":[";
    for (size_t i = 0; i < mUsersWithSyncAccess.size(); ++i) {
      if (i) out += ',';
      // Ids come from parsed JSON and are always UTF-8; a bad one reads as U+FFFD.
      if (!append_json_string(out, mUsersWithSyncAccess[i]))
        (void)append_json_string(out, crash_log_valid_utf8(mUsersWithSyncAccess[i]));
    }
    out += ']';
  }
  out += '}';
  return out;
}
