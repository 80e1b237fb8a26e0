#pragma once
// The company logo drawn over annotated images: which picture from the logo
// folder, its size, corner, opacity and the processing of its background
// and outline. A plain value type that its owners (preferences, export
// settings, the editing core) copy freely.

#include <cstdint>
#include <memory>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "base/core/Path.h"
#include "base/core/VNError.h"
#include "editcore/geometry/BoundingBox.h"

class CompanyLogoSettings {
 public:
  bool enabled = false;               // the logo is shown
  bool autoRemoveBackground = false;  // make the logo's background transparent when loading
  double alignH = 1.0;                // −1 at the smallest x, 0 centred, 1 at the largest x
  double alignV = 1.0;                // −1 at the smallest y, 0 centred, 1 at the largest y
  float size = 25;                    // linear size in percent of the area
  float opacity = 100;                // percent
  Path filename;                      // name of the logo file inside the logo folder
  int32_t autoBorderSize = 0;         // outline around the opaque part, in pixels; 0 or less: none
  uint32_t borderColor = 0xFFFFFFFF;  // outline colour, 0xRRGGBBAA

  // {"align-h", "align-v", "size", "filename"} and the members that differ from their defaults.
  nlohmann::json writeJson() const;
  // Fills the record from value. Optional members that are absent or null
  // take their defaults; members of the wrong type, and every member of a
  // value that is no object, leave the field as it was. The alignments are
  // whole numbers in [−1, 1] (true reads as 1). Returns the recorded problems,
  // empty when there were none; nothing is thrown.
  VNErrorPtr readJson(const nlohmann::json& value);
  // Both disabled, or equal in every field that shows.
  bool operator==(const CompanyLogoSettings& o) const;
  bool operator!=(const CompanyLogoSettings& o) const { return !(*this == o); }

  // The logo file in the logo folder; empty when filename is empty or not a
  // bare file name (that is reported), or without application directories.
  Path get_logo_path() const;
};

// Copies source into the logo folder (made when missing) and names it in
// record; an empty source clears the file name. The error of the folder or
// of the copy, empty on success. A failed copy leaves the new name in record:
// callers discard the record then.
VNErrorPtr import_company_logo(CompanyLogoSettings& record, const Path& source);

// The logo's (width, height) in an area of area_width × area_height for a
// picture of that aspect (width / height) at relative_size (size / 100): it
// covers relative_size² of the area, each side clamped to the area's.
std::pair<double, double> fit_logo_size(double area_width, double area_height, float aspect, float relative_size);

// A box of width × height placed in area by the alignments (−1, 0, 1), flush with the edges.
BoundingBox align_box(double width, double height, double align_h, double align_v, const BoundingBox& area);

// align_box with the record's alignments.
BoundingBox place_logo_box(const CompanyLogoSettings& record, double width, double height, const BoundingBox& area);
