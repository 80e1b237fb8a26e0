#pragma once
// The settings an export render in a bundle's cache folder was made with, as
// the cache sees them: stored as JSON bytes in a ".spec" file beside the
// image, compared to find a render again, and naming the image's MIME type.
// The export-image code implements it and installs the factory that makes a
// default settings for the cache scan to fill.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/core/VNResult.h"

class CachedRenderSpec {
 public:
  using Factory = std::function<std::shared_ptr<CachedRenderSpec>()>;

  virtual ~CachedRenderSpec();

  // The settings as the JSON bytes of their ".spec" file.
  virtual VNResult<std::vector<uint8_t>> to_json() const = 0;
  // Fills the settings from the bytes of a ".spec" file; an error when they do not read.
  virtual VNErrorPtr from_json(const std::vector<uint8_t>& bytes) = 0;
  // Whether other holds the same settings (every field).
  virtual bool equals(const CachedRenderSpec& other) const = 0;
  // The MIME type of the rendered image.
  virtual std::string get_mime_type() const = 0;

  // Installs the maker of default settings records (an empty one removes it).
  static void set_default_factory(Factory factory);
  // A new default settings record; null while no factory is installed.
  static std::shared_ptr<CachedRenderSpec> make_default();
};
