// The cost of turning one decoded 4:2:0 frame into 32-bit pixels, the work
// the player does once per shown frame.

#include "Core/Video/TheoraDecoder.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Fills one 4:2:0 picture before timing starts, with both chroma planes half as wide and half as
// high as the luma plane.
void BM_ConvertFrame(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    // Width 320 gives 320 x 240: 76800 luma samples and 19200 in each chroma plane. Both sides
    // have to be even for the plane sizes to agree.
    const int height = width * 3 / 4;
    std::vector<unsigned char> luma(width * height), cb(width * height / 4), cr(width * height / 4);
    for (size_t i = 0; i < luma.size(); ++i)
        luma[i] = static_cast<unsigned char>(i * 7);
    for (size_t i = 0; i < cb.size(); ++i)
    {
        cb[i] = static_cast<unsigned char>(i * 3);
        cr[i] = static_cast<unsigned char>(255 - i * 5);
    }
    yuv_buffer frame{};
    frame.y_width = width;
    frame.y_height = height;
    frame.y_stride = width;
    frame.uv_width = width / 2;
    frame.uv_height = height / 2;
    frame.uv_stride = width / 2;
    frame.y = luma.data();
    frame.u = cb.data();
    frame.v = cr.data();
    std::vector<uint32_t> pixels(width * height);
    for (auto _ : state)
    {
        video::ConvertYuvToRgb(frame, width * 4, pixels.data());
        // Keeps the compiler from dropping a conversion whose result is not read.
        benchmark::DoNotOptimize(pixels.data());
    }
    // One item is one pixel, so the rates of different widths can be compared.
    state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(BM_ConvertFrame)->Arg(320)->Arg(1024);
}
