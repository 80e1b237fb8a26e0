#include "media/ffmpeg/FfmpegLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

#define VINDRAL_FFMPEG_SONAME(library, major) "lib" #library ".so." AV_STRINGIFY(major)

// Dependencies first; local, so that their symbols stay out of the
// program's own lookups.
void* open_library(const char* soname) {
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "cannot open %s: %s\n", soname, dlerror());
    std::abort();
  }
  return handle;
}

void* find_function(void* library, const char* name) {
  void* function = dlsym(library, name);
  if (!function) {
    std::fprintf(stderr, "cannot find %s in FFmpeg: %s\n", name, dlerror());
    std::abort();
  }
  return function;
}

}  // namespace

FfmpegLibrary::FfmpegLibrary() {
  void* const avutil = open_library(VINDRAL_FFMPEG_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR));
  void* const swresample = open_library(VINDRAL_FFMPEG_SONAME(swresample, LIBSWRESAMPLE_VERSION_MAJOR));
  void* const swscale = open_library(VINDRAL_FFMPEG_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR));
  void* const avcodec = open_library(VINDRAL_FFMPEG_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR));
  void* const avformat = open_library(VINDRAL_FFMPEG_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR));
#define VINDRAL_FFMPEG_RESOLVE(library, name) name = reinterpret_cast<decltype(name)>(find_function(library, #name));
  VINDRAL_FFMPEG_FUNCTIONS(VINDRAL_FFMPEG_RESOLVE)
#undef VINDRAL_FFMPEG_RESOLVE
}

const FfmpegLibrary& FfmpegLibrary::get() {
  // The libraries stay open until the process ends.
  static const FfmpegLibrary* const library = new FfmpegLibrary();
  return *library;
}
