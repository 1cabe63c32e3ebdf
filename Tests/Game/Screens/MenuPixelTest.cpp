// The level select, the shop and the two-button questions of the shipped
// data drawn on a real device; the pictures are saved beside the build for
// a look.

#include "Core/Render/BMFont.h"
#include "Game/App/RootBoard.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/HUDConfirmDialogs.h"
#include "Game/Screens/HUDConfirmTutorialCancelDialog.h"
#include "Game/Screens/HUDLevelSelect.h"
#include "Game/Screens/HUDShopWindow.h"
#include "Game/Screens/ScreenFonts.h"
#include "Tests/Game/Map/MapFixture.h"
#include "Tests/Support/CanvasTarget.h"
#include "Tests/Support/ImageApplication.h"
#include "Tests/Support/ImageFiles.h"

#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace zv::test
{
namespace
{
class MenuPixelTest : public MapTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(mDevice.mStarted, LWResultEnum::Ok);
        Open(LW_BINARY_DIR "/data");
        ASSERT_EQ(mCanvas.mCreated, LWResultEnum::Ok);
        // The root board's fonts, loaded as the root board loads them.
        for (const wchar_t* name : RootBoard::kFontNames)
        {
            mFonts.push_back(screenFont(static_cast<ScreenFont>(mFonts.size())));
            render::BMFont* font = mFonts.back().As<render::BMFont>();
            ASSERT_TRUE(font) << std::wstring(name).size();
            font->SetRender(mDevice.GetRender());
            ASSERT_EQ(font->Load(), LWResultEnum::Ok);
        }
    }
    void TearDown() override
    {
        mFonts.clear();
        MapTest::TearDown();
    }

    // Draws the window alone and saves the picture as name.png in the build folder.
    std::vector<uint32_t> DrawWindow(HUDWindow& window, const std::string& name)
    {
        std::vector<uint32_t> pixels = mCanvas.Draw([&](render::Graphics& graphics) { window.draw(&graphics); });
        std::ofstream(LW_BINARY_DIR "/" + name + ".png", std::ios::binary) << ::test::EncodePng(1024, 768, pixels);
        return pixels;
    }

    static uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) { return pixels.at(y * 1024 + x) & 0xFFFFFFu; }

    // The box around the pixels where two pictures differ; empty when none do.
    static math::RectF Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
    {
        int left = 1024, top = 768, right = -1, bottom = -1;
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x)
                if (At(a, x, y) != At(b, x, y))
                {
                    left = std::min(left, x);
                    top = std::min(top, y);
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
        if (right < 0)
            return {};
        return {float(left), float(top), float(right - left + 1), float(bottom - top + 1)};
    }

    ::test::ImageApplication mDevice{1024, 768};
    ::test::CanvasTarget mCanvas{*mDevice.GetRender()};
    std::vector<resource::ResourcePtr> mFonts;
};

TEST_F(MenuPixelTest, TheLevelSelectShowsItsPlatesInTheirLooks)
{
    map->setGameMode(GameModeNormal);
    LevelRecord record;
    record.stars = 3;
    map->getProgress().storeLevelRecord(0, 0, GameModeNormal, record);
    HUDLevelSelect screen(*map);
    ASSERT_EQ(screen.levelPlates.size(), 5u);
    screen.update(0.1f);
    const std::vector<uint32_t> pixels = DrawWindow(screen, "level_select");
    // The three-star plate, the next level and a locked one look different;
    // the board between plates is neither.
    const auto middle = [&](int i)
    {
        const math::RectF& r = screen.levelPlates[i]->rect;
        return At(pixels, static_cast<int>(r.x + 8), static_cast<int>(r.y + r.height / 2));
    };
    EXPECT_NE(middle(0), middle(1));
    EXPECT_NE(middle(1), middle(4));
    EXPECT_NE(middle(0), At(pixels, 200, 400));
}

TEST_F(MenuPixelTest, TheShopShowsItsPlatesUnderTheHeaderAndTheFooter)
{
    map->setGameMode(GameModeNormal);
    HUDShopWindow shop(*map, false);
    ASSERT_FALSE(shop.plates.empty());
    const std::vector<uint32_t> before = DrawWindow(shop, "shop");
    const int plateY = static_cast<int>(shop.plates[0]->canvasPosition().y) + 48;
    EXPECT_NE(At(before, 130, plateY), At(before, 130, plateY - 60)) << "a plate stands out from the header";

    // In hardcore the footer tells why nothing is for sale.
    map->setGameMode(GameModeHardcore);
    HUDShopWindow hardcore(*map, true);
    const std::vector<uint32_t> notice = DrawWindow(hardcore, "shop_hardcore");
    size_t changed = 0;
    for (int y = 640; y < 720; ++y)
        for (int x = 300; x < 720; ++x)
            changed += At(notice, x, y) != At(before, x, y);
    EXPECT_GT(changed, 1000u);
}

TEST_F(MenuPixelTest, TheQuestionsShowTheirCaptionOnOneLineAboveTheirMessage)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<HUDModalMessage>(PZMap&)> make;
    };
    const Case cases[] = {
        {"skip_tutorial", [](PZMap& m) { return std::make_unique<HUDConfirmTutorialCancelDialog>(m); }},
        {"delete_player", [](PZMap& m) { return std::make_unique<HUDConfirmProfileDeletionDialog>(m); }},
        {"start_over", [](PZMap& m) { return std::make_unique<HUDConfirmProfileResetDialog>(m); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<HUDModalMessage> question = c.make(*map);
        const std::wstring caption = *question->findText(L"caption");
        const std::wstring message = *question->findText(L"message");
        ASSERT_FALSE(caption.empty());
        ASSERT_FALSE(message.empty());
        // Drawn bare, with the caption alone and with the message alone.
        question->setText(L"caption", L"");
        question->setText(L"message", L"");
        const std::vector<uint32_t> bare = DrawWindow(*question, std::string("question_") + c.name + "_bare");
        question->setText(L"caption", caption);
        const math::RectF captionBox = Differing(bare, DrawWindow(*question, std::string("question_") + c.name));
        question->setText(L"caption", L"");
        question->setText(L"message", message);
        const math::RectF messageBox = Differing(bare, DrawWindow(*question, std::string("question_") + c.name));
        ASSERT_GT(captionBox.height, 0.0f);
        ASSERT_GT(messageBox.height, 0.0f);
        // One line of the title font is less than 70 pixels high.
        EXPECT_LT(captionBox.height, 70.0f);
        EXPECT_LT(captionBox.y + captionBox.height, messageBox.y) << "the caption reaches into the message";
        // Both inside the board's dark plate, the message above the buttons.
        EXPECT_GE(captionBox.x, 252.0f);
        EXPECT_LE(captionBox.x + captionBox.width, 772.0f);
        EXPECT_LE(messageBox.y + messageBox.height, 484.0f);
    }
}
}
}
