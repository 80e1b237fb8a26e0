#pragma once
// The one place that makes new data bundles: from an image file, from image
// data the caller writes between two steps, from a background object (a blank
// canvas, a camera picture), from a single-image document and from a copy of
// a bundle. Each success is announced once as a "created" record. Made on the
// caller's stack; not shared between threads.
//
// A new bundle is built under a hidden name beside its directory and
// renamed into place whole (see BundleBatch), so that a crash leaves it
// whole or absent; only then is it announced. With batch set, bundles join
// that batch and are published by its commit (the bundles returned meanwhile
// lie at their hidden paths); without, each operation commits its own.
//
// Two creators never share a directory: a name that appears between the
// search and the creation, or whose write lock is refused, counts as taken.
// A failure removes the directory this operation made, never one it reused.
//
// The other operations of this folder: create_new_project_folder (title, notes,
// numbering, template and access list), RenameDataBundleLogic and
// RenameFolderLogic, MoveEntityLogic, RenumberFolderLogic, DuplicateFolderLogic
// with progress and cancel, DeleteFolderLogic (marking as deleted, final
// deletion under a path lock, restoring), ImportVNF, which makes a ".vnf"
// archive a new folder with a free name and refuses escaping names and archives
// with too many entries, bytes or too much compression before anything is
// written, leaving nothing behind on failure, and LibraryBundleOperations, the
// editing core's bundle operations over the library, installed at start-up.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/core/DateTime.h"
#include "base/core/Path.h"
#include "base/core/VNError.h"
#include "base/core/VNResult.h"
#include "base/files/FileIO.h"
#include "editcore/document/ImageSettings.h"
#include "editcore/units/ScaleRatio.h"

class DataBundle;
class GLBackgroundImage;
class BackgroundImage;
class BundleBatch;
class StagedDirectory;
class ProjectFolder;
class VNLock;

class CreateDataBundleLogic {
 public:
  enum CreationMode : int32_t { unset = 0, in_folder = 1, at_path = 2 };
  // Fills the new, empty bundle directory; an error fails the operation.
  using Filler = std::function<VNErrorPtr(const Path& directory)>;

  CreateDataBundleLogic();
  ~CreateDataBundleLogic();
  CreateDataBundleLogic(const CreateDataBundleLogic&) = delete;
  CreateDataBundleLogic& operator=(const CreateDataBundleLogic&) = delete;

  // Replaces the display settings written into new annotations.
  void set_image_settings(const ImageSettings& settings);

  // A bundle whose image is a byte copy of the file at path.
  VNResult<std::shared_ptr<DataBundle>> import_image_file(const std::string& path, const std::string& title,
                                                          const std::optional<std::string>& notes = std::nullopt,
                                                          const std::optional<DateTime>& capture = std::nullopt);
  // First of two steps: a new bundle; returns the path the caller writes the image to.
  VNResult<std::string> create_bundle_for_image(const std::string& mime_type, const std::string& title,
                                                const std::optional<std::string>& notes = std::nullopt,
                                                const std::optional<DateTime>& capture = std::nullopt);
  // Second step: reads the image written to image_path into the annotation.
  VNResult<std::shared_ptr<DataBundle>> step2_process_image();
  // Ends a two-step creation without its second step: removes the directory
  // the first step made, with anything written into it, and releases its lock.
  void abandon_bundle_for_image();
  // How files of the bundle being made are written: later when it is hidden,
  // for a caller writing between the two steps too.
  FileSync file_sync() const;
  // A bundle with background instead of a photo.
  VNResult<std::shared_ptr<DataBundle>> import_bkgImage(const std::string& title,
                                                        const std::optional<std::string>& notes,
                                                        const std::shared_ptr<GLBackgroundImage>& background);
  // A bundle on a blank canvas with its defaults.
  VNResult<std::shared_ptr<DataBundle>> create_canvas(const std::string& title,
                                                      const std::optional<std::string>& notes = std::nullopt);
  // A bundle extracted from the single-image document at path.
  VNResult<std::shared_ptr<DataBundle>> import_vni(const std::string& path);
  // A copy of source (without its thumbnail-in-progress marker); with
  // add_copy_tag its name and title carry the translated copy tag, with
  // tag_text that text instead; without keep_elements the copy has no
  // elements and no cached renders. With id the copy takes that id instead
  // of a new random one.
  VNResult<std::shared_ptr<DataBundle>> import_copy_of_bundle(const std::shared_ptr<const DataBundle>& source,
                                                              bool add_copy_tag, bool keep_elements = true,
                                                              const std::optional<std::string>& tag_text = std::nullopt,
                                                              const std::optional<std::string>& id = std::nullopt);

  // Shared first step of the image and background sources.
  VNResult<std::shared_ptr<DataBundle>> create(const std::string& title, const std::optional<std::string>& notes,
                                               const std::optional<DateTime>& capture);
  // Shared step of the document and copy sources; adjust (may be empty)
  // changes the bundle read from the filled directory before it is written;
  // origin names it in the announcement (empty: none).
  VNResult<std::shared_ptr<DataBundle>> import_bundle(const std::string& name, const std::string& copy_tag,
                                                      const std::string& origin, const Filler& filler,
                                                      const std::function<void(DataBundle&)>& adjust = nullptr);

  std::shared_ptr<ProjectFolder> target_folder;  // receives bundles in mode in_folder
  std::string target_path;                       // the bundle directory in mode at_path
  ImageSettings image_settings;
  std::shared_ptr<VNLock> lock;  // write lock on the directory being made
  int32_t mode = unset;          // a CreationMode
  bool announce_creation = true;  // false: the new bundle is not announced to the library
  std::shared_ptr<DataBundle> bundle;  // made by the last operation
  std::string image_path;              // image file of the two-step source
  double implicit_dpi = 0;             // dots per inch known from the source
  bool has_implicit_dpi = false;
  bool dpi_is_source_resolution = false;
  ScaleRatio scale_ratio;
  BundleBatch* batch = nullptr;  // not owned; see above

 private:
  // Finds and locks the new directory (in_folder) or takes target_path
  // (at_path), and makes it hidden (make_hidden) unless it exists; the value
  // is where its content goes. title is decorated like the directory name.
  VNResult<Path> make_directory(const std::string& name, const std::string& copy_tag, bool strip,
                                const std::string& tag, std::string& title);
  // Makes the hidden directory for dir, or dir itself inside a hidden tree.
  VNResult<Path> make_hidden(const Path& dir);
  // Writes the background into the annotation of bundle (in memory).
  void set_background(const BackgroundImage& background);
  // Writes the annotation once and hands the bundle to the batch (committed
  // here without one); origin names it in the announcement (empty: none).
  VNErrorPtr finish(const std::string& origin);
  // Removes the directory this operation made, releases the lock, returns error.
  VNErrorPtr fail(VNErrorPtr error);

  Path made_directory_;  // empty unless this operation created it (hidden or in a hidden tree)
  std::unique_ptr<StagedDirectory> staged_;  // the hidden directory being filled, if any
  bool inside_staging_ = false;              // the directory lies in a tree a batch publishes
  std::weak_ptr<VNLock> folder_lock_;  // create's own lock on the folder, not a conflict
};
