#pragma once

#include "CommandLine.h"
#include "OfflineAnalyzer.h"
#include "../session/MixReport.h"

/**
    What a file's HTML mix report says beyond its frames, from the same result and
    options as its JSON: the file's final figures on the cards, the delivery verdict
    and reasons when a check was asked, the check's target as the chart's target
    line (the -14 LUFS streaming reference otherwise, and beside it), and every
    warning and critical finding as an incident with its time and text; what each
    streaming service's normalisation does to it and, with `--codec`, each codec's
    result ("What listeners will hear").

    [any thread]
*/
namespace ReportContext
{
    MixReport::Context of (const OfflineAnalyzer::Result& result, const CommandLine& options);
}
