#pragma once
// Library bundles for the render and thumbnail tests: a library root in a
// scratch directory, bundles imported from JPEG photos made on the spot, and
// thumbnail files written straight into their cache folders.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <QColor>

#include "base/core/Path.h"
#include "editcore/graphics/OpenGLBackend.h"
#include "render/background/VNError_CannotRenderImage.h"
#include "support/FsScratch.h"

class DataBundle;

// A back end whose context cannot be made.
class FailingBackend : public OpenGLBackend {
 public:
  void createSurface() override { ++created; }
  VNErrorPtr initialize() override { return std::make_shared<VNError_CannotRenderImage>("no context"); }
  void destroySurface() override { ++destroyed; }
  VNErrorPtr resize(int32_t, int32_t) override { return nullptr; }
  VNErrorPtr beginRendering() override { return nullptr; }
  VNResult<std::shared_ptr<BitmapImage>> readImage() override { return std::shared_ptr<BitmapImage>(); }
  bool reserved_query_1() override { return false; }
  bool reserved_query_2() override { return false; }
  int32_t getPixelScale() override { return 1; }
  int created = 0, destroyed = 0;
};

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A bundle folder name below the root made from a width x height JPEG
  // photo: its left quarter red, its right quarter blue, the rest green.
  std::shared_ptr<DataBundle> make_bundle(const std::string& name, int width = 400, int height = 300,
                                          const std::string& folder = "");
  // Stores a width x height JPEG of colour as the bundle's thumbnail.
  void store_thumbnail(const std::shared_ptr<DataBundle>& bundle, int width, int height, QColor colour = Qt::red);

  FsScratchDir dir;
};

// Writes a width x height JPEG photo as LibraryTest::make_bundle describes it.
void write_photo(const Path& path, int width, int height);
// The path of the bundle's render marker.
std::string marker_path(const std::shared_ptr<DataBundle>& bundle);

// The standard output of a shell command.
std::string run(const std::string& command);

// A binary PPM as djpeg writes it: width, height and RGB bytes.
struct Ppm {
  int width = 0, height = 0;
  std::string pixels;
  // Red, green and blue of one pixel.
  std::array<int, 3> at(int x, int y) const {
    const size_t i = 3 * (static_cast<size_t>(y) * width + x);
    return {static_cast<uint8_t>(pixels[i]), static_cast<uint8_t>(pixels[i + 1]), static_cast<uint8_t>(pixels[i + 2])};
  }
};

// The JPEG file at path decoded by djpeg; 0 x 0 when it does not decode.
Ppm djpeg(const std::string& path);
