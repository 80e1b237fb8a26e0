// Bytes -> a PDF file -> the page reader: page count, every page's size and
// pixel sizes, and the first page rendered at a small width. Each input has
// a time limit of its own (poppler may spend long on hostile page trees).
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/core/Path.h"
#include "fuzz/support/FuzzScratch.h"
#include "media/image/BitmapImage.h"
#include "media/pdf/PdfPixelSize.h"
#include "media/pdf/PdfReader_Poppler.h"

namespace {

std::string g_file;

void remove_file() {
  if (!g_file.empty()) ::unlink(g_file.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // A -timeout given on the command line comes later and wins.
  static std::vector<char*> args;
  static char timeout[] = "-timeout=20";
  args.assign(*argv, *argv + *argc);
  args.insert(args.begin() + 1, timeout);
  args.push_back(nullptr);
  *argc += 1;
  *argv = args.data();

  std::string name = fuzz_scratch_template("fuzz-pdf");
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  const int fd = mkstemp(buffer.data());
  if (fd < 0) abort();
  ::close(fd);
  g_file = buffer.data();
  atexit(remove_file);
  // Poppler's complaints about damaged files go to the (absent) log, not stderr.
  pdf_reader_init_library();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = ::open(g_file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) abort();
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) abort();
    done += size_t(n);
  }
  ::close(fd);

  PdfReader_Poppler reader;
  if (!reader.load_document(Path(g_file)).ok()) return 0;
  // A claimed page count costs one load per page: the bound keeps runs fast.
  const int32_t pages = reader.get_page_count();
  for (int32_t i = 0; i < pages && i < 256; ++i) {
    if (!reader.load_page(i).ok()) continue;
    (void)reader.get_page_size();
    (void)pdf_page_pixel_size_for_dpi(reader, 300);
    (void)pdf_page_pixel_size_for_width(reader, 128);
  }
  if (!reader.load_page(0).ok()) return 0;
  auto pixels = pdf_page_pixel_size_for_width(reader, 48);
  if (!pixels.ok()) return 0;
  const int32_t w = pixels.value().width, h = pixels.value().height;
  // Tall slivers would render millions of rows of nothing.
  if (int64_t(w) * h > (int64_t(1) << 20)) return 0;
  auto image = reader.render_page(w, h, 0, 0, w, h, false);
  if (image.ok() && image.value()->height > 0) {
    volatile uint8_t sink = image.value()->row(h - 1)[4 * w - 1];
    (void)sink;
  }
  return 0;
}
