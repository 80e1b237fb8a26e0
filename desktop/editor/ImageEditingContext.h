#pragma once
// One opened image while it is edited: its editing context, the editor lock
// on its bundle and where the document came from. Images that do not come
// from the library (a single-image document, an image file, a pasted image,
// a live camera) live in a bundle inside a temporary folder of their own,
// deleted when the context closes. GUI thread only.
//
// The editor lock is an update lock: readers (renders, listings) go on while
// the image is open, but a second editor and every exclusive change of the
// bundle are refused until the context closes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/core/VNError.h"
#include "base/core/VNResult.h"

class DataBundle;
class EditCoreContext;
class VNLock;

class ImageEditingContext {
 public:
  // Where the document came from.
  enum SourceKind : int32_t {
    Source_None = 0,
    Source_Library = 1,
    Source_VniDocument = 2,
    Source_ImageFile = 3,
    Source_PastedImage = 4,
    Source_LiveCamera = 5,
  };
  // Where save_vni_document writes: path when use_path, else the document path.
  struct SaveOptions {
    std::string path;
    bool use_path = false;
  };

  // An empty context with an editor-mode editing context holding the
  // process-wide fonts.
  ImageEditingContext();
  // Closes first.
  ~ImageEditingContext();
  ImageEditingContext(const ImageEditingContext&) = delete;
  ImageEditingContext& operator=(const ImageEditingContext&) = delete;

  // Opens a bundle of the library (kind 1).
  [[nodiscard]] VNErrorPtr open_data_bundle(const std::shared_ptr<DataBundle>& bundle);
  // Opens a single-image document without importing it (kind 2).
  [[nodiscard]] VNErrorPtr open_vni_document(const std::string& path);
  // Opens an image file without importing it into the library (kind 3).
  [[nodiscard]] VNErrorPtr open_image_file(const std::string& path);
  // Opens a pasted image written to path, titled source_name (kind 4).
  [[nodiscard]] VNErrorPtr open_pasted_image(const std::string& path, const std::string& source_name);
  // Opens the preferences' camera as a live image in a new temporary folder (kind 5).
  [[nodiscard]] VNErrorPtr open_live_video();
  // Waits until the photo, decoded on a thread of its own while the window
  // is made, is decoded; the decode's error, empty when it succeeded.
  [[nodiscard]] VNErrorPtr wait_for_picture() const;
  // Lets the early texture uploader allocate the photo's texture: the
  // opening holds that back until its canvas's context has made its first
  // objects (EarlyTextureUploader::hold_allocations). Twice is harmless.
  void release_texture_hold() { texture_hold_.reset(); }
  // A new bundle at directory (UTF-8, not yet existing) whose background is
  // the preferences' camera, with the camera's stored calibration element
  // when there is one; not announced. VNError_NoCameraConfigured without a
  // usable camera.
  VNResult<std::shared_ptr<DataBundle>> create_live_video_bundle_in_directory(const std::string& directory);
  // Takes the editor lock on bundle and loads it; the last step of every opening.
  [[nodiscard]] VNErrorPtr lock_and_open_bundle(const std::shared_ptr<DataBundle>& bundle);

  // Sets up GL with the canvas's context current.
  [[nodiscard]] VNErrorPtr initializeGL();
  // Whether the document has unsaved changes (a live camera's picture counts).
  bool is_modified() const;
  // Releases the editor lock and deletes the temporary folder; twice is harmless.
  void close();
  // The document was written to path as a single-image document.
  void set_saved_document(const std::string& path);
  // Later saves render into path (UTF-8): it becomes the origin path, the
  // save target is known, and the undo history's saved point is now.
  void set_save_target(const std::string& path);
  // Writes bytes as a single-image document with the safe write.
  [[nodiscard]] VNErrorPtr save_vni_document(const std::vector<uint8_t>& bytes, const SaveOptions& options);

  // Used by the live-camera opening after lock_and_open_bundle.
  void set_source_kind(int32_t kind) { source_kind_ = kind; }
  // Used by the file operations when saves of a kind 3 or 4 image go to a file.
  void set_origin_path(const std::string& path, bool save_target_known) {
    origin_path_ = path;
    save_target_known_ = save_target_known;
  }
  // For the live camera: a new temporary folder for its bundle, owned by this context.
  [[nodiscard]] VNErrorPtr make_temporary_folder(const std::string& name, std::string* bundle_folder);

  // Writes a new live bundle's annotation with its calibration; empty: the
  // bundle's own write. Replaceable so that tests can make it fail.
  std::function<VNErrorPtr(DataBundle& bundle)> write_live_annotation;

  const std::shared_ptr<EditCoreContext>& get_editing_context() const { return editing_context_; }
  const std::shared_ptr<VNLock>& get_editor_lock() const { return editor_lock_; }
  int32_t get_source_kind() const { return source_kind_; }
  const std::string& get_document_path() const { return document_path_; }
  const std::string& get_origin_path() const { return origin_path_; }
  const std::string& get_temporary_folder() const { return temporary_folder_; }
  bool is_save_target_known() const { return save_target_known_; }

 private:
  // Imports path into a bundle of a new temporary folder (image file or pasted image).
  VNErrorPtr open_imported(const std::string& path, const std::string* source_name, int32_t kind);
  // After a failed opening: the folder it made goes.
  VNErrorPtr discard_attempt(const std::string& folder, const VNErrorPtr& error);

  std::shared_ptr<EditCoreContext> editing_context_;
  std::shared_ptr<VNLock> editor_lock_;
  std::shared_ptr<void> texture_hold_;
  int32_t source_kind_ = Source_None;
  std::string document_path_;
  std::string origin_path_;
  std::string temporary_folder_;
  bool save_target_known_ = false;
};
