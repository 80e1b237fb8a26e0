#pragma once
// The raw listing of one library folder for the browser: its subfolders
// and/or image bundles, and the ".." link unless the folder is the root.
// GUI thread only. Listing takes a shared path lock on the folder; when
// another activity holds the folder the content is busy (not empty), so the
// view can say who is in the way and list again later. An image bundle that
// cannot be opened is listed all the same, with its error (FileBrowserEntry);
// so is one whose annotation stopped reading since it was opened, which each
// listing reads again.
//
// FileBrowserEntryList in this folder handles deleted entries, kinds and the
// name filter over titles up to the root, and sorts with the parent link and
// folders first by the safe merge sort; the sorting chain is here as well.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/core/VNError.h"
#include "library/browsing/FileBrowserEntry.h"

class FileBrowserContentCallback;
class ProjectFolder;

class FileBrowserContent {
 public:
  // 0 no folder given yet, 1 an error instead of a folder, 2 a folder is set.
  enum State : int32_t { NoFolderYet = 0, NoFolder = 1, FolderSet = 2 };

  FileBrowserContent(bool show_folders, bool show_images);

  // Stores folder (state 2) or, when empty, error (state 1), then reloads.
  void set_folder(std::shared_ptr<ProjectFolder> folder, VNErrorPtr error);
  // Lists the folder again; the callback brackets it.
  void reload();
  // The number of entries.
  size_t size() const { return entries_.size(); }

  State get_state() const { return state_; }
  // The error given with an empty folder (state 1).
  const VNErrorPtr& get_error() const { return error_; }
  const std::shared_ptr<ProjectFolder>& get_folder() const { return folder_; }
  const std::vector<FileBrowserEntry>& get_entries() const { return entries_; }
  // True when the last listing was refused because the folder was locked.
  bool is_busy() const { return busy_; }
  // The translated activity that held the folder at the last refused listing.
  const std::string& get_busy_text() const { return busy_text_; }
  // Not owned; may be null.
  void set_callback(FileBrowserContentCallback* callback) { callback_ = callback; }

  bool show_folders;
  bool show_images;

 private:
  void list_entries();

  State state_ = NoFolderYet;
  VNErrorPtr error_;
  FileBrowserContentCallback* callback_ = nullptr;
  std::shared_ptr<ProjectFolder> folder_;
  std::vector<FileBrowserEntry> entries_;
  bool busy_ = false;
  std::string busy_text_;
};
