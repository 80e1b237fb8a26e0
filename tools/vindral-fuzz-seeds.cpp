// Writes the seed corpora of the media fuzz targets from the tests' image
// makers, into the corpus directories the fuzz targets and scripts/test read:
//   vindral-fuzz-seeds fuzz/corpus
// Each corpus is named after its target (fuzz/<name>.cpp); the tool refuses
// a directory without a folder of that name, so that no seed lands where no
// target reads it.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "media/support/TestImages.h"

namespace {

// The first file that could not be written, empty while all were.
std::string g_failed;

void put(const std::string& dir, const std::string& name, const Bytes& bytes) {
  struct stat info {};
  if (::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    if (g_failed.empty()) g_failed = dir + ": no such corpus directory";
    return;
  }
  std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  out.close();
  if (!out.good() && g_failed.empty()) g_failed = dir + "/" + name + ": " + std::strerror(errno);
}

Bytes with_flags(uint8_t flags, const Bytes& data) {
  Bytes b{flags};
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

void write_seeds(const std::string& root) {
  const std::string images = root + "/image_reader";
  const Bytes exif = make_camera_exif(6, 64);
  const Bytes colour = make_test_jpeg(24, 16, 3, {{0xE1, xmp_payload()}, {0xE1, exif_payload(exif)}}, 75);
  const size_t scan = scan_data_offset(colour);
  put(images, "colour_exif.bin", with_flags(8, colour));
  put(images, "grey.bin", with_flags(1, make_test_jpeg(16, 8, 1, {}, 60)));
  put(images, "cmyk.bin", with_flags(1, make_test_jpeg(8, 8, 4, {}, 60)));
  put(images, "tables_only.bin", with_flags(2, make_tables_only_jpeg()));
  put(images, "cut_in_header.bin", with_flags(2, Bytes(colour.begin(), colour.begin() + scan / 2)));
  put(images, "cut_in_scan.bin", with_flags(1, Bytes(colour.begin(), colour.begin() + scan + 20)));
  put(images, "huge_claim.bin", with_flags(1, with_frame_size(make_test_jpeg(8, 8, 3, {}, 50), 65500, 65500)));
  struct PngSeed {
    const char* name;
    int colour, depth;
    bool trns, interlace;
  } pngs[] = {{"png_grey1", 0, 1, false, false},     {"png_grey16_trns", 0, 16, true, false},
              {"png_palette_trns", 3, 4, true, false}, {"png_grey_alpha", 4, 8, false, false},
              {"png_rgb16", 2, 16, false, false},     {"png_rgba_interlaced", 6, 8, false, true}};
  for (const auto& p : pngs) {
    PngSpec spec;
    spec.width = 11;
    spec.height = 9;
    spec.colour_type = p.colour;
    spec.bit_depth = p.depth;
    spec.trns = p.trns;
    spec.interlace = p.interlace;
    put(images, std::string(p.name) + ".bin", with_flags(0, make_test_png(spec)));
  }
  PngSpec with_exif;
  with_exif.exif = make_camera_exif(8, 32);
  put(images, "png_exif.bin", with_flags(0, make_test_png(with_exif)));
  const Bytes png = make_test_png(PngSpec{});
  put(images, "png_cut_in_idat.bin", with_flags(0, Bytes(png.begin(), png.end() - 20)));

  const std::string embed = root + "/exif_embed";
  put(embed, "stream.bin", with_flags(0, colour));
  put(embed, "stream_odd_segments.bin", with_flags(0, Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 2, 0xFF, 0xE2, 0, 1, 0xFF, 0xDB,
                                                               0, 0, 0xFF, 0xE0, 0, 9, 1, 0xFF, 0xD9}));
  put(embed, "header.bin", with_flags(1, exif));

  const std::string blocks = root + "/exif_parse";
  put(blocks, "camera.bin", exif);
  put(blocks, "big_endian.bin",
      TiffBlock(true).shorts(TiffBlock::Ifd0, 274, {3}).ascii(TiffBlock::ExifDir, 36867, "2019:07:04 13:05:09").build());
  put(blocks, "gps.bin",
      TiffBlock()
          .ascii(TiffBlock::GpsDir, 1, "S")
          .rationals(TiffBlock::GpsDir, 2, {{47, 1}, {22, 1}, {3015, 100}})
          .bytes(TiffBlock::GpsDir, 5, 1, {1})
          .rationals(TiffBlock::GpsDir, 6, {{12, 0}})
          .build());
  put(blocks, "short.bin", Bytes{'I', 'I', 42, 0, 8, 0, 0});

  // Camera frames: format byte (0 YUYV, 1 JPEG, 2 other), then width,
  // height and bytes per line as little-endian 16-bit values, then the bytes.
  const std::string frames = root + "/camera_frame";
  auto frame = [](uint8_t format, uint16_t width, uint16_t height, uint16_t line, const Bytes& bytes) {
    Bytes b{format, uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8), uint8_t(line),
            uint8_t(line >> 8)};
    b.insert(b.end(), bytes.begin(), bytes.end());
    return b;
  };
  Bytes yuyv;
  for (int i = 0; i < 8 * 4; ++i) yuyv.insert(yuyv.end(), {uint8_t(40 + i * 5), 90, uint8_t(200 - i * 3), 240});
  put(frames, "yuyv_8x4.bin", frame(0, 8, 4, 16, Bytes(yuyv.begin(), yuyv.begin() + 64)));
  put(frames, "yuyv_padded.bin", frame(0, 6, 4, 16, Bytes(yuyv.begin(), yuyv.begin() + 64)));
  put(frames, "yuyv_cut_short.bin", frame(0, 8, 4, 16, Bytes(yuyv.begin(), yuyv.begin() + 40)));
  const Bytes small_jpeg = make_test_jpeg(24, 16, 3, {}, 75);
  put(frames, "jpeg_24x16.bin", frame(1, 24, 16, 0, small_jpeg));
  put(frames, "jpeg_frame_larger.bin", frame(1, 40, 20, 0, small_jpeg));
  put(frames, "jpeg_cut_in_scan.bin", frame(1, 24, 16, 0, Bytes(small_jpeg.begin(), small_jpeg.end() - 30)));
  put(frames, "rgb32.bin", frame(2, 4, 4, 16, Bytes(64, 0x80)));
}

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kUsage = "usage: vindral-fuzz-seeds CORPUS_DIRECTORY (the source tree's fuzz/corpus)\n";
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::cout << kUsage;
    return 0;
  }
  if (argc != 2) {
    std::cerr << kUsage;
    return 2;
  }
  write_seeds(argv[1]);
  if (!g_failed.empty()) {
    std::cerr << "vindral-fuzz-seeds: " << g_failed << "\n";
    return 1;
  }
  return 0;
}
