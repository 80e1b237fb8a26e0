#pragma once
// Small RGBA images for the texture tests, pixel by pixel.

#include <cstdint>
#include <memory>
#include <string>

#include "base/core/Path.h"
#include "media/image/BitmapImage.h"

// A width x height RGBA image filled with colour 0xRRGGBBAA.
std::shared_ptr<BitmapImage> tex_image(int32_t width, int32_t height, uint32_t colour);
// The colour 0xRRGGBBAA of pixel (x, y) of an RGBA image.
uint32_t tex_pixel(const BitmapImage& image, int32_t x, int32_t y);
// Sets pixel (x, y) of an RGBA image.
void tex_set(BitmapImage& image, int32_t x, int32_t y, uint32_t colour);
// The image written as a PNG file at path; fails the test on error.
void tex_write_png(const BitmapImage& image, const Path& path);
// A logo on a white rectangle: a blue square (3..12 of 16 x 16) with white
// letter strokes inside it.
std::shared_ptr<BitmapImage> tex_logo_on_white();
