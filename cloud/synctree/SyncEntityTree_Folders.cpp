// The builders of SyncEntityTree: one library folder, and the server's tree
// walked from its listings.
#include <algorithm>
#include <cerrno>
#include <exception>
#include <functional>
#include <optional>

#include "base/core/DateTime.h"
#include "base/files/Directory.h"
#include "base/files/FileErrors.h"
#include "base/files/FileIO.h"
#include "base/files/FilenameUtils.h"
#include "base/files/StoredTextCodec.h"
#include "base/platform/AppDirectories.h"
#include "cloud/storage/RemoteStorage.h"
#include "cloud/storage/VNError_Cloud_CannotDownloadFile.h"
#include "cloud/storage/VNError_Cloud_CannotListFolderContent.h"
#include "cloud/synctree/SyncEntityTree.h"
#include "cloud/synctree/SyncOwnedNames.h"
#include "cloud/synctree/UntouchedDescription.h"
#include "cloud/synctree/VNError_Cloud_AnnotationCopies.h"
#include "cloud/synctree/VNError_Cloud_BundleWithoutAnnotation.h"
#include "cloud/synctree/VNError_Cloud_DescriptionInBundle.h"
#include "cloud/synctree/VNError_Cloud_FolderInBundle.h"
#include "cloud/synctree/VNError_Cloud_LooseServerFile.h"
#include "cloud/synctree/VNError_Cloud_OlderAnnotationCopy.h"
#include "cloud/synctree/VNError_Cloud_ServerTreeTooDeep.h"
#include "cloud/synctree/VNError_Cloud_UnreadableRootDescription.h"
#include "cloud/synctree/VNError_Cloud_UnreadableServerFile.h"
#include "cloud/synctree/VNError_Cloud_UnsafeServerName.h"
#include "cloud/webdav/VNError_HTTP_Error.h"
#include "editcore/document/VNMFile.h"
#include "library/storage/DataBundle.h"
#include "library/storage/IFDFile.h"
#include "library/storage/ProjectFolder.h"
#include "media/image/MimeTypes.h"

namespace {

constexpr const char* kDescriptionEnding = ".ifd";
constexpr const char* kAnnotationEnding = ".vnm";
constexpr const char* kDescriptionDownloadName = "download.ifd";
constexpr const char* kAnnotationDownloadName = "download.vnm";

// Visits every entity below top, on the heap; visit says whether to go on
// below the one it was given.
void walk_below(const std::shared_ptr<SyncEntity>& top, const std::function<bool(SyncEntity&)>& visit) {
  std::vector<std::shared_ptr<SyncEntity>> below = {top};
  while (!below.empty()) {
    const std::shared_ptr<SyncEntity> entity = below.back();
    below.pop_back();
    for (const std::weak_ptr<SyncEntity>& link : entity->mChildren)
      if (const std::shared_ptr<SyncEntity> child = link.lock(); child && visit(*child)) below.push_back(child);
  }
}

bool ends_with_ignoring_case(const std::string& name, const std::string& ending) {
  if (name.size() < ending.size()) return false;
  for (size_t i = 0; i < ending.size(); ++i) {
    const char c = name[name.size() - ending.size() + i];
    if (static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != ending[i]) return false;
  }
  return true;
}

// The name of a listed path when it lies directly in folder and can be one
// part of a local path; nothing for anything a pull could not join safely.
std::optional<std::string> listed_name(const Path& folder, const Path& listed) {
  if (listed.empty()) return std::nullopt;
  const std::string name = listed.get_last_part();
  if (!is_safe_path_part(name) || !(folder / name == listed)) return std::nullopt;
  return name;
}

// Whether error, or an error it was made from, says that the server refused
// or lacks this one entry (a permission, a file gone, a link refused) while it
// answers: an error of that folder or bundle only. Anything else (no
// connection, a refused sign-in, a server error) is a failure of the server.
bool is_refusal_of_the_entry(const VNErrorPtr& error) {
  for (const VNError* e = error.get(); e; e = e->causes.empty() ? nullptr : e->causes.front().get()) {
    if (const auto* http = dynamic_cast<const VNError_HTTP_Error*>(e)) {
      const int code = http->get_code();
      return code == 403 || code == 404 || code == 410;
    }
    if (const auto* os = dynamic_cast<const VNError_Files_Errno*>(e)) {
      const int number = os->get_errno();
      return number == EACCES || number == EPERM || number == ENOENT || number == ENOTDIR || number == ELOOP ||
             number == EISDIR;
    }
    if (dynamic_cast<const VNError_Files_FileDoesNotExist*>(e) ||
        dynamic_cast<const VNError_Files_DirectoryDoesNotExist*>(e))
      return true;
  }
  return false;
}

// error as made by Wrapper for what (a path), unless it already is one.
template <typename Wrapper>
VNErrorPtr naming(const VNErrorPtr& error, const std::string& what) {
  if (dynamic_cast<const Wrapper*>(error.get())) return error;
  auto wrapped = std::make_shared<Wrapper>(what);
  wrapped->set_cause(error);
  return wrapped;
}

std::vector<std::string> readers_of(const AccessRights& rights) {
  std::vector<std::string> users;
  for (const AccessRights::Entry& entry : rights.entries)
    if (entry.may_read) users.push_back(entry.user);
  return users;
}

// Removes the fetch's temporary directory on every way out.
struct TemporaryDirectoryGuard {
  Path directory;
  ~TemporaryDirectoryGuard() {
    if (!directory.empty()) (void)delete_directory_recursive(directory, true);
  }
};

// Downloads the server file remote through a temporary directory of its own;
// its stored bytes and their decoded text. After an error, of_the_file (when
// given) tells whether the file itself failed (refused or gone while the
// server answers, not stored text) rather than the server or this computer.
VNErrorPtr fetch_server_file(RemoteStorage& storage, const Path& remote, const char* download_name,
                             std::vector<uint8_t>& bytes, std::string& text, bool* of_the_file = nullptr) {
  if (of_the_file) *of_the_file = false;
  TemporaryDirectoryGuard guard;
  {
    VNResult<std::string> made = AppDirectories::get_instance()->create_unique_temporary_directory();
    if (!made.ok()) return made.get_error();
    guard.directory = Path(made.value());
  }
  const Path local = guard.directory / download_name;
  if (VNErrorPtr failed = storage.download_file(remote, local)) {
    if (of_the_file) *of_the_file = is_refusal_of_the_entry(failed);
    return failed;
  }
  VNResult<std::vector<uint8_t>> read = read_file(local);
  if (!read.ok()) return read.get_error();
  bytes = std::move(read.value());
  // Bounded as the annotation reader bounds its text.
  VNResult<std::string> decoded = StoredTextCodec::decode(bytes, VNMFile::kMaxTextBytes);
  if (!decoded.ok()) {
    if (of_the_file) *of_the_file = true;
    return decoded.get_error();
  }
  text = std::move(decoded.value());
  return nullptr;
}

// The stored bytes of the server file remote after parse took its text; the
// error of either otherwise, with of_the_file as fetch_server_file sets it
// (a text that does not parse is the file's).
VNResult<std::vector<uint8_t>> fetch_and_parse(RemoteStorage& storage, const Path& remote, const char* download_name,
                                               const std::function<VNErrorPtr(const std::string&)>& parse,
                                               bool& of_the_file) {
  std::vector<uint8_t> bytes;
  std::string text;
  if (VNErrorPtr failed = fetch_server_file(storage, remote, download_name, bytes, text, &of_the_file)) return failed;
  if (VNErrorPtr failed = parse(text)) {
    of_the_file = true;
    return failed;
  }
  return bytes;
}

std::shared_ptr<RemoteFolderContent> list_server_folder(RemoteStorage* storage, const Path& path) {
  std::shared_ptr<RemoteFolderContent> content;
  if (storage) {
    // A listing that throws counts as one that failed: the scan goes on.
    try {
      content = storage->get_folder_content(path);
    } catch (const std::exception&) {
      content.reset();
    }
  }
  if (!content) {
    content = std::make_shared<RemoteFolderContent>();
    content->error = std::make_shared<VNError_Cloud_CannotListFolderContent>(path.to_string());
  }
  return content;
}

}  // namespace

std::shared_ptr<SyncEntity> SyncEntityTree::add_item_for_local_folder(const std::shared_ptr<ProjectFolder>& folder,
                                                                      const Path& library_root,
                                                                      const Path& base_path) {
  const std::shared_ptr<const IFDFile> ifd =
      folder->get_ifd_state() == ProjectFolder::IFDState::InSync ? folder->get_ifd_const() : nullptr;
  if (ifd && ifd->deletion_time != 0) return nullptr;
  auto entity = std::make_shared<SyncEntity>();
  entity->mType = SyncEntity::kTypeFolder;
  const Path directory = folder->get_path();
  entity->mPath = Path::join(base_path, directory.get_path_below(library_root, "SyncEntityTree::add_item_for_local_folder"));
  if (ifd) {
    entity->mHasIFD = true;
    entity->mUntouchedDescription = UntouchedDescription::is_untouched(*ifd, directory.get_last_part());
    entity->mId = ifd->id;
    entity->mTitle = ifd->folder_name;
    entity->mTimestamp = ifd->last_modification;
    entity->mUsersWithSyncAccess = readers_of(folder->get_access_rights());
    entity->mFiles.push_back(
        SyncEntityFile{folder->get_ifd_path().get_last_part(), SyncEntity::kFolderDescriptionMime, true, {}});
  } else {
    VNResult<int64_t> time = get_directory_modification_time(directory);
    entity->mTimestamp = time.ok() ? time.value() : now_seconds();
    entity->mTitle = directory == library_root ? base_path.get_last_part() : directory.get_last_part();
  }
  add_entry(entity);
  return entity;
}

namespace {

// What a server folder's listed files make of it.
struct ListedFiles {
  int descriptions = 0;
  Path description_path;
  int annotations = 0;
  Path annotation_path;
  // The annotation file named exactly as the library names its own: the
  // bundle's, whatever other copies stand beside it.
  std::optional<Path> own_annotation;
  // The first name that cannot be a local path part, as listed.
  std::optional<std::string> unsafe;
  // The first name the sync keeps for itself (a temporary, the mark), as listed.
  std::optional<std::string> reserved;
  // The library's deletion mark: only a bundle whose annotation cannot be
  // read holds one.
  bool deletion_mark = false;
  // The pictures the program reads (JPEG, PNG) among the files, in order.
  std::vector<Path> pictures;
  // Every file of a usable name, as a bundle or folder lists it (no content):
  // what an entity that cannot be read keeps of what the scan saw.
  std::vector<SyncEntityFile> seen;
};

ListedFiles classify_files(const Path& server_path, const RemoteFolderContent& content) {
  ListedFiles listed;
  for (const Path& file : content.files) {
    std::optional<std::string> name = listed_name(server_path, file);
    if (!name) {
      if (!listed.unsafe) listed.unsafe = file.to_string();
      continue;
    }
    if (SyncOwnedNames::is_reserved(server_path / *name) && !listed.reserved) listed.reserved = file.to_string();
    if (is_deletion_mark_name(*name)) listed.deletion_mark = true;
    const std::string mime = mime_type_for_filename(*name);
    listed.seen.push_back(SyncEntityFile{*name, mime, false, {}});
    if (is_supported_image_mime_type(mime, 0)) listed.pictures.push_back(file);
    if (ends_with_ignoring_case(*name, kDescriptionEnding)) {
      ++listed.descriptions;
      listed.description_path = file;
    } else if (ends_with_ignoring_case(*name, kAnnotationEnding)) {
      ++listed.annotations;
      listed.annotation_path = file;
      // Another letter case is a copy another system made, as any other name.
      if (*name == DataBundle::kAnnotationFileName) listed.own_annotation = file;
    }
  }
  return listed;
}

// Makes entity the folder described by the server file at file; an error of
// the download or the text otherwise (of_the_file as fetch_and_parse sets it).
VNErrorPtr read_description(RemoteStorage& storage, SyncEntity& entity, const Path& file, bool& of_the_file) {
  IFDFile ifd;
  VNResult<std::vector<uint8_t>> bytes = fetch_and_parse(
      storage, file, kDescriptionDownloadName, [&](const std::string& text) { return IFDFile::parse(ifd, text).get_error(); },
      of_the_file);
  if (!bytes.ok()) return bytes.get_error();
  entity.mType = SyncEntity::kTypeFolder;
  entity.mHasIFD = true;
  // The server's root keeps the name of no directory that made it.
  entity.mUntouchedDescription = UntouchedDescription::is_untouched(ifd, entity.mPath.get_last_part());
  entity.mId = ifd.id;
  entity.mTitle = ifd.folder_name;
  entity.mTimestamp = ifd.last_modification;
  entity.mUsersWithSyncAccess = readers_of(ifd.access_rights);
  entity.mFiles.push_back(
      SyncEntityFile{file.get_last_part(), SyncEntity::kFolderDescriptionMime, true, std::move(bytes.value())});
  return nullptr;
}

// Whether seen holds a file of name, in any letter case.
bool lists_file(const std::vector<SyncEntityFile>& seen, const std::string& name) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return std::any_of(seen.begin(), seen.end(), [&](const SyncEntityFile& f) {
    return f.mFilename.size() == lower.size() && ends_with_ignoring_case(f.mFilename, lower);
  });
}

// Makes entity the bundle of the server annotation file at file, likewise; a
// referenced name that cannot be a local path part gives it
// VNError_Cloud_UnsafeServerName (shown names its folder) as mListError, a
// photo that seen (the folder's listed files) lacks the unreadable file.
VNErrorPtr read_annotation(RemoteStorage& storage, SyncEntity& entity, const Path& file, const std::string& shown,
                           const std::vector<SyncEntityFile>& seen, bool& of_the_file) {
  VNMFile vnm;
  VNResult<std::vector<uint8_t>> bytes = fetch_and_parse(
      storage, file, kAnnotationDownloadName, [&](const std::string& text) { return vnm.parse_text(text).get_error(); },
      of_the_file);
  if (!bytes.ok()) return bytes.get_error();
  entity.mType = SyncEntity::kTypeDataBundle;
  entity.mId = vnm.id;
  entity.mTitle = vnm.title;
  entity.mTimestamp = vnm.last_modification;
  entity.mFiles.push_back(SyncEntityFile{file.get_last_part(), SyncEntity::kAnnotationMime, true, std::move(bytes.value())});
  VNErrorPtr elements_error;
  for (const AuxiliaryFile& referenced :
       vnm.list_referenced_files(true, "SyncEntityTree::add_item_for_remote_folder", &elements_error)) {
    if (!is_safe_foreign_path_part(referenced.filename)) {
      if (!entity.mListError) entity.mListError = std::make_shared<VNError_Cloud_UnsafeServerName>(shown, referenced.filename);
      continue;
    }
    entity.mFiles.push_back(SyncEntityFile{referenced.filename, referenced.mime_type, false, {}});
    // Another system took the photo away: no whole bundle to pull, and a
    // device that holds it must not take the server's copy for whole.
    if (referenced.kind == 0 && !lists_file(seen, referenced.filename) && !entity.mListError) {
      const std::string photo = (file.get_parent() / referenced.filename).to_string();
      auto error = std::make_shared<VNError_Cloud_UnreadableServerFile>(photo);
      error->set_cause(std::make_shared<VNError_Files_FileDoesNotExist>(photo));
      entity.mListError = error;
    }
  }
  // Without its elements the bundle's other files are unknown; a pull
  // or a push must not take the missing ones for gone.
  if (elements_error) entity.mListError = elements_error;
  return nullptr;
}

}  // namespace

std::shared_ptr<SyncEntity> SyncEntityTree::add_error_entity(const Path& server_path, int type,
                                                             const VNErrorPtr& error, std::vector<SyncEntityFile> seen) {
  auto entity = std::make_shared<SyncEntity>();
  entity->mPath = server_path;
  entity->mType = type;
  entity->mTitle = server_path.get_last_part();
  entity->mListError = error;
  entity->mFiles = std::move(seen);
  add_entry(entity);
  if (type == SyncEntity::kTypeDataBundle) ++mNumDataBundles;
  else ++mNumFolders;
  return entity;
}

void SyncEntityTree::add_loose_file(const std::shared_ptr<SyncEntity>& folder, const Path& file,
                                    const VNErrorPtr& error) {
  auto entity = std::make_shared<SyncEntity>();
  entity->mPath = file;
  entity->mType = SyncEntity::kTypeDataBundle;
  entity->mTitle = file.get_last_part();
  entity->mListError = error;
  entity->mLooseFile = true;
  const std::string name = file.get_last_part();
  entity->mFiles.push_back(SyncEntityFile{name, mime_type_for_filename(name), false, {}});
  add_entry(entity);
  folder->mChildren.push_back(entity);
  entity->mParent = folder;
}

bool SyncEntityTree::is_older_than_library_copy(const SyncEntity& bundle) const {
  if (!bundle.mId.empty())
    for (const auto* times : {&library_bundle_times_, &recorded_id_times_}) {
      const auto found = times->find(bundle.mId);
      if (found != times->end() && bundle.mTimestamp < found->second) return true;
    }
  auto recorded = recorded_times_.find(bundle.mPath.to_string());
  return recorded != recorded_times_.end() && bundle.mTimestamp < recorded->second;
}

namespace {

// Why a directory that holds what a bundle leaves and no annotation is not
// synced: the first picture found, else (the kind carried from a bundle read
// there before) its missing annotation.
VNErrorPtr torn_bundle_error(const std::string& shown, const Path& server_path, const ListedFiles& listed) {
  if (!listed.pictures.empty())
    return std::make_shared<VNError_Cloud_BundleWithoutAnnotation>(shown, listed.pictures.front().get_last_part());
  const Path annotation = server_path / DataBundle::kAnnotationFileName;
  auto error = std::make_shared<VNError_Cloud_UnreadableServerFile>(annotation.to_string());
  error->set_cause(std::make_shared<VNError_Files_FileDoesNotExist>(annotation.to_string()));
  return error;
}

// The most subfolders of one bundle listed to look for what a folder needs.
constexpr int kMaxListedBundleSubfolders = 64;

// The first subfolder of the bundle at server_path (its listing content)
// that holds, at any depth, an annotation or a folder description: another
// photo or folder moved into the bundle's directory, which a pull, push or
// deletion of the bundle would take along. A storage's thumbnails and other
// litter hold neither. A subfolder the server refuses to list tells nothing
// of the bundle, but could hold anything: it goes into dark, with its error.
// A top subfolder with a picture right in it goes into pictured: litter, or
// a photo moved in whose annotation went.
std::optional<Path> folder_content_in_bundle(RemoteStorage& storage, const Path& server_path,
                                             const RemoteFolderContent& content,
                                             std::vector<std::pair<Path, VNErrorPtr>>& dark,
                                             std::vector<Path>& pictured) {
  int listings = 0;
  for (const Path& top : content.folders) {
    if (!listed_name(server_path, top)) continue;
    std::vector<Path> pending = {top};
    while (!pending.empty() && listings < kMaxListedBundleSubfolders) {
      const Path folder = pending.back();
      pending.pop_back();
      ++listings;
      const std::shared_ptr<RemoteFolderContent> inner = list_server_folder(&storage, folder);
      if (inner->error) {
        if (is_refusal_of_the_entry(inner->error)) dark.emplace_back(folder, inner->error);
        continue;
      }
      const ListedFiles listed = classify_files(folder, *inner);
      if (listed.annotations > 0 || listed.descriptions > 0) return top;
      if (folder == top && !listed.pictures.empty()) pictured.push_back(top);
      for (const Path& below : inner->folders)
        if (listed_name(folder, below)) pending.push_back(below);
    }
  }
  return std::nullopt;
}

}  // namespace

SyncEntityTree::ListedFolder SyncEntityTree::add_listed_remote_folder(const Path& server_path, bool check_depth,
                                                                      bool was_bundle) {
  ListedFolder result;
  // Only its listing tells a bundle from a folder; nothing is downloaded
  // for one too deep.
  auto too_deep = [&](int type) {
    result.too_deep = check_depth ? depth_error(server_path, type) : nullptr;
    return static_cast<bool>(result.too_deep);
  };
  // The sync's own names: never listed, pulled or deleted.
  if (SyncOwnedNames::is_reserved(server_path)) {
    if (!too_deep(SyncEntity::kTypeFolder))
      result.entity = add_error_entity(server_path, SyncEntity::kTypeFolder, SyncOwnedNames::refusal(server_path, true));
    return result;
  }
  const std::shared_ptr<RemoteStorage> storage = get_storage();
  const std::shared_ptr<RemoteFolderContent> content = list_server_folder(storage.get(), server_path);
  if (content->error) {
    const VNErrorPtr named = naming<VNError_Cloud_CannotListFolderContent>(content->error, shown_server_folder(server_path));
    if (!is_refusal_of_the_entry(content->error)) {
      add_error(named);
    } else if (!too_deep(SyncEntity::kTypeFolder)) {
      result.entity = add_error_entity(server_path, SyncEntity::kTypeFolder, named);
      result.entity->mUnlistable = true;
    }
    return result;
  }
  const ListedFiles listed = classify_files(server_path, *content);
  const std::string shown = shown_server_folder(server_path);
  // The data root is never a bundle: what would make one there is named.
  const bool root = server_path.empty();
  const bool own = !root && listed.own_annotation.has_value();
  const bool described = !own && listed.descriptions == 1;
  const bool bundle = !root && !described && listed.annotations >= 1;
  const int kind = bundle ? SyncEntity::kTypeDataBundle : SyncEntity::kTypeFolder;
  if (too_deep(kind)) return result;
  // An entity that cannot be read; a bundle keeps the names of its
  // subfolders, unwalked: what was moved into it since it failed may be an
  // entry gone from elsewhere, whatever else keeps it from being read.
  auto failed = [&](const VNErrorPtr& error) {
    const std::shared_ptr<SyncEntity> entity = add_error_entity(server_path, kind, error, listed.seen);
    if (kind == SyncEntity::kTypeDataBundle)
      for (const Path& folder : content->folders)
        if (listed_name(server_path, folder)) entity->mSubfolders.push_back(folder);
    return entity;
  };
  // Read as a folder once, a bundle took a description beside its photo.
  if (own && listed.descriptions > 0) {
    result.entity = failed(
        std::make_shared<VNError_Cloud_DescriptionInBundle>(shown, listed.description_path.get_last_part()));
    return result;
  }
  if (bundle && listed.annotations > 1 && !own) {
    result.entity = failed(std::make_shared<VNError_Cloud_AnnotationCopies>(shown));
    return result;
  }
  // Subfolders of a bundle are its own (thumbnails) unless another photo or
  // folder was moved in: then the bundle waits, never written or deleted.
  std::vector<std::pair<Path, VNErrorPtr>> dark;
  std::vector<Path> pictured;
  if (bundle && !content->folders.empty())
    if (const std::optional<Path> inner = folder_content_in_bundle(*storage, server_path, *content, dark, pictured)) {
      result.entity = failed(std::make_shared<VNError_Cloud_FolderInBundle>(shown, inner->to_string()));
      return result;
    }
  // A bundle whose annotation went (removed by another system, or gone
  // between a listing and its download) leaves its pictures, or the files of
  // a bundle read there before: a folder here would take the photo for gone
  // on every device and get a description written beside it. Only a folder's
  // content below (a bundle or a described folder) makes it a folder, and
  // that is known once its subfolders are walked. The deletion mark is a
  // bundle's too: with its picture gone as well it is all that is left.
  const bool torn =
      !root && !described && !bundle && (!listed.pictures.empty() || listed.deletion_mark || was_bundle);
  if (torn && content->folders.empty()) {
    result.entity = add_error_entity(server_path, SyncEntity::kTypeDataBundle,
                                     torn_bundle_error(shown, server_path, listed), listed.seen);
    return result;
  }
  auto entity = std::make_shared<SyncEntity>();
  entity->mPath = server_path;
  const Path file = described ? listed.description_path : (own ? *listed.own_annotation : listed.annotation_path);
  bool of_the_file = false;
  VNErrorPtr unreadable;
  if (described) {
    unreadable = read_description(*storage, *entity, file, of_the_file);
  } else if (bundle) {
    // A bundle's every file is its own: a temporary or a mark pulled would
    // be taken for debris or delete the image.
    if (listed.reserved) entity->mListError = std::make_shared<VNError_Cloud_UnsafeServerName>(shown, *listed.reserved);
    unreadable = read_annotation(*storage, *entity, file, shown, listed.seen, of_the_file);
  }
  if (unreadable && !of_the_file) {
    add_error(naming<VNError_Cloud_CannotDownloadFile>(unreadable, file.to_string()));
    return result;
  }
  // The root's description blocks only itself: the folders below sync.
  const bool root_description_unreadable = unreadable && root;
  if (unreadable && !root) {
    auto error = std::make_shared<VNError_Cloud_UnreadableServerFile>(file.to_string());
    error->set_cause(unreadable);
    result.entity = failed(error);
    // What a folder holds is listed all the same: a folder renamed as it was
    // damaged is known by its subfolders.
    if (kind == SyncEntity::kTypeFolder) result.subfolders = content;
    return result;
  }
  // Never pulled over this computer's newer copy of the photo.
  if (bundle && !own && is_older_than_library_copy(*entity)) {
    result.entity = failed(std::make_shared<VNError_Cloud_OlderAnnotationCopy>(file.to_string()));
    return result;
  }
  if (!described && !bundle) {
    entity->mType = SyncEntity::kTypeFolder;
    entity->mTitle = server_path.get_last_part();
  }
  if (listed.unsafe && !entity->mListError)
    entity->mListError = std::make_shared<VNError_Cloud_UnsafeServerName>(shown, *listed.unsafe);
  add_entry(entity);
  result.entity = entity;
  if (entity->mType == SyncEntity::kTypeDataBundle) {
    ++mNumDataBundles;
    // A photo moved in whose annotation went may be one gone from elsewhere.
    entity->mSubfolders = std::move(pictured);
    // The bundle syncs; a subfolder of it that cannot be listed stands as
    // any such folder, for what another system may have moved into it.
    for (const auto& [folder, error] : dark) {
      const std::shared_ptr<SyncEntity> unlistable = add_error_entity(
          folder, SyncEntity::kTypeFolder, naming<VNError_Cloud_CannotListFolderContent>(error, folder.to_string()));
      unlistable->mUnlistable = true;
      unlistable->mParent = entity;
    }
    return result;
  }
  ++mNumFolders;
  result.subfolders = content;
  if (root) {
    if (root_description_unreadable) {
      entity->mTakesNoDescription = true;
      auto error = std::make_shared<VNError_Cloud_UnreadableRootDescription>(file.to_string());
      error->set_cause(unreadable);
      add_loose_file(entity, file, error);
    }
    for (const Path& picture : listed.pictures)
      add_loose_file(entity, picture, std::make_shared<VNError_Cloud_LooseServerFile>(picture.to_string()));
    for (const SyncEntityFile& seen : listed.seen)
      if (ends_with_ignoring_case(seen.mFilename, kAnnotationEnding))
        add_loose_file(entity, Path(seen.mFilename), std::make_shared<VNError_Cloud_LooseServerFile>(seen.mFilename));
  } else if (torn) {
    result.torn = torn_bundle_error(shown, server_path, listed);
    result.loose = listed.pictures;
    result.seen = listed.seen;
  }
  return result;
}

bool SyncEntityTree::lists_plain_folder(const Path& server_path, const RemoteFolderContent& content) {
  const ListedFiles listed = classify_files(server_path, content);
  return listed.descriptions == 0 && listed.annotations == 0 && listed.pictures.empty() && !listed.deletion_mark;
}

std::optional<std::string> SyncEntityTree::read_server_id(RemoteStorage& storage, const Path& file) {
  const std::string name = file.get_last_part();
  bool of_the_file = false;
  if (ends_with_ignoring_case(name, kAnnotationEnding)) {
    VNMFile vnm;
    if (!fetch_and_parse(storage, file, kAnnotationDownloadName,
                         [&](const std::string& text) { return vnm.parse_text(text).get_error(); }, of_the_file)
             .ok())
      return std::nullopt;
    return vnm.id;
  }
  if (ends_with_ignoring_case(name, kDescriptionEnding)) {
    IFDFile ifd;
    if (!fetch_and_parse(storage, file, kDescriptionDownloadName,
                         [&](const std::string& text) { return IFDFile::parse(ifd, text).get_error(); }, of_the_file)
             .ok())
      return std::nullopt;
    return ifd.id;
  }
  return std::nullopt;
}

bool SyncEntityTree::holds_folder_content_below(const SyncEntity& folder) {
  for (const std::weak_ptr<SyncEntity>& link : folder.mChildren) {
    const std::shared_ptr<SyncEntity> child = link.lock();
    if (!child) continue;
    if (child->mHasIFD || (child->mType == SyncEntity::kTypeDataBundle && !child->mId.empty())) return true;
    if (child->mType == SyncEntity::kTypeFolder && holds_folder_content_below(*child)) return true;
  }
  return false;
}

void SyncEntityTree::settle_torn_folder(const ListedFolder& listed, bool holds_folder_content) {
  if (!listed.torn) return;
  SyncEntity& folder = *listed.entity;
  if (holds_folder_content) {
    // A folder after all, but one whose loose pictures may be a bundle's:
    // they are named, and no description goes in beside them.
    folder.mTakesNoDescription = true;
    for (const Path& picture : listed.loose)
      add_loose_file(listed.entity, picture, std::make_shared<VNError_Cloud_LooseServerFile>(picture.to_string()));
    // Nor into a plain subfolder with nothing of a folder's below it (a
    // storage's thumbnails of those pictures): described, it would keep the
    // bundle from syncing once its annotation is back.
    walk_below(listed.entity, [](SyncEntity& child) {
      if (child.mType != SyncEntity::kTypeFolder || child.mHasIFD || holds_folder_content_below(child)) return false;
      child.mTakesNoDescription = true;
      return true;
    });
    return;
  }
  folder.mType = SyncEntity::kTypeDataBundle;
  folder.mListError = listed.torn;
  folder.mFiles = listed.seen;
  // Like any bundle that cannot be read, it keeps the names of its
  // subfolders: one met since may hold an entry moved in from elsewhere.
  for (const std::weak_ptr<SyncEntity>& link : folder.mChildren)
    if (const std::shared_ptr<SyncEntity> child = link.lock()) folder.mSubfolders.push_back(child->mPath);
  --mNumFolders;
  ++mNumDataBundles;
  // Pictures in its subfolders (a storage's thumbnails) are the bundle's
  // own: folders of what the scan saw, named with the bundle alone.
  walk_below(listed.entity, [this](SyncEntity& child) {
    if (dynamic_cast<const VNError_Cloud_BundleWithoutAnnotation*>(child.mListError.get())) {
      child.mListError.reset();
      child.mType = SyncEntity::kTypeFolder;
      --mNumDataBundles;
      ++mNumFolders;
    }
    return true;
  });
}

std::shared_ptr<SyncEntity> SyncEntityTree::add_item_for_remote_folder(const Path& server_path,
                                                                      const std::unordered_set<std::string>& were_bundles) {
  auto was_bundle = [&](const Path& path) {
    return were_bundles.count(path.to_string()) > 0 || synced_bundles_.count(path.to_string()) > 0;
  };
  ListedFolder first = add_listed_remote_folder(server_path, false, was_bundle(server_path));
  const std::shared_ptr<SyncEntity> top = first.entity;
  if (!top || !first.subfolders) return top;
  // The folders being walked, outermost first, each with its next subfolder:
  // a walk on the heap, so that no server's nesting can exhaust the stack.
  struct Level {
    ListedFolder listed;
    size_t next = 0;
    // A readable bundle or a described folder lies somewhere below.
    bool holds_folder_content = false;
  };
  const int pending_before = mNumPendingFolders;
  int blocked_for_depth = 0;
  std::vector<Level> levels;
  auto enter = [&](ListedFolder listed) {
    mNumPendingFolders += static_cast<int>(listed.subfolders->folders.size());
    tell_scan_progress();
    levels.push_back({std::move(listed), 0, false});
  };
  auto subfolder_done = [&] {
    --mNumPendingFolders;
    tell_scan_progress();
  };
  enter(std::move(first));
  while (!levels.empty()) {
    if (levels.back().next == levels.back().listed.subfolders->folders.size()) {
      const Level done = std::move(levels.back());
      levels.pop_back();
      settle_torn_folder(done.listed, done.holds_folder_content);
      if (!levels.empty()) {
        if (done.holds_folder_content) levels.back().holds_folder_content = true;
        subfolder_done();
      }
      continue;
    }
    const std::shared_ptr<SyncEntity> folder = levels.back().listed.entity;
    const size_t index = levels.back().next++;
    const Path subfolder = levels.back().listed.subfolders->folders[index];
    if (!take_remote_subfolder(*folder, subfolder)) {
      --mNumPendingFolders;
      continue;
    }
    ListedFolder listed = add_listed_remote_folder(subfolder, true, was_bundle(subfolder));
    // A folder too deep is dropped and never walked; the folder that holds
    // it is not synced, as one that holds an unusable name.
    if (listed.too_deep) {
      if (blocked_for_depth == kMaxFoldersBlockedForDepth) {
        add_error(std::make_shared<VNError_Cloud_ServerTreeTooDeep>(subfolder.to_string()));
        mNumPendingFolders = pending_before;
        tell_scan_progress();
        return top;
      }
      ++blocked_for_depth;
      if (!folder->mListError) folder->mListError = listed.too_deep;
      // Nothing below a folder that is not synced is looked at any further.
      Level& level = levels.back();
      mNumPendingFolders -= static_cast<int>(level.listed.subfolders->folders.size() - level.next);
      level.next = level.listed.subfolders->folders.size();
      subfolder_done();
      continue;
    }
    const std::shared_ptr<SyncEntity> child = listed.entity;
    if (child) {
      child->mFolderStamp = levels.back().listed.subfolders->stamp_of(index);
      folder->mChildren.push_back(child);
      child->mParent = folder;
      if (child->mHasIFD || (child->mType == SyncEntity::kTypeDataBundle && !child->mId.empty()))
        levels.back().holds_folder_content = true;
    }
    if (child && listed.subfolders) {
      enter(std::move(listed));
    } else {
      subfolder_done();
    }
  }
  return top;
}

bool SyncEntityTree::take_remote_subfolder(SyncEntity& folder, const Path& subfolder) {
  std::optional<std::string> name = listed_name(folder.mPath, subfolder);
  if (!name) {
    // Never joined to a local path, never deleted: the folder is left alone.
    if (!folder.mListError)
      folder.mListError = std::make_shared<VNError_Cloud_UnsafeServerName>(shown_server_folder(folder.mPath), subfolder.to_string());
    return false;
  }
  return true;
}

std::string SyncEntityTree::shown_server_folder(const Path& path) const {
  if (!path.empty()) return path.to_string();
  const std::shared_ptr<RemoteStorage> storage = get_storage();
  return storage ? storage->get_data_directory_name() : std::string();
}

void SyncEntityTree::read_descriptions_met_by(const SyncEntityTree& local) {
  const std::shared_ptr<RemoteStorage> storage = get_storage();
  if (!storage) return;
  for (const std::shared_ptr<SyncEntity>& entity : mEntries) {
    if (entity->mType != SyncEntity::kTypeFolder || !entity->mHasIFD) continue;
    const std::shared_ptr<SyncEntity> mine = local.find_entry(entity->mPath);
    if (!mine || !mine->mHasIFD || mine->mId == entity->mId) continue;
    auto file = std::find_if(entity->mFiles.begin(), entity->mFiles.end(),
                             [](const SyncEntityFile& f) { return f.mMime == SyncEntity::kFolderDescriptionMime; });
    if (file == entity->mFiles.end() || !file->mContent.empty()) continue;
    // One that does not read stays a description like any other.
    std::vector<uint8_t> bytes;
    std::string text;
    if (fetch_server_file(*storage, entity->mPath / file->mFilename, kDescriptionDownloadName, bytes, text)) continue;
    IFDFile ifd;
    if (!IFDFile::parse(ifd, text).ok() || ifd.id != entity->mId) continue;
    entity->mUntouchedDescription = UntouchedDescription::is_untouched(ifd, entity->mPath.get_last_part());
    file->mContent = std::move(bytes);
  }
}

void SyncEntityTree::scan_server() {
  mNumDataBundles = 0;
  mNumFolders = 0;
  mNumErrors = 0;
  mErrors.clear();
  mEntries.clear();
  index_.clear();
  mNumPendingFolders = 1;
  mRoot = add_item_for_remote_folder(Path());
  --mNumPendingFolders;
}

void SyncEntityTree::tell_scan_progress() {
  mScanProgressListeners.dispatch(mNumDataBundles, mNumFolders, mNumErrors, mNumPendingFolders);
}
