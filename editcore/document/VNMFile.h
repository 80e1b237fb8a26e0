#pragma once
// The in-memory annotation file: the whole JSON document as read, and typed
// copies of its header members. The header is read once when the text is
// parsed and written back when the text is made and a header member changed;
// every other member of the document stays as it was read.
//
// This folder holds the document's stored pieces: VNMFile with its header,
// image geometry and referenced files, the timestamp object and the element
// array (gelements_to_json, gelements_from_json); the background readers the
// annotation calls through; ElementPrototypes, the default element of each tool
// with setters for colour, width, font size, label style and dimension format,
// and its JSON; ImageSettings (an image's own settings and the defaults file
// image-settings.dat); EntityTemplate and TableSpec with their parse errors;
// and AnnotationBundle, what the editing core uses of a library bundle, with
// the two folder operations the library installs (opening a bundle folder,
// copying one to a new folder).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/DateTime.h"
#include "base/core/VNResult.h"
#include "editcore/fileformat/AuxiliaryFile.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/geometry/BoundingBox.h"

class EntityTemplate;
class ImageSettings;
class JsonParser;
class Path;

class VNMFile {
 public:
  // Largest decoded text of one annotation, in bytes: far above any real file
  // (a thousand elements take about 1.5 MB; the codec benchmark's synthetic
  // text holds 40 MB) and far below what a machine can spend on one document.
  static constexpr std::size_t kMaxTextBytes = std::size_t{64} << 20;

  // An empty annotation: null document, no geometry, no template, no number.
  VNMFile();
  ~VNMFile();
  // A copy with a template of its own, so that copies can be used on other threads.
  VNMFile(const VNMFile& other);
  VNMFile& operator=(const VNMFile& other);
  VNMFile(VNMFile&&) = default;
  VNMFile& operator=(VNMFile&&) = default;

  // Parses text and reads the header. Text that is no JSON, or whose top
  // value is not an object, leaves the annotation unchanged; a header problem
  // leaves the members read up to it.
  [[nodiscard]] VNResult<void> parse_text(const std::string& text);
  // As parse_text, but only the header is kept: the elements are checked as
  // JSON and skipped, and the document is dropped once the header is read.
  // Such an annotation is for showing in lists only; its text must not be written.
  [[nodiscard]] VNResult<void> parse_header_text(const std::string& text);
  // Whether only the header was kept (parse_header_text).
  bool is_header_only() const { return header_only_; }
  // Reads the header members from the document (problem paths start at "[vnm-root]").
  [[nodiscard]] VNResult<void> readHeader();
  // The header reader over the document object the parser stands on.
  void readHeaderFromJson(JsonParser& parser);
  // Writes the header members into the document and clears the modified flag.
  void writeHeaderToJson();
  // The file's text: the header first when modified, then "last-modification"
  // stamped with the current time, dumped compact.
  std::string toJsonString();

  // --- header setters (each sets the modified flag unless said otherwise)
  void set_title(const std::string& title);
  void set_user_notes(const std::string& notes);
  void set_original_pixels_per_unit(double ppu);   // image pixels per unit
  void set_suggested_pixels_per_unit(double ppu);  // image pixels per unit
  // The content area in image coordinates; also sets the geometry flag.
  void set_content_area(const BoundingBox& area);
  // Nothing (flag included) when the annotation already has number n.
  void set_number(int32_t n);
  // Nothing (flag included) when the annotation has no number.
  void remove_number();
  // A clone of t becomes the template (true); an empty t removes it and
  // returns whether there was one, setting the flag only then.
  bool set_template(const std::shared_ptr<const EntityTemplate>& t);
  // Removes the template; sets the flag only when there was one.
  void remove_template();
  // Removes the template whatever its id; always sets the flag.
  void remove_template_by_id(const std::string& id);
  // Last modification = now, or one second after the stamp it replaces when
  // that is not earlier than now; the flag is untouched.
  void touch_last_modification();
  // Sets the modified flag after a member was changed directly.
  void mark_modified() { modified_ = true; }

  // --- getters
  const std::string& get_user_notes() const { return user_notes_; }
  bool has_user_notes() const { return !user_notes_.empty(); }
  double get_original_pixels_per_unit() const { return original_ppu_; }
  double get_suggested_pixels_per_unit() const { return suggested_ppu_; }
  const BoundingBox& get_content_area() const { return content_area_; }
  bool has_image_geometry() const { return geometry_set_; }
  // Width and height in pixels of the original image; 0 x 0 without geometry.
  std::pair<int32_t, int32_t> get_original_image_size() const;
  // Width and height in pixels at the suggested pixels per unit.
  std::pair<int32_t, int32_t> get_suggested_image_size() const;
  bool is_modified() const { return modified_; }

  // Fills the image geometry from the background when the file lacks it
  // (the modified flag is not set). VNError_DataBundle_CannotGetContentArea,
  // with the background's error as cause when it reported one.
  [[nodiscard]] VNResult<void> ensure_image_geometry(const Path& bundle_folder);

  // Every file the annotation refers to (element files, and the background's
  // when include_background), sorted by name, each once; an empty name is no
  // file and left out. When the elements, or any one of them, cannot be read
  // the list is empty and *elements_error (when given) holds why.
  std::vector<AuxiliaryFile> list_referenced_files(bool include_background, const char* source,
                                                   VNErrorPtr* elements_error = nullptr) const;

  // "image-settings" becomes the settings' JSON; the flag is untouched.
  void set_image_settings(const ImageSettings& settings);
  // The settings of "image-settings" over the defaults; the parser's error on a problem.
  [[nodiscard]] VNResult<ImageSettings> get_image_settings() const;

  // The whole document (the editing core replaces "elements" and "background").
  nlohmann::json& document() { return document_; }
  const nlohmann::json& document() const { return document_; }
  FileVersionInfo& version_info() { return version_info_; }
  const FileVersionInfo& version_info() const { return version_info_; }

  // --- members read and set directly by their users
  std::string id;                            // the annotation's entity id
  std::string title;                         // "image"/"title"
  std::shared_ptr<EntityTemplate> template_; // at most one; empty = none
  bool has_number = false;
  int32_t number = 0;
  bool has_capture_time = false;  // whether capture_time is known
  DateTime capture_time;          // local time of the capture
  int64_t last_modification = 0;  // seconds since the Unix epoch
  int64_t deletion_time = 0;      // seconds since the Unix epoch; 0 = not deleted
  bool is_example_image = false;

 private:
  nlohmann::json document_;
  FileVersionInfo version_info_;
  bool modified_ = false;
  bool header_only_ = false;
  std::string user_notes_;
  BoundingBox content_area_;
  bool geometry_set_ = false;
  double original_ppu_ = 0.0;
  double suggested_ppu_ = 0.0;
};
