#pragma once
// Image files for the photo tests, written into a scratch folder: JPEGs with
// or without an EXIF orientation, a PNG, a truncated JPEG and a file that is
// no image.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "base/core/Path.h"
#include "support/FsScratch.h"

class PhotoFixtures {
 public:
  PhotoFixtures();

  // The scratch folder (the data bundle).
  const Path& dir() const { return dir_.path(); }
  // The folder joined with name.
  Path operator/(const std::string& name) const { return dir_ / name; }

  // Writes a width x height JPEG; orientation 0 writes no EXIF segment.
  void jpeg(const std::string& name, int width, int height, uint16_t orientation = 0);
  // Writes a small JPEG whose header claims width x height.
  void jpeg_claiming(const std::string& name, int width, int height, uint16_t orientation = 0);
  // Writes a width x height RGB PNG.
  void png(const std::string& name, int width, int height);
  // Writes a JPEG cut before its frame header.
  void truncated_jpeg(const std::string& name);
  // Writes a text file.
  void text(const std::string& name, const std::string& content);

 private:
  FsScratchDir dir_;
};

// An annotation whose background is the photo object bkg.
inline nlohmann::json photo_annotation(const nlohmann::json& bkg) {
  nlohmann::json doc = nlohmann::json::object();
  doc["background"] = bkg;
  return doc;
}
