/*
 * Drives the carousel directly, without a screen, through presses, drags, releases, steps and
 * timed updates. The index changes as soon as a move is decided, while the offset, measured from
 * that new index, then runs back to 0. A positive offset means the row is pulled left, and one
 * plate spacing is 320 pixels. Row records the callbacks so that tests can tell a change of index
 * from a mere movement.
 */
#include "Game/Content/PZFrameEntry.h"
#include "Game/Screens/EpisodeCarousel.h"

#include <gtest/gtest.h>

namespace zv::test
{
namespace
{
// Three plates, the row at rest on start, counting its callbacks.
struct Row
{
    // The callbacks capture this, so a Row must stay where it was built and not be copied or
    // moved.
    explicit Row(int start = 0)
    {
        for (int i = 0; i < 3; ++i)
        {
            EpisodeCarouselItem item;
            item.plate = std::make_unique<PZFrameEntry>();
            carousel.items.push_back(std::move(item));
        }
        // Set before the callback is attached, so the starting index never appears in changes.
        carousel.index = start;
        carousel.onIndexChanged = [this](int index) { changes.push_back(index); };
        carousel.onMoveStart = [this] { ++starts; };
        carousel.onMoveEnd = [this] { ++ends; };
    }
    // Presses at x, holds for seconds, drags to x - pull and lets go.
    void pull(float pullPixels, float seconds)
    {
        // The update between press and drag supplies the holding time. It is what separates 60
        // pixels in 1 s, which slides back, from 60 pixels in 0.2 s, a flick that moves on.
        carousel.startDrag(600.0f, 300.0f);
        carousel.update(seconds);
        carousel.drag(600.0f - pullPixels, 300.0f);
        carousel.release();
    }
    void settle()
    {
        // At most 5 s of updates, far more than a 0.4 s slide needs. The bound lets a row that
        // never rests fail its test instead of hanging it.
        for (int i = 0; i < 100 && !carousel.atRest(); ++i)
            carousel.update(0.05f);
    }

    EpisodeCarousel carousel;
    std::vector<int> changes;
    int starts = 0;
    int ends = 0;
};

TEST(EpisodeCarouselTest, ALongPullOrAFlickMovesToTheNeighbourAShortSlowPullSlidesBack)
{
    const struct
    {
        int start;
        float pull; // positive: the row pulled left, the next plate coming in
        float seconds;
        int index;
    } cases[] = {
        {0, 100.0f, 1.0f, 1}, {0, 60.0f, 1.0f, 0},  {0, 60.0f, 0.2f, 1},  {1, -100.0f, 1.0f, 0},
        {1, -60.0f, 1.0f, 1}, {1, -60.0f, 0.2f, 0}, {0, -100.0f, 1.0f, 0}, // past the first plate
        {2, 100.0f, 1.0f, 2}, {2, 30.0f, 0.1f, 2},                         // past the last plate
        {0, 900.0f, 1.0f, 1},                                              // one plate per release
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.start << " pulled " << test.pull << " over " << test.seconds);
        Row row(test.start);
        row.pull(test.pull, test.seconds);
        row.settle();
        EXPECT_TRUE(row.carousel.atRest());
        EXPECT_EQ(row.carousel.index, test.index);
        EXPECT_EQ(row.carousel.offset, 0.0f);
        // Sliding back to the same plate is still one move with one start and one end, but it
        // reports no index change.
        EXPECT_EQ(row.changes, test.index == test.start ? std::vector<int>() : std::vector<int>{test.index});
        EXPECT_EQ(row.starts, 1);
        EXPECT_EQ(row.ends, 1);
    }
}

TEST(EpisodeCarouselTest, TheRowCannotBePulledPastEitherEnd)
{
    Row first(0);
    first.carousel.startDrag(600.0f, 300.0f);
    // The first plate has no left neighbour, so a pull to the right is held at 0.
    first.carousel.drag(700.0f, 300.0f);
    EXPECT_EQ(first.carousel.offset, 0.0f);
    Row last(2);
    last.carousel.startDrag(600.0f, 300.0f);
    last.carousel.drag(500.0f, 300.0f);
    EXPECT_EQ(last.carousel.offset, 0.0f);
    // The pointer is now 1400 pixels right of the press, but plate 2 has two plates before it, so
    // the offset stops at -2 * 320.
    last.carousel.drag(2000.0f, 300.0f);
    EXPECT_EQ(last.carousel.offset, -640.0f) << "two spacings back at most";
}

TEST(EpisodeCarouselTest, AStepSlidesOneSpacingInFourTenthsOfASecond)
{
    Row row;
    ASSERT_TRUE(row.carousel.step(1));
    EXPECT_EQ(row.carousel.index, 1);
    // Seen from the new index the row is still one spacing away: -320 keeps the old plate in the
    // middle until the slide brings it to 0.
    EXPECT_EQ(row.carousel.offset, -320.0f);
    // 0.39 s falls just short of the 0.4 s slide, and the next 0.02 s takes it past the end.
    row.carousel.update(0.39f);
    EXPECT_FALSE(row.carousel.atRest());
    row.carousel.update(0.02f);
    EXPECT_TRUE(row.carousel.atRest());
    EXPECT_EQ(row.ends, 1);
    // Refused, since index 1 + 5 lies beyond the last plate, 2.
    EXPECT_FALSE(row.carousel.step(5));
    ASSERT_TRUE(row.carousel.step(-1));
    EXPECT_FALSE(row.carousel.step(-1)) << "not while sliding";
    EXPECT_EQ(row.carousel.offset, 320.0f);
}

// A release during a slide read the slide's offset as a pull the other way.
TEST(EpisodeCarouselTest, ATapWhileTheRowSlidesLeavesTheSlideAlone)
{
    Row row;
    row.pull(100.0f, 1.0f);
    // Already 1, although the slide that follows the release has yet to run.
    ASSERT_EQ(row.carousel.index, 1);
    row.carousel.update(0.1f);
    // No press came before this release, so there is no drag for it to finish.
    row.carousel.release();
    row.settle();
    EXPECT_EQ(row.carousel.index, 1);
    EXPECT_EQ(row.changes, std::vector<int>{1});
}
}
}
