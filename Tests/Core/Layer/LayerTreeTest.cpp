/*
 * Checks how a tree of layers keeps its links, its cached bounds and its coordinate mapping
 * consistent while layers are added, moved, removed and destroyed. Parents and children refer to
 * each other by plain pointers without ownership, so the layers live on the stack and either end
 * of a link may go first. Bounds are pulled: a change marks something stale, and nothing is
 * recomputed until UpdateBounds is called on a root, which returns whether anything changed.
 * RectHitLayer supplies the rectangles, since a plain Layer adds no extent of its own and only
 * merges its children.
 */
#include "Core/Layer/RectHitLayer.h"
#include "Core/Math/Math.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using layer::Layer;
using layer::RectHitLayer;

// The label is appended to a failure message, so table-driven callers can tell which case broke.
void ExpectBox(const math::BoundingBox& box, float x0, float y0, float x1, float y1, const char* what = "")
{
    EXPECT_NEAR(box.min.x, x0, 1e-4f) << what;
    EXPECT_NEAR(box.min.y, y0, 1e-4f) << what;
    EXPECT_NEAR(box.max.x, x1, 1e-4f) << what;
    EXPECT_NEAR(box.max.y, y1, 1e-4f) << what;
}

// An empty box has inverted limits, with min above max, so comparing one axis is enough to
// recognise it.
bool IsEmpty(const math::BoundingBox& box)
{
    return box.min.x > box.max.x;
}
}

TEST(LayerTree, AddChildMovesItFromItsOldParentOnTop)
{
    Layer a, b, x, y;
    a.AddChild(&x);
    a.AddChild(&y);
    b.AddChild(&x);
    EXPECT_EQ(a.GetChildren(), std::vector<Layer*>{&y});
    EXPECT_EQ(b.GetChildren(), std::vector<Layer*>{&x});
    EXPECT_EQ(x.GetParent(), &b);

    b.AddChild(&y);
    EXPECT_EQ(b.GetChildren(), (std::vector<Layer*>{&x, &y}));
    b.AddChild(&x); // again: moves to the top
    EXPECT_EQ(b.GetChildren(), (std::vector<Layer*>{&y, &x}));

    Layer stranger;
    b.RemoveChild(&stranger);
    EXPECT_EQ(b.GetChildren(), (std::vector<Layer*>{&y, &x}));
    b.RemoveChild(&y);
    EXPECT_EQ(b.GetChildren(), std::vector<Layer*>{&x});
    EXPECT_EQ(y.GetParent(), nullptr);
}

TEST(LayerTree, DeletingALayerUnlinksItFromParentAndChildren)
{
    Layer root, grandChild;
    // Held by pointer so that the destructor can run in the middle of the test, while the layers
    // on both sides of it are still alive.
    auto middle = std::make_unique<Layer>();
    root.AddChild(middle.get());
    middle->AddChild(&grandChild);
    middle.reset();
    EXPECT_TRUE(root.GetChildren().empty());
    EXPECT_EQ(grandChild.GetParent(), nullptr);

    // Children outliving a deleted parent stay usable as roots.
    auto parent = std::make_unique<Layer>();
    Layer orphan;
    parent->AddChild(&orphan);
    parent.reset();
    root.AddChild(&orphan);
    EXPECT_EQ(orphan.GetParent(), &root);
}

TEST(LayerTree, BoundsFollowScaleRotationAndPosition)
{
    struct Case
    {
        const char* what;
        math::Point3 position, rotation, scale;
        float x0, y0, x1, y1;
    };
    const float quarter = math::Pi * 0.5f;
    // The child's box is 0..4 on both axes. Scaled: 10 + 4 * 2 = 18 and 20 + 4 * 2 = 28. Quarter
    // turn: (4, 0) goes to (0, 4) and (0, 4) to (-4, 0), giving -4..0 by 0..4. Applying the 0.0001
    // turn would move a corner by 0.0004, more than ExpectBox tolerates, so that case does tell a
    // skipped rotation from an applied one.
    const Case cases[] = {
        {"scaled", {10, 20, 0}, {0, 0, 0}, {2, 2, 1}, 10, 20, 18, 28},
        {"barely turned counts as unturned", {0, 0, 0}, {0, 0, 0.0001f}, {1, 1, 1}, 0, 0, 4, 4},
        {"quarter turn about z", {0, 0, 0}, {0, 0, quarter}, {1, 1, 1}, -4, 0, 0, 4},
        {"mirrored", {0, 0, 0}, {0, 0, 0}, {-1, 1, 1}, -4, 0, 0, 4},
        {"half turn about x", {0, 0, 0}, {math::Pi, 0, 0}, {1, 1, 1}, 0, -4, 4, 0},
    };
    for (const Case& c : cases)
    {
        Layer parent;
        RectHitLayer child(0, 0, 4, 4);
        parent.AddChild(&child);
        parent.SetPosition(c.position);
        parent.SetRotation(c.rotation);
        parent.SetScale(c.scale);
        EXPECT_TRUE(parent.UpdateBounds()) << c.what;
        ExpectBox(parent.GetBounds(), c.x0, c.y0, c.x1, c.y1, c.what);
        // The child box stays in the parent's own coordinates, so none of the parent's transforms
        // may show in it.
        ExpectBox(parent.GetChildBox(), 0, 0, 4, 4, c.what);
    }
}

TEST(LayerTree, BoundsAreRecomputedOnlyAfterAChange)
{
    Layer root, panel;
    RectHitLayer button(0, 0, 10, 10);
    root.AddChild(&panel);
    panel.AddChild(&button);
    EXPECT_TRUE(root.UpdateBounds());
    // With nothing changed since the last call, the cached result stands and the return value says
    // so.
    EXPECT_FALSE(root.UpdateBounds());

    // Below the point tolerance: not a move.
    button.SetPosition({0.0001f, 0, 0});
    // 0.0001 lies within the 0.0002 by which two points may differ and still compare equal, so the
    // stored position counts as unchanged.
    EXPECT_FALSE(root.UpdateBounds());

    button.SetPosition({5, 5, 0});
    EXPECT_TRUE(root.UpdateBounds());
    ExpectBox(root.GetBounds(), 5, 5, 15, 15);

    // A new rectangle must invalidate the ancestors just as a move does. The button is still at
    // (5, 5), so the box ends at 5 + 20 = 25 and 5 + 1 = 6.
    button.SetRect(0, 0, 20, 1);
    EXPECT_TRUE(root.UpdateBounds());
    ExpectBox(root.GetBounds(), 5, 5, 25, 6);
}

TEST(LayerTree, BoundsFollowChildrenAddedAndRemoved)
{
    Layer root, left, right;
    RectHitLayer a(0, 0, 10, 10), b(100, 0, 10, 10);
    root.AddChild(&left);
    root.AddChild(&right);
    left.AddChild(&a);
    right.AddChild(&b);
    root.UpdateBounds();
    ExpectBox(root.GetBounds(), 0, 0, 110, 10);

    // A subtree with valid bounds moved to another parent.
    Layer other;
    RectHitLayer c(0, 50, 10, 10);
    other.AddChild(&c);
    // This leaves c with up-to-date bounds before it moves. Its new ancestors must therefore be
    // invalidated by AddChild itself, not by c being stale.
    other.UpdateBounds();
    right.AddChild(&c);
    root.UpdateBounds();
    ExpectBox(root.GetBounds(), 0, 0, 110, 60);
    other.UpdateBounds();
    EXPECT_TRUE(IsEmpty(other.GetBounds()));

    // With both children gone, right is empty, and merging its inverted box must not stretch the
    // root beyond what left contributes.
    right.RemoveChild(&b);
    right.RemoveChild(&c);
    root.UpdateBounds();
    ExpectBox(root.GetBounds(), 0, 0, 10, 10);
    EXPECT_TRUE(IsEmpty(right.GetBounds()));
}

TEST(LayerTree, CanvasToLocalUndoesTheWholeChain)
{
    Layer root, panel, leaf;
    root.AddChild(&panel);
    panel.AddChild(&leaf);
    root.SetPosition({100, 50, 0});
    panel.SetPosition({10, 0, 0});
    panel.SetRotation({0, 0, math::Pi * 0.5f});
    leaf.SetPosition({0, 20, 0});
    leaf.SetScale({2, 4, 1});

    // Forward: leaf (1, 1) -> scaled (2, 4) -> +(0, 20) = (2, 24) -> turned a
    // quarter (-24, 2) -> +(10, 0) = (-14, 2) -> +(100, 50) = (86, 52).
    math::Point3 local = Layer::CanvasToLocal(&leaf, {86, 52, 0});
    EXPECT_NEAR(local.x, 1.0f, 1e-4f);
    EXPECT_NEAR(local.y, 1.0f, 1e-4f);

    math::Point3 inPanel = Layer::CanvasToLocal(&panel, {86, 52, 0});
    EXPECT_NEAR(inPanel.x, 2.0f, 1e-4f);
    EXPECT_NEAR(inPanel.y, 24.0f, 1e-4f);

    // Without a layer there is no chain to undo, so the canvas point comes back as it was.
    math::Point3 canvas = Layer::CanvasToLocal(nullptr, {86, 52, 0});
    EXPECT_EQ(canvas, (math::Point3{86, 52, 0}));
}
