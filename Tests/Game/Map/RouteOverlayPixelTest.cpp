// The routes painted once per level into a target of their own, on a real
// device: they pulse over the ground only while a spell is armed, and come
// back after the device was lost and reset.

#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/Image.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/Texture.h"
#include "Game/Content/Geometry.h"
#include "Game/Screens/HUD.h"
#include "Game/Screens/HUDSpellButton.h"
#include "Tests/Game/Map/BattleDrawFixture.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

namespace zv::test
{
namespace
{
class RouteOverlayPixelTest : public BattleDrawPixelTest
{
protected:
    // How far the point lies from the nearest link's curve.
    float DistanceToLinks(math::Point2 at) const
    {
        const RouteGraph& graph = map->getRouteGraph();
        float nearest = std::numeric_limits<float>::max();
        for (const auto& link : graph.links)
        {
            math::Point2 start, anchor, end;
            if (!graph.getCurve(*link, start, anchor, end))
                continue;
            for (int i = 0; i <= 200; ++i)
            {
                math::Point2 p;
                bezierPoint(p, start, anchor, end, static_cast<float>(i) / 200.0f);
                nearest = std::min(nearest, std::hypot(at.x - p.x, at.y - p.y));
            }
        }
        return nearest;
    }

    // A point of the playing area between the bars: on a link, or at least
    // 60 px from every link.
    math::Point2 Probe(bool onRoute) const
    {
        for (int y = 150; y < 620; y += 7)
            for (int x = 40; x < 984; x += 7)
            {
                const math::Point2 at{static_cast<float>(x), static_cast<float>(y)};
                const float distance = DistanceToLinks(at);
                if (onRoute ? distance < 2.0f : distance > 60.0f)
                    return at;
            }
        ADD_FAILURE() << "no probe point";
        return {};
    }

    static uint32_t At(const std::vector<uint32_t>& image, math::Point2 p)
    {
        return image[static_cast<size_t>(static_cast<int>(p.y) * 1024 + static_cast<int>(p.x))];
    }
    // The summed channel differences of two pixels.
    static int Difference(uint32_t a, uint32_t b)
    {
        int sum = 0;
        for (int shift = 0; shift < 24; shift += 8)
            sum += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        return sum;
    }

    // Runs the battle on to the next battlefield time at which the pulse's
    // sine is s, then holds it there.
    void PulseAt(float sine)
    {
        const float period = 2.0f * std::numbers::pi_v<float> / 5.0f;
        const float phase = std::asin(sine) / 5.0f;
        const float now = map->getBattlefieldTime();
        const float target = phase + std::ceil((now - phase) / period) * period;
        map->setGameSpeed(1.0f);
        map->update(target - now);
        map->setGameSpeed(0.0f);
    }
};

TEST_F(RouteOverlayPixelTest, TheRoutesPulseOverTheGroundOnlyWhileASpellIsArmed)
{
    ASSERT_EQ(Play(GameModeNormal, 0, 0), LWResultEnum::Ok);
    ASSERT_NE(map->getPreRenderTarget(), nullptr);
    ASSERT_FALSE(map->getHud().spellButtons.empty()) << "the first level has its first spell";
    const math::Point2 road = Probe(true);
    const math::Point2 away = Probe(false);
    PulseAt(1.0f);
    const std::vector<uint32_t> plain = DrawFrame();

    // The yellow wash takes the road's blue away the more, the stronger the pulse.
    map->armSpell(*map->getHud().spellButtons.front());
    const std::vector<uint32_t> strongest = DrawFrame();
    EXPECT_GT(Difference(At(strongest, road), At(plain, road)), 40)
        << std::hex << At(strongest, road) << " over " << At(plain, road);
    EXPECT_LT(At(strongest, road) & 0xFF, At(plain, road) & 0xFF);
    EXPECT_EQ(At(strongest, away), At(plain, away));
    PulseAt(-1.0f);
    const int weakest = Difference(At(DrawFrame(), road), At(plain, road));
    EXPECT_GT(weakest, 10);
    EXPECT_LT(weakest, Difference(At(strongest, road), At(plain, road)));

    // Disarmed, the ground shows as before.
    map->disarmSpell();
    EXPECT_EQ(At(DrawFrame(), road), At(plain, road));
}

TEST_F(RouteOverlayPixelTest, TheRoutesArePaintedAgainAfterTheDeviceWasLostAndReset)
{
    ASSERT_EQ(Play(GameModeNormal, 0, 0), LWResultEnum::Ok);
    map->setGameSpeed(0.0f);
    map->armSpell(*map->getHud().spellButtons.front());
    const math::Point2 road = Probe(true);
    const std::vector<uint32_t> before = DrawFrame();

    auto& render = static_cast<render::RenderDX9&>(*mDevice.GetRender());
    const uint32_t storage = map->getPreRenderTarget()->GetTexture()->GetStorageCount();
    d3d9::D3D9LoseDevice(render.GetDevice());
    EXPECT_FALSE(render.BeginFrame());
    d3d9::D3D9RegainDevice(render.GetDevice());
    EXPECT_FALSE(render.BeginFrame()); // reset: the targets come back empty
    ASSERT_GT(map->getPreRenderTarget()->GetTexture()->GetStorageCount(), storage);

    const std::vector<uint32_t> after = DrawFrame();
    EXPECT_EQ(At(after, road), At(before, road)) << std::hex << At(after, road) << " for " << At(before, road);
}
}
}
