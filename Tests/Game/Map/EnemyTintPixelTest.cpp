// Enemy bodies through the game's enemy shader on a real device: each tier
// of a unit shows the tint of its own row, side by side in one pass.

#include "Core/Render/Image.h"
#include "Core/Render/ParticleEmitter.h"
#include "Game/App/TMobShader.h"
#include "Game/Combat/PZCombat.h"
#include "Game/Combat/PZDrawLists.h"
#include "Game/Combat/PZEnemy.h"
#include "Game/Combat/PZProto.h"
#include "Game/Combat/PZWaveManager.h"
#include "Tests/Game/Map/BattleDrawFixture.h"

#include <array>

namespace zv::test
{
namespace
{
// Keeps the enemy shader beside the device of the battle fixture, so that the test can draw the
// same enemy with it or, by passing null, without it.
class EnemyTintPixelTest : public BattleDrawPixelTest
{
protected:
    // The base part comes first because the shader is loaded through mDevice. A failed load is
    // fatal here, so the test body never runs with an empty mShader.
    void SetUp() override
    {
        BattleDrawPixelTest::SetUp();
        ASSERT_EQ(mDevice.GetRender()->LoadShader<TMobShader>(TMobShader::kFolder, mShader), LWResultEnum::Ok);
    }
    void TearDown() override
    {
        // Let go before the base tears down, in the reverse order of SetUp.
        mShader.Release();
        BattleDrawPixelTest::TearDown();
    }

    resource::ResourcePtr mShader;
};

// Channel totals over an area. A tint multiplies a channel, so the ratio of two totals gives the
// tint without matching single pixels.
struct ChannelSums
{
    double red = 0.0;
    double blue = 0.0;
};

// Adds up a box 120 wide and 160 high around centre. Nothing is clipped, so centre must lie at
// least 60 from the sides and 80 from the top and bottom of the picture.
ChannelSums SumAround(const std::vector<uint32_t>& pixels, math::Point2 centre)
{
    ChannelSums sums;
    for (int y = static_cast<int>(centre.y) - 80; y < static_cast<int>(centre.y) + 80; ++y)
        for (int x = static_cast<int>(centre.x) - 60; x < static_cast<int>(centre.x) + 60; ++x)
        {
            // Rows of 1024 pixels; red sits in bits 16 to 23, blue in the lowest eight.
            const uint32_t pixel = pixels[static_cast<size_t>(y * 1024 + x)];
            sums.red += (pixel >> 16) & 0xFF;
            sums.blue += pixel & 0xFF;
        }
    return sums;
}

TEST_F(EnemyTintPixelTest, EachTierShowsTheTintOfItsOwnRow)
{
    ASSERT_EQ(Play(GameModeNormal, 0, 0), LWResultEnum::Ok);
    PZCombat& combat = map->getCombat();
    const int spawnId = map->getRouteGraph().spawnPoints().front()->id;
    // The goblin (unit 1) and its tiers: white, warm (ffd8c0) and cool (c8c8ff).
    struct Case
    {
        const char* what;
        int upgrade;
        bool shaded;
        float red;  // of the untinted body's
        float blue;
    };
    const Case cases[] = {
        {"untinted reference", 1, false, 1.0f, 1.0f},
        {"tier 0: white leaves it as drawn", 1, true, 1.0f, 1.0f},
        {"tier 1: warm", 2, true, 1.0f, 0xC0 / 255.0f},
        {"tier 2: cool", 3, true, 0xC8 / 255.0f, 1.0f},
        {"without the shader no tint", 3, false, 1.0f, 1.0f},
    };
    std::array<PZWaveEntry, std::size(cases)> entries;
    std::vector<PZEnemy*> enemies;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        // A copy of the level's own entry supplies the fields that the test doesn't care about;
        // only the unit and its upgrade differ. Upgrades count from 1, so upgrade 3 is tier 2.
        entries[i] = *combat.waves.waves.front()->entries.front();
        entries[i].id = 1;
        entries[i].upgrade = cases[i].upgrade;
        PZEnemy& enemy = combat.waves.addEnemy(combat, entries[i], spawnId);
        // Centres lie 200 apart and the summed boxes are 120 wide, so no box reaches its
        // neighbour's; the last spans 850 to 970.
        enemy.position = enemy.aim = {110.0f + 200.0f * static_cast<float>(i), 384.0f};
        // The same animation time and fade for each, so that only the tint can make the bodies
        // differ.
        enemy.animationTime = 0.0f;
        enemy.fade = 1.0f;
        enemies.push_back(&enemy);
    }
    ASSERT_EQ(enemies[3]->getProto().fillColor, 0xFFC8C8FFu) << "the cool tier's row";

    const std::vector<uint32_t> pixels = mCanvas.Draw(
        [&](render::Graphics& graphics)
        {
            for (size_t i = 0; i < enemies.size(); ++i)
            {
                PZDrawLists lists;
                enemies[i]->draw(lists, nullptr, 0.0f, cases[i].shaded ? mShader.As<TMobShader>() : nullptr);
                // A fatal check inside the lambda leaves only the lambda; the comparisons below
                // still run.
                ASSERT_EQ(lists.groundSprites.size(), 1u);
                drawFrameEntry(graphics, *lists.groundSprites.front());
            }
        });
    const ChannelSums reference = SumAround(pixels, enemies[0]->aim);
    // The reference is the divisor below: an empty picture must stop here rather than give
    // meaningless ratios.
    ASSERT_GT(reference.red, 1000.0);
    ASSERT_GT(reference.blue, 1000.0);
    for (size_t i = 1; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].what);
        const ChannelSums sums = SumAround(pixels, enemies[i]->aim);
        // For the cool tier red should fall to 200 / 255, about 0.78, while blue stays at 1.
        EXPECT_NEAR(sums.red / reference.red, cases[i].red, 0.03);
        EXPECT_NEAR(sums.blue / reference.blue, cases[i].blue, 0.03);
    }
}
}
}
