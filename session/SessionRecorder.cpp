/*
 * Keeps the session history bounded and tied to recording time. `recordAt` turns an irregular
 * clock into whole frames through `record`, which thins the history 2:1 once it holds `maxFrames`.
 * Thinning, `takeHistory` and `restoreHistory` change the frames, `msPerFrame`, snapshot indices,
 * incident times and the programme start together so they stay consistent. `exportReport` cuts the
 * history at the programme start and hands that slice, its incidents and the streaming lines to
 * MixReport.
 */
#include "SessionRecorder.h"

#include "MixReport.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
    /** Frame `first` standing for itself and the `count - 1` frames after it (fewer at
        the end): its moment's true peak is the highest of theirs, so that no peak
        leaves the history when frames are merged. */
    SessionRecorder::Frame standingFor (const std::vector<SessionRecorder::Frame>& frames, size_t first, size_t count)
    {
        // A copy, so loudness, correlation and severity are the first frame's; only the true peak
        // is raised to the group's highest.
        auto frame = frames[first];

        for (size_t i = first + 1; i < std::min (first + count, frames.size()); ++i)
            frame.truePeakDb = std::max (frame.truePeakDb, frames[i].truePeakDb);

        return frame;
    }
}

SessionRecorder::SessionRecorder()
{
    frames.reserve ((size_t) maxFrames);
}

void SessionRecorder::thin()
{
    // Frames 2k and 2k+1 become frame k, and an odd last frame is dropped: 18000 frames at 100 ms
    // become 9000 at 200 ms, still 1800 s. Frame k is built from indices at or after k, so the
    // loop works in place.
    const size_t keptFrames = frames.size() / 2;

    for (size_t k = 0; k < keptFrames; ++k)
        frames[k] = standingFor (frames, 2 * k, 2);

    frames.resize (keptFrames);
    msPerFrame *= 2;
    programmeStartFrame /= 2;

    // Snapshots at even positions survive, and their frame indices are halved to match the merged
    // frames.
    const size_t keptSpectra = spectra.size() / 2;

    for (size_t k = 0; k < keptSpectra; ++k)
    {
        spectra[k] = std::move (spectra[2 * k]);
        spectrumFrames[k] = spectrumFrames[2 * k] / 2;
    }

    spectra.resize (keptSpectra);
    spectrumFrames.resize (keptSpectra);
}

void SessionRecorder::record (const HealthMetrics& metrics, Severity maxSeverity, const std::vector<float>& spectrumGrid)
{
    // Thinning before the push keeps the count at or below `maxFrames`, so the storage reserved at
    // construction never grows.
    if ((int) frames.size() >= maxFrames)
        thin();

    Frame frame;
    frame.shortTermLufs = metrics.shortTermLufs;
    frame.integratedLufs = metrics.integratedLufs;
    frame.momentaryLufs = metrics.momentaryLufs;
    frame.maxTruePeakDb = metrics.maxTruePeakDb;
    frame.truePeakDb = metrics.truePeakDb;
    frame.correlation = metrics.correlation;
    frame.balance = metrics.balance;
    frame.bassCorrelation = metrics.bassCorrelation;
    frame.loudnessRange = metrics.loudnessRange;
    frame.maxSeverity = maxSeverity;
    frames.push_back (frame);

    if (spectrumGrid.empty())
        return;

    // Post-increment: counter values 0 to 8 skip, and the tenth grid (counter 9) is stored and
    // restarts the count. Frames without a grid leave the counter alone.
    if (snapshotCounter++ >= framesPerSnapshot - 1)
    {
        snapshotCounter = 0;
        spectra.push_back (spectrumGrid);
        spectrumFrames.push_back ((int) frames.size() - 1);
    }
}

void SessionRecorder::recordAt (juce::int64 nowMs, const HealthMetrics& metrics, Severity maxSeverity,
                                const std::vector<float>& spectrumGrid)
{
    if (frames.empty())
    {
        elapsedMs = 0;
        lastStepMs = nowMs;
        record (metrics, maxSeverity, spectrumGrid);
        return;
    }

    // A clock that steps back adds nothing, and a pause adds at most 1000 ms. E.g. at 100 ms a
    // frame with one frame held (length 100), a call 250 ms later makes `elapsedMs` 250 and
    // appends two frames, for a length of 300.
    elapsedMs += juce::jlimit<juce::int64> (0, maxStepGapMs, nowMs - lastStepMs);
    lastStepMs = nowMs;

    // Frame i stands for the time from i x msPerFrame on; a thinning halves the count
    // and doubles the length, so the product stays the time already covered.
    while (elapsedMs >= getLengthMs())
        record (metrics, maxSeverity, spectrumGrid);
}

void SessionRecorder::clear()
{
    frames.clear();
    spectra.clear();
    spectrumFrames.clear();
    msPerFrame = initialMsPerFrame;
    snapshotCounter = 0;
    elapsedMs = 0;
    incidents.clear();
    programmeStartFrame = 0;
}

SessionRecorder::History SessionRecorder::takeHistory()
{
    // The braced list is evaluated left to right, so the scalars are read before `clear` resets
    // them. The exchange leaves empty vectors without capacity, hence the reserve.
    History taken { std::exchange (frames, {}), msPerFrame, std::exchange (spectra, {}), std::exchange (spectrumFrames, {}),
                    std::exchange (incidents, {}), elapsedMs, programmeStartFrame };
    clear();
    frames.reserve ((size_t) maxFrames);
    return taken;
}

void SessionRecorder::restoreHistory (History earlier)
{
    // Frames recorded since the clear stand for `msPerFrame` each; every step-th of
    // them stands for one of `earlier`'s (a clear starts again at 100 ms a frame).
    const int step = std::max (1, earlier.msPerFrame / std::max (1, msPerFrame));
    // Recent frames go after `earlier`'s, so their indices and times shift by its length. E.g. 900
    // earlier frames at 400 ms and 40 recent ones at 100 ms give a step of 4: the recent frames
    // become 10 frames from index 900, and incidents move by 360000 ms.
    const int offset = (int) earlier.frames.size();
    const juce::int64 offsetMs = (juce::int64) offset * earlier.msPerFrame;

    for (size_t i = 0; i < frames.size(); i += (size_t) step)
        earlier.frames.push_back (standingFor (frames, i, (size_t) step));

    for (size_t k = 0; k < spectra.size(); ++k)
    {
        earlier.spectra.push_back (std::move (spectra[k]));
        earlier.spectrumFrames.push_back (std::min (offset + spectrumFrames[k] / step, (int) earlier.frames.size() - 1));
    }

    for (auto& incident : incidents)
    {
        incident.timeMs += offsetMs;
        earlier.incidents.push_back (std::move (incident));
    }

    // The two lists together may pass the cap; the oldest, `earlier`'s, go first.
    while ((int) earlier.incidents.size() > maxIncidents)
        earlier.incidents.erase (earlier.incidents.begin());

    const int startSince = programmeStartFrame;
    frames.swap (earlier.frames);
    spectra.swap (earlier.spectra);
    spectrumFrames.swap (earlier.spectrumFrames);
    incidents.swap (earlier.incidents);
    msPerFrame = earlier.msPerFrame;
    elapsedMs += earlier.elapsedMs;
    // A start of 0 means none was marked since the clear, or one was marked at its first frame, so
    // `earlier`'s start stands. Any other start is mapped the same way as its frame.
    programmeStartFrame = startSince > 0 ? offset + startSince / step : earlier.programmeStartFrame;

    // Each pass halves the count and doubles the period until the whole fits.
    while ((int) frames.size() > maxFrames)
        thin();

    frames.reserve ((size_t) maxFrames);
}

void SessionRecorder::addIncident (Severity severity, const juce::String& text)
{
    if ((int) incidents.size() >= maxIncidents)
        incidents.erase (incidents.begin());

    incidents.push_back ({ getLengthMs(), severity, text });
}

void SessionRecorder::markProgrammeStart()
{
    programmeStartFrame = (int) frames.size();
}

bool SessionRecorder::exportReport (const juce::File& file, float targetLufs) const
{
    // A reset with nothing recorded after it still reports the last frame.
    const auto start = (size_t) std::min<int> (programmeStartFrame, (int) frames.size() - 1);

    if (frames.empty())
        return false;

    const std::vector<Frame> programme (frames.begin() + (std::ptrdiff_t) start, frames.end());
    const auto startMs = (juce::int64) start * msPerFrame;

    MixReport::Context context;
    context.startSeconds = (double) startMs / 1000.0;
    context.targetLufs = targetLufs;
    context.targetName = std::abs (targetLufs - MixReport::streamingReferenceLufs) < 0.05f ? "streaming target" : "meter target";

    if (start > 0)
        context.coverage = "programme since RESET at " + MixReport::formatLength (startMs) + " of the session";

    std::vector<MixReport::Incident> programmeIncidents;

    // Incidents before the programme are dropped, and the rest are timed in seconds from its first
    // frame. If incidents exist but none fall in the programme, the empty list is still passed, so
    // the report lists none instead of reading frame severities.
    for (const auto& incident : incidents)
        if (incident.timeMs >= startMs)
            programmeIncidents.push_back ({ (double) (incident.timeMs - startMs) / 1000.0, incident.severity, incident.text });

    // Without noted incidents (frames recorded by hand) the frames' own severities tell.
    if (! incidents.empty())
        context.incidents = programmeIncidents;

    // What each streaming service would do to the programme as recorded.
    const auto summary = MixReport::summarise (programme, msPerFrame);
    context.platforms = MixReport::platformLines (summary.integratedLufs, summary.maxTruePeakDb);

    return MixReport::writeAtomically (file, MixReport::buildDocument (programme, msPerFrame, juce::Time::getCurrentTime(), context));
}
