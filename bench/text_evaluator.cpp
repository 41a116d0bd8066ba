// The expression evaluator over 10^5 field texts of every kind; reports microseconds per expression.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "shell/metrics.h"
#include "shell/variables.h"
#include "windowing/evaluator.h"

namespace {

void BM_Evaluate100k(benchmark::State& state) {
    const char* forms[] = {"2+3*4", "(2+3)*4-1.5", "250cm", "1.5 km + 25mm", "5'6\"", "5 1/2\"", "SIN(30)*2",
                           "sqrt(2)**2", "width*2", "1e+5/3", "1 000,25", "ROUND(2.5)+INT(-2.7)"};
    std::vector<std::string> texts;
    // The forms take turns, so no kind dominates the mean: 100000 = 12 * 8333 + 4, so the first
    // four come 8334 times and the rest 8333.
    for (int i = 0; i < 100000; i++) texts.push_back(forms[i % 12]);
    VARIABLE* table = nullptr;
    int32_t count = 0;
    // "width*2" names this variable, so it has to be in the table before the first pass.
    Variable_Append(&table, &count, "width", 3.0f, 0);
    double seconds = 0;
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        double sum = 0;
        for (const std::string& t : texts) {
            double v;
            Imperial_Evaluate(t.c_str(), &table, &count, &v, kUnitMetre, 1);
            sum += v;
        }
        // Keeps the sum observable, so the optimizer cannot treat the results as unused.
        benchmark::DoNotOptimize(sum);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(texts.size()));
    // The seconds add up over all passes, hence the division by passes times texts: 0.05 s for one
    // pass gives 0.5 us.
    state.counters["us_per_expression"] = 1e6 * seconds / (double(state.iterations()) * double(texts.size()));
    Variable_Resize(&table, &count, 0);
}

}  // namespace

BENCHMARK(BM_Evaluate100k)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
