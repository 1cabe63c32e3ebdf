/*
 * Sends mouse events through a tree of layers and checks which listeners get them, in what order
 * and at which point. The search goes from the topmost layer down to those behind, and a hit layer
 * without a listener passes its hit to the nearest ancestor that has one. The Recorder notes each
 * delivery in the log shared by the test and answers with a routing state, which decides whether
 * the search ends, goes on or is captured. Press() starts most of the searches at the root and
 * leaves the outcome in mHandled.
 */
#include "Core/Base/DeferredDelete.h"
#include "Core/Layer/RectHitLayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using layer::HitTestListener;
using layer::Layer;
using layer::RectHitLayer;

// hit is the layer under the point and own the one whose listener was called; they differ when the
// hit layer has no listener. The point is in own's space. The argument is the button or the wheel
// delta, and 0 for moves and drags. The layer pointers are there for comparison only, since a
// layer may be deleted while it is still in the log.
struct Delivery
{
    std::string listener;
    std::string event;
    Layer* hit;
    Layer* own;
    math::Point3 point;
    int argument;
};

// Notes every delivery, then answers with a routing state (or a failure)
// and may act while the event is handled.
class Recorder : public HitTestListener
{
public:
    Recorder(std::vector<Delivery>& log, std::string name) : mLog(log), mName(std::move(name)) {}

    LWResultEnum OnMouseDown(const math::Point3& p, int button) override { return Note("down", p, button); }
    LWResultEnum OnMouseUp(const math::Point3& p, int button) override { return Note("up", p, button); }
    LWResultEnum OnMouseMove(const math::Point3& p) override { return Note("move", p, 0); }
    LWResultEnum OnMouseDrag(const math::Point3& p) override { return Note("drag", p, 0); }
    LWResultEnum OnMouseWheel(const math::Point3& p, int delta) override { return Note("wheel", p, delta); }

    // Answers taken in turn; the last one repeats.
    std::vector<int32_t> mAnswers{layer::HitHandled};
    LWResultEnum mResult = LWResultEnum::Ok;
    // Runs inside the delivery, after the answer is set, so it can change the tree in the middle
    // of a pass.
    std::function<void()> mAction;

private:
    // The state must be HitHandled on entry, so a handler that leaves it alone finishes the event.
    // The point passed in must be the listener's own mLocalPoint and not a copy.
    LWResultEnum Note(const char* event, const math::Point3& p, int argument)
    {
        EXPECT_EQ(mState, layer::HitHandled);
        EXPECT_EQ(&p, &mLocalPoint);
        mLog.push_back({mName, event, mHitLayer, mOwnLayer, p, argument});
        // The index stops at the last answer: {HitCaptured, HitHandled} answers calls 0, 1, 2 with
        // captured, handled, handled. The list must not be empty, or size() - 1 wraps round. The
        // count is not set back when a test replaces the list.
        size_t turn = mCalls++;
        mState = mAnswers[std::min(turn, mAnswers.size() - 1)];
        if (mAction)
            mAction();
        return mResult;
    }

    std::vector<Delivery>& mLog;
    std::string mName;
    size_t mCalls = 0;
};

// Transparent in its left half.
class HalfMaskLayer : public RectHitLayer
{
public:
    using RectHitLayer::RectHitLayer;
    // The point is in the layer's own space. With the layer at x = 50, a press at 80 comes in as
    // 30 and hits, and one at 60 comes in as 10 and misses.
    bool HitTestPixel(const math::Point3& p) const override { return p.x >= 25.0f; }
};

class HitTestTest : public ::testing::Test
{
protected:
    // mRoot has no transform of its own, so the coordinates are also those of its children's
    // parent space. mHandled is written on a miss as well: tests expect false right after a press
    // that gave true.
    LWResultEnum Press(float x, float y, int button = 1)
    {
        return mRoot.HitTestFrom({x, y, 0}, layer::OnMouseDown{button}, mHandled);
    }
    std::vector<std::string> Listeners() const
    {
        std::vector<std::string> names;
        for (const Delivery& d : mLog)
            names.push_back(d.listener);
        return names;
    }

    std::vector<Delivery> mLog;
    Layer mRoot;
    bool mHandled = false;
};

using Names = std::vector<std::string>;
}

TEST_F(HitTestTest, TheTopmostChildWinsUnlessItsListenerLetsTheEventGoOn)
{
    // The two squares share the area from 25 to 50, so (30, 30) lies in both. The layer added last
    // is on top.
    RectHitLayer back(0, 0, 50, 50), front(25, 25, 50, 50);
    Recorder backListener(mLog, "back"), frontListener(mLog, "front");
    back.SetListener(&backListener);
    front.SetListener(&frontListener);
    mRoot.AddChild(&back);
    mRoot.AddChild(&front);

    ASSERT_EQ(Press(30, 30), LWResultEnum::Ok);
    EXPECT_TRUE(mHandled);
    EXPECT_EQ(Listeners(), Names{"front"});

    mLog.clear();
    // Going on is not enough to count as handled; the result is true here because the back
    // listener finishes the event.
    frontListener.mAnswers = {layer::HitContinue};
    ASSERT_EQ(Press(30, 30), LWResultEnum::Ok);
    EXPECT_TRUE(mHandled);
    EXPECT_EQ(Listeners(), (Names{"front", "back"}));

    mLog.clear();
    backListener.mAnswers = {layer::HitContinue};
    ASSERT_EQ(Press(30, 30), LWResultEnum::Ok);
    EXPECT_FALSE(mHandled); // nobody finished it: lower frames see it
    EXPECT_EQ(Listeners(), (Names{"front", "back"}));
}

TEST_F(HitTestTest, EdgesAreInclusiveAtTheMinimumAndExclusiveAtTheMaximum)
{
    RectHitLayer box(0, 0, 20, 20);
    box.SetPosition({10, 10, 0});
    Recorder listener(mLog, "box");
    box.SetListener(&listener);
    mRoot.AddChild(&box);

    struct Case
    {
        float x, y;
        bool hit;
    };
    // The box covers 10 up to but not including 30 on both axes: 10 and 29.99 hit, 30 and 9.99
    // miss. Each miss has its other coordinate well inside, so one edge is tested at a time.
    const Case cases[] = {
        {10, 10, true}, {29.99f, 29.99f, true}, {30, 20, false}, {20, 30, false}, {9.99f, 20, false}, {20, 9.99f, false},
    };
    for (const Case& c : cases)
    {
        mLog.clear();
        ASSERT_EQ(Press(c.x, c.y), LWResultEnum::Ok);
        EXPECT_EQ(mHandled, c.hit) << c.x << ", " << c.y;
        ASSERT_EQ(mLog.size(), c.hit ? 1u : 0u) << c.x << ", " << c.y;
        if (c.hit)
        {
            // The listener sees the point relative to the box's corner, so a press at (10, 10)
            // arrives as (0, 0).
            EXPECT_EQ(mLog[0].point, (math::Point3{c.x - 10, c.y - 10, 0}));
            EXPECT_EQ(mLog[0].hit, &box);
        }
    }
}

TEST_F(HitTestTest, HiddenDisabledAndTransparentLayersLetThePointThrough)
{
    // The root rectangle catches whatever falls through.
    RectHitLayer root(0, 0, 100, 100);
    Recorder rootListener(mLog, "root");
    root.SetListener(&rootListener);
    mRoot.AddChild(&root);

    // The group has no rectangle and no listener, so only the child can be hit there. The child
    // fills x 0 to 50 and the masked layer x 50 to 100, both in front of the root rectangle.
    Layer group;
    RectHitLayer child(0, 0, 50, 50);
    HalfMaskLayer masked(0, 0, 50, 50);
    Recorder childListener(mLog, "child"), maskedListener(mLog, "masked");
    child.SetListener(&childListener);
    masked.SetListener(&maskedListener);
    root.AddChild(&group);
    group.AddChild(&child);
    masked.SetPosition({50, 0, 0});
    root.AddChild(&masked);

    struct Case
    {
        const char* what;
        std::function<void()> setUp;
        float x, y;
        Names expected;
    };
    const Case cases[] = {
        {"plain", [] {}, 10, 10, {"child"}},
        {"hidden parent hides a visible child", [&] { group.SetVisible(false); }, 10, 10, {"root"}},
        {"hidden child", [&] { child.SetVisible(false); }, 10, 10, {"root"}},
        {"hit disabled", [&] { child.SetHitEnabled(false); }, 10, 10, {"root"}},
        {"disabled parent", [&] { group.SetHitEnabled(false); }, 10, 10, {"root"}},
        {"pass-through parent", [&] {
             // Disabling the group alone cuts off its child, as in the case above. The
             // pass-through flag opens the way to the children again.
             group.SetHitEnabled(false);
             group.SetPassThroughHit(true);
         }, 10, 10, {"child"}},
        {"opaque pixel", [] {}, 80, 10, {"masked"}},
        {"transparent pixel", [] {}, 60, 10, {"root"}},
    };
    for (const Case& c : cases)
    {
        // A case leaves its changes on the group and the child, so both go back to the plain state
        // before the next one. The masked layer is not changed by any case.
        for (Layer* l : std::initializer_list<Layer*>{&group, &child})
        {
            l->SetVisible(true);
            l->SetHitEnabled(true);
        }
        group.SetPassThroughHit(false);
        c.setUp();
        mLog.clear();
        ASSERT_EQ(Press(c.x, c.y), LWResultEnum::Ok) << c.what;
        EXPECT_EQ(Listeners(), c.expected) << c.what;
    }

    // A pass-through layer is never hit itself.
    RectHitLayer passThrough(0, 0, 100, 100);
    Recorder passListener(mLog, "pass");
    passThrough.SetListener(&passListener);
    passThrough.SetHitEnabled(false);
    passThrough.SetPassThroughHit(true);
    // Added last, it lies in front of everything and covers (90, 90), where only the root
    // rectangle is behind it. Its own listener must stay silent.
    root.AddChild(&passThrough);
    mLog.clear();
    ASSERT_EQ(Press(90, 90), LWResultEnum::Ok);
    EXPECT_EQ(Listeners(), Names{"root"});
}

TEST_F(HitTestTest, AHitWithoutListenerGoesToTheNearestAncestorInItsSpace)
{
    Layer panel;
    panel.SetPosition({20, 30, 0});
    panel.SetScale({2, 2, 1});
    Layer inner;
    RectHitLayer leaf(0, 0, 10, 10);
    leaf.SetPosition({5, 5, 0});
    Recorder panelListener(mLog, "panel");
    panel.SetListener(&panelListener);
    mRoot.AddChild(&panel);
    panel.AddChild(&inner);
    inner.AddChild(&leaf);

    // (32, 42) less the panel's position is (12, 12), and its scale of 2 makes that (6, 6). The
    // inner layer changes nothing, and the leaf sees (1, 1), inside its rectangle. The listener
    // gets the panel's (6, 6) and not the leaf's point.
    ASSERT_EQ(Press(32, 42), LWResultEnum::Ok);
    ASSERT_EQ(mLog.size(), 1u);
    EXPECT_EQ(mLog[0].hit, &leaf);
    EXPECT_EQ(mLog[0].own, &panel);
    EXPECT_EQ(mLog[0].point, (math::Point3{6, 6, 0}));

    // The same test started at the panel with a point of its parent's space.
    mLog.clear();
    // The starting layer's own transform is applied too, so the panel takes the same (32, 42) that
    // its parent would have used.
    bool handled = false;
    ASSERT_EQ(panel.HitTestFrom({32, 42, 0}, layer::OnMouseMove{}, handled), LWResultEnum::Ok);
    EXPECT_TRUE(handled);
    ASSERT_EQ(mLog.size(), 1u);
    EXPECT_EQ(mLog[0].event, "move");
    EXPECT_EQ(mLog[0].hit, &leaf);

    // No listener anywhere above: nothing is delivered, nothing handled.
    panel.SetListener(nullptr);
    mLog.clear();
    ASSERT_EQ(Press(32, 42), LWResultEnum::Ok);
    EXPECT_FALSE(mHandled);
    EXPECT_TRUE(mLog.empty());
}

// A turn about x or y takes the layer out of the screen plane, and its children then get no hits
// at all. Here a turn of 0.3 about x is enough to lose the leaf.
TEST_F(HitTestTest, ALayerTurnedAboutXHidesItsChildren)
{
    Layer panel;
    RectHitLayer leaf(0, 0, 50, 50);
    Recorder listener(mLog, "leaf");
    leaf.SetListener(&listener);
    mRoot.AddChild(&panel);
    panel.AddChild(&leaf);

    ASSERT_EQ(Press(10, 10), LWResultEnum::Ok);
    EXPECT_EQ(Listeners(), Names{"leaf"});

    panel.SetRotation({0.3f, 0, 0});
    mLog.clear();
    ASSERT_EQ(Press(10, 10), LWResultEnum::Ok);
    EXPECT_TRUE(mLog.empty());
    EXPECT_FALSE(mHandled);

    // Turning about z keeps the children testable, in the turned space.
    panel.SetRotation({0, 0, 3.14159265f});
    panel.SetPosition({50, 50, 0});
    mLog.clear();
    ASSERT_EQ(Press(40, 30), LWResultEnum::Ok);
    ASSERT_EQ(mLog.size(), 1u);
    EXPECT_NEAR(mLog[0].point.x, 10.0f, 1e-4f);
    EXPECT_NEAR(mLog[0].point.y, 20.0f, 1e-4f);
}

// The back layer also covers (10, 10) and has a listener, so its name would show up in the log if
// the capture did not skip it.
TEST_F(HitTestTest, CapturedStateSkipsTheRestOfTheOwnLayersSubtreeThenTestsItsRect)
{
    RectHitLayer panel(0, 0, 100, 100), back(0, 0, 50, 50), front(0, 0, 50, 50);
    Recorder panelListener(mLog, "panel"), backListener(mLog, "back");
    panel.SetListener(&panelListener);
    back.SetListener(&backListener);
    mRoot.AddChild(&panel);
    panel.AddChild(&back);
    panel.AddChild(&front);

    // The front layer has no listener: the panel's takes the hit, captures,
    // and gets the panel's own hit next; the back layer is skipped.
    panelListener.mAnswers = {layer::HitCaptured, layer::HitHandled};
    ASSERT_EQ(Press(10, 10), LWResultEnum::Ok);
    EXPECT_TRUE(mHandled);
    ASSERT_EQ(Listeners(), (Names{"panel", "panel"}));
    EXPECT_EQ(mLog[0].hit, &front);
    EXPECT_EQ(mLog[1].hit, &panel);
}

TEST_F(HitTestTest, EachEventReachesItsOwnOperation)
{
    RectHitLayer box(0, 0, 10, 10);
    Recorder listener(mLog, "box");
    box.SetListener(&listener);
    mRoot.AddChild(&box);

    bool handled = false;
    const math::Point3 p{5, 5, 0};
    ASSERT_EQ(mRoot.HitTestFrom(p, layer::OnMouseDown{2}, handled), LWResultEnum::Ok);
    ASSERT_EQ(mRoot.HitTestFrom(p, layer::OnMouseUp{3}, handled), LWResultEnum::Ok);
    ASSERT_EQ(mRoot.HitTestFrom(p, layer::OnMouseMove{}, handled), LWResultEnum::Ok);
    ASSERT_EQ(mRoot.HitTestFrom(p, layer::OnMouseDrag{}, handled), LWResultEnum::Ok);
    ASSERT_EQ(mRoot.HitTestFrom(p, layer::OnMouseWheel{-120}, handled), LWResultEnum::Ok);
    ASSERT_EQ(mLog.size(), 5u);
    // The buttons and the delta are all different and the delta is negative, so a swapped event, a
    // lost argument or a lost sign would show.
    const std::pair<const char*, int> expected[] = {{"down", 2}, {"up", 3}, {"move", 0}, {"drag", 0}, {"wheel", -120}};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(mLog[i].event, expected[i].first);
        EXPECT_EQ(mLog[i].argument, expected[i].second) << mLog[i].event;
    }
}

TEST_F(HitTestTest, AFailingListenerStopsTheTest)
{
    RectHitLayer back(0, 0, 50, 50), front(0, 0, 50, 50);
    Recorder backListener(mLog, "back"), frontListener(mLog, "front");
    back.SetListener(&backListener);
    front.SetListener(&frontListener);
    mRoot.AddChild(&back);
    mRoot.AddChild(&front);
    // The answer alone would let the event go on to the back layer, so it is the error that stops
    // it here. Press() hands that error on.
    frontListener.mAnswers = {layer::HitContinue};
    frontListener.mResult = LWResultEnum::Error;

    EXPECT_EQ(Press(10, 10), LWResultEnum::Error);
    EXPECT_EQ(Listeners(), Names{"front"});
}

TEST_F(HitTestTest, LayersRemovedWhileHandlingAreDeletedAfterThePass)
{
    // The flag lives outside the layer, so it can still be read after the layer has been deleted.
    struct Counted : RectHitLayer
    {
        explicit Counted(bool& deleted) : RectHitLayer(0, 0, 50, 50), mDeleted(deleted) {}
        ~Counted() override { mDeleted = true; }
        bool& mDeleted;
    };
    for (bool removeBack : {false, true})
    {
        bool frontDeleted = false, panelDeleted = false;
        // Holds the layers queued by the handler until DeleteAll(). The pass is still at work in
        // both of them when the handler returns, so deleting them there would leave it with dead
        // pointers.
        base::DeferredDeleteManager deferred;
        RectHitLayer back(0, 0, 50, 50);
        // Both come from new because the deferred queue deletes them; the back layer is on the
        // stack and is only taken out of the tree.
        Layer* panel = new Counted(panelDeleted);
        Layer* front = new Counted(frontDeleted);
        Recorder backListener(mLog, "back"), frontListener(mLog, "front");
        back.SetListener(&backListener);
        front->SetListener(&frontListener);
        mRoot.AddChild(&back);
        mRoot.AddChild(panel);
        panel->AddChild(front);

        // The front layer's handler takes its own panel out of the tree (and
        // maybe the layer behind) and lets the press go on.
        frontListener.mAnswers = {layer::HitContinue};
        // The panel and the front layer are also parted from each other, so that neither one
        // refers to the other when the queue deletes them one by one.
        frontListener.mAction = [&] {
            mRoot.RemoveChild(panel);
            panel->RemoveChild(front);
            deferred.QueueDelete(panel);
            deferred.QueueDelete(front);
            if (removeBack)
                mRoot.RemoveChild(&back);
        };
        mLog.clear();
        ASSERT_EQ(Press(10, 10), LWResultEnum::Ok);
        // A layer removed during the pass gets nothing more from it, even when its turn was still
        // to come. Left in place, the back layer gets the press although the layers in front of it
        // went away.
        EXPECT_EQ(Listeners(), (removeBack ? Names{"front"} : Names{"front", "back"}));
        EXPECT_FALSE(frontDeleted);
        EXPECT_FALSE(panelDeleted);

        deferred.DeleteAll();
        EXPECT_TRUE(frontDeleted);
        EXPECT_TRUE(panelDeleted);
        // Puts the back layer in again for the round that took it out. The second press shows that
        // the tree still works after the deletions.
        mRoot.AddChild(&back);
        mLog.clear();
        ASSERT_EQ(Press(10, 10), LWResultEnum::Ok);
        EXPECT_EQ(Listeners(), Names{"back"});
        // The layer ends with this round but mRoot goes on to the next, so it must not stay a
        // child.
        mRoot.RemoveChild(&back);
    }
}
