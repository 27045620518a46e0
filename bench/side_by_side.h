#pragma once
// Side-by-side timing: the program and its baseline measured in the same run,
// in alternating order round by round, and compared by the median of the
// rounds' ratios, so that a load that comes and goes weighs on both sides.

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace bench {

// Seconds on the performance counter.
inline double now() {
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / frequency;
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Each side times one round and returns its time. The program goes first in
// even rounds, the baseline in odd ones. Returns the median of program /
// baseline over the rounds.
template <typename Program, typename Baseline>
double median_ratio(int rounds, Program program, Baseline baseline) {
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        double program_time = 0;
        double baseline_time = 0;
        if (round % 2 == 0) {
            program_time = program();
            baseline_time = baseline();
        } else {
            baseline_time = baseline();
            program_time = program();
        }
        ratios.push_back(program_time / baseline_time);
    }
    return median(ratios);
}

}  // namespace bench
