/*
 * Steps sprites, the list that owns them, an emitter and a hover button by chosen times and checks
 * the state they end in; nothing is drawn. SetUp writes a ten-frame animation that the sprites
 * load by its path, pz/hit. The list takes ownership of what is added to it, so the tests watch
 * its work through raw pointers or a log of ids.
 */
#include "Game/Content/PZButtonFrame.h"
#include "Game/Content/PZEmitter.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Content/PZObjectList.h"
#include "Game/Content/PZResources.h"
#include "Game/Content/PZSprite.h"
#include "Tests/Support/SpriteFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class SpriteTest : public test::SpriteFixture
{
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        // Ten frames in the set's own folder.
        std::vector<test::LayoutLayer> frames;
        for (int i = 0; i < 10; ++i)
            frames.push_back({"0" + std::to_string(i)});
        test::WriteLayout(mFolder, "pz/hit", frames);
    }
};

struct Unit : zv::PZFollowable
{
    math::Point2 getFollowPosition() const override { return position; }
    math::Point2 position;
};

TEST_F(SpriteTest, ASpriteLivesForItsFramesAfterItsDelayAndFadesAtTheEnd)
{
    // 10 frames at 20 per second: alive while 20 * elapsed <= 9, fading from
    // 0.3 s (the last 0.2 s of 0.5 s). Steps are binary fractions, exact in floats.
    struct Case
    {
        float delay;
        bool looping;
        std::vector<float> steps;
        bool alive;
        float elapsed;
        float opacity;
    };
    // Opacity is the time left divided by 0.2 s, at most 1: after 0.375 s, 0.125 / 0.2 gives
    // 0.625. At 0.46875 s the frame position is 9.375, past 9, so the sprite is dead. A step
    // longer than the remaining delay passes its rest on: with a delay of 0.5 s, steps of 0.25 and
    // 0.5 leave 0.25 elapsed.
    const Case cases[] = {
        {0.0f, false, {0.25f}, true, 0.25f, 1.0f},
        {0.0f, false, {0.25f, 0.125f}, true, 0.375f, 0.625f},
        {0.0f, false, {0.4375f}, true, 0.4375f, 0.3125f},
        {0.0f, false, {0.4375f, 0.03125f}, false, 0.46875f, 0.15625f},
        // The delay comes first; the lifetime counts from its end.
        {0.5f, false, {0.25f}, true, 0.0f, 1.0f},
        {0.5f, false, {0.25f, 0.5f}, true, 0.25f, 1.0f},
        {0.5f, false, {0.5f, 0.4375f}, true, 0.4375f, 0.3125f},
        {0.5f, false, {0.5f, 0.46875f}, false, 0.46875f, 0.15625f},
        // A looping sprite starts over instead of ending.
        {0.0f, true, {0.5f}, true, 0.0f, 1.0f},
        {0.0f, true, {0.25f, 0.25f, 0.25f}, true, 0.25f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << " looping " << c.looping << " steps "
                                        << c.steps.size() << " last " << c.steps.back());
        zv::PZAnimatedSprite sprite(L"pz/hit");
        ASSERT_EQ(sprite.mAnimation.mFps, 20.0f);
        sprite.mDelay = c.delay;
        sprite.mLooping = c.looping;
        EXPECT_EQ(sprite.isShowing(), c.delay == 0.0f);
        for (float step : c.steps)
            sprite.update(step);
        EXPECT_EQ(sprite.isAlive(), c.alive);
        EXPECT_FLOAT_EQ(sprite.mElapsed, c.elapsed);
        EXPECT_FLOAT_EQ(sprite.opacity(), c.opacity);
        EXPECT_EQ(sprite.isShowing(), c.elapsed > 0.0f || c.delay == 0.0f || !c.alive);
    }
}

TEST_F(SpriteTest, ASpriteFollowsItsUnitUntilTheUnitIsForgotten)
{
    Unit unit;
    unit.position = {40.0f, 60.0f};
    auto owned = std::make_unique<zv::PZAnimatedSprite>(L"pz/hit");
    zv::PZAnimatedSprite* sprite = owned.get();
    // The sprite's own x must not count while it follows a unit: the stamp is expected at 40 - 50
    // + 1 = -9, built from the unit's 40 and not from this 5.
    sprite->mX = 5.0f;
    sprite->attachTo(&unit);
    sprite->attachTo(nullptr);
    EXPECT_EQ(sprite->mFollowed, &unit);

    zv::PZObjectList list;
    list.add(std::move(owned));
    std::vector<zv::PZFrameEntry*> ground;
    // The stamped entries belong to the caller, which deletes them at the end. Their image stays
    // with its owner, so deleting an entry leaves it alone.
    sprite->stamp(ground);
    ASSERT_EQ(ground.size(), 1u);
    EXPECT_NEAR(ground[0]->mTransform.GetMatrix().TransformPoint({0, 0}).x, 40.0f - 50.0f + 1.0f, 1e-3f);
    EXPECT_FALSE(ground[0]->ownsImage());
    EXPECT_NE(ground[0], sprite->mAnimation.mSpriteSet->getFrames("")[0].get());

    // The unit moves after the stamp, so 70 and 80 show that forgetUnit takes over its latest
    // position before the link is cleared.
    unit.position = {70.0f, 80.0f};
    list.forgetUnit(&unit);
    EXPECT_EQ(sprite->mFollowed, nullptr);
    EXPECT_EQ(sprite->mX, 70.0f);
    EXPECT_EQ(sprite->mY, 80.0f);
    for (zv::PZFrameEntry* entry : ground)
        delete entry;
}

// Dies at the update given, counting its updates and its deletion.
struct Counted : zv::PZSprite
{
    Counted(int diesAt, std::vector<int>* log, int id) : mDiesAt(diesAt), mLog(log), mId(id) {}
    ~Counted() override { mLog->push_back(-mId); }
    void update(float) override
    {
        mLog->push_back(mId);
        // With mDiesAt 1 the first update tests 1 < 1 and ends the object; with 9 it lives through
        // eight updates.
        mAlive = ++mUpdates < mDiesAt;
    }
    int mDiesAt;
    std::vector<int>* mLog;
    int mId;
    int mUpdates = 0;
};

TEST_F(SpriteTest, AListDeletesEndedObjectsAtOnceAndStillUpdatesTheNextOnes)
{
    // Declared before the list, so it outlives the objects, whose destructors write to it.
    std::vector<int> log;
    zv::PZObjectList list;
    // 1 and 2 end together, then 4; 3 and 5 go on.
    for (int id = 1; id <= 5; ++id)
        list.add(std::make_unique<Counted>(id == 3 || id == 5 ? 9 : 1, &log, id));
    list.add(nullptr);
    list.update(0.1f);
    // A deletion is logged as the negative id. -1 stands before 2, so an ended object goes before
    // the next one is updated, and a removal makes the list skip nobody.
    EXPECT_EQ(log, (std::vector<int>{1, -1, 2, -2, 3, 4, -4, 5}));
    ASSERT_EQ(list.items().size(), 2u);
    EXPECT_EQ(static_cast<Counted*>(list.items()[0])->mId, 3);
    EXPECT_EQ(static_cast<Counted*>(list.items()[1])->mId, 5);

    log.clear();
    list.remove(list.items()[1]);
    list.remove(nullptr);
    EXPECT_EQ(log, (std::vector<int>{-5}));
    list.add(std::make_unique<Counted>(9, &log, 6));
    list.clear();
    EXPECT_EQ(log, (std::vector<int>{-5, -3, -6}));
    EXPECT_TRUE(list.items().empty());
}

TEST_F(SpriteTest, AnEmitterWithoutItsEffectOnlyCountsItsTime)
{
    zv::PZEmitter emitter("no_such_effect");
    EXPECT_FALSE(emitter.mEmitter);
    emitter.mTimeScale = 0.5f;
    emitter.update(0.5f);
    emitter.update(0.25f);
    EXPECT_FLOAT_EQ(emitter.mAccumulated, 0.375f);
}

TEST_F(SpriteTest, AHoveredButtonGrowsToATenthMoreAndShrinksBack)
{
    zv::PZButtonFrame button;
    button.mRect = {10.0f, 20.0f, 30.0f, 40.0f};
    // Points right on the border, x 10 or 40 and y 20 or 60, do not count as inside.
    for (const math::Point2& edge : {math::Point2{10, 30}, math::Point2{40, 30}, math::Point2{20, 20},
                                     math::Point2{20, 60}})
    {
        button.updateHover(edge.x, edge.y);
        EXPECT_FALSE(button.mHovered) << edge.x << ", " << edge.y;
    }
    button.updateHover(11.0f, 59.0f);
    EXPECT_TRUE(button.mHovered);
    // Growth is 0.5 per second, so the second step would reach 1.125 and stops at 1.1. Shrinking
    // runs at 1 per second: 1.1 - 0.0625 = 1.0375, and the next step stops at 1 instead of 0.975.
    button.update(0.125f);
    EXPECT_FLOAT_EQ(button.mHoverScale, 1.0625f);
    button.update(0.125f);
    EXPECT_FLOAT_EQ(button.mHoverScale, 1.1f);
    button.updateHover(0.0f, 0.0f);
    button.update(0.0625f);
    EXPECT_FLOAT_EQ(button.mHoverScale, 1.0375f);
    button.update(0.0625f);
    EXPECT_FLOAT_EQ(button.mHoverScale, 1.0f);
}
}
