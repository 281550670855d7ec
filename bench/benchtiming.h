#pragma once

// Timing shared by the benchmarks that take a median.

#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <vector>

// The median of `runs` timings of `work` in milliseconds; `before` runs
// untimed ahead of each.
inline double MedianMs(int runs, const std::function<void()> &work, const std::function<void()> &before = {})
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (before)
            before();
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
