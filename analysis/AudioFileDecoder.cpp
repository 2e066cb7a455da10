#include "AudioFileDecoder.h"
#include "FfmpegLibrary.h"

#include <filesystem>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
}

namespace
{
    /** The demuxers a user's audio file may need; nothing that opens other files or
        network resources (playlists, concatenation, image sequences). */
    constexpr const char* demuxers = "wav,w64,aiff,flac,ogg,mp3,mov,mp4,m4a,matroska,webm,caf,aac,au,wv,ac3,eac3,mxf";
    constexpr int ioBufferSize = 1 << 16;

    juce::String describe (int code)
    {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror (code, text, sizeof (text));
        return text;
    }

    /** The framework's integer-to-float scales: exact powers of two. */
    template <typename Sample>
    void convert (const Sample* source, int stride, float* destination, int numFrames, float scale, float offset) noexcept
    {
        for (int i = 0; i < numFrames; ++i)
            destination[i] = ((float) source[(size_t) i * (size_t) stride] - offset) * scale;
    }
}

/** The loudspeakers a decoder's layout names; the usual layout for the count when
    it names none (unspecified order, or one naming no front pair or an unknown one). */
/** The layout the stream names; `assumed` is set when it names none (or none with a
    front pair) and the usual one for the count stands in. */
static ChannelLayout layoutOf (const AVChannelLayout& layout, bool& assumed)
{
    assumed = true;

    if (layout.order != AV_CHANNEL_ORDER_NATIVE && layout.order != AV_CHANNEL_ORDER_CUSTOM)
        return ChannelLayout::defaultFor (layout.nb_channels);

    juce::StringArray names;

    for (int i = 0; i < layout.nb_channels; ++i)
    {
        char speaker[32] = {};
        av_channel_name (speaker, sizeof (speaker), av_channel_layout_channel_from_index (&layout, (unsigned int) i));
        names.add (speaker);
    }

    char description[64] = {};
    av_channel_layout_describe (&layout, description, sizeof (description));
    const auto named = ChannelLayout::fromSpeakerNames (names, description);

    if (layout.nb_channels > 1 && ! named.hasStereoPair())
        return ChannelLayout::defaultFor (layout.nb_channels);

    assumed = false;
    return named;
}

struct AudioFileDecoder::Impl
{
    ~Impl()
    {
        av_frame_free (&frame);
        av_packet_free (&packet);
        avcodec_free_context (&codec);

        if (format != nullptr)
            avformat_close_input (&format);

        if (io != nullptr)
        {
            av_freep (&io->buffer);
            avio_context_free (&io);
        }
    }

    static int readPacket (void* opaque, std::uint8_t* buffer, int size)
    {
        auto& stream = *static_cast<juce::InputStream*> (opaque);
        const int got = stream.read (buffer, size);
        return got > 0 ? got : AVERROR_EOF;
    }

    static std::int64_t seek (void* opaque, std::int64_t offset, int whence)
    {
        auto& stream = *static_cast<juce::InputStream*> (opaque);
        const auto length = stream.getTotalLength();

        switch (whence & ~AVSEEK_FORCE)
        {
            case AVSEEK_SIZE: return length >= 0 ? length : -1;
            case SEEK_SET:    break;
            case SEEK_CUR:    offset += stream.getPosition(); break;
            case SEEK_END:    if (length < 0) return -1; offset += length; break;
            default:          return -1;
        }

        return offset >= 0 && stream.setPosition (offset) ? offset : -1;
    }

    std::unique_ptr<juce::InputStream> input;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int streamIndex = -1;
    bool inputEnded = false;
    bool finished = false;

    juce::AudioBuffer<float> pending;
    int pendingStart = 0;
    int pendingCount = 0;
};

AudioFileDecoder::AudioFileDecoder() = default;

void AudioFileDecoder::silenceLibraryLog()
{
    av_log_set_level (AV_LOG_QUIET);
}
AudioFileDecoder::~AudioFileDecoder() = default;

bool AudioFileDecoder::open (const juce::File& file)
{
    impl.reset();
    error.clear();

    if (file.isDirectory())
    {
        error = "is a directory, not an audio file";
        return false;
    }

    if (! file.existsAsFile())
    {
        error = "no such file";
        return false;
    }

    // A device or a pipe reports no length and may never end: only regular files are read.
    if (std::error_code statusError; ! std::filesystem::is_regular_file (file.getFullPathName().toStdString(), statusError))
    {
        error = "not a regular file (a device, pipe or socket)";
        return false;
    }

    auto stream = std::make_unique<juce::FileInputStream> (file);

    if (! stream->openedOk())
    {
        error = "cannot be read (" + stream->getStatus().getErrorMessage() + ")";
        return false;
    }

    impl = std::make_unique<Impl>();
    impl->input = std::move (stream);
    return finishOpening();
}

bool AudioFileDecoder::open (const void* data, size_t numBytes)
{
    impl = std::make_unique<Impl>();
    error.clear();
    impl->input = std::make_unique<juce::MemoryInputStream> (data, numBytes, true);
    return finishOpening();
}

bool AudioFileDecoder::finishOpening()
{
    auto& d = *impl;
    const auto fail = [this] (const juce::String& reason)
    {
        error = reason;
        impl.reset();
        return false;
    };

    if (d.input->getTotalLength() == 0)
        return fail ("empty file");

    // FFmpeg is opened on first use, not linked (FfmpegLibrary.h).
    if (juce::String missing; ! FfmpegLibrary::ensureLoaded (missing))
        return fail (missing);

    // The bytes come through our own reader, so a path is never taken for a URL.
    auto* ioBuffer = static_cast<std::uint8_t*> (av_malloc (ioBufferSize));
    d.io = avio_alloc_context (ioBuffer, ioBufferSize, 0, d.input.get(), &Impl::readPacket, nullptr, &Impl::seek);
    d.format = avformat_alloc_context();
    d.packet = av_packet_alloc();
    d.frame = av_frame_alloc();

    if (ioBuffer == nullptr || d.io == nullptr || d.format == nullptr || d.packet == nullptr || d.frame == nullptr)
        return fail ("out of memory");

    d.format->pb = d.io;
    d.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    d.format->format_whitelist = av_strdup (demuxers);
    d.format->protocol_whitelist = av_strdup ("none");

    if (const int code = avformat_open_input (&d.format, nullptr, nullptr, nullptr); code < 0)
    {
        d.format = nullptr;   // freed by the failed call
        return fail ("not a decodable audio file (unknown format or damaged header: " + describe (code) + ")");
    }

    if (const int code = avformat_find_stream_info (d.format, nullptr); code < 0)
        return fail ("not a decodable audio file (" + describe (code) + ")");

    const AVCodec* decoder = nullptr;

    if (wantedAudioStream > 0)
    {
        // The n-th audio stream, counting from 1 in the file's order.
        int audioStreams = 0;
        d.streamIndex = -1;

        for (unsigned int i = 0; i < d.format->nb_streams; ++i)
            if (d.format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && ++audioStreams == wantedAudioStream)
                d.streamIndex = (int) i;

        if (d.streamIndex < 0)
            return fail ("has no audio stream " + juce::String (wantedAudioStream) + " (it holds " + juce::String (audioStreams)
                         + (audioStreams == 1 ? " audio stream)" : " audio streams)"));

        decoder = avcodec_find_decoder (d.format->streams[d.streamIndex]->codecpar->codec_id);

        if (decoder == nullptr)
            return fail ("no decoder for its audio stream " + juce::String (wantedAudioStream));
    }
    else
    {
        d.streamIndex = av_find_best_stream (d.format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);

        if (d.streamIndex < 0 || decoder == nullptr)
            return fail (d.streamIndex == AVERROR_DECODER_NOT_FOUND ? "no decoder for its audio" : "holds no audio stream");
    }

    const auto* stream = d.format->streams[d.streamIndex];
    d.codec = avcodec_alloc_context3 (decoder);

    if (d.codec == nullptr || avcodec_parameters_to_context (d.codec, stream->codecpar) < 0)
        return fail ("out of memory");

    d.codec->pkt_timebase = stream->time_base;

    if (const int code = avcodec_open2 (d.codec, decoder, nullptr); code < 0)
        return fail ("cannot decode its audio (" + describe (code) + ")");

    numChannels = d.codec->ch_layout.nb_channels;
    sampleRate = (double) d.codec->sample_rate;

    if (numChannels < 1 || numChannels > maxChannels)
        return fail ("damaged header (" + juce::String (numChannels) + " channels)");

    if (d.codec->sample_rate < lowestSampleRate || d.codec->sample_rate > highestSampleRate)
        return fail ("damaged header (sample rate " + juce::String (d.codec->sample_rate) + " Hz)");

    if (stream->duration > 0 && stream->time_base.num > 0 && stream->time_base.den > 0)
        declaredLength = av_rescale_q (stream->duration, stream->time_base, AVRational { 1, d.codec->sample_rate });
    else if (d.format->duration > 0)
        declaredLength = av_rescale_q (d.format->duration, AVRational { 1, AV_TIME_BASE }, AVRational { 1, d.codec->sample_rate });
    else
        declaredLength = -1;

    channelLayout = layoutOf (d.codec->ch_layout, layoutAssumed);
    formatDescription = juce::String (d.format->iformat->name) + " / " + decoder->name;
    framesDelivered = 0;
    return true;
}

bool AudioFileDecoder::decodeMore()
{
    auto& d = *impl;
    const auto damaged = [this] (const juce::String& reason)
    {
        error = "damaged at sample " + juce::String (framesDelivered) + " (" + reason + ")";
        impl->finished = true;
        return false;
    };

    while (! d.finished)
    {
        const int received = avcodec_receive_frame (d.codec, d.frame);

        if (received == 0)
        {
            const auto* frame = d.frame;
            const int frames = frame->nb_samples;

            if (frame->ch_layout.nb_channels != numChannels)
                return damaged ("a frame with " + juce::String (frame->ch_layout.nb_channels)
                                + (frame->ch_layout.nb_channels == 1 ? " channel" : " channels") + " in a stream of "
                                + juce::String (numChannels));

            if (frame->sample_rate != 0 && frame->sample_rate != (int) sampleRate)
                return damaged ("the sample rate changes to " + juce::String (frame->sample_rate) + " Hz");

            if (frames < 0 || frames > maxFramesPerPacket)
                return damaged ("a frame of " + juce::String (frames) + " samples");

            if (frames == 0)
                continue;

            d.pending.setSize (numChannels, frames, false, false, true);
            const auto sampleFormat = (AVSampleFormat) frame->format;
            const bool planar = av_sample_fmt_is_planar (sampleFormat) != 0;
            const int stride = planar ? 1 : numChannels;

            for (int ch = 0; ch < numChannels; ++ch)
            {
                const auto* base = frame->extended_data[planar ? ch : 0];
                const int first = planar ? 0 : ch;
                auto* out = d.pending.getWritePointer (ch);

                switch (av_get_packed_sample_fmt (sampleFormat))
                {
                    case AV_SAMPLE_FMT_U8:  convert (reinterpret_cast<const std::uint8_t*> (base) + first, stride, out, frames, 1.0f / 128.0f, 128.0f); break;
                    case AV_SAMPLE_FMT_S16: convert (reinterpret_cast<const std::int16_t*> (base) + first, stride, out, frames, 1.0f / 32768.0f, 0.0f); break;
                    case AV_SAMPLE_FMT_S32: convert (reinterpret_cast<const std::int32_t*> (base) + first, stride, out, frames, 1.0f / 2147483648.0f, 0.0f); break;
                    case AV_SAMPLE_FMT_S64: convert (reinterpret_cast<const std::int64_t*> (base) + first, stride, out, frames, 1.0f / 9223372036854775808.0f, 0.0f); break;
                    case AV_SAMPLE_FMT_FLT: convert (reinterpret_cast<const float*> (base) + first, stride, out, frames, 1.0f, 0.0f); break;
                    case AV_SAMPLE_FMT_DBL:
                    {
                        const auto* source = reinterpret_cast<const double*> (base) + first;
                        for (int i = 0; i < frames; ++i)
                            out[i] = (float) source[(size_t) i * (size_t) stride];
                        break;
                    }
                    default:
                        return damaged ("an unsupported sample format");
                }
            }

            d.pendingStart = 0;
            d.pendingCount = frames;
            return true;
        }

        if (received == AVERROR_EOF)
        {
            d.finished = true;
            return false;
        }

        if (received != AVERROR (EAGAIN))
            return damaged (describe (received));

        // The decoder wants more input.
        if (d.inputEnded)
            return damaged ("the decoder stopped before the end of the stream");

        const int read = av_read_frame (d.format, d.packet);

        if (read < 0)
        {
            d.inputEnded = true;
            avcodec_send_packet (d.codec, nullptr);

            if (read != AVERROR_EOF)
                return damaged (describe (read));

            continue;
        }

        if (d.packet->stream_index == d.streamIndex)
        {
            const int sent = avcodec_send_packet (d.codec, d.packet);
            av_packet_unref (d.packet);

            if (sent < 0 && sent != AVERROR (EAGAIN))
                return damaged (describe (sent));
        }
        else
        {
            av_packet_unref (d.packet);
        }
    }

    return false;
}

int AudioFileDecoder::read (juce::AudioBuffer<float>& destination, int startSample, int numFrames)
{
    if (impl == nullptr || numFrames <= 0)
        return 0;

    jassert (destination.getNumChannels() >= numChannels && startSample + numFrames <= destination.getNumSamples());
    auto& d = *impl;
    int written = 0;

    while (written < numFrames)
    {
        if (d.pendingCount == 0 && ! decodeMore())
            break;

        const int n = std::min (d.pendingCount, numFrames - written);

        for (int ch = 0; ch < numChannels; ++ch)
            destination.copyFrom (ch, startSample + written, d.pending, ch, d.pendingStart, n);

        d.pendingStart += n;
        d.pendingCount -= n;
        written += n;
    }

    framesDelivered += written;
    return written;
}
