#include "Game/Map/UnlockTable.h"

#include <benchmark/benchmark.h>

#include <string>

// An unlock file of state.range(0) levels, one new id each: the time and
// memory of the read grow with the file's length, not with its square.
static void BM_ReadLongUnlockFile(benchmark::State& state)
{
    std::string text;
    for (int level = 0; level < state.range(0); ++level)
        text += "0;" + std::to_string(level) + ";" + std::to_string(10000 + level) + "\n";
    for (auto _ : state)
    {
        const zv::UnlockTable table = zv::UnlockTable::fromText(text);
        benchmark::DoNotOptimize(table.getCumulativeUnlocks(0, static_cast<int>(state.range(0)) - 1).size());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadLongUnlockFile)->RangeMultiplier(4)->Range(1 << 8, 1 << 14)->Complexity();
