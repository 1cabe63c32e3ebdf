#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Game/Combat/CombatHost.h"
#include "Game/Combat/PZCombat.h"
#include "Game/Combat/PZTower.h"
#include "Game/Content/PZButtonFrame.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Map/LevelScenery.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/HUD.h"
#include "Game/Tutorial/PZTutorial.h"
#include "Tests/Game/Map/MapFixture.h"

#include <gtest/gtest.h>

namespace zv::test
{
namespace
{
// The first level of the game's own data, with its tutorial.
class PZMapTutorialTest : public MapTest
{
protected:
    void SetUp() override
    {
        Open(LW_BINARY_DIR "/data");
        ASSERT_EQ(Play(GameModeNormal, 0, 0), LWResultEnum::Ok);
    }
    int State(int id) { return map->getProgress().getTutorialStepState(id); }
    PZFrameEntry& Spot(int n) { return *map->getScenery()->spotFrames()[static_cast<size_t>(n)]; }
};

TEST_F(PZMapTutorialTest, TheFirstStepsFollowTheBattlefieldFromTheSpotToTheTower)
{
    // The first step waited for the level's unlock message, which the
    // player has read and closed.
    EXPECT_EQ(State(0), TutorialStepActive);
    EXPECT_EQ(map->getHighlightedSpot(), 0);
    EXPECT_EQ(map->getGameSpeed(), 0.0f);
    // The bar shows the pause: its play button is the one that resumes.
    EXPECT_TRUE(map->getHud().findButton(L"pause_btn_ac")->mVisible);
    EXPECT_TRUE(map->getHud().findButton(L"play_btn")->mVisible);
    EXPECT_EQ(map->getHud().blockUI, 2);
    EXPECT_EQ(map->getProgress().getTutorialParam(L"dropChanceOverride"), 1);
    // The spot the tutorial points at is the one at (896, 563).
    const math::RectF& spot = Spot(0).mRect;
    EXPECT_FLOAT_EQ(spot.x + spot.width / 2, 896.0f);
    EXPECT_FLOAT_EQ(spot.y + spot.height / 2, 563.0f);

    TowerRingMenu* menu = map->openSpotMenu(Spot(0));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(State(0), TutorialStepDone);
    EXPECT_EQ(State(1), TutorialStepActive);

    map->update(0.25f); // the menu opens; the paused battle does not move
    menu->layout();
    const math::Point2 at = menu->entryPosition(*menu->findItem(20000), 1.0f);
    (void)map->pressRingMenu(at.x, at.y);
    ASSERT_EQ(map->getCombat().towers.size(), 1u);
    EXPECT_EQ(State(1), TutorialStepDone);
    EXPECT_EQ(State(2), TutorialStepActive);

    // The combat's events reach the tutorial through the battlefield.
    map->getCombat().host.tutorialEvent("tower_upgraded");
    EXPECT_EQ(State(4), TutorialStepActive);
    EXPECT_EQ(map->getHud().blockUI, 3);

    // A new load of the level starts the half-done steps again (a finished
    // pair stays finished) and lifts the blocks.
    ASSERT_EQ(map->loadLevel(), LWResultEnum::Ok);
    for (int id : {0, 1})
        EXPECT_EQ(State(id), TutorialStepDone) << "step " << id;
    for (int id : {2, 3, 4})
        EXPECT_EQ(State(id), TutorialStepNotStarted) << "step " << id;
    EXPECT_EQ(map->getHighlightedSpot(), -1);
    EXPECT_EQ(map->getHud().blockUI, 0);
}

TEST_F(PZMapTutorialTest, ABoughtSpotBringsTheStepThatBuildsOnIt)
{
    // Spot 3 of the first level costs 40 gold.
    map->getWallet().gold = 100;
    ASSERT_TRUE(map->buySpot(Spot(3)));
    EXPECT_EQ(State(51), TutorialStepActive);
    EXPECT_EQ(map->getHighlightedSpot(), 5);
    EXPECT_EQ(map->getGameSpeed(), 0.0f);
    EXPECT_EQ(map->getWallet().gold, 160); // its gold for the tower, the spot paid
}

TEST_F(PZMapTutorialTest, AProfileSwitchTakesTheTutorialsStatesFromTheNewProfile)
{
    map->tutorialEvent(L"unlock_window_close");
    ASSERT_EQ(State(0), TutorialStepActive);
    map->getProgress().switchProfile(L"Second");
    EXPECT_EQ(map->getTutorial().getSteps()[0].state, TutorialStepNotStarted);
    map->getProgress().setTutorialAvailable(false);
    map->getProgress().switchProfile(L"Third");
    map->getProgress().switchProfile(L"Second");
    EXPECT_FALSE(map->getTutorial().isEnabled());
}

// Every step of the shipped script shows a picture and its text, and no
// two steps start on the same event (they would show over each other).
TEST_F(PZMapTutorialTest, TheShippedScriptHoldsTheStepsOfTheResetRuleWithTheirTexts)
{
    PZTutorial& tutorial = map->getTutorial();
    std::set<int> ids;
    std::set<std::wstring> activations;
    for (const TutorialStep& step : tutorial.getSteps())
    {
        SCOPED_TRACE(step.id);
        ids.insert(step.id);
        EXPECT_TRUE(activations.insert(step.activateEvent).second);
        ASSERT_EQ(step.texts.count(L"text"), 1u);
        EXPECT_EQ(step.texts.at(L"text").rfind(L"tutorial_", 0), std::wstring::npos) << "a key without its text";
        // Without an application no picture loads: every entry is a place
        // here, and only the text place has a text.
        tutorial.showStep(step);
        size_t texts = 0;
        for (const auto& place : tutorial.getTextLayers())
            if (!place->GetText().empty())
                EXPECT_EQ(place->GetText(), step.texts.at(L"text")) << ++texts;
        EXPECT_GE(tutorial.getTextLayers().size(), 2u);
    }
    for (int id : {0, 1, 2, 3, 4, 5, 6, 7, 8, 51})
        EXPECT_EQ(ids.count(id), 1u) << "step " << id;
}
}
}
