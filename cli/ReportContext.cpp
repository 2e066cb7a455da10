#include "ReportContext.h"

namespace ReportContext
{
    MixReport::Context of (const OfflineAnalyzer::Result& r, const CommandLine& options)
    {
        MixReport::Context context;
        context.source = juce::File (r.file).getFileName() + ", " + r.layout;

        MixReport::Figures figures;
        figures.integratedLufs = r.integratedLufs;
        figures.maxShortTermLufs = r.maxShortTermLufs;
        figures.maxTruePeakDb = r.maxTruePeakDbtp;
        figures.loudnessRange = r.loudnessRangeLu;

        if (r.hasStereoFigures)
            figures.minCorrelation = r.minCorrelation;

        context.figures = figures;

        const auto& delivery = options.delivery;

        if (delivery.isRequested())
        {
            const auto verdict = delivery.judge (r.integratedLufs, r.maxTruePeakDbtp, r.maxShortTermLufs);
            context.hasVerdict = true;
            context.pass = verdict.pass;
            context.reasons = verdict.reasons;
            context.checkName = delivery.presetTitle;
        }

        if (delivery.targetLufs.has_value())
        {
            context.targetLufs = *delivery.targetLufs;
            context.targetName = delivery.presetTitle.isNotEmpty() ? "target (" + delivery.presetTitle + ")" : juce::String ("target");
        }

        std::vector<MixReport::Incident> incidents;

        for (const auto& finding : r.findings)
            if (finding.severity >= Severity::warning)
                incidents.push_back ({ (double) finding.timeMs / 1000.0, finding.severity, finding.text });

        context.incidents = incidents;

        context.platforms = MixReport::platformLines (r.integratedLufs, r.maxTruePeakDbtp);

        for (const auto& codec : r.codecs)
            context.codecs.push_back ({ codec.choice.label(), codec.error, codec.maxTruePeakDbtp, codec.maxTruePeakAtSeconds,
                                        codec.integratedLufs, codec.clippedSamples });

        return context;
    }
}
