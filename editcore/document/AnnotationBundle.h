#pragma once
// What the editing core needs of an annotated-image folder of the library,
// without knowing the library: its place, its title, its annotation file and
// the files that belong to it. The library's data bundle implements it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/core/VNError.h"
#include "base/core/VNResult.h"
#include "base/core/Path.h"
#include "editcore/geometry/BoundingBox.h"

class EntityTemplate;
class VNMFile;

class AnnotationBundle {
 public:
  // The library's operations on bundle folders, which the editing core
  // cannot reach itself; whoever starts the program installs them.
  using Opener = std::function<VNResult<std::shared_ptr<AnnotationBundle>>(const Path& folder)>;
  using Copier = std::function<VNResult<std::shared_ptr<AnnotationBundle>>(
      const std::shared_ptr<AnnotationBundle>& source, const Path& new_folder)>;

  virtual ~AnnotationBundle() = default;

  // Installs the two folder operations (empty functions remove them).
  static void install_operations(Opener opener, Copier copier);
  // The library's evaluation of a text's script references against a
  // bundle: the text with every reference in braces replaced by its value.
  using Evaluator = std::function<std::string(const std::shared_ptr<AnnotationBundle>& bundle,
                                              const std::string& text)>;
  // Installs the evaluator beside the folder operations (empty removes it).
  static void install_evaluator(Evaluator evaluator);
  // text evaluated against bundle; text as it stands without a bundle or
  // while no evaluator is installed.
  static std::string evaluate_text(const std::shared_ptr<AnnotationBundle>& bundle, const std::string& text);
  // The bundle of folder, read through the installed opener;
  // VNError_InternalError while none is installed.
  static VNResult<std::shared_ptr<AnnotationBundle>> open_folder(const Path& folder);
  // A copy of source made at new_folder (missing, or an empty directory the
  // caller just made), with an annotation id of its own and announced to
  // nobody; VNError_InternalError while no copier is installed.
  static VNResult<std::shared_ptr<AnnotationBundle>> copy_to_new_folder(const std::shared_ptr<AnnotationBundle>& source,
                                                                        const Path& new_folder);

  // The bundle folder; files the annotation names are addressed inside it.
  virtual Path get_path() = 0;
  // The annotation's title; empty while no annotation is loaded.
  virtual std::string get_title() = 0;
  // The loaded annotation, or null while none is loaded. Threads other than
  // the bundle's user read a copy made under the bundle's lock.
  virtual std::shared_ptr<VNMFile> get_vnm_file() = 0;
  // Why the annotation file did not read at the last attempt: the reading
  // error itself, not a headline naming the folder; null while it reads or
  // when the bundle does not know.
  virtual VNErrorPtr get_read_error();
  // A copy of the loaded annotation made under the bundle's lock, for
  // threads other than the bundle's user; null while none is loaded.
  virtual std::shared_ptr<VNMFile> copy_vnm_file();
  // Runs change on the loaded annotation under the bundle's lock; false (and
  // change not run) while none is loaded.
  virtual bool update_vnm_file(const std::function<void(VNMFile&)>& change);
  // The templates in effect for the image, in order: the loaded
  // annotation's template (a list of at most one); empty while none is loaded.
  virtual std::vector<std::shared_ptr<EntityTemplate>> get_templates();
  // Reads and decodes the annotation file into the bundle's annotation.
  [[nodiscard]] virtual VNErrorPtr read_vnm_file() = 0;
  // Encodes the bundle's annotation and writes it safely.
  [[nodiscard]] virtual VNErrorPtr write_vnm_file() = 0;
  // With flag bit 0 set: the annotation file's name, then the names of the
  // files its elements and background refer to; else an empty list.
  virtual std::vector<std::string> list_files(int32_t flags) = 0;
  // The names of the entries of the bundle folder when the annotation was
  // loaded; a file that came in later is none of the loaded annotation's.
  virtual std::vector<std::string> list_files_at_load() = 0;
  // list_files with bit 0 for the annotation as the file on disk holds it
  // now, read afresh (another program may have replaced it since the load);
  // the loaded annotation stays. An error when it cannot be read whole.
  virtual VNResult<std::vector<std::string>> list_files_on_disk() = 0;
  // The annotation's content area in image coordinates; (-500, -500, 1000,
  // 1000) when the annotation cannot be read.
  virtual BoundingBox get_content_area() = 0;
  // Drops the cached thumbnail and export renders, which no longer match a
  // changed annotation.
  virtual void discard_cached_renders() = 0;
  // Full path of a new file in the bundle folder for a detail image of that
  // MIME type: "detail-", 12 random letters and digits and the type's suffix.
  virtual std::string make_detail_image_filename(const std::string& mime_type) = 0;
  // Full path of a new audio note file: "audio-", 12 random letters and digits, ".m4a".
  virtual std::string make_audio_note_filename() = 0;
};
