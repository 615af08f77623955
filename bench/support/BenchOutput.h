#pragma once

#include <QString>
#include <functional>

namespace brevanto::bench {

// One figure on standard output: "name: value".
void Report(const QString& name, double value);

struct Timing {
    double wallMs = 0;
    double cpuMs = 0;  // CPU time of the calling thread, which runs the embedded engine's work
};

// One run of work.
Timing Time(const std::function<void()>& work);

// Medians of runs timed runs after one untimed warm-up run.
Timing Median(int runs, const std::function<void()>& work);

// Reports "x_ms: wall ms" and "x_cpu_ms: thread CPU ms" (the latter tells a busy machine apart),
// each name followed by the suffix ("_server" for the figures through a server).
void ReportTiming(const QString& name, const Timing& timing, const QString& suffix = {});

} // namespace brevanto::bench
