// Recording cost of the drawing context: 10,000 image draws a frame, each a
// by-value parameter that fills one quad and merges into the batch, plain and
// through a translate-then-scale conversion.

#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Tests/Support/FakeRender.h"

#include <benchmark/benchmark.h>

namespace
{
// Doubles as the divisor for the reported rate, because each iteration counts this many items.
constexpr int kImages = 10000;

class SizedImage : public render::RenderTarget
{
public:
    explicit SizedImage(render::Render* render) : RenderTarget(std::make_unique<render::test::FakeTexture>(render))
    {
        mWidth = 32;
        mHeight = 32;
    }
};

// Runs one frame per benchmark iteration, so the measured time includes EndScene and
// ExecuteCommands as well as the draws. The draw callable gets an x from 0 to 999, as image 1000
// wraps back to 0.
template <class Draw>
void RecordFrames(benchmark::State& state, Draw draw)
{
    render::test::FakeRender renderer;
    if (Failed(renderer.Init()))
    {
        state.SkipWithError("the renderer did not start");
        return;
    }
    SizedImage image(&renderer);
    for (auto _ : state)
    {
        renderer.BeginFrame();
        bool ok = renderer.BeginScene() == LWResultEnum::Ok;
        {
            // The inner block destroys the context before EndScene is called.
            render::Graphics g(&renderer);
            for (int i = 0; i < kImages; ++i)
                draw(g, image, static_cast<float>(i % 1000));
        }
        // The call stands left of && so that it runs even when ok is already false. With the
        // operands swapped, a failed BeginScene would skip EndScene and ExecuteCommands.
        ok = renderer.EndScene() == LWResultEnum::Ok && ok;
        ok = renderer.ExecuteCommands() == LWResultEnum::Ok && ok;
        if (!ok)
        {
            state.SkipWithError("a frame failed");
            return;
        }
    }
    // Counts images, not frames: 3 iterations report 30,000 items.
    state.SetItemsProcessed(state.iterations() * kImages);
}

void ImagesAtAPoint(benchmark::State& state)
{
    RecordFrames(state,
                 [](render::Graphics& g, render::Image& image, float x) { g.DrawImage(&image).Translate(x, 8); });
}
BENCHMARK(ImagesAtAPoint)->Unit(benchmark::kMillisecond);

void ImagesScaledAndCentred(benchmark::State& state)
{
    RecordFrames(state, [](render::Graphics& g, render::Image& image, float x) {
        g.DrawImage(&image).Anchor(render::AnchorCenter, render::AnchorMiddle).Translate(x, 8).Scale(1.5f);
    });
}
BENCHMARK(ImagesScaledAndCentred)->Unit(benchmark::kMillisecond);
}
