/*
 * Checks where the tab strip and the scroll bar place their parts and how they answer the mouse,
 * by calling their methods directly. The fixture writes a small layout whose numbers yield the
 * expected positions, and each test builds its control from it. hitTest selects the tab it finds
 * as well as returning its index, so the order of calls within a test matters.
 */
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Game/Screens/ScrollBar.h"
#include "Game/Screens/TabStrip.h"
#include "Tests/Game/Screens/ScreenFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace zv::test
{
namespace
{
// A layout with a 200 x 50 tab standing on y 200 and the scroll bar's
// pictures (a 40 x 60 slider at x 860).
class TabStripTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        ::test::WriteLayout(mFolder, "pz/tabs",
                            {{"tabs/up_button_ac", 0, 150, 200, 50},
                             {"tabs/up_button_in", 0, 150, 200, 50},
                             {"scroll/bar", 870, 240, 20, 330},
                             {"scroll/slider_in", 860, 100, 40, 60}});
        layout = file::FileManager::Instance()->OpenImageContainer(L"pz/tabs");
        // A fatal failure in SetUp keeps the test body from running, so the tests may dereference
        // layout unchecked.
        ASSERT_TRUE(layout);
    }

    std::unique_ptr<file::ImageContainer> layout;
};

TEST_F(TabStripTest, ADisabledTabLeavesItsPlaceToTheNextAndIsNeverHit)
{
    TabStrip strip(*layout, {L"a", L"b", L"c"}, {true, false, true});
    // Neighbouring places are 290 apart (216 + 290 = 506). The disabled tab 1 does not use up a
    // place, so tab 2 gets the same 506.
    const float expectedX[] = {216.0f, 506.0f, 506.0f};
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(strip.tabButtons[i]->root->GetPosition().x, expectedX[i]);
        EXPECT_EQ(strip.tabButtons[i]->root->GetPosition().y, 200.0f);
    }
    EXPECT_TRUE(strip.tabButtons[0]->selected);
    EXPECT_EQ(strip.stripLayer->GetChildren().back(), strip.tabButtons[0]->root.get()) << "the selected tab is drawn last";
    EXPECT_EQ(strip.hitTest(506, 180), 2) << "tab 1 lies under tab 2";
    EXPECT_TRUE(strip.tabButtons[2]->selected);
    EXPECT_FALSE(strip.tabButtons[0]->selected);
    EXPECT_EQ(strip.stripLayer->GetChildren().back(), strip.tabButtons[2]->root.get());
}

TEST_F(TabStripTest, TheHitTestIsStrictlyInsideTheStandingPicture)
{
    TabStrip strip(*layout, {L"a"}, {true});
    struct Case
    {
        // The root's x is the middle of the 200-wide picture and its y the bottom edge. Around 216
        // a hit therefore needs 116 < x < 316 and 150 < y < 200; a point on an edge misses.
        int x, y, expected;
    } cases[] = {{216, 180, 0}, {117, 180, 0}, {116, 180, -1}, {315, 151, 0},
                 {316, 180, -1}, {216, 150, -1}, {216, 200, -1}, {216, 199, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(strip.hitTest(c.x, c.y), c.expected);
    }
    EXPECT_EQ(strip.hitTest(216, 180), 0) << "a press on the selected tab answers again";
    TabStrip empty(*layout, {}, {});
    EXPECT_EQ(empty.hitTest(216, 180), -1);
}

TEST_F(TabStripTest, AHoveredTabGrowsInAFifthOfASecondAndShrinksInATenth)
{
    TabStrip strip(*layout, {L"a", L"b"}, {true, true});
    TabButton& tab = *strip.tabButtons[1];
    strip.hover(506, 180);
    ASSERT_TRUE(tab.hovered);
    // Two updates of 0.1 s make up the fifth of a second needed to grow from 1.0 to 1.1.
    for (int i = 0; i < 2; ++i)
        strip.update(0.1f);
    EXPECT_NEAR(tab.scale, 1.1f, 1e-5f);
    EXPECT_TRUE(tab.activeImage->IsVisible());
    strip.hover(0, 0);
    strip.update(0.1f);
    EXPECT_NEAR(tab.scale, 1.0f, 1e-5f);
    EXPECT_FALSE(tab.activeImage->IsVisible());
    EXPECT_NEAR(strip.tabButtons[0]->root->GetScale().x, 1.1f, 1e-5f) << "the selected tab stays enlarged";
}

TEST_F(TabStripTest, TheSliderFollowsADragWithinItsTravel)
{
    ScrollBar bar(*layout);
    EXPECT_EQ(bar.sliderY(), 262.0f);
    // Ungrabbed on purpose at a height inside the travel, where a grabbed slider would move.
    bar.drag(400);
    EXPECT_EQ(bar.position, 0.0f) << "not grabbed: nothing moves";
    bar.press(860, 290);
    EXPECT_FALSE(bar.isGrabbed()) << "exactly on the left edge";
    bar.press(861, 290);
    ASSERT_TRUE(bar.isGrabbed());
    struct Case
    {
        int y;
        float sliderY, position;
    } cases[] = {{100, 262.0f, 0.0f}, {600, 496.0f, 1.0f}, {409, 379.0f, 0.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.y);
        bar.drag(c.y);
        EXPECT_EQ(bar.sliderY(), c.sliderY);
        EXPECT_FLOAT_EQ(bar.position, c.position);
    }
    bar.reset();
    EXPECT_EQ(bar.sliderY(), 262.0f);
    EXPECT_EQ(bar.position, 0.0f);
}
}
}
