#pragma once
// The settings an annotated image carries: the second value on dimension
// labels (model scale or an alternative unit), the base line width and font
// size of new elements, and the margins of the content area. One record per
// editing core (member "image-settings" of the annotation file); the
// defaults for new images are kept in "image-settings.dat" in the settings
// directory. No lock of its own.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/core/Path.h"
#include "base/core/VNResult.h"
#include "editcore/units/DimensionFormat.h"

class EditCore;
class FileVersionInfo;
class GElement;
class JsonParser;

// The secondary-label modes of ImageSettings::get_mode.
enum ImageSettingsMode : int32_t {
  ImageSettingsMode_None = 0,             // no secondary label
  ImageSettingsMode_ModelScale = 1,       // the value times the scaling factor
  ImageSettingsMode_AlternativeUnit = 2,  // the value in the alternative format
};

class ImageSettings {
 public:
  // The defaults.
  ImageSettings() = default;

  // Sets the four flags of mode 0, 1 or 2; any other number changes nothing.
  void set_mode(int32_t mode);
  // The mode of the flags; an inconsistent combination is reported to the crash log.
  int32_t get_mode() const;
  // The flags as text: "scaling", "lengths", "areas", "angles" or "-" each, run together.
  std::string describe_mode() const;
  // Makes the alternative format show lengths in length template t and
  // areas in the matching area template; an invalid t is reported.
  void set_dual_label_units_based_on_length_template(uint8_t t);
  // Sets the second value of the element's length and area labels (not on
  // references) and gives it the base line width and font size.
  void apply_to_element(const std::shared_ptr<GElement>& element) const;
  // Makes this record the editing core's settings, applies it to each of its
  // elements and gives the base sizes to its prototypes (defined with the
  // editing core, in ImageSettings_EditCore.cpp).
  void apply_to_prototypes(EditCore& editcore) const;
  // Base sizes the last read did not set become the averages of the
  // elements that have a line or a font (when any has).
  void derive_missing_base_sizes(const std::vector<std::shared_ptr<GElement>>& elements);

  // The stored members, with the members a newer version wrote that this
  // one does not know; version records what the format writer needs.
  nlohmann::json to_json(FileVersionInfo& version) const;
  // Reads the members of the parser's current object into the record;
  // absent members leave their fields. Members this version does not know
  // are kept for to_json. Problems are recorded in the parser.
  void from_json(JsonParser& parser);
  // from_json on the member "image-settings" of the current object, when present.
  void read_member(JsonParser& parser);

  // Writes the record as the defaults for new images. VNError_ImageSettings_CannotSave with the cause.
  VNResult<void> save_defaults() const;
  // Reads the defaults for new images into the record.
  // VNError_ImageSettings_CannotLoad with the cause (VNError_Files_FileDoesNotExist
  // when there is no file); a parse problem is the parser's own error.
  VNResult<void> load_defaults();
  // Where the defaults are kept: "image-settings.dat" in the settings directory.
  static Path defaults_path();

  float line_base_width = 4.0f;          // line width of new elements and prototypes
  float font_base_size = 24.0f;          // font base size of new elements and prototypes
  float content_margin_percent = 5.0f;   // margin around the elements without a picture, % of the larger side
  float content_margin = 3.0f;           // margin around the elements with a picture, image units
  bool extend_content_to_elements = true;  // with a picture, the content also covers the elements
  bool enable_scaling = false;           // labels also show the value times scaling_factor
  double scaling_factor = 1.0;           // the model scale; a stored one that is not positive is not taken
  bool enable_alternative_length_units = false;  // length labels also show alternative_dimformat
  bool enable_alternative_area_units = false;    // area labels also show alternative_dimformat
  bool enable_alternative_angle_units = false;   // stored; no label rule uses it
  DimensionFormat alternative_dimformat;
  bool line_base_width_loaded = false;  // the last from_json read "line-base-width"
  bool font_base_size_loaded = false;   // the last from_json read "font-base-size"
  // Members of the last object read that this version does not know (an
  // object), written back as they were; null when there were none.
  std::shared_ptr<const nlohmann::json> unknown_members;
};
