// What several benchmarks share: a console reporter that also keeps each
// benchmark's best time per iteration over its repetitions, so that main()
// can print ratios between them once the runs are done. The machine is
// shared, so the minimum is the steadiest figure.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// `size` bytes of a fixed pseudo-random sequence: set contents that
// compress and checksum like real data, the same on every run.
inline std::vector<uint8_t> PseudoRandomBytes(size_t size, uint32_t seed) {
    std::vector<uint8_t> bytes(size);
    uint32_t x = seed;
    for (uint8_t& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 23);
    }
    return bytes;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations <= 0 || r.error_occurred) continue;
            const double t = r.real_accumulated_time / static_cast<double>(r.iterations);
            auto it = seconds.find(r.run_name.function_name);
            if (it == seconds.end() || t < it->second) seconds[r.run_name.function_name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Seconds per iteration, by benchmark name.
    std::map<std::string, double> seconds;
};
