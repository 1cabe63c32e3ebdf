/*
 * Places the signs that announce a wave at its spawn points, tests points against them and draws
 * their countdown texts. A hint list takes its size from a picture and one spawn point per call to
 * add(), and keeps the resulting rectangles until it is cleared. The text test runs on the screen
 * fixture, which records each drawn text and its place.
 */
#include "Core/Render/Image.h"
#include "Game/Map/WaveHintList.h"
#include "Game/Screens/ScreenFonts.h"
#include "Tests/Game/Screens/ScreenFixture.h"

#include <gtest/gtest.h>

namespace zv::test
{
namespace
{
// An image with a size and no pixels, enough for the list to work out its rectangles without
// loading a file.
class SizedImage : public render::Image
{
public:
    SizedImage(int width, int height)
    {
        mWidth = width;
        mHeight = height;
    }
};

TEST(WaveHintListTest, HintsStayOnTheCanvasBetweenTheBars)
{
    SizedImage image(40, 40);
    struct Case
    {
        math::Point2 spawn;
        math::RectF placed;
    };
    // With a picture of 40 x 40 the left edge stays between 0 and 984 and the top between 100 and
    // 628: x = 1000 becomes 984, y = 50 becomes 100. A point inside these limits just loses its
    // fraction, 300.7 becoming 300.
    for (const Case& c : {Case{{1000.0f, 50.0f}, {984.0f, 100.0f, 40.0f, 40.0f}},
                          Case{{-20.0f, 700.0f}, {0.0f, 628.0f, 40.0f, 40.0f}},
                          Case{{300.7f, 400.2f}, {300.0f, 400.0f, 40.0f, 40.0f}},
                          Case{{1100.0f, 900.0f}, {984.0f, 628.0f, 40.0f, 40.0f}}})
    {
        SCOPED_TRACE(c.spawn.x);
        WaveHintList hints(&image);
        hints.add(c.spawn);
        ASSERT_EQ(hints.hints().size(), 1u);
        const math::RectF& r = hints.hints()[0]->mRect;
        EXPECT_EQ(r.x, c.placed.x);
        EXPECT_EQ(r.y, c.placed.y);
        EXPECT_EQ(r.width, c.placed.width);
    }
}

TEST(WaveHintListTest, OnlyPointsStrictlyInsideAHintHitIt)
{
    SizedImage image(40, 40);
    WaveHintList hints(&image);
    hints.add({300.0f, 400.0f});
    EXPECT_TRUE(hints.hitTest(320.0f, 420.0f));
    // The hint covers 300 to 340 and 400 to 440. A point on its left or bottom edge does not count
    // as inside.
    EXPECT_FALSE(hints.hitTest(300.0f, 420.0f));
    EXPECT_FALSE(hints.hitTest(320.0f, 440.0f));
    hints.clear();
    EXPECT_FALSE(hints.hitTest(320.0f, 420.0f));

    // Without a picture there is no size to place, so add() leaves the list empty.
    WaveHintList withoutPicture(nullptr);
    withoutPicture.add({300.0f, 400.0f});
    EXPECT_TRUE(withoutPicture.hints().empty());
}

class WaveHintTextTest : public ScreenTest
{
};

TEST_F(WaveHintTextTest, CountdownReadsIncomingUnderASecondAndFacesTheCentre)
{
    WriteStrings("game_nextwave;Next wave\ngame_incoming;Incoming!\n");
    SizedImage image(40, 40);
    WaveHintList hints(&image);
    hints.add({100.0f, 300.0f}); // left half: text to its right
    hints.add({900.0f, 300.0f}); // right half: text to its left, 25 px higher
    hints.hintTime = 12.0f;
    // The handle stays in scope for as long as the plain font pointer taken from it is used.
    resource::ResourcePtr fontHandle = screenFont(ScreenFontDefault);
    render::Font* font = fontHandle.As<render::Font>();

    // 12 - 4.5 leaves 7.5 seconds, shown as the whole number 7. At 11.2 only 0.8 is left, and the
    // incoming text replaces the countdown.
    hints.drawTexts(mApp.Begin(), font, 4.5f);
    mApp.End();
    ASSERT_EQ(mApp.mTexts.size(), 2u);
    EXPECT_EQ(mApp.mTexts[0].text, L"Next wave7");
    EXPECT_EQ(mApp.mTexts[1].text, L"Next wave7");
    EXPECT_GT(mApp.mTexts[0].centre.x, 100.0f + 20.0f + 32.0f);
    EXPECT_LT(mApp.mTexts[1].centre.x, 900.0f - 20.0f - 32.0f);
    EXPECT_FLOAT_EQ(mApp.mTexts[0].centre.y - mApp.mTexts[1].centre.y, 25.0f);

    // The recorded texts add up over frames, so the first frame's are removed before the second is
    // counted.
    mApp.mTexts.clear();
    hints.drawTexts(mApp.Begin(), font, 11.2f);
    mApp.End();
    ASSERT_EQ(mApp.mTexts.size(), 2u);
    EXPECT_EQ(mApp.mTexts[0].text, L"Incoming!");
}
}
}
