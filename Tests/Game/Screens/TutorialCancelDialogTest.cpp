#include "Core/Layer/RectHitLayer.h"
#include "Game/App/RootBoard.h"
#include "Game/Map/PZMap.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/HUDConfirmTutorialCancelDialog.h"
#include "Game/Tutorial/PZTutorial.h"
#include "Game/Tutorial/TutorialButton.h"
#include "Tests/Game/Screens/DialogFixture.h"

namespace zv::test
{
namespace
{
// The game over the build's tutorial: its pictures go over the root
// board's battlefield and its skip button asks in the board's modal slot.
class TutorialCancelDialogTest : public DialogTest
{
protected:
    void SetUp() override
    {
        const std::filesystem::path built = LW_BINARY_DIR "/data";
        for (const char* part : {"pz/tutorial.xml", "pz/data/tutorial"})
        {
            std::filesystem::create_directories(std::filesystem::path(mFolder / part).parent_path());
            std::filesystem::copy(built / part, std::filesystem::path(mFolder / part),
                                  std::filesystem::copy_options::recursive);
        }
        DialogTest::SetUp();
    }
    RootBoard& board() { return *mGame->getRootBoard(); }
    PZMap& map() { return *mGame->getMap(); }
    HUDConfirmTutorialCancelDialog* question()
    {
        return dynamic_cast<HUDConfirmTutorialCancelDialog*>(board().getModalWindow());
    }
    void clickSkip()
    {
        const math::Point3& at = map().getTutorial().getSkipButton().GetPosition();
        map().getTutorial().onClick(at.x, at.y);
    }
};

TEST_F(TutorialCancelDialogTest, AShownStepIsDrawnOverTheGameAndItsSkipQuestionCancelsOrKeepsIt)
{
    // Inside the first step's board, left of its text.
    const size_t probe = 600 * 1024 + 186;
    const uint32_t before = drawn(board())[probe];
    PZTutorial& tutorial = map().getTutorial();
    map().tutorialEvent(L"unlock_window_close"); // the first level's first step
    ASSERT_TRUE(tutorial.isShown());
    EXPECT_EQ(tutorial.getPictureGroup().GetParent(), board().GetRootLayer());
    EXPECT_NE(drawn(board())[probe], before);

    clickSkip();
    ASSERT_NE(question(), nullptr);
    EXPECT_FALSE(tutorial.isShown());
    question()->onFirstButton(); // "cancel": the tutorial goes on
    EXPECT_FALSE(question()->alive);
    EXPECT_TRUE(tutorial.isShown());
    EXPECT_TRUE(map().getProgress().isTutorialAvailable());

    step(0.0f); // the closed question leaves the slot
    EXPECT_EQ(question(), nullptr);
    clickSkip();
    ASSERT_NE(question(), nullptr);
    question()->onSecondButton(); // "ok": skipped for this player
    EXPECT_FALSE(tutorial.isEnabled());
    EXPECT_FALSE(tutorial.isShown());
    EXPECT_EQ(tutorial.getPictureGroup().GetParent(), nullptr);
    EXPECT_FALSE(map().getProgress().isTutorialAvailable());
    EXPECT_EQ(map().getHighlightedSpot(), -1);
    EXPECT_EQ(drawn(board())[probe], before);
}
}
}
