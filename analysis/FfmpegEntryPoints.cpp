// FFmpeg's functions as the decoder calls them, each forwarding to the address
// FfmpegLibrary found in the libraries it opened at run time. The binaries link
// these instead of FFmpeg's libraries. Each is hidden (the build's default
// visibility), so nothing outside our binary can bind to them: not the host, and
// not FFmpeg's own libraries once opened.
//
// When a library is missing each fails harmlessly: null for an allocation, an
// error code for a call that returns one, nothing for one that frees; the decoder
// asks FfmpegLibrary first and reports why, so these are only a safety net.

#include "FfmpegFunctions.h"
#include "FfmpegLibrary.h"

#include <cerrno>

namespace
{
    const FfmpegFunctions& ffmpeg() { return FfmpegLibrary::functions(); }
    constexpr int unavailable = AVERROR (ENOSYS);
}

extern "C"
{
// libavutil
enum AVChannel av_channel_layout_channel_from_index (const AVChannelLayout* layout, unsigned int index)
{
    auto* f = ffmpeg().av_channel_layout_channel_from_index;
    return f != nullptr ? f (layout, index) : AV_CHAN_NONE;
}

int av_channel_layout_describe (const AVChannelLayout* layout, char* buffer, size_t bufferSize)
{
    auto* f = ffmpeg().av_channel_layout_describe;
    return f != nullptr ? f (layout, buffer, bufferSize) : unavailable;
}

int av_channel_name (char* buffer, size_t bufferSize, enum AVChannel channel)
{
    auto* f = ffmpeg().av_channel_name;
    return f != nullptr ? f (buffer, bufferSize, channel) : unavailable;
}

AVFrame* av_frame_alloc (void)
{
    auto* f = ffmpeg().av_frame_alloc;
    return f != nullptr ? f() : nullptr;
}

void av_frame_free (AVFrame** frame)
{
    if (auto* f = ffmpeg().av_frame_free)
        f (frame);
}

void av_freep (void* pointerToPointer)
{
    if (auto* f = ffmpeg().av_freep)
        f (pointerToPointer);
}

enum AVSampleFormat av_get_packed_sample_fmt (enum AVSampleFormat format)
{
    auto* f = ffmpeg().av_get_packed_sample_fmt;
    return f != nullptr ? f (format) : AV_SAMPLE_FMT_NONE;
}

void av_log_set_level (int level)
{
    if (auto* f = ffmpeg().av_log_set_level)
        f (level);
}

void* av_malloc (size_t size)
{
    auto* f = ffmpeg().av_malloc;
    return f != nullptr ? f (size) : nullptr;
}

int64_t av_rescale_q (int64_t a, AVRational bq, AVRational cq)
{
    auto* f = ffmpeg().av_rescale_q;
    return f != nullptr ? f (a, bq, cq) : 0;
}

int av_sample_fmt_is_planar (enum AVSampleFormat format)
{
    auto* f = ffmpeg().av_sample_fmt_is_planar;
    return f != nullptr ? f (format) : 0;
}

char* av_strdup (const char* text)
{
    auto* f = ffmpeg().av_strdup;
    return f != nullptr ? f (text) : nullptr;
}

int av_strerror (int code, char* buffer, size_t bufferSize)
{
    if (auto* f = ffmpeg().av_strerror)
        return f (code, buffer, bufferSize);

    if (buffer != nullptr && bufferSize > 0)
        buffer[0] = '\0';

    return unavailable;
}

// libavcodec
AVPacket* av_packet_alloc (void)
{
    auto* f = ffmpeg().av_packet_alloc;
    return f != nullptr ? f() : nullptr;
}

void av_packet_free (AVPacket** packet)
{
    if (auto* f = ffmpeg().av_packet_free)
        f (packet);
}

void av_packet_unref (AVPacket* packet)
{
    if (auto* f = ffmpeg().av_packet_unref)
        f (packet);
}

AVCodecContext* avcodec_alloc_context3 (const AVCodec* codec)
{
    auto* f = ffmpeg().avcodec_alloc_context3;
    return f != nullptr ? f (codec) : nullptr;
}

const AVCodec* avcodec_find_decoder (enum AVCodecID id)
{
    auto* f = ffmpeg().avcodec_find_decoder;
    return f != nullptr ? f (id) : nullptr;
}

void avcodec_free_context (AVCodecContext** context)
{
    if (auto* f = ffmpeg().avcodec_free_context)
        f (context);
}

int avcodec_open2 (AVCodecContext* context, const AVCodec* codec, AVDictionary** options)
{
    auto* f = ffmpeg().avcodec_open2;
    return f != nullptr ? f (context, codec, options) : unavailable;
}

int avcodec_parameters_to_context (AVCodecContext* context, const AVCodecParameters* parameters)
{
    auto* f = ffmpeg().avcodec_parameters_to_context;
    return f != nullptr ? f (context, parameters) : unavailable;
}

int avcodec_receive_frame (AVCodecContext* context, AVFrame* frame)
{
    auto* f = ffmpeg().avcodec_receive_frame;
    return f != nullptr ? f (context, frame) : unavailable;
}

int avcodec_send_packet (AVCodecContext* context, const AVPacket* packet)
{
    auto* f = ffmpeg().avcodec_send_packet;
    return f != nullptr ? f (context, packet) : unavailable;
}

// libavformat
int av_find_best_stream (AVFormatContext* format, enum AVMediaType type, int wanted, int related,
                         const AVCodec** decoder, int flags)
{
    auto* f = ffmpeg().av_find_best_stream;
    return f != nullptr ? f (format, type, wanted, related, decoder, flags) : AVERROR_STREAM_NOT_FOUND;
}

int av_read_frame (AVFormatContext* format, AVPacket* packet)
{
    auto* f = ffmpeg().av_read_frame;
    return f != nullptr ? f (format, packet) : unavailable;
}

AVFormatContext* avformat_alloc_context (void)
{
    auto* f = ffmpeg().avformat_alloc_context;
    return f != nullptr ? f() : nullptr;
}

void avformat_close_input (AVFormatContext** format)
{
    if (auto* f = ffmpeg().avformat_close_input)
        f (format);
}

int avformat_find_stream_info (AVFormatContext* format, AVDictionary** options)
{
    auto* f = ffmpeg().avformat_find_stream_info;
    return f != nullptr ? f (format, options) : unavailable;
}

int avformat_open_input (AVFormatContext** format, const char* url, const AVInputFormat* input, AVDictionary** options)
{
    auto* f = ffmpeg().avformat_open_input;
    return f != nullptr ? f (format, url, input, options) : unavailable;
}

AVIOContext* avio_alloc_context (unsigned char* buffer, int bufferSize, int writeFlag, void* opaque,
                                 int (*readPacket) (void*, uint8_t*, int),
                                 int (*writePacket) (void*, uint8_t*, int),
                                 int64_t (*seek) (void*, int64_t, int))
{
    auto* f = ffmpeg().avio_alloc_context;
    return f != nullptr ? f (buffer, bufferSize, writeFlag, opaque, readPacket, writePacket, seek) : nullptr;
}

void avio_context_free (AVIOContext** context)
{
    if (auto* f = ffmpeg().avio_context_free)
        f (context);
}
}
