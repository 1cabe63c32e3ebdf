/*
 * Builds windows straight from a layout name, without a map or a HUD, and checks what the
 * constructor makes of the layers: sorted frames, buttons and text slots. The other tests then
 * work on those lists through clicks, texts, zoom, offset and visibility, and read the result from
 * the recorded quads and texts. Since a window needs no update before it can be drawn or clicked,
 * none is run here.
 */
#include "Core/Render/Image.h"
#include "Game/Content/PZButtonFrame.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Screens/HUDWindow.h"
#include "Tests/Game/Screens/ScreenFixture.h"

#include <gtest/gtest.h>

namespace zv::test
{
namespace
{
class HUDWindowTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        // The last number of a frame's entry is its layer index. The entries are written out of
        // order, 2, 0, 1, 1, so that the sorting shows.
        ScreenTest::SetUp();
        ::test::WriteLayout(mFolder, "pz/screen",
                            {{"back", 0, 0, 8, 8, 2},
                             {"front", 512, 384, 6, 6, 0},
                             {"middle_a", 10, 20, 4, 4, 1},
                             {"middle_b", 30, 40, 4, 4, 1},
                             {"button/play", 100, 100, 50, 20},
                             {"button/b1_ok/pos", 10, 10, 20, 20},
                             {"button/b2_ok/pos", 40, 10, 20, 20},
                             {"text/title", 200, 300, 100, 40},
                             {"text/sub/deep", 0, 0, 4, 4},
                             {"text/caption", 0, 0, 1024, 80}});
    }

    std::vector<std::wstring> FrameNames(const HUDWindow& window)
    {
        std::vector<std::wstring> names;
        for (const auto& frame : window.frames)
            names.push_back(frame->mName);
        return names;
    }
};

TEST_F(HUDWindowTest, LayoutBecomesSortedFramesNamedButtonsAndTextSlots)
{
    HUDWindow window(L"pz/screen");
    EXPECT_EQ(window.layout, nullptr) << "the layout goes once it is read";
    // Equal layer indices keep their container order.
    EXPECT_EQ(FrameNames(window), (std::vector<std::wstring>{L"front", L"middle_a", L"middle_b", L"back"}));

    // Here buttons in sub-folders count too, unlike in the HUD's bar. A button is named after the
    // last part of its path, so both sub-folder buttons are called "pos".
    ASSERT_EQ(window.buttons.size(), 3u);
    EXPECT_EQ(window.buttons[0]->mName, L"play");
    EXPECT_EQ(window.buttons[1]->mName, L"pos");
    EXPECT_EQ(window.buttons[2]->mName, L"pos");
    // With duplicate names the search gives the first in container order.
    EXPECT_EQ(window.findButton(L"pos"), window.buttons[1].get());
    EXPECT_EQ(window.findButton(L"none"), nullptr);
    ASSERT_NE(window.buttons[0]->mImage, nullptr);
    EXPECT_EQ(window.buttons[0]->mImage->GetWidth(), 50);

    // Direct children of "text/" only, by file name, without images.
    ASSERT_EQ(window.textSlots.size(), 2u);
    ASSERT_EQ(window.textSlots.count(L"title"), 1u);
    EXPECT_EQ(window.textSlots[L"title"]->mImage, nullptr);
    EXPECT_EQ(window.textSlots[L"title"]->mRect.width, 100.0f);
}

TEST_F(HUDWindowTest, EdgesHitAndHiddenButtonsAnswerHitTestButNotClicks)
{
    HUDWindow window(L"pz/screen");
    struct Case
    {
        int x, y;
        int index;
        const wchar_t* name;
    };
    // Edges belong to the button: play covers 100 to 150 across and 100 to 120 down, both ends
    // included. The point at x = 35 lies in the gap between the two "pos" buttons.
    for (const Case& c : {Case{100, 100, 0, L"play"}, Case{150, 120, 0, L"play"}, Case{151, 120, -1, L""},
                          Case{150, 121, -1, L""}, Case{30, 30, 1, L"pos"}, Case{35, 30, -1, L""}})
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(window.hitTest(c.x, c.y), c.index);
        EXPECT_EQ(window.onClick(c.x, c.y), c.name);
    }
    // Hiding leaves the button in the list, so indices do not shift and hitTest still finds it,
    // but a click gives no name.
    window.findButton(L"play")->mVisible = false;
    EXPECT_EQ(window.hitTest(120, 110), 0);
    EXPECT_EQ(window.onClick(120, 110), L"");
}

TEST_F(HUDWindowTest, TextsAreCentredInTheirSlotsAndKeysWithoutSlotDrawNothing)
{
    HUDWindow window(L"pz/screen");
    window.setText(L"title", L"first");
    window.setText(L"nowhere", L"lost");
    window.setText(L"title", L"second");
    window.setText(L"caption", L"big");
    // Setting a key again replaces its text, so four calls leave three entries. The key without a
    // slot is stored all the same and only drops out when drawing.
    ASSERT_EQ(window.texts.size(), 3u);
    EXPECT_EQ(*window.findText(L"title"), L"second");

    window.draw(&mApp.Begin());
    mApp.End();
    ASSERT_EQ(mApp.mTexts.size(), 2u);
    const ::test::DrawnText& title = mApp.mTexts[0];
    EXPECT_EQ(title.text, L"second");
    // The title's slot is 40 high and the caption's 80, and the two are drawn in different fonts.
    EXPECT_EQ(title.font, L"pz/data/fonts/main_42_3");
    // The centre is 200 + 100 / 2 = 250 across and 300 + 40 / 2 = 320 down, and the slot's width
    // limits the text.
    EXPECT_FLOAT_EQ(title.centre.x, 250.0f);
    EXPECT_FLOAT_EQ(title.centre.y, 320.0f);
    EXPECT_FLOAT_EQ(title.maxWidth, 100.0f);
    EXPECT_EQ(title.alignment, 2u);
    EXPECT_EQ(mApp.mTexts[1].font, L"pz/data/fonts/main_80");
}

TEST_F(HUDWindowTest, ZoomIsAboutTheCanvasCentreAndOffsetMovesFramesNotButtons)
{
    HUDWindow window(L"pz/screen");
    // A point p is drawn at c + (p - c) * scale, where c is (512, 384). The front frame starts at
    // c and stays there; the back frame goes from 0 to 512 - 512 * 2 = -512.
    window.scale = 2.0f;
    window.draw(&mApp.Begin());
    mApp.End();
    // After sorting, index 0 is the front frame and index 3 the back one.
    auto front = mApp.QuadsOf(window.frames[0]->mImage->GetTexture());
    auto back = mApp.QuadsOf(window.frames[3]->mImage->GetTexture());
    ASSERT_EQ(front.size(), 1u);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_FLOAT_EQ(front[0].bounds.x, 512.0f);
    EXPECT_FLOAT_EQ(front[0].bounds.y, 384.0f);
    EXPECT_FLOAT_EQ(front[0].bounds.width, 12.0f);
    EXPECT_FLOAT_EQ(back[0].bounds.x, -512.0f);
    EXPECT_FLOAT_EQ(back[0].bounds.y, -384.0f);

    // The earlier quads are dropped first, so that each texture is found once again.
    mApp.Clear();
    window.scale = 1.0f;
    window.offsetX = 5.0f;
    window.offsetY = 7.0f;
    window.draw(&mApp.Begin());
    mApp.End();
    back = mApp.QuadsOf(window.frames[3]->mImage->GetTexture());
    auto play = mApp.QuadsOf(window.findButton(L"play")->mImage->GetTexture());
    ASSERT_EQ(back.size(), 1u);
    ASSERT_EQ(play.size(), 1u);
    EXPECT_FLOAT_EQ(back[0].bounds.x, 5.0f);
    EXPECT_FLOAT_EQ(back[0].bounds.y, 7.0f);
    EXPECT_FLOAT_EQ(play[0].bounds.x, 100.0f);
    EXPECT_FLOAT_EQ(play[0].bounds.y, 100.0f);

    mApp.Clear();
    // The frame stays in the list and is only skipped in drawing, so index 3 below is still the
    // back frame.
    window.setFrameVisible(L"back", false);
    window.draw(&mApp.Begin());
    mApp.End();
    EXPECT_TRUE(mApp.QuadsOf(window.frames[3]->mImage->GetTexture()).empty());
}

TEST_F(HUDWindowTest, AMissingLayoutIsLoggedAndLeavesAnEmptyWindow)
{
    HUDWindow window(L"pz/absent");
    EXPECT_TRUE(window.frames.empty());
    EXPECT_TRUE(window.buttons.empty());
    EXPECT_TRUE(::test::LogCapture::Contains(L"pz/absent(0): the screen layout is missing"));
    // An empty window must still take a draw and a click without failing.
    window.draw(&mApp.Begin());
    mApp.End();
    EXPECT_EQ(window.onClick(0, 0), L"");
}
}
}
