/*
 * Builds ambient effects from a picture of three frames, of which the two named fx1 and fx2 get
 * one, and steps the first effect past its delay with a fixed random value.
 */
#include "Game/Content/PZEmitter.h"
#include "Game/Map/AmbientEffect.h"

#include <gtest/gtest.h>

namespace zv
{
namespace
{
TEST(AmbientEffectTest, FxImagesGetTheEpisodesEffectAfterTheirFirstDelay)
{
    std::vector<std::unique_ptr<PZFrameEntry>> frames;
    for (const wchar_t* name : {L"fx1", L"ground", L"fx2"})
    {
        frames.push_back(std::make_unique<PZFrameEntry>());
        frames.back()->mName = name;
    }
    std::vector<PZFrameEntry*> picture;
    for (const auto& frame : frames)
        picture.push_back(frame.get());

    EXPECT_EQ(ambientEffectName(0), L"tr1");
    EXPECT_EQ(ambientEffectName(1), L"bird");
    EXPECT_EQ(ambientEffectName(2), L"");

    // r = 0.5: the first delay is 3 + 5 * 0.5 = 5.5 s.
    auto effects = createAmbientEffects(picture, 2, [] { return 0.5f; });
    ASSERT_EQ(effects.size(), 2u);
    std::vector<PZEmitter*> emitters;
    // 54 steps of 0.1 s make 5.4 s, just short of the delay; the 0.2 s after them brings 5.6 s and
    // starts the effect.
    for (int frame = 0; frame < 54; ++frame)
        effects[0]->update(0.1f, 0.5f, emitters);
    EXPECT_FALSE(effects[0]->isStarted());
    effects[0]->update(0.2f, 0.5f, emitters);
    EXPECT_TRUE(effects[0]->isStarted());
    // Episode index 2 has no effect: started, nothing shows.
    EXPECT_TRUE(emitters.empty());
}
}
}
