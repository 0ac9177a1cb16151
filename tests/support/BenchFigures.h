#pragma once

#include <QElapsedTimer>
#include <cstdio>

// The benchmarks' figures: milliseconds of a timer, and one line per figure
// with its worst value against its target.
namespace BenchFigures {
inline double ms(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

inline void report(const char *what, double worst, double limit)
{
    std::printf("%-44s worst %7.2f ms  (limit %3.0f ms)  %s\n", what, worst, limit, worst < limit ? "ok" : "OVER");
}
}
