#pragma once

// The battlefield over the shipped data on a real device (llvmpipe): the
// fonts the root board loads, the game's particle file on demand, and one
// battle frame drawn into a 1024 x 768 target and read back.

#include "Core/Render/BMFont.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Resource/ResourceManager.h"
#include "Game/Screens/ScreenFonts.h"
#include "Game/Tutorial/PZTutorial.h"
#include "Tests/Game/Map/MapFixture.h"
#include "Tests/Support/CanvasTarget.h"
#include "Tests/Support/ImageApplication.h"

#include <cstdint>
#include <vector>

namespace zv::test
{
class BattleDrawPixelTest : public MapTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(mDevice.mStarted, LWResultEnum::Ok);
        Open(LW_BINARY_DIR "/data");
        // A player who skipped the tutorial: its steps would pause the battle.
        map->getTutorial().cancel();
        ASSERT_EQ(mCanvas.mCreated, LWResultEnum::Ok);
        // The root board's fonts, as the game has them loaded.
        for (ScreenFont which : {ScreenFontLabel, ScreenFontDefault})
        {
            mFonts.push_back(screenFont(which));
            auto* font = mFonts.back().As<render::BMFont>();
            font->SetRender(mDevice.GetRender());
            ASSERT_EQ(font->Load(), LWResultEnum::Ok);
        }
    }
    void TearDown() override
    {
        mFonts.clear();
        MapTest::TearDown();
        // The atlases go while the device lives.
        if (render::ParticleSystem* particles = render::ParticleSystem::Existing())
            particles->ReleaseAtlases();
    }

    // The game's particle file, as the root board loads it.
    void LoadParticles()
    {
        render::ParticleSystem* particles = render::ParticleSystem::Instance();
        particles->SetFolder("pz/fx/");
        particles->Load("fx2.ptc", mDevice.GetRender());
        ASSERT_GT(particles->GetTemplateCount(), 0u);
    }

    std::vector<uint32_t> DrawFrame()
    {
        return mCanvas.Draw([&](render::Graphics& graphics) { map->draw(&graphics); });
    }

    ::test::ImageApplication mDevice{1024, 768};
    ::test::CanvasTarget mCanvas{*mDevice.GetRender()};
    std::vector<resource::ResourcePtr> mFonts;
};
}
