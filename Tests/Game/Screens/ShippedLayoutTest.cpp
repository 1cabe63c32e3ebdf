/*
 * Holds the data filled in by the build against the names the game looks up in it. Windows, sheets
 * and animations are made just as the game makes them, from the data root as working folder, and
 * are then asked for their buttons, slots, pictures and texts. Two tests go by measure: the
 * tutorial's tip must not cover what the player has to press, and a gem must be centred where it
 * is drawn. A layer renamed or moved in the artwork shows up here.
 */
#include "Game/Content/PZAnimation.h"
#include "Game/Content/PZButtonFrame.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Map/PZMap.h"
#include "Game/Screens/HUD.h"
#include "Game/Screens/HUDLevelResultWindow.h"
#include "Game/Screens/HUDUnlockMessage.h"
#include "Game/Combat/PZSpellSheet.h"
#include "Game/Content/LocalStrings.h"
#include "Game/Map/UnlockTable.h"
#include "Core/Base/ImageInfo.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/Image.h"
#include "Tests/Game/Screens/ScreenFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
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
            // A missing button ends this helper only, skipping the names after it; the calling
            // test goes on.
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
    // The order counts as well as the names, since a slot is found by its index: slot 0 must be
    // "spell0".
    for (size_t i = 0; i < hud.spellSlots.size(); ++i)
        EXPECT_EQ(hud.spellSlots[i]->mName, L"spell" + std::to_wstring(i));
    EXPECT_FALSE(hud.frames.empty());
    for (const auto& frame : hud.frames)
        EXPECT_NE(frame->mImage, nullptr);
}

TEST_F(ShippedLayoutTest, TheResultWindowHasItsStarsLinesAndButtons)
{
    // The window is built from the layout path alone, so no finished level is needed.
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
    // This reads the sheet in the source tree, not the copy in the build's data root.
    std::ifstream sheet(LW_SOURCE_DIR "/Content/pz/strings_en.csv");
    std::stringstream text;
    text << sheet.rdbuf();
    // The newline in front lets the first row match as well. Searching for a newline, the key and
    // a semicolon finds whole keys only: "gems" is not found inside a longer key that ends in it.
    const std::string rows = "\n" + text.str();
    for (const char* key : {"game_wave", "level_d", "gems", "game_best_score", "game_kill_score", "game_life_bonus",
                            "game_total_score", "game_combo_bonus", "game_win", "game_lose", "diff_easy",
                            "diff_normal", "diff_hard", "episode0", "episode1", "episodeHardcore0",
                            "episodeHardcore1"})
        EXPECT_NE(rows.find("\n" + std::string(key) + ";"), std::string::npos) << key;
}

TEST_F(ShippedLayoutTest, EveryUnlockedIdHasItsPictureAndTextInTheUnlockMessage)
{
    const UnlockTable table(UnlockTable::kPath);
    std::vector<int> ids;
    // Unlocks of the hardcore mode are asked for separately, as the loops below read only the rows
    // by episode and level.
    table.getLevelUnlocks(0, 0, GameModeHardcore, ids);
    for (int episode = 0; episode < 10; ++episode)
        for (int level = 0; level < 20; ++level)
            for (int id : table.getRowUnlocks(episode, level))
                ids.push_back(id);
    // An empty or unreadable table would let the loop below pass without checking a single id.
    ASSERT_GT(ids.size(), 20u);
    for (int id : ids)
    {
        SCOPED_TRACE(id);
        HUDUnlockMessage message({id});
        // The message has to keep the id it was given before its first icon can be read.
        ASSERT_EQ(message.unlockIds, std::vector<int>{id});
        ASSERT_NE(message.iconFrames[0]->mImage, nullptr);
        const std::wstring key = L"unlock_" + std::to_wstring(id);
        // A key missing from the sheet is shown as the key itself, so a text equal to "unlock_"
        // and the id means that none was written.
        EXPECT_NE(*message.findText(L"message"), key) << "a text of its own";
    }
    // The frame of the message is the same for every id, so one is enough for its button and
    // slots.
    HUDUnlockMessage message({ids.front()});
    ExpectButtons(message, {L"ok"});
    ExpectSlots(message, {L"caption", L"message", L"button"});
    for (const wchar_t* key : {L"unlock_caption", L"unlock_button"})
        EXPECT_NE(LocalStrings::Instance()->get(key), key);
}

// The tutorial's last tip stays up under the result window and on the level
// select and in the shop: it leaves free what the player is to press there.
TEST_F(ShippedLayoutTest, TheShopTipLeavesTheButtonsOfTheScreensItStaysOnFree)
{
    // Gives the rectangle of a layer, or nothing when the document or the layer is missing. The
    // rectangle is returned by value, as the container is freed when the lambda ends.
    const auto box = [](const wchar_t* document, const wchar_t* layer) {
        std::unique_ptr<file::ImageContainer> container(file::FileManager::Instance()->OpenImageContainer(document));
        const base::ImageInfo* info = container ? container->FindImageInfo(layer) : nullptr;
        return info ? std::optional<math::RectF>(info->mRect) : std::nullopt;
    };
    const std::optional<math::RectF> tip = box(L"pz/data/tutorial", L"shop/board");
    ASSERT_TRUE(tip);
    // The tip must also lie on the canvas of 1024 by 768.
    EXPECT_GE(tip->x, 0.0f);
    EXPECT_LE(tip->x + tip->width, 1024.0f);
    EXPECT_LE(tip->y + tip->height, 768.0f);
    struct Free
    {
        const wchar_t* document;
        const wchar_t* layer;
    };
    // Some are buttons and some are whole panels: a panel is listed where everything on it has to
    // stay free.
    const Free free[] = {{L"pz/ui_levelresult", L"board"},     {L"pz/ui", L"spell/spell0"},
                         {L"pz/ui", L"speed_panel"},           {L"pz/level_select", L"button/back"},
                         {L"pz/level_select", L"button/upgrade"}, {L"pz/level_select", L"gem_counter"},
                         {L"pz/shop", L"button/back_ac"},      {L"pz/shop", L"button/reset_premium_points"}};
    for (const Free& f : free)
    {
        SCOPED_TRACE(std::wstring(f.document) + L" " + f.layer);
        const std::optional<math::RectF> other = box(f.document, f.layer);
        ASSERT_TRUE(other);
        // Two rectangles are apart when one ends before the other begins, across or down. Touching
        // edges count as apart: a tip from 0 to 100 and a button starting at 100 do not overlap.
        const bool apart = tip->x >= other->x + other->width || other->x >= tip->x + tip->width ||
                           tip->y >= other->y + other->height || other->y >= tip->y + tip->height;
        EXPECT_TRUE(apart);
    }
}

TEST_F(ShippedLayoutTest, EverySpellHasTwoPicturesOfOneSize)
{
    const PZSpellSheet sheet;
    ASSERT_EQ(sheet.rows().size(), 5u);
    // Keys run from 0 without a gap, so with the five rows checked above each key has its own.
    for (int key = 0; key < 5; ++key)
    {
        SCOPED_TRACE(key);
        const PZSpellInfo* row = sheet.findByKey(key);
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->image1, nullptr);
        ASSERT_NE(row->image2, nullptr);
        // The two pictures stand in for each other in one slot, so a difference in size would show
        // as a jump.
        EXPECT_EQ(row->image1->GetWidth(), row->image2->GetWidth());
        EXPECT_EQ(row->image1->GetHeight(), row->image2->GetHeight());
        EXPECT_EQ(row->image1->GetWidth(), 70) << "shown 70 pixels wide, so drawn as it is hit";
    }
}
}
}

namespace zv::test
{
namespace
{
// A drop is picked up within a few pixels of its position, so its picture
// must be centred there.
TEST_F(ShippedLayoutTest, TheGemIsDrawnCentredOnItsPosition)
{
    PZAnimation gem(L"pz/crystall", "");
    // Without a frame nothing would be drawn, and this tells that case from a wrong position.
    ASSERT_GT(gem.getFrameCount(), 0);
    gem.draw(mApp.Begin(), 200.0f, 200.0f, 0.0f);
    mApp.End();
    ASSERT_EQ(mApp.Quads().size(), 1u);
    const math::RectF& drawn = mApp.Quads()[0].bounds;
    // One pixel of play allows for whole-pixel placement: a picture 25 wide drawn from 188 has its
    // centre at 200.5.
    EXPECT_NEAR(drawn.x + drawn.width / 2.0f, 200.0f, 1.0f);
    EXPECT_NEAR(drawn.y + drawn.height / 2.0f, 200.0f, 1.0f);
}
}
}
