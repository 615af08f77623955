/*
 * Prints benchmark figures and times work: Time takes one run on the steady wall clock and on this
 * thread's CPU clock, Median repeats Time after a warm-up, and ReportTiming prints both figures
 * through Report.
 */
#include "BenchOutput.h"

#include <QTextStream>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace brevanto::bench {

namespace {

// Seconds and nanoseconds of the calling thread's CPU clock, in milliseconds; other threads and
// processes are not counted.
double ThreadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

} // namespace

void Report(const QString& name, double value)
{
    QTextStream out(stdout);
    // Two decimals below 100, none from 100 up: 3.14159 prints as 3.14, 1234.7 as 1235.
    out << name << ": " << QString::number(value, 'f', value < 100 ? 2 : 0) << Qt::endl;
}

Timing Time(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuMs();
    work();
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
            ThreadCpuMs() - cpuStart};
}

Timing Median(int runs, const std::function<void()>& work)
{
    work();
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int i = 0; i < runs; ++i) {
        const Timing t = Time(work);
        wall.push_back(t.wallMs);
        cpu.push_back(t.cpuMs);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    // The middle of each sorted list, taken separately: with 5 runs, index 2.
    return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

void ReportTiming(const QString& name, const Timing& timing, const QString& suffix)
{
    Report(name + suffix, timing.wallMs);
    QString cpuName = name;
    // "themes_page_ms" becomes "themes_page_cpu_ms"; a name without "_ms" gets "_cpu" at its end.
    cpuName.insert(name.endsWith(QStringLiteral("_ms")) ? name.size() - 3 : name.size(), QStringLiteral("_cpu"));
    Report(cpuName + suffix, timing.cpuMs);
}

} // namespace brevanto::bench
