#pragma once

#include <cstdint>

/**
    How serious a health finding is. The numbers are those the command line's JSON
    and the recorded session frames carry: never renumber.
*/
enum class Severity : std::uint8_t
{
    none = 0,         ///< no active finding
    information = 1,
    warning = 2,
    critical = 3
};
