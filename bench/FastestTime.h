// The time of the fastest of several runs of a piece of work, for the benchmarks that time one
// function in a loop.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

// Milliseconds of the fastest of `repeats` runs: other work on the machine only ever adds time.
inline double Milliseconds(const std::function<void()>& work, int repeats) {
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto stop = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
    }
    return *std::min_element(times.begin(), times.end());
}
