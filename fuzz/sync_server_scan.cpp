// Bytes -> SyncEntityTree::scan_server over a server whose listings the bytes
// script, one line each: "<folder>\t<entry>" lists the entry (a path as the
// server spells it, "/" at the end for a folder) in that folder; "*\t<name>/"
// gives every folder the subfolder name (nesting without end);
// "=<path>\t<text>" is the content of a file when it is downloaded. The scan
// must end, and whatever it keeps must be safe to join to the library root:
// every path part and file name is a safe foreign name, no folder has more
// than SyncEntityTree::kMaxFolderDepth path parts and no data bundle one more
// (counted here, not by the scan's own rule), nothing lies below a data
// bundle, and each entity but the root hangs below its parent.
//
// The downloads go to one scratch directory per process (fuzz_scratch_template),
// removed at exit (libFuzzer ends its runs with exit()) and before the
// target's own checks abort. A crash that the sanitizers or libFuzzer catch
// ends the process with _Exit, which runs nothing of ours: its directory
// stays below TMPDIR, which scripts/test removes with its run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/core/Path.h"
#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "base/files/FilenameUtils.h"
#include "base/platform/AppDirectories.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/storage/RemoteStorage.h"
#include "cloud/storage/VNError_Cloud_CannotDownloadFile.h"
#include "cloud/synctree/SyncEntityTree.h"
#include "fuzz/support/FuzzScratch.h"

namespace {

// A temporary directory for the scan's downloads, and nothing else; it goes
// with the process.
class ScratchDirectories : public AppDirectories {
 public:
  ScratchDirectories() {
    std::string pattern = fuzz_scratch_template("fuzz-scan");
    if (mkdtemp(&pattern[0])) temporary_ = pattern;
  }
  ~ScratchDirectories() override { remove(); }
  // Removes the directory and what it holds.
  void remove() {
    if (temporary_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(temporary_, ignored);
  }
  VNErrorPtr create_directories(int) override { return nullptr; }
  std::string get_settings_directory() override { return temporary_; }
  std::string get_cloud_server_directory() override { return temporary_; }
  std::string get_fonts_directory() override { return temporary_; }
  std::string get_logs_directory() override { return temporary_; }
  std::string get_temporary_directory() override { return temporary_; }
  Path get_temporary_file_path() override { return Path(); }
  std::shared_ptr<TemporaryDirectory> make_temporary_directory() override { return nullptr; }

 private:
  std::string temporary_;
};

// The server the bytes describe.
class ScriptedStorage : public RemoteStorage {
 public:
  explicit ScriptedStorage(const std::string& script) {
    size_t pos = 0;
    while (pos < script.size()) {
      const size_t end = script.find('\n', pos);
      const std::string line = script.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
      pos = end == std::string::npos ? script.size() : end + 1;
      const size_t tab = line.find('\t');
      if (tab == std::string::npos) continue;
      const std::string where = line.substr(0, tab), what = line.substr(tab + 1);
      if (!where.empty() && where[0] == '=') {
        contents_[where.substr(1)] = what;
      } else if (where == "*") {
        everywhere_.push_back(what);
      } else {
        listed_[Path(where).to_string()].push_back(what);
      }
    }
  }
  CloudServerType get_type() const override { return CloudServerType::Filesystem; }
  std::string get_name() const override { return "scripted"; }
  void mark_ready() override {}
  std::shared_ptr<RemoteFolderContent> get_folder_content(const Path& folder) override {
    auto content = std::make_shared<RemoteFolderContent>();
    auto add = [&](const std::string& entry, bool joined) {
      const bool is_folder = !entry.empty() && entry.back() == '/';
      const Path path = joined ? folder / entry.substr(0, entry.size() - (is_folder ? 1 : 0)) : Path(entry);
      (is_folder ? content->folders : content->files).push_back(path);
    };
    auto listed = listed_.find(folder.to_string());
    if (listed != listed_.end())
      for (const std::string& entry : listed->second) add(entry, false);
    for (const std::string& entry : everywhere_) add(entry, true);
    return content;
  }
  VNErrorPtr download_file(const Path& remote, const Path& local) override {
    auto content = contents_.find(remote.to_string());
    if (content == contents_.end()) return std::make_shared<VNError_Cloud_CannotDownloadFile>(remote.to_string());
    const std::vector<uint8_t> bytes(content->second.begin(), content->second.end());
    return LocalFile::overwrite(local, bytes).get_error();
  }
  VNErrorPtr create_folder(const Path&) override { return nullptr; }
  VNErrorPtr delete_folder(const Path&) override { return nullptr; }
  VNErrorPtr delete_file(const Path&) override { return nullptr; }
  VNErrorPtr rename_file(const Path&, const Path&) override { return nullptr; }
  VNErrorPtr rename_folder(const Path&, const Path&) override { return nullptr; }
  VNResult<bool> exists_with_error(const Path&) override { return false; }

 private:
  std::map<std::string, std::vector<std::string>> listed_;
  std::vector<std::string> everywhere_;
  std::map<std::string, std::string> contents_;
};

ScratchDirectories* scratch = nullptr;

// A check failed: the scratch goes first, then the crash libFuzzer reports.
[[noreturn]] void fail() {
  if (scratch) scratch->remove();
  abort();
}

void check_path(const Path& path) {
  const std::string& text = path.to_string();
  if (text.empty()) return;
  size_t start = 0;
  for (;;) {
    const size_t slash = text.find('/', start);
    if (!is_safe_foreign_path_part(text.substr(start, slash == std::string::npos ? std::string::npos : slash - start)))
      fail();
    if (slash == std::string::npos) return;
    start = slash + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ScratchDirectories directories;
  static const bool installed = (AppDirectories::set_instance(&directories), scratch = &directories, true);
  (void)installed;
  set_current_remote_storage(std::make_shared<ScriptedStorage>(std::string(reinterpret_cast<const char*>(data), size)));
  SyncEntityTree tree;
  tree.scan_server();
  set_current_remote_storage(nullptr);
  if (tree.mNumPendingFolders != 0) fail();
  for (const auto& entity : tree.get_entries()) {
    // An entity that carries its error stays in the tree so that nothing at
    // or below it looks deleted; its own name may be one the sync refuses,
    // as nothing at or below it is synced.
    if (entity->mListError) {
      check_path(entity->mPath.get_parent());
    } else {
      check_path(entity->mPath);
      for (const SyncEntityFile& file : entity->mFiles)
        if (!is_safe_foreign_path_part(file.mFilename)) fail();
    }
    const int parts = entity->mPath.count_parts();
    if (parts > SyncEntityTree::kMaxFolderDepth + 1) fail();
    if (entity->mType == SyncEntity::kTypeFolder && parts > SyncEntityTree::kMaxFolderDepth) fail();
    if (entity == tree.mRoot) continue;
    const std::shared_ptr<SyncEntity> parent = entity->mParent.lock();
    if (!parent || parent->mPath != entity->mPath.get_parent() || parent->mType == SyncEntity::kTypeDataBundle)
      fail();
  }
  // Every download went through a directory of its own that is gone again.
  VNResult<std::vector<std::string>> left = list_subdirectories(Path(directories.get_temporary_directory()));
  if (left.ok() && !left.value().empty()) fail();
  return 0;
}
