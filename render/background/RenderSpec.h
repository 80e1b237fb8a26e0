#pragma once
// An image export spec resolved for one data bundle: the output size, the
// title text and the company-logo settings added. The render routine and the
// tasks render by it; its render form is the ".spec" file beside a cached
// export render, and its equality decides whether that render is reused.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editcore/style/CompanyLogoSettings.h"
#include "library/export/ImageExportSpec.h"
#include "library/storage/CachedRenderSpec.h"

class RenderSpec : public ImageExportSpec, public CachedRenderSpec {
 public:
  int32_t output_width = 0;         // pixels of the output
  int32_t output_height = 0;        // pixels of the output
  std::string title;                // the evaluated title; empty when none is shown
  CompanyLogoSettings company_logo;  // the logo overlay settings in force

  RenderSpec() = default;
  RenderSpec(const RenderSpec&) = default;
  RenderSpec& operator=(const RenderSpec&) = default;
  // Every field of spec, the added ones at their defaults.
  explicit RenderSpec(const ImageExportSpec& spec) : ImageExportSpec(spec) {}

  // The render form as compact JSON, in the compressed stored-text form.
  VNResult<std::vector<uint8_t>> to_json() const override;
  // Reads the stored bytes of a ".spec" file into this spec; only a failed
  // decoding is an error, members that are missing or ill-typed keep their
  // values (and are reported).
  VNErrorPtr from_json(const std::vector<uint8_t>& bytes) override;
  // operator== with another RenderSpec; false for other kinds.
  bool equals(const CachedRenderSpec& other) const override;
  // The format of the rendered image.
  std::string get_mime_type() const override { return mime_type; }

  // Whether a render made with o can stand for one made with this spec.
  bool operator==(const RenderSpec& o) const;
  bool operator!=(const RenderSpec& o) const { return !(*this == o); }

  // Installs RenderSpec as the maker of the cache scan's default records.
  static void install_as_default();

 private:
  bool has_background_color_ = true;  // false for a render form without the colour
};
