// The game on a real device over its own data: a battle with an armed
// spell, drawn, then the screen mode switched to full screen and back the
// way Alt+Enter switches it (the device released and reset twice). The
// picture afterwards is the one before: loaded textures lived through the
// resets and the route overlay, emptied by them, was painted again.

#include "Core/Render/Image.h"
#include "Game/Screens/HUD.h"
#include "Game/Screens/HUDSpellButton.h"
#include "Game/Tutorial/PZTutorial.h"
#include "Tests/Game/App/GameFixture.h"
#include "Tests/Support/CanvasTarget.h"

#include <memory>
#include <vector>

namespace zv::test
{
namespace
{
class ScreenSwitchPixelTest : public GameOnDataTest
{
protected:
    void SetUp() override
    {
        GameOnDataTest::SetUp();
        mGame->UseDisplay(1920, 1080);
    }
};

TEST_F(ScreenSwitchPixelTest, TheBattleLooksTheSameAfterSwitchingToFullScreenAndBack)
{
    PZMap& map = *mGame->getMap();
    map.getTutorial().cancel();
    map.setGameMode(GameModeNormal);
    map.setEpisode(0);
    map.setLevel(0);
    map.startLevel();
    if (map.getScreenState() == ScreenUnlockMessage)
    {
        map.getHud().closeAllWindows();
        map.resumeAfterUnlockMessage();
    }
    ASSERT_EQ(map.getScreenState(), ScreenPlaying);
    ASSERT_FALSE(map.getHud().spellButtons.empty());
    map.armSpell(*map.getHud().spellButtons.front());
    map.setGameSpeed(0.0f);

    ::test::CanvasTarget canvas(*mGame->GetRender());
    ASSERT_EQ(canvas.mCreated, LWResultEnum::Ok);
    auto draw = [&] { return canvas.Draw([&](render::Graphics& graphics) { map.draw(&graphics); }); };
    const std::vector<uint32_t> before = draw();
    map.disarmSpell();
    const std::vector<uint32_t> withoutRoutes = draw();
    map.armSpell(*map.getHud().spellButtons.front());
    ASSERT_NE(before, withoutRoutes) << "the routes show while the spell is armed";

    const bool windowed = mGame->isWindowed();
    for (int toggle = 0; toggle < 2; ++toggle)
    {
        SCOPED_TRACE(toggle);
        ASSERT_EQ(mGame->SwitchScreenMode(), LWResultEnum::Ok);
        ASSERT_NE(mGame->isWindowed(), toggle == 0 ? windowed : !windowed);
    }
    ASSERT_TRUE(mGame->GetRender()->IsDeviceReady());
    const std::vector<uint32_t> after = draw();
    ASSERT_EQ(after.size(), before.size());
    size_t differing = 0;
    for (size_t i = 0; i < after.size(); ++i)
        differing += after[i] != before[i];
    EXPECT_EQ(differing, 0u);
}
}
}
