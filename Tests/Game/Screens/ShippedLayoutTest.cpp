#include "Game/Content/PZButtonFrame.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Map/PZMap.h"
#include "Game/Screens/HUD.h"
#include "Game/Screens/HUDLevelResultWindow.h"
#include "Game/Screens/HUDUnlockMessage.h"
#include "Game/Combat/PZSpellSheet.h"
#include "Game/Content/LocalStrings.h"
#include "Game/Map/UnlockTable.h"
#include "Core/Render/Image.h"
#include "Tests/Game/Screens/ScreenFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace zv::test
{
namespace
{
class ShippedLayoutTest : public ShippedDataTest
{
protected:
    static void ExpectButtons(const HUDWindow& window, const std::vector<std::wstring>& names)
    {
        for (const std::wstring& name : names)
        {
            SCOPED_TRACE(std::string(name.begin(), name.end()));
            const PZButtonFrame* button = window.findButton(name);
            ASSERT_NE(button, nullptr);
            EXPECT_NE(button->mImage, nullptr);
        }
    }
    static void ExpectSlots(const HUDWindow& window, const std::vector<std::wstring>& keys)
    {
        for (const std::wstring& key : keys)
            EXPECT_EQ(window.textSlots.count(key), 1u) << std::string(key.begin(), key.end());
    }
};

TEST_F(ShippedLayoutTest, TheBarHasItsCountersSpeedButtonsAndFiveSpellSlots)
{
    PZMap map;
    const HUD& hud = map.getHud();
    ExpectButtons(hud, {L"pause_btn", L"pause_btn_ac", L"play_btn", L"play_btn_ac", L"speed_btn", L"speed_btn_ac",
                        L"options_btn", L"options_btn_ac"});
    ExpectSlots(hud, {L"coins", L"crystals", L"mana", L"waves"});
    ASSERT_EQ(hud.spellSlots.size(), 5u);
    for (size_t i = 0; i < hud.spellSlots.size(); ++i)
        EXPECT_EQ(hud.spellSlots[i]->mName, L"spell" + std::to_wstring(i));
    EXPECT_FALSE(hud.frames.empty());
    for (const auto& frame : hud.frames)
        EXPECT_NE(frame->mImage, nullptr);
}

TEST_F(ShippedLayoutTest, TheResultWindowHasItsStarsLinesAndButtons)
{
    HUDWindow window(HUDLevelResultWindow::kLayoutPath);
    ExpectButtons(window, {L"done", L"close", L"restart", L"menu"});
    ExpectSlots(window, {L"levelResult", L"gems", L"bestScore", L"killScore", L"goldBonus", L"lifeBonus",
                         L"totalScore"});
    for (const wchar_t* star : {L"star0", L"star1", L"star2"})
    {
        const bool found = std::any_of(window.frames.begin(), window.frames.end(),
                                       [&](const auto& frame) { return frame->mName == star; });
        EXPECT_TRUE(found) << "a star frame is missing";
    }
}

TEST_F(ShippedLayoutTest, TheSheetHoldsEveryTextTheseScreensShow)
{
    std::ifstream sheet(LW_SOURCE_DIR "/Content/pz/strings_en.csv");
    std::stringstream text;
    text << sheet.rdbuf();
    const std::string rows = "\n" + text.str();
    for (const char* key : {"game_wave", "level_d", "gems", "game_best_score", "game_kill_score", "game_life_bonus",
                            "game_total_score", "game_combo_bonus", "game_win", "game_lose", "episode0", "episode1",
                            "episodeHardcore0", "episodeHardcore1"})
        EXPECT_NE(rows.find("\n" + std::string(key) + ";"), std::string::npos) << key;
}

TEST_F(ShippedLayoutTest, EveryUnlockedIdHasItsPictureAndTextInTheUnlockMessage)
{
    const UnlockTable table(UnlockTable::kPath);
    std::vector<int> ids;
    table.getLevelUnlocks(0, 0, GameModeHardcore, ids);
    for (int episode = 0; episode < 10; ++episode)
        for (int level = 0; level < 20; ++level)
            for (int id : table.getRowUnlocks(episode, level))
                ids.push_back(id);
    ASSERT_GT(ids.size(), 20u);
    for (int id : ids)
    {
        SCOPED_TRACE(id);
        HUDUnlockMessage message({id});
        ASSERT_EQ(message.unlockIds, std::vector<int>{id});
        ASSERT_NE(message.iconFrames[0]->mImage, nullptr);
        const std::wstring key = L"unlock_" + std::to_wstring(id);
        EXPECT_NE(*message.findText(L"message"), key) << "a text of its own";
    }
    HUDUnlockMessage message({ids.front()});
    ExpectButtons(message, {L"ok"});
    ExpectSlots(message, {L"caption", L"message", L"button"});
    for (const wchar_t* key : {L"unlock_caption", L"unlock_button"})
        EXPECT_NE(LocalStrings::Instance()->get(key), key);
}

TEST_F(ShippedLayoutTest, EverySpellHasTwoPicturesOfOneSize)
{
    const PZSpellSheet sheet;
    ASSERT_EQ(sheet.rows().size(), 5u);
    for (int key = 0; key < 5; ++key)
    {
        SCOPED_TRACE(key);
        const PZSpellInfo* row = sheet.findByKey(key);
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->image1, nullptr);
        ASSERT_NE(row->image2, nullptr);
        EXPECT_EQ(row->image1->GetWidth(), row->image2->GetWidth());
        EXPECT_EQ(row->image1->GetHeight(), row->image2->GetHeight());
        EXPECT_EQ(row->image1->GetWidth(), 70) << "shown 70 pixels wide, so drawn as it is hit";
    }
}
}
}
