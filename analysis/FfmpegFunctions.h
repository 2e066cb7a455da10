#pragma once

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libavutil/samplefmt.h>
}

/** Every FFmpeg function the decoder calls, with the library that holds it:
    X (library, function). A call to one that is missing here fails to link. */
#define PRISMET_FFMPEG_FUNCTIONS(X) \
    X (avutil, av_channel_layout_channel_from_index) \
    X (avutil, av_channel_layout_describe) \
    X (avutil, av_channel_name) \
    X (avutil, av_frame_alloc) \
    X (avutil, av_frame_free) \
    X (avutil, av_freep) \
    X (avutil, av_get_packed_sample_fmt) \
    X (avutil, av_log_set_level) \
    X (avutil, av_malloc) \
    X (avutil, av_rescale_q) \
    X (avutil, av_sample_fmt_is_planar) \
    X (avutil, av_strdup) \
    X (avutil, av_strerror) \
    X (avcodec, av_packet_alloc) \
    X (avcodec, av_packet_free) \
    X (avcodec, av_packet_unref) \
    X (avcodec, avcodec_alloc_context3) \
    X (avcodec, avcodec_find_decoder) \
    X (avcodec, avcodec_free_context) \
    X (avcodec, avcodec_open2) \
    X (avcodec, avcodec_parameters_to_context) \
    X (avcodec, avcodec_receive_frame) \
    X (avcodec, avcodec_send_packet) \
    X (avformat, av_find_best_stream) \
    X (avformat, av_read_frame) \
    X (avformat, avformat_alloc_context) \
    X (avformat, avformat_close_input) \
    X (avformat, avformat_find_stream_info) \
    X (avformat, avformat_open_input) \
    X (avformat, avio_alloc_context) \
    X (avformat, avio_context_free)

/**
    The addresses of the FFmpeg functions the decoder calls, found in the libraries
    FfmpegLibrary opens; each is null until then, and stays null when its library
    is missing.
*/
struct FfmpegFunctions
{
   #define PRISMET_FFMPEG_POINTER(library, function) decltype (&::function) function = nullptr;
    PRISMET_FFMPEG_FUNCTIONS (PRISMET_FFMPEG_POINTER)
   #undef PRISMET_FFMPEG_POINTER
};
