// Two sides of one comparison timed in pairs: every pair runs both sides once, ours first in the even pairs and the
// reference first in the odd ones, so that neither side always meets a cold cache or the other's freed memory, and
// the ratio is taken pair by pair (a drift of the machine's speed during the run moves both sides of a pair alike).
// The counters are the medians: each side's milliseconds and the ratio ours / reference.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace bench {

inline double MedianOf(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

class Pairs {
public:
    // One pair. Each side returns false when it failed; the pair is then not counted and false is returned.
    template <class Ours, class Theirs>
    bool Run(Ours&& ours, Theirs&& theirs)
    {
        double ms[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            const int side = int((ours_.size() + size_t(k)) % 2);  // 0: ours
            const auto t0 = std::chrono::steady_clock::now();
            const bool ok = side == 0 ? ours() : theirs();
            ms[side] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            if (!ok)
                return false;
        }
        Add(ms[0], ms[1]);
        return true;
    }

    // Which side the next pair runs first (for pairs timed elsewhere, in child processes say).
    bool OursFirstNext() const { return ours_.size() % 2 == 0; }

    void Add(double oursMs, double theirsMs)
    {
        ours_.push_back(oursMs);
        theirs_.push_back(theirsMs);
        if (theirsMs > 0)
            ratios_.push_back(oursMs / theirsMs);
    }

    double OursLastMs() const { return ours_.empty() ? 0 : ours_.back(); }
    size_t Count() const { return ours_.size(); }
    double OursMs() const { return MedianOf(ours_); }
    double TheirsMs() const { return MedianOf(theirs_); }
    double Ratio() const { return MedianOf(ratios_); }
    double RatioMin() const { return ratios_.empty() ? 0 : *std::min_element(ratios_.begin(), ratios_.end()); }
    double RatioMax() const { return ratios_.empty() ? 0 : *std::max_element(ratios_.begin(), ratios_.end()); }

    // <ours>_ms, <theirs>_ms, <ratio> (the median of the pairs' ratios), <ratio>_min and <ratio>_max.
    void Report(benchmark::State& state, const std::string& ours, const std::string& theirs,
                const std::string& ratio = "ratio") const
    {
        state.counters[ours + "_ms"] = OursMs();
        state.counters[theirs + "_ms"] = TheirsMs();
        state.counters[ratio] = Ratio();
        state.counters[ratio + "_min"] = RatioMin();
        state.counters[ratio + "_max"] = RatioMax();
    }

private:
    std::vector<double> ours_, theirs_, ratios_;
};

}  // namespace bench
