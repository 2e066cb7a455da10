#include "CodecPreview.h"

#include "../analysis/AudioFileDecoder.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    /** The most frames handed to the resampler at once; longer pushes are cut. */
    constexpr int maxChunkFrames = 4096;
    /** The largest decoded frame the analyser is prepared for (codec frames are 960 to 2048). */
    constexpr int maxDecodedFrames = 8192;
    /** The rate an encoder runs at when it cannot take the source's. */
    constexpr int fallbackSampleRate = 48000;

    juce::String describe (int code)
    {
        char text[AV_ERROR_MAX_STRING_SIZE] {};
        av_strerror (code, text, sizeof (text));
        return text;
    }

    int chooseSampleRate (const AVCodec& encoder, int sourceRate)
    {
        if (encoder.supported_samplerates == nullptr)
            return sourceRate;

        bool hasFallback = false;

        for (const int* rate = encoder.supported_samplerates; *rate != 0; ++rate)
        {
            if (*rate == sourceRate)
                return sourceRate;

            hasFallback = hasFallback || *rate == fallbackSampleRate;
        }

        return hasFallback ? fallbackSampleRate : encoder.supported_samplerates[0];
    }

    AVSampleFormat chooseSampleFormat (const AVCodec& encoder)
    {
        if (encoder.sample_fmts == nullptr)
            return AV_SAMPLE_FMT_FLTP;

        for (const auto wanted : { AV_SAMPLE_FMT_FLTP, AV_SAMPLE_FMT_FLT })
            for (const auto* format = encoder.sample_fmts; *format != AV_SAMPLE_FMT_NONE; ++format)
                if (*format == wanted)
                    return wanted;

        return encoder.sample_fmts[0];
    }

    /** One sample of a decoded frame as float, whatever the decoder's format. */
    float sampleAt (const AVFrame& frame, int channel, int index)
    {
        const auto format = (AVSampleFormat) frame.format;
        const bool planar = av_sample_fmt_is_planar (format) != 0;
        const int channels = frame.ch_layout.nb_channels;
        const auto* data = frame.extended_data[planar ? channel : 0];
        const int at = planar ? index : index * channels + channel;

        switch (av_get_packed_sample_fmt (format))
        {
            case AV_SAMPLE_FMT_FLT: return reinterpret_cast<const float*> (data)[at];
            case AV_SAMPLE_FMT_DBL: return (float) reinterpret_cast<const double*> (data)[at];
            case AV_SAMPLE_FMT_S16: return (float) reinterpret_cast<const int16_t*> (data)[at] / 32768.0f;
            case AV_SAMPLE_FMT_S32: return (float) ((double) reinterpret_cast<const int32_t*> (data)[at] / 2147483648.0);
            default:                return 0.0f;
        }
    }
}

struct CodecPreview::Impl
{
    AVCodecContext* encoder = nullptr;
    AVCodecContext* decoder = nullptr;
    SwrContext* resampler = nullptr;
    AVAudioFifo* fifo = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* decodedFrame = nullptr;
    AVPacket* packet = nullptr;
    uint8_t** converted = nullptr;
    int convertedCapacity = 0;
    int frameSize = 1024;
    int numChannels = 2;
    int sourceRate = 48000;
    juce::int64 nextPts = 0;
    std::vector<const uint8_t*> inputPlanes;

    ~Impl()
    {
        if (converted != nullptr)
            av_freep (&converted[0]);

        av_freep (&converted);
        av_audio_fifo_free (fifo);
        swr_free (&resampler);
        av_frame_free (&frame);
        av_frame_free (&decodedFrame);
        av_packet_free (&packet);
        avcodec_free_context (&encoder);
        avcodec_free_context (&decoder);
    }

    bool reserveConverted (int frames)
    {
        if (frames <= convertedCapacity)
            return true;

        if (converted != nullptr)
            av_freep (&converted[0]);

        av_freep (&converted);
        convertedCapacity = 0;

        if (av_samples_alloc_array_and_samples (&converted, nullptr, numChannels, frames, encoder->sample_fmt, 0) < 0)
            return false;

        convertedCapacity = frames;
        return true;
    }
};

juce::String CodecPreview::encoderNameOf (const juce::String& codec)
{
    const auto* known = CodecChoice::findKnown (codec);
    return known != nullptr ? known->encoder : codec;
}

bool CodecPreview::isEncoderAvailable (const juce::String& codec)
{
    return avcodec_find_encoder_by_name (encoderNameOf (codec).toRawUTF8()) != nullptr;
}

CodecPreview::CodecPreview (const CodecChoice& choice, double sampleRate, int numChannels, const std::vector<float>& channelWeights)
    : impl (std::make_unique<Impl>())
{
    open (choice, sampleRate, numChannels, channelWeights);
}

void CodecPreview::open (const CodecChoice& choice, double sampleRate, int numChannels, const std::vector<float>& channelWeights)
{
    result.choice = choice;
    impl->numChannels = numChannels;
    impl->sourceRate = (int) std::lround (sampleRate);

    if (numChannels < 1 || numChannels > 2)
        return fail ("mono and stereo programmes only (this one has " + juce::String (numChannels)
                     + " channels)");

    const auto encoderName = encoderNameOf (choice.codec);
    const auto* codec = avcodec_find_encoder_by_name (encoderName.toRawUTF8());

    if (codec == nullptr)
        return fail ("the installed FFmpeg has no " + encoderName + " encoder");

    auto& enc = impl->encoder;
    enc = avcodec_alloc_context3 (codec);

    if (enc == nullptr)
        return fail ("out of memory");

    enc->bit_rate = (int64_t) choice.bitrateKbps * 1000;
    enc->sample_rate = chooseSampleRate (*codec, impl->sourceRate);
    enc->sample_fmt = chooseSampleFormat (*codec);
    enc->time_base = { 1, enc->sample_rate };
    enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_channel_layout_default (&enc->ch_layout, numChannels);

    if (const int code = avcodec_open2 (enc, codec, nullptr); code < 0)
        return fail ("the " + encoderName + " encoder refused " + choice.label() + " kb/s at " + juce::String (enc->sample_rate)
                     + " Hz: " + describe (code));

    impl->frameSize = enc->frame_size > 0 ? enc->frame_size : 1024;

    const auto* decoderCodec = avcodec_find_decoder (codec->id);

    if (decoderCodec == nullptr)
        return fail ("the installed FFmpeg has no decoder for " + juce::String (codec->name));

    auto& dec = impl->decoder;
    dec = avcodec_alloc_context3 (decoderCodec);

    if (dec == nullptr)
        return fail ("out of memory");

    dec->sample_rate = enc->sample_rate;
    // The decoders would drop the encoder's delay only where they know it (MP3, Opus);
    // none drops it here, and the times take it off uniformly.
    dec->flags2 |= AV_CODEC_FLAG2_SKIP_MANUAL;
    av_channel_layout_copy (&dec->ch_layout, &enc->ch_layout);

    if (enc->extradata_size > 0)
    {
        dec->extradata = static_cast<uint8_t*> (av_mallocz ((size_t) enc->extradata_size + AV_INPUT_BUFFER_PADDING_SIZE));

        if (dec->extradata == nullptr)
            return fail ("out of memory");

        std::memcpy (dec->extradata, enc->extradata, (size_t) enc->extradata_size);
        dec->extradata_size = enc->extradata_size;
    }

    if (const int code = avcodec_open2 (dec, decoderCodec, nullptr); code < 0)
        return fail ("the " + juce::String (decoderCodec->name) + " decoder did not open: " + describe (code));

    AVChannelLayout sourceLayout {};
    av_channel_layout_default (&sourceLayout, numChannels);
    const int swrCode = swr_alloc_set_opts2 (&impl->resampler, &enc->ch_layout, enc->sample_fmt, enc->sample_rate,
                                             &sourceLayout, AV_SAMPLE_FMT_FLTP, impl->sourceRate, 0, nullptr);
    av_channel_layout_uninit (&sourceLayout);

    if (swrCode < 0 || swr_init (impl->resampler) < 0)
        return fail ("the resampler to " + juce::String (enc->sample_rate) + " Hz did not start");

    impl->fifo = av_audio_fifo_alloc (enc->sample_fmt, numChannels, impl->frameSize * 4);
    impl->frame = av_frame_alloc();
    impl->decodedFrame = av_frame_alloc();
    impl->packet = av_packet_alloc();

    if (impl->fifo == nullptr || impl->frame == nullptr || impl->decodedFrame == nullptr || impl->packet == nullptr
        || ! impl->reserveConverted (maxChunkFrames * 8))
        return fail ("out of memory");

    result.sampleRate = enc->sample_rate;
    decoded.setSize (numChannels, maxDecodedFrames);
    loudness.prepare (enc->sample_rate, maxDecodedFrames);
    loudness.setChannelWeights (channelWeights.empty() ? std::vector<float> ((size_t) numChannels, 1.0f) : channelWeights);
    loudness.reset();
}

CodecPreview::~CodecPreview() = default;

void CodecPreview::fail (const juce::String& why)
{
    if (error.isEmpty())
        error = why;
}

void CodecPreview::push (const juce::AudioBuffer<float>& source, int numFrames)
{
    if (! isReady())
        return;

    auto& planes = impl->inputPlanes;
    planes.resize ((size_t) impl->numChannels);

    for (int start = 0; start < numFrames; start += maxChunkFrames)
    {
        const int count = std::min (maxChunkFrames, numFrames - start);

        for (int ch = 0; ch < impl->numChannels; ++ch)
            planes[(size_t) ch] = reinterpret_cast<const uint8_t*> (source.getReadPointer (std::min (ch, source.getNumChannels() - 1), start));

        const int room = swr_get_out_samples (impl->resampler, count);

        if (room < 0 || ! impl->reserveConverted (room))
            return fail ("the resampler failed");

        const int made = swr_convert (impl->resampler, impl->converted, room, planes.data(), count);

        if (made < 0 || av_audio_fifo_write (impl->fifo, reinterpret_cast<void**> (impl->converted), made) < made)
            return fail ("the resampler failed");

        encodeFromFifo (false);
    }
}

void CodecPreview::encodeFromFifo (bool flushing)
{
    while (isReady() && (av_audio_fifo_size (impl->fifo) >= impl->frameSize || (flushing && av_audio_fifo_size (impl->fifo) > 0)))
        sendToEncoder (flushing);
}

void CodecPreview::sendToEncoder (bool flushing)
{
    auto* frame = impl->frame;
    const auto* enc = impl->encoder;
    const int available = av_audio_fifo_size (impl->fifo);
    const bool smallLastFrame = (enc->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) != 0;
    const int frames = std::min (available, impl->frameSize);

    av_frame_unref (frame);
    frame->nb_samples = flushing && smallLastFrame ? frames : impl->frameSize;
    frame->format = enc->sample_fmt;
    frame->sample_rate = enc->sample_rate;
    av_channel_layout_copy (&frame->ch_layout, &enc->ch_layout);

    if (av_frame_get_buffer (frame, 0) < 0)
        return fail ("out of memory");

    // A last frame shorter than the encoder takes is padded with silence.
    if (frames < frame->nb_samples)
        av_samples_set_silence (frame->extended_data, frames, frame->nb_samples - frames, impl->numChannels, enc->sample_fmt);

    av_audio_fifo_read (impl->fifo, reinterpret_cast<void**> (frame->extended_data), frames);
    frame->pts = impl->nextPts;
    impl->nextPts += frame->nb_samples;

    if (const int code = avcodec_send_frame (impl->encoder, frame); code < 0)
        return fail ("the encoder failed: " + describe (code));

    drainEncoder();
}

void CodecPreview::drainEncoder()
{
    while (isReady())
    {
        const int code = avcodec_receive_packet (impl->encoder, impl->packet);

        if (code == AVERROR (EAGAIN) || code == AVERROR_EOF)
            return;

        if (code < 0)
            return fail ("the encoder failed: " + describe (code));

        const int sent = avcodec_send_packet (impl->decoder, impl->packet);
        av_packet_unref (impl->packet);

        if (sent < 0 && sent != AVERROR_INVALIDDATA)
            return fail ("the decoder failed: " + describe (sent));

        drainDecoder();
    }
}

void CodecPreview::drainDecoder()
{
    while (isReady())
    {
        const int code = avcodec_receive_frame (impl->decoder, impl->decodedFrame);

        if (code == AVERROR (EAGAIN) || code == AVERROR_EOF)
            return;

        if (code < 0)
            return fail ("the decoder failed: " + describe (code));

        measureDecoded();
        av_frame_unref (impl->decodedFrame);
    }
}

void CodecPreview::measureDecoded()
{
    const auto& frame = *impl->decodedFrame;
    const int channels = std::min (frame.ch_layout.nb_channels, impl->numChannels);
    // The decode starts with the encoder's delay; times are taken in the source's timeline.
    const auto delay = (juce::int64) std::max (0, impl->encoder->initial_padding);

    for (int start = 0; start < frame.nb_samples; start += maxDecodedFrames)
    {
        const int count = std::min (maxDecodedFrames, frame.nb_samples - start);
        decoded.setSize (impl->numChannels, count, false, false, true);

        for (int ch = 0; ch < impl->numChannels; ++ch)
        {
            auto* out = decoded.getWritePointer (ch);

            for (int i = 0; i < count; ++i)
            {
                const float x = ch < channels ? sampleAt (frame, ch, start + i) : 0.0f;
                out[i] = x;
                result.clippedSamples += std::abs (x) >= 1.0f ? 1 : 0;
            }
        }

        loudness.pushBlock (decoded);
        const float peak = loudness.truePeakDb.load();

        if (peak > result.maxTruePeakDbtp)
        {
            result.maxTruePeakDbtp = peak;
            result.maxTruePeakAtSeconds = (double) std::max<juce::int64> (0, decodedFrames - delay) / result.sampleRate;
        }

        decodedFrames += count;
    }
}

CodecResult CodecPreview::finish()
{
    if (isReady())
    {
        // What the resampler still holds, then the last partial frame, then the codecs' own delays.
        const int room = swr_get_out_samples (impl->resampler, 0);

        if (room > 0 && impl->reserveConverted (room))
        {
            const int made = swr_convert (impl->resampler, impl->converted, room, nullptr, 0);

            if (made > 0)
                av_audio_fifo_write (impl->fifo, reinterpret_cast<void**> (impl->converted), made);
        }

        encodeFromFifo (true);

        if (isReady() && avcodec_send_frame (impl->encoder, nullptr) >= 0)
            drainEncoder();

        if (isReady() && avcodec_send_packet (impl->decoder, nullptr) >= 0)
            drainDecoder();
    }

    result.error = error;

    if (isReady())
        result.integratedLufs = loudness.getIntegratedLufs();
    else
        result.clippedSamples = 0;

    return result;
}

CodecResult CodecPreview::measureFile (const juce::File& file, int audioStream, const CodecChoice& choice,
                                       const std::vector<float>& channelWeights)
{
    AudioFileDecoder reader;
    reader.setAudioStream (audioStream);

    if (! reader.open (file))
    {
        CodecResult failed;
        failed.choice = choice;
        failed.error = reader.getError();
        return failed;
    }

    CodecPreview preview (choice, reader.getSampleRate(), reader.getNumChannels(), channelWeights);
    juce::AudioBuffer<float> block (std::max (1, reader.getNumChannels()), maxChunkFrames);

    while (preview.isReady())
    {
        const int frames = reader.read (block, 0, maxChunkFrames);

        if (frames <= 0)
            break;

        preview.push (block, frames);
    }

    return preview.finish();
}
