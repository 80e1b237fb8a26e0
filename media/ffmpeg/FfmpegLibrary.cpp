/*
 * Opens the FFmpeg libraries and fills the function table once, on the first get().
 */
#include "media/ffmpeg/FfmpegLibrary.h"

#include "base/platform/RuntimeLibrary.h"

// With major version 58, avutil gives "libavutil.so.58".
#define VINDRAL_FFMPEG_SONAME(library, major) "lib" #library ".so." AV_STRINGIFY(major)

FfmpegLibrary::FfmpegLibrary() {
  // Each after the libraries it needs.
  void* const avutil = RuntimeLibrary::open(VINDRAL_FFMPEG_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR));
  void* const swresample = RuntimeLibrary::open(VINDRAL_FFMPEG_SONAME(swresample, LIBSWRESAMPLE_VERSION_MAJOR));
  void* const swscale = RuntimeLibrary::open(VINDRAL_FFMPEG_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR));
  void* const avcodec = RuntimeLibrary::open(VINDRAL_FFMPEG_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR));
  void* const avformat = RuntimeLibrary::open(VINDRAL_FFMPEG_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR));
// Here library names the local handle above, so the handles must be called what the function list
// calls their libraries.
#define VINDRAL_FFMPEG_RESOLVE(library, name) \
  name = reinterpret_cast<decltype(name)>(RuntimeLibrary::function(library, #name));
  VINDRAL_FFMPEG_FUNCTIONS(VINDRAL_FFMPEG_RESOLVE)
#undef VINDRAL_FFMPEG_RESOLVE
}

const FfmpegLibrary& FfmpegLibrary::get() {
  // The libraries stay open until the process ends.
  static const FfmpegLibrary* const library = new FfmpegLibrary();
  return *library;
}
