#include "Game/Content/Geometry.h"
#include "Game/Content/OwnedVector.h"

#include <benchmark/benchmark.h>

#include <vector>

// One route link sampled the way a level load does it: 20 steps, one track.
static void BM_BuildBezierStrip(benchmark::State& state)
{
    const math::Point2 p0{120.0f, 640.0f};
    const math::Point2 p1{380.0f, 210.0f};
    const math::Point2 p2{760.0f, 420.0f};
    std::vector<zv::StripSample*> samples;
    for (auto _ : state)
    {
        zv::buildBezierStrip(p0, p1, p2, 12.0f, 20, samples);
        benchmark::DoNotOptimize(samples.data());
        zv::clearOwnedVector(samples);
    }
}
BENCHMARK(BM_BuildBezierStrip);
