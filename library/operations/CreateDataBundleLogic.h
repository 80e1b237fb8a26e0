#pragma once
// The one place that makes new data bundles: from an image file, from image
// data the caller writes between two steps, from a background object (a blank
// canvas, a camera picture), from a single-image document and from a copy of
// a bundle. Each success is announced once as a "created" record. Made on the
// caller's stack; not shared between threads.
//
// Two creators never share a directory: a name that appears between the
// search and the creation, or whose write lock is refused, counts as taken.
// A failure removes the directory this operation made, never one it reused.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/core/DateTime.h"
#include "base/core/Path.h"
#include "base/core/VNError.h"
#include "base/core/VNResult.h"
#include "editcore/document/ImageSettings.h"
#include "editcore/units/ScaleRatio.h"

class DataBundle;
class GLBackgroundImage;
class BackgroundImage;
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
  // add_copy_tag its name and title carry the translated copy tag.
  VNResult<std::shared_ptr<DataBundle>> import_copy_of_bundle(const std::shared_ptr<const DataBundle>& source,
                                                              bool add_copy_tag);

  // Shared first step of the image and background sources.
  VNResult<std::shared_ptr<DataBundle>> create(const std::string& title, const std::optional<std::string>& notes,
                                               const std::optional<DateTime>& capture);
  // Shared step of the document and copy sources.
  VNResult<std::shared_ptr<DataBundle>> import_bundle(const std::string& name, const std::string& copy_tag,
                                                      const Filler& filler);

  std::shared_ptr<ProjectFolder> target_folder;  // receives bundles in mode in_folder
  std::string target_path;                       // the bundle directory in mode at_path
  ImageSettings image_settings;
  std::shared_ptr<VNLock> lock;  // write lock on the directory being made
  int32_t mode = unset;          // a CreationMode
  std::shared_ptr<DataBundle> bundle;  // made by the last operation
  std::string image_path;              // image file of the two-step source
  double implicit_dpi = 0;             // dots per inch known from the source
  bool has_implicit_dpi = false;
  bool dpi_is_source_resolution = false;
  ScaleRatio scale_ratio;

 private:
  // Finds, locks and makes the new directory (in_folder) or takes target_path
  // (at_path); title is decorated like the directory name.
  VNResult<Path> make_directory(const std::string& name, const std::string& copy_tag, bool strip,
                                const std::string& tag, std::string& title);
  // Writes the background into the annotation of bundle and saves it.
  VNErrorPtr write_background(const BackgroundImage& background);
  // Removes the directory this operation made, releases the lock, returns error.
  VNErrorPtr fail(VNErrorPtr error);
  void announce(const char* origin);

  Path made_directory_;  // empty unless this operation created it
  std::weak_ptr<VNLock> folder_lock_;  // create's own lock on the folder, not a conflict
};
