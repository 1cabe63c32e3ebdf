/*
 * Checks the window shown at the end of a level and the banner that names a level. The result
 * window does its accounting in the constructor: it works out stars and gems from the outcome and
 * stores the record in the player's progress. Updates then only zoom it in and count its lines up
 * phase by phase. Building another window on the same progress therefore sees what the earlier one
 * stored, and several tests rely on that.
 */
#include "Game/Content/PZFrameEntry.h"
#include "Game/Map/PZMap.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/HUDLevelName.h"
#include "Game/Screens/HUDLevelResultWindow.h"
#include "Tests/Game/Screens/ScreenFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zv::test
{
namespace
{
const char kStrings[] = "gems;Gems\n"
                        "game_best_score;Best:\xC2\xA0\n"
                        "game_kill_score;Kills:\xC2\xA0\n"
                        "game_life_bonus;Lives:\xC2\xA0\n"
                        "game_total_score;Total:\xC2\xA0\n"
                        "level_d;Level\n"
                        "episode1;Second road\n"
                        "episodeHardcore1;Second road, hard\n";

class LevelResultTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        WriteStrings(kStrings);
        ::test::WriteLayout(mFolder, "pz/ui_levelresult",
                            {{"board", 200, 100, 600, 500},
                             {"star0", 300, 150, 40, 40},
                             {"star1", 350, 150, 40, 40},
                             {"star2", 400, 150, 40, 40},
                             {"text/killScore", 250, 300, 500, 40},
                             {"text/goldBonus", 250, 340, 500, 40},
                             {"text/lifeBonus", 250, 380, 500, 40},
                             {"text/totalScore", 250, 420, 500, 40},
                             {"text/bestScore", 250, 460, 500, 40},
                             {"text/gems", 250, 500, 500, 40},
                             {"button/done", 600, 540, 100, 40}});
        mMap = std::make_unique<PZMap>();
    }
    void TearDown() override
    {
        // The map, and the progress inside it, goes before the base fixture is taken down.
        mMap.reset();
        ScreenTest::TearDown();
    }

    // Describes the third level, index 2, of an episode with three levels. The life bonus is 100
    // points a life, so 20 lives give 2000.
    LevelOutcome Outcome(bool won, float lives, int kills)
    {
        LevelOutcome outcome;
        outcome.won = won;
        outcome.lives = lives;
        outcome.maxLives = 20.0f;
        outcome.episode = 1;
        outcome.level = 2;
        outcome.mode = GameModeNormal;
        outcome.normalLevelCount = 3;
        outcome.summary.kills = kills;
        outcome.summary.healthBonus = static_cast<int>(lives * 100.0f);
        outcome.summary.mode = GameModeNormal;
        return outcome;
    }

    std::vector<bool> StarsShown(const HUDWindow& window)
    {
        std::vector<bool> shown;
        for (const auto& frame : window.frames)
            if (frame->mName.rfind(L"star", 0) == 0)
                shown.push_back(frame->mVisible);
        return shown;
    }

    // Runs the window for seconds in steps, drawing after each, and gives
    // the texts of the last draw.
    std::vector<::test::DrawnText> Run(HUDWindow& window, float seconds, float step = 0.05f)
    {
        // The small margin absorbs rounding in the summed time: 0.3 seconds in steps of 0.05 gives
        // six steps, where a sum just short of 0.3 would otherwise add a seventh.
        for (float t = 0.0f; t < seconds - 1e-4f; t += step)
        {
            window.update(step);
            mApp.Clear();
            window.draw(&mApp.Begin());
            mApp.End();
        }
        return mApp.mTexts;
    }

    PlayerProgress& Progress() { return mMap->getProgress(); }
    std::unique_ptr<PZMap> mMap;
};

TEST_F(LevelResultTest, AWonLevelShowsItsStarsGemsAndCountsEveryLineUp)
{
    HUDLevelResultWindow window(Outcome(true, 20.0f, 120), Progress());
    // All 20 of 20 lives are kept, which earns three stars. Starting from none they pay 3 + 5 + 5
    // = 13 gems. The other two levels have no stars yet, so no episode bonus is added.
    EXPECT_EQ(window.stars, 3);
    EXPECT_EQ(window.gemsPaid, 13);
    EXPECT_EQ(StarsShown(window), (std::vector<bool>{true, true, true}));
    EXPECT_FLOAT_EQ(window.scale, 0.0f) << "it starts collapsed";
    // The record is in place before the first update, so leaving the window early loses nothing.
    EXPECT_EQ(Progress().getLevelRecord(1, 2, GameModeNormal).stars, 3);

    // Zoom in, then kills, lives and total each count up over a second.
    Run(window, 0.3f);
    EXPECT_EQ(window.phase, 1u);
    std::vector<::test::DrawnText> texts = Run(window, 0.05f);
    EXPECT_FLOAT_EQ(window.scale, 1.0f);
    // Four seconds cover the three counts of one second each with time to spare. Phase 5 is where
    // the window comes to rest.
    texts = Run(window, 4.0f);
    EXPECT_EQ(window.phase, 5u);
    std::vector<std::wstring> shown;
    for (const ::test::DrawnText& text : texts)
        shown.push_back(text.text);
    // The total is 120 + 2000 = 2120. With no earlier record it is also the best score.
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"Gems: 13", L"Best:\u00a02120", L"Kills:\u00a0120",
                                                 L"Lives:\u00a02000", L"Total:\u00a02120"}));
    const ::test::DrawnText* kills = mApp.FindText(L"Kills:\u00a0120");
    ASSERT_NE(kills, nullptr);
    EXPECT_FLOAT_EQ(kills->centre.x, 500.0f);
    EXPECT_FLOAT_EQ(kills->centre.y, 320.0f);
    EXPECT_EQ(kills->colour.a, 1.0f);

    // The same result again earns nothing.
    HUDLevelResultWindow again(Outcome(true, 20.0f, 100), Progress());
    EXPECT_EQ(again.gemsPaid, 0);
    EXPECT_EQ(*again.findText(L"bestScore"), L"Best:\u00a02120");
}

TEST_F(LevelResultTest, ALostLevelGivesNoStarsNoGemsAndKeepsTheStoredStars)
{
    LevelRecord earlier;
    earlier.stars = 2;
    earlier.kills = 900; // the stored best is the best total
    Progress().storeLevelRecord(1, 2, GameModeNormal, earlier);

    HUDLevelResultWindow window(Outcome(false, 0.0f, 0), Progress());
    EXPECT_EQ(window.stars, 0);
    EXPECT_EQ(window.gemsPaid, 0);
    EXPECT_EQ(StarsShown(window), (std::vector<bool>{false, false, false}));
    // A worse result must not lower what is stored: the two earlier stars stay, although this
    // window shows none.
    EXPECT_EQ(Progress().getLevelRecord(1, 2, GameModeNormal).stars, 2);
    EXPECT_EQ(*window.findText(L"gems"), L"Gems: 0");
    EXPECT_EQ(*window.findText(L"bestScore"), L"Best:\u00a0900");

    // No kills: the kill line is passed over at once, then lives and total.
    Run(window, 0.3f);
    // Updates without time show that an empty line takes no time at all; each call moves on by one
    // phase.
    window.update(0.0f);
    EXPECT_EQ(window.phase, 2u) << "no kills";
    window.update(0.0f);
    EXPECT_EQ(window.phase, 3u) << "no combo";
    // The lives and total lines need about a second each, even when they count to zero.
    const std::vector<::test::DrawnText> texts = Run(window, 2.2f);
    EXPECT_EQ(*window.findText(L"killScore"), L"Kills:\u00a00") << "drawn once before the update passes it over";
    EXPECT_EQ(*window.findText(L"lifeBonus"), L"Lives:\u00a00");
    EXPECT_EQ(*window.findText(L"totalScore"), L"Total:\u00a00");
    EXPECT_EQ(texts.size(), 5u);
}

TEST_F(LevelResultTest, StarsFollowTheShareOfLivesKeptAndPayOnlyNewStars)
{
    struct Case
    {
        float lives, maxLives;
        int stars;
    };
    // 13 of 25 is 52 percent and gives two stars, 12 of 25 is 48 percent and gives one. No lives,
    // more lives than the maximum and a maximum of zero all give none.
    for (const Case& c : {Case{25, 25, 3}, Case{13, 25, 2}, Case{12, 25, 1}, Case{0, 25, 0}, Case{26, 25, 0},
                          Case{0, 0, 0}})
    {
        SCOPED_TRACE(std::to_string(c.lives) + "/" + std::to_string(c.maxLives));
        EXPECT_EQ(starsForLives(c.lives, c.maxLives), c.stars);
    }
    struct Pay
    {
        int oldStars, newStars, gems;
    };
    // The first star is worth 3 gems, the second and third 5 each. Going from one star to three
    // pays 5 + 5 = 10, and an equal or lower result pays nothing.
    for (const Pay& p : {Pay{0, 3, 13}, Pay{1, 3, 10}, Pay{2, 3, 5}, Pay{0, 2, 8}, Pay{1, 2, 5}, Pay{0, 1, 3},
                         Pay{3, 3, 0}, Pay{2, 1, 0}})
    {
        SCOPED_TRACE(std::to_string(p.oldStars) + " to " + std::to_string(p.newStars));
        EXPECT_EQ(gemsForNewStars(p.oldStars, p.newStars), p.gems);
    }
}

TEST_F(LevelResultTest, TheEpisodeBonusIsPaidOnceAfterEveryLevelHasStars)
{
    // The episode has three levels; giving stars to levels 0 and 1 leaves only level 2, the one
    // that Outcome describes.
    LevelRecord starred;
    starred.stars = 1;
    Progress().storeLevelRecord(1, 0, GameModeNormal, starred);
    Progress().storeLevelRecord(1, 1, GameModeNormal, starred);

    // The last unstarred level: the records are read before it is stored.
    EXPECT_EQ(HUDLevelResultWindow(Outcome(true, 20.0f, 5), Progress()).gemsPaid, 13);
    // Now the three levels have stars in the records. The level itself brings no new star, so the
    // 100 gems are the episode bonus alone.
    EXPECT_EQ(HUDLevelResultWindow(Outcome(true, 20.0f, 5), Progress()).gemsPaid, 100);
    // The windows are gone after each line, so the note that the bonus has been paid must live in
    // the progress.
    EXPECT_EQ(HUDLevelResultWindow(Outcome(true, 20.0f, 5), Progress()).gemsPaid, 0);
}

TEST_F(LevelResultTest, TheBannerFadesInHoldsFadesOutAndCloses)
{
    HUDLevelName banner(1, 2, GameModeNormal);
    EXPECT_EQ(banner.title, L"Second road");
    // The level index counts from zero and is shown from one.
    EXPECT_EQ(banner.levelText, L"Level 3");
    // The hardcore mode takes its title from a separate string key, episodeHardcore1 instead of
    // episode1.
    EXPECT_EQ(HUDLevelName(1, 0, GameModeHardcore).title, L"Second road, hard");

    banner.update(0.25f);
    // Fading in takes half a second, so a quarter of a second gives half the opacity.
    EXPECT_FLOAT_EQ(banner.opacity(), 0.5f);
    banner.draw(&mApp.Begin());
    mApp.End();
    ASSERT_EQ(mApp.mTexts.size(), 2u);
    EXPECT_EQ(mApp.mTexts[0].font, L"pz/data/fonts/main_80");
    // The two lines stand 25 above and 25 below the middle of the canvas at 384, and the opacity
    // becomes the alpha of their colour.
    EXPECT_FLOAT_EQ(mApp.mTexts[0].centre.y, 384.0f - 25.0f);
    EXPECT_FLOAT_EQ(mApp.mTexts[0].colour.a, 0.5f);
    EXPECT_EQ(mApp.mTexts[1].font, L"pz/data/fonts/main_42_3");
    EXPECT_FLOAT_EQ(mApp.mTexts[1].centre.y, 384.0f + 25.0f);

    banner.update(0.3f); // holding
    EXPECT_FLOAT_EQ(banner.opacity(), 1.0f);
    // This makes 2.6 seconds in all, just past the hold, and the banner is still open while it
    // fades.
    banner.update(2.05f); // fading out
    EXPECT_EQ(banner.fadeState, 2);
    EXPECT_TRUE(banner.alive);
    // A little more than the half second of the fade, so the banner is closed whatever part of it
    // had already passed.
    banner.update(0.51f);
    EXPECT_FALSE(banner.alive) << "gone after three seconds";
    mApp.Clear();
    // A closed banner may still be drawn before its owner removes it, and must then put out no
    // text.
    banner.draw(&mApp.Begin());
    mApp.End();
    EXPECT_TRUE(mApp.mTexts.empty());
}
}
}
