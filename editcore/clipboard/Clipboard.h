#pragma once
// The element clipboard: one process-wide object that never holds elements
// itself. A copy makes a private copy of the source image's whole bundle in
// the application's own temporary directory (private to the user) and
// remembers which element, if any, was copied; a paste loads that copy into
// a temporary document and adds a new element of the same class for each
// copied one to the target, with fresh ids, remapped references and the
// elements' own files. Used on the GUI thread only.
//
// The copies live in the application's temporary directory and stand for one
// element or a whole image. Pasting into an open document or a bundle gives
// fresh ids, remaps references, brings the elements' files and optionally
// centres on the picture. Clipboard_CXX keeps its values in memory.

#include <cstdint>
#include <memory>
#include <string>

#include "base/core/Path.h"
#include "base/core/VNResult.h"
#include "editcore/clipboard/ClipboardPasteOptions.h"

class AnnotationBundle;
class EditCore;
class GElement;

class Clipboard {
 public:
  // Content states.
  enum ContentState : int32_t { Content_Empty = 0, Content_Image = 1, Content_Element = 2 };
  // The keys of the stored values.
  static constexpr const char* kKeyBundlePath = "bundle-path";
  static constexpr const char* kKeyBundleId = "bundle-id";
  static constexpr const char* kKeyElementId = "gelement-id";
  // Length of the private copies' folder names (letters and digits).
  static constexpr size_t kCopyNameLength = 20;

  Clipboard() = default;
  Clipboard(const Clipboard&) = delete;
  Clipboard& operator=(const Clipboard&) = delete;
  virtual ~Clipboard();

  // Reads the stored values into the fields. A "gelement-id" that is not a
  // decimal 32-bit number counts as no element id.
  virtual void load_fields();
  // Reads the stored values (load_fields) and gives the content state. A
  // private copy that is gone empties the clipboard; one that is there but
  // cannot be read is a VNError_Clipboard_CannotReadContent.
  VNResult<int32_t> get_content();
  // Stores a text under key, replacing an earlier one.
  virtual void set_value(const std::string& key, const std::string& value) = 0;
  // The text stored under key; empty when there is none.
  virtual std::string get_value(const std::string& key) = 0;

  // The process-wide clipboard (not owned; null until start-up installs one).
  static Clipboard* instance();
  static void set_instance(Clipboard* clipboard);

  // 0 nothing to paste, 1 a whole image, 2 one element.
  int32_t content_state() const;
  // Writes the fields back as stored values.
  void store_fields();
  // Deletes the private copy (only a folder of the application's temporary
  // directory named as the clipboard names its copies) and empties the fields.
  void clear();
  // Holds a copy of the whole bundle (content state 1 on success).
  void copy_entity(const std::shared_ptr<AnnotationBundle>& bundle);
  // Holds a copy of editcore's bundle with its current document, unsaved
  // changes included, standing for the element with element_id (content
  // state 2 on success).
  void copy_from_editcore(const std::shared_ptr<EditCore>& editcore, int32_t element_id);
  // Pastes into an open document as undo step "clipboard-paste" (nested in
  // a step the caller holds open). A copy that vanished or whose annotation
  // cannot be loaded clears the clipboard; one whose annotation cannot be
  // read is kept. The number of elements pasted.
  int32_t paste_elements_into_editcore(const std::shared_ptr<EditCore>& target, const ClipboardPasteOptions& options);
  // Pastes into a bundle without opening an editor and saves it. The load
  // or save error; nothing is saved when nothing was pasted.
  VNResult<void> paste_elements_into_data_bundle(const std::shared_ptr<AnnotationBundle>& bundle,
                                                 const ClipboardPasteOptions& options);

  const Path& get_bundle_path() const { return bundle_path_; }
  const std::string& get_bundle_id() const { return bundle_id_; }
  int32_t get_element_id() const { return element_id_; }
  bool has_element_id() const { return has_element_id_; }

 private:
  // A new private copy of source at a fresh folder of the temporary
  // directory, which becomes the bundle path; null on failure.
  std::shared_ptr<AnnotationBundle> make_bundle_copy(const std::shared_ptr<AnnotationBundle>& source);
  // The private copy; null when it is gone or cannot be opened.
  std::shared_ptr<AnnotationBundle> open_bundle_copy();
  // Copies the files source lists from the private copy into the target
  // bundle's folder: plain names and regular files only, never over a
  // different file of the target; failures are logged.
  void copy_auxiliary_files(const GElement& source, const AnnotationBundle& copy, const AnnotationBundle* target);

  Path bundle_path_;
  std::string bundle_id_;
  int32_t element_id_ = 0;
  bool has_element_id_ = false;
};

// Whether the document's background is a bounded picture (photo or camera).
bool editcore_has_picture_background(const std::shared_ptr<EditCore>& editcore);
// Whether the background the bundle's annotation describes is a bounded picture.
bool bundle_has_picture_background(AnnotationBundle& bundle);
