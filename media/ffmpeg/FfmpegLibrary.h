/*
 * Provides FFmpeg's functions as a table of typed pointers, generated from one list of library and
 * function names. The list is expanded twice: in the class to declare a pointer for each function,
 * and in the constructor to look each one up, so the two cannot drift apart. Callers write
 * ffmpeg().av_frame_alloc() where they would otherwise write av_frame_alloc(). The headers still
 * supply the types, constants and prototypes at compile time.
 */
#pragma once
// FFmpeg's libraries, opened on first use rather than linked: with their
// own dependencies they are about a hundred shared objects, which the
// dynamic loader would otherwise map and bind before main. The start-up
// opens them under the splash (silence_ffmpeg_log); audio notes and camera
// frames call FFmpeg through the table below.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// Each FFmpeg function used, with the library that exports it.
#define VINDRAL_FFMPEG_FUNCTIONS(X)                                                                         \
  X(avutil, av_channel_layout_check)                                                                        \
  X(avutil, av_channel_layout_copy)                                                                         \
  X(avutil, av_channel_layout_default)                                                                      \
  X(avutil, av_channel_layout_uninit)                                                                       \
  X(avutil, av_frame_alloc)                                                                                 \
  X(avutil, av_frame_free)                                                                                  \
  X(avutil, av_frame_unref)                                                                                 \
  X(avutil, av_free)                                                                                        \
  X(avutil, av_freep)                                                                                       \
  X(avutil, av_log_set_level)                                                                               \
  X(avutil, av_malloc)                                                                                      \
  X(avutil, av_samples_get_buffer_size)                                                                     \
  X(avutil, av_strdup)                                                                                      \
  X(avutil, av_strerror)                                                                                    \
  X(avcodec, av_packet_alloc)                                                                               \
  X(avcodec, av_packet_free)                                                                                \
  X(avcodec, av_packet_rescale_ts)                                                                          \
  X(avcodec, av_packet_unref)                                                                               \
  X(avcodec, avcodec_alloc_context3)                                                                        \
  X(avcodec, avcodec_fill_audio_frame)                                                                      \
  X(avcodec, avcodec_find_decoder)                                                                          \
  X(avcodec, avcodec_find_encoder)                                                                          \
  X(avcodec, avcodec_free_context)                                                                          \
  X(avcodec, avcodec_is_open)                                                                               \
  X(avcodec, avcodec_open2)                                                                                 \
  X(avcodec, avcodec_parameters_from_context)                                                               \
  X(avcodec, avcodec_parameters_to_context)                                                                 \
  X(avcodec, avcodec_receive_frame)                                                                         \
  X(avcodec, avcodec_receive_packet)                                                                        \
  X(avcodec, avcodec_send_frame)                                                                            \
  X(avcodec, avcodec_send_packet)                                                                           \
  X(avformat, av_guess_format)                                                                              \
  X(avformat, av_interleaved_write_frame)                                                                   \
  X(avformat, av_read_frame)                                                                                \
  X(avformat, av_write_trailer)                                                                             \
  X(avformat, avformat_alloc_context)                                                                       \
  X(avformat, avformat_close_input)                                                                         \
  X(avformat, avformat_find_stream_info)                                                                    \
  X(avformat, avformat_free_context)                                                                        \
  X(avformat, avformat_new_stream)                                                                          \
  X(avformat, avformat_open_input)                                                                          \
  X(avformat, avformat_write_header)                                                                        \
  X(avformat, avio_alloc_context)                                                                           \
  X(avformat, avio_context_free)                                                                            \
  X(swresample, swr_alloc_set_opts2)                                                                        \
  X(swresample, swr_convert)                                                                                \
  X(swresample, swr_free)                                                                                   \
  X(swresample, swr_get_out_samples)                                                                        \
  X(swresample, swr_init)                                                                                   \
  X(swscale, sws_freeContext)                                                                               \
  X(swscale, sws_getCachedContext)                                                                          \
  X(swscale, sws_scale)

// The FFmpeg functions, resolved from the libraries of the versions whose
// headers the program was built with (base/platform/RuntimeLibrary.h).
class FfmpegLibrary {
 public:
// The pointer type comes from FFmpeg's own prototype, so a call through the table is checked like
// a direct one. The leading :: is needed because the member has the same name as the function and
// would otherwise be meant itself. Inside decltype the function is merely named, not used, so this
// creates no link-time reference to the library. The library argument plays no part here; it
// matters when the constructor resolves the name.
#define VINDRAL_FFMPEG_MEMBER(library, name) decltype(&::name) name = nullptr;
  // A newly needed function takes one more line in the list, under the library that exports it,
  // and its header among the includes. A name listed under the wrong library still compiles, since
  // the prototype is found either way, and shows up when the table is filled. Inline helpers in
  // FFmpeg's headers that call an exported function themselves bypass these pointers and would
  // need that function at link time.
  VINDRAL_FFMPEG_FUNCTIONS(VINDRAL_FFMPEG_MEMBER)
#undef VINDRAL_FFMPEG_MEMBER

  // The process-wide table; the first call opens the libraries (any
  // thread). A library or function that cannot be had ends the process.
  static const FfmpegLibrary& get();

 private:
  // Private so that get() is the way to a filled table. All libraries are opened and all functions
  // looked up here, before get() returns for the first time, so callers need no null checks on the
  // members. The first call therefore carries the whole loading cost, and later ones just return
  // the reference. That reference is const: callers can call through the pointers but not replace
  // them.
  FfmpegLibrary();
};

// Short for FfmpegLibrary::get().
inline const FfmpegLibrary& ffmpeg() { return FfmpegLibrary::get(); }
