/*
 * Draws layer trees and checks the order of the calls, the inherited alpha, the world transforms
 * and the pixels that come out, and then how hits follow the picture. The fixture starts a
 * renderer in a temporary folder. Tests of order, alpha and transforms use Probe layers, which
 * only note that they were drawn; tests of pixels go through DrawTree(), which draws into a target
 * of 32 x 32 and reads it back. World transforms are worked out by drawing, so a tree has to be
 * drawn before they are looked at.
 */
#include "Core/App/RenderInitParam.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Layer/RectHitLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Math/Math.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/DX9/TextureDX9.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Resource/ResourceManager.h"
#include "Tests/Support/D3D9TestDevice.h"
#include "Tests/Support/ImageFiles.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TestRender.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using layer::ImageLayer;
using layer::Layer;

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kClear = 0x00000000u;
// Has no alpha byte, since At() cuts that byte off; the other colours are masked with 0xFFFFFF
// before they are compared.
constexpr uint32_t kBlack = 0x000000u;
// 2 x 2: red, transparent / green, blue.
const std::vector<uint32_t> kPixels = {kRed, kClear, kGreen, kBlue};

// A layer that draws nothing and notes when it is drawn and at what alpha.
class Probe : public Layer
{
public:
    Probe(std::vector<std::string>& log, std::string name) : mLog(log), mName(std::move(name)) {}
    LWResultEnum DrawSelf(render::Graphics&) override
    {
        mLog.push_back(mName);
        // Read during the drawing, when the alpha of the ancestors has been worked out for this
        // pass.
        mDrawnAlpha = GetCumulativeAlpha();
        return mResult;
    }

    // Stays at -1, which is no valid alpha, until the layer has been drawn.
    float mDrawnAlpha = -1.0f;
    LWResultEnum mResult = LWResultEnum::Ok;

private:
    std::vector<std::string>& mLog;
    std::string mName;
};

// Notes the delegate calls in the same log as the probes, so that one list shows the order of
// both. A test can make the first delegate fail through mPreResult.
struct DrawHooks
{
    LWResultEnum Pre(render::Graphics*, Layer*)
    {
        mLog.push_back("pre");
        return mPreResult;
    }
    LWResultEnum Post(render::Graphics*, Layer*)
    {
        mLog.push_back("post");
        return LWResultEnum::Ok;
    }
    std::vector<std::string>& mLog;
    LWResultEnum mPreResult = LWResultEnum::Ok;
};

// The returned pointer takes over the delegate made here, which is bound to the address of hooks.
// The hooks must therefore live as long as a layer with this delegate may be drawn.
layer::DrawDelegatePtr Hook(DrawHooks& hooks, LWResultEnum (DrawHooks::*method)(render::Graphics*, Layer*))
{
    layer::DrawDelegatePtr delegate;
    delegate.Reset(new base::MemberDelegate2<DrawHooks, render::Graphics*, Layer*, LWResultEnum>(&hooks, method));
    return delegate;
}

// Takes a point of the layer's own space to the canvas with the matrix of the last Draw(). The
// point comes in by value because TransformPoint() changes it in place.
math::Point3 WorldPoint(const Layer& layer, math::Point3 p)
{
    layer.GetTransform().GetMatrix().TransformPoint(p);
    return p;
}

class LayerDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFolder.WorkIn();
        ASSERT_EQ(::test::StartRender(mRender, 32, 32), LWResultEnum::Ok);
    }

    // Writes the 2 x 2 picture and loads it by its name without the extension. The caller owns the
    // image, which is null if the load failed.
    std::unique_ptr<render::Image> LoadTile()
    {
        mFolder.Write("tile.png", ::test::EncodePng(2, 2, kPixels));
        std::unique_ptr<render::Image> image;
        EXPECT_EQ(mRender.LoadImage(L"tile", nullptr, image), LWResultEnum::Ok);
        return image;
    }

    // Draws the tree into a fresh 32 x 32 target cleared to black and reads
    // it back; the context must come out as it went in.
    std::vector<uint32_t> DrawTree(Layer& root)
    {
        std::unique_ptr<render::RenderTarget> target;
        EXPECT_EQ(mRender.CreateRenderTarget(32, 32, target, true), LWResultEnum::Ok);
        EXPECT_TRUE(mRender.BeginFrame());
        {
            // The context lives in a block of its own, so it is finished with the target before
            // the surface is read.
            render::Graphics graphics(target.get());
            EXPECT_EQ(graphics.Clear(render::ClearTarget, render::Color(0, 0, 0, 1), 1.0f, 0), LWResultEnum::Ok);
            EXPECT_EQ(root.Draw(graphics), LWResultEnum::Ok);
            // The state a new context starts with. A layer that sets a colour, mode, tint or font
            // and does not restore it fails here, whatever its pixels look like.
            EXPECT_EQ(graphics.GetTransform(), nullptr);
            EXPECT_EQ(graphics.GetColor().ToARGB(), 0xFFFFFFFFu);
            EXPECT_EQ(graphics.GetShaderMode(), render::ShaderModeMultiply);
            EXPECT_EQ(graphics.GetBlendMode(), render::BlendAlpha);
            EXPECT_EQ(graphics.GetTint(), 0.0f);
            EXPECT_EQ(graphics.GetFont(), nullptr);
        }
        return ::test::ReadSurface(static_cast<render::TextureDX9*>(target->GetTexture())->GetSurface());
    }

    // Rows are 32 pixels wide, so (8, 5) is index 168. The coordinates are not checked and must
    // lie within 0 to 31.
    static uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) { return pixels[y * 32 + x] & 0xFFFFFFu; }

    ::test::TempFolder mFolder;
    render::RenderDX9 mRender;
    std::vector<std::string> mLog;
};
}

TEST_F(LayerDrawTest, AlphaFollowsTheNearestInheritingAncestor)
{
    struct Case
    {
        const char* what;
        float rootAlpha, middleAlpha;
        bool middleInherits, leafInherits;
        float expected;
    };
    // An inheriting chain multiplies: 0.5 * 0.5 * 1 = 0.25. A leaf that does not inherit takes
    // only the own alpha of its nearest inheriting ancestor: 0.5 * 0.5 = 0.25 under the middle
    // layer, without the root's 0.8. If the middle layer does not inherit either, it is passed
    // over and the root counts: 0.5 * 0.8 = 0.4.
    const Case cases[] = {
        {"both inherit", 1.0f, 0.5f, true, true, 0.25f},
        {"leaf does not inherit", 0.8f, 0.5f, true, false, 0.25f},
        {"non-inheriting layer between", 0.8f, 0.5f, false, false, 0.4f},
    };
    for (const Case& c : cases)
    {
        Probe root(mLog, "root"), middle(mLog, "middle"), leaf(mLog, "leaf");
        root.AddChild(&middle);
        middle.AddChild(&leaf);
        root.SetAlpha(c.rootAlpha);
        middle.SetAlpha(c.middleAlpha);
        middle.SetInheritAlpha(c.middleInherits);
        leaf.SetAlpha(0.5f);
        leaf.SetInheritAlpha(c.leafInherits);
        render::Graphics graphics(&mRender);
        ASSERT_EQ(root.Draw(graphics), LWResultEnum::Ok);
        EXPECT_FLOAT_EQ(leaf.mDrawnAlpha, c.expected) << c.what;
    }
    // A leaf of alpha 1 that does not inherit, under an inheriting 0.8 root
    // and 0.5 layer, draws at 0.5, not 0.4; a non-inheriting 0.5 layer put
    // in between changes nothing.
    Probe root(mLog, "root"), middle(mLog, "middle"), between(mLog, "between"), leaf(mLog, "leaf");
    root.AddChild(&middle);
    middle.AddChild(&leaf);
    root.SetAlpha(0.8f);
    middle.SetAlpha(0.5f);
    leaf.SetInheritAlpha(false);
    render::Graphics graphics(&mRender);
    ASSERT_EQ(root.Draw(graphics), LWResultEnum::Ok);
    EXPECT_FLOAT_EQ(leaf.mDrawnAlpha, 0.5f);

    middle.AddChild(&between);
    between.AddChild(&leaf);
    between.SetAlpha(0.5f);
    between.SetInheritAlpha(false);
    ASSERT_EQ(root.Draw(graphics), LWResultEnum::Ok);
    EXPECT_FLOAT_EQ(leaf.mDrawnAlpha, 0.5f);
}

// A layer is drawn before its children, and these in the order they were added. A hidden layer
// takes its whole subtree with it.
TEST_F(LayerDrawTest, OrderVisibilityDelegatesAndFailures)
{
    Probe root(mLog, "root"), hidden(mLog, "hidden"), under(mLog, "under"), first(mLog, "first"),
        second(mLog, "second");
    root.AddChild(&hidden);
    hidden.AddChild(&under);
    root.AddChild(&first);
    root.AddChild(&second);
    hidden.SetVisible(false);
    DrawHooks hooks{mLog};
    root.SetPreDrawDelegate(Hook(hooks, &DrawHooks::Pre));
    root.SetPostDrawDelegate(Hook(hooks, &DrawHooks::Post));
    render::Graphics graphics(&mRender);

    ASSERT_EQ(root.Draw(graphics), LWResultEnum::Ok);
    EXPECT_EQ(mLog, (std::vector<std::string>{"pre", "root", "first", "second", "post"}));

    mLog.clear();
    // The error ends the drawing at once: the next sibling is skipped and so is the delegate that
    // follows the drawing.
    first.mResult = LWResultEnum::Error;
    EXPECT_EQ(root.Draw(graphics), LWResultEnum::Error);
    EXPECT_EQ(mLog, (std::vector<std::string>{"pre", "root", "first"}));

    mLog.clear();
    // The first delegate comes before the layer itself, so its failure leaves nothing drawn at
    // all.
    hooks.mPreResult = LWResultEnum::Error;
    EXPECT_EQ(root.Draw(graphics), LWResultEnum::Error);
    EXPECT_EQ(mLog, std::vector<std::string>{"pre"});
}

TEST_F(LayerDrawTest, WorldTransformsFollowEveryChangeAndReparenting)
{
    Probe root(mLog, "root"), panel(mLog, "panel"), leaf(mLog, "leaf"), other(mLog, "other");
    root.AddChild(&panel);
    panel.AddChild(&leaf);
    root.AddChild(&other);
    root.SetPosition({100, 0, 0});
    panel.SetScale({2, 2, 1});
    leaf.SetPosition({1, 1, 0});
    other.SetPosition({0, 50, 0});
    render::Graphics graphics(&mRender);

    ASSERT_EQ(root.Draw(graphics), LWResultEnum::Ok);
    // The leaf's (1, 1) is doubled by the panel to (2, 2) and moved by the root to (102, 2).
    EXPECT_EQ(WorldPoint(leaf, {0, 0, 0}), (math::Point3{102, 2, 0}));

    // Drawn again unchanged, then after the root alone moved.
    ASSERT_EQ(root.Draw(graphics), LWResultEnum::Ok);
    EXPECT_EQ(WorldPoint(leaf, {0, 0, 0}), (math::Point3{102, 2, 0}));
    // Only the root changes, so the move has to reach the leaf through a panel that has not
    // changed itself.
    root.SetPosition({0, 0, 0});
    ASSERT_EQ(root.Draw(graphics), LWResultEnum::Ok);
    EXPECT_EQ(WorldPoint(leaf, {0, 0, 0}), (math::Point3{2, 2, 0}));

    // Moved under a parent that has not changed since it was drawn.
    other.AddChild(&leaf);
    ASSERT_EQ(root.Draw(graphics), LWResultEnum::Ok);
    // The other layer adds (0, 50) to the leaf's (1, 1). The panel's scale must be gone, although
    // neither the leaf nor its new parent was changed in itself.
    EXPECT_EQ(WorldPoint(leaf, {0, 0, 0}), (math::Point3{1, 51, 0}));

    // Turned about z: x maps onto y.
    other.SetRotation({0, 0, math::Pi * 0.5f});
    ASSERT_EQ(root.Draw(graphics), LWResultEnum::Ok);
    const math::Point3 turned = WorldPoint(leaf, {0, 0, 0});
    // A quarter turn takes (1, 1) to (-1, 1), and the parent's (0, 50) makes that (-1, 51).
    EXPECT_NEAR(turned.x, -1.0f, 1e-4f);
    EXPECT_NEAR(turned.y, 51.0f, 1e-4f);
}

// The image layer on the device: placed by its anchors through the parents'
// transforms, with transparent texels left clear, dimmed by the inherited
// alpha, and filled with its colour in tint mode.
TEST_F(LayerDrawTest, ImageLayersDrawWhereTheTreePutsThem)
{
    std::unique_ptr<render::Image> tileImage = LoadTile();
    // Fetched before the pointer is moved away, which leaves tileImage empty.
    render::Image* tile = tileImage.get();
    ASSERT_TRUE(tile);
    Layer root, turned, dimmed;
    // Only the first layer owns the picture; the others get false and borrow it. It is declared
    // before them and so destroyed after them, and the picture outlives its borrowers.
    ImageLayer anchored(std::move(tileImage)), flipped(tile, false), faded(tile, false), tinted(tile, false),
        under(tile, false), added(tile, false);
    root.SetPosition({4, 4, 0});
    root.AddChild(&anchored);
    // The root's (4, 4) puts this origin at (10, 7), and the 2 x 2 picture ends there, so it
    // covers x 8 to 10 and y 5 to 7.
    anchored.SetPosition({6, 3, 0});
    anchored.SetAnchors(1, 1); // the image ends at the layer's origin
    root.AddChild(&turned);
    turned.SetPosition({16, 16, 0});
    turned.SetRotation({0, 0, math::Pi});
    turned.AddChild(&flipped);
    root.AddChild(&dimmed);
    dimmed.SetAlpha(0.5f);
    dimmed.AddChild(&faded);
    faded.SetPosition({0, 20, 0});
    root.AddChild(&tinted);
    tinted.SetPosition({10, 20, 0});
    tinted.SetTintMode(true);
    // The full amount replaces the picture's colours with the layer's blue. The transparent texel
    // stays clear, since the tint leaves the alpha as it is.
    tinted.SetTintAmount(1.0f);
    tinted.SetColor(render::Color(0, 0, 1, 1));
    // Drawn last, so the context's blend mode must come back from additive.
    root.AddChild(&under);
    under.SetPosition({24, 4, 0});
    root.AddChild(&added);
    // One row higher than the picture under it, so the lower row of this one falls on the upper
    // row of the other.
    added.SetPosition({24, 3, 0});
    added.SetAdditive(true);

    const std::vector<uint32_t> pixels = DrawTree(root);
    ASSERT_EQ(pixels.size(), 32u * 32u);
    // Anchored: canvas 8..10 x 5..7.
    EXPECT_EQ(At(pixels, 8, 5), kRed & 0xFFFFFFu);
    EXPECT_EQ(At(pixels, 9, 5), kBlack);
    EXPECT_EQ(At(pixels, 8, 6), kGreen & 0xFFFFFFu);
    EXPECT_EQ(At(pixels, 9, 6), kBlue & 0xFFFFFFu);
    EXPECT_EQ(At(pixels, 10, 6), kBlack);
    EXPECT_EQ(At(pixels, 8, 7), kBlack);
    // Half turned about (20, 20): canvas 18..20, mirrored both ways.
    EXPECT_EQ(At(pixels, 19, 19), kRed & 0xFFFFFFu);
    EXPECT_EQ(At(pixels, 18, 19), kBlack);
    EXPECT_EQ(At(pixels, 19, 18), kGreen & 0xFFFFFFu);
    EXPECT_EQ(At(pixels, 18, 18), kBlue & 0xFFFFFFu);
    // Faded at (4, 24): half the red over black.
    EXPECT_NEAR(static_cast<int>(At(pixels, 4, 24) >> 16), 128, 2);
    EXPECT_EQ(At(pixels, 4, 24) & 0xFFFFu, 0u);
    // Tinted at (14, 24): the picture's shape in blue.
    EXPECT_EQ(At(pixels, 14, 24), 0x0000FFu);
    EXPECT_EQ(At(pixels, 15, 24), kBlack);
    EXPECT_EQ(At(pixels, 14, 25), 0x0000FFu);
    // Added at (28, 7), one row above the same picture: its green adds to
    // the red below into yellow; its transparent texel adds nothing.
    EXPECT_EQ(At(pixels, 28, 7), kRed & 0xFFFFFFu);
    EXPECT_EQ(At(pixels, 29, 7), kBlack);
    EXPECT_EQ(At(pixels, 28, 8), 0xFFFF00u);
    EXPECT_EQ(At(pixels, 29, 8), kBlue & 0xFFFFFFu);
    EXPECT_EQ(At(pixels, 28, 9), kGreen & 0xFFFFFFu);

    // Hidden: nothing of it is drawn.
    root.SetVisible(false);
    // The target is a new one, so black at a point that was red before means that nothing was
    // drawn.
    const std::vector<uint32_t> none = DrawTree(root);
    EXPECT_EQ(At(none, 8, 5), kBlack);
}

// Hits follow the picture's alpha mask; a transparent texel lets the press
// through to the layer behind.
TEST_F(LayerDrawTest, ImageHitsFollowTheAlphaMask)
{
    // The handler leaves the routing state alone, which finishes the event, so a press on the
    // image does not go on to the layer behind it.
    struct Recorder : layer::HitTestListener
    {
        LWResultEnum OnMouseDown(const math::Point3&, int) override
        {
            mHits.push_back(mHitLayer);
            return LWResultEnum::Ok;
        }
        std::vector<Layer*> mHits;
    };
    Layer root;
    layer::RectHitLayer back(0, 0, 32, 32);
    ImageLayer image(LoadTile());
    Recorder listener;
    back.SetListener(&listener);
    image.SetListener(&listener);
    image.SetPosition({10, 10, 0});
    root.AddChild(&back);
    root.AddChild(&image);

    struct Case
    {
        uint32_t h, v;
        float x, y;
        bool hit;
    };
    // Anchor 2 centres, 1 ends the picture at the origin and 0 starts it there. Centred on (10,
    // 10) it begins at (9, 9), so (10, 9) falls on the transparent texel and (10, 10) on the blue
    // one. With (1, 0) it begins at (8, 10), and the transparent texel is at (9, 10).
    const Case cases[] = {
        // Centred: the picture covers 9..11.
        {2, 2, 9, 9, true}, {2, 2, 10, 9, false}, {2, 2, 9, 10, true}, {2, 2, 10, 10, true}, {2, 2, 11, 9, false},
        {2, 2, 8.9f, 9, false},
        // Right and top: 8..10 x 10..12.
        {1, 0, 8, 10, true}, {1, 0, 9, 10, false}, {1, 0, 9, 11, true}, {1, 0, 10, 10, false}, {1, 0, 8, 9, false},
    };
    for (const Case& c : cases)
    {
        image.SetAnchors(c.h, c.v);
        listener.mHits.clear();
        bool handled = false;
        ASSERT_EQ(root.HitTestFrom({c.x, c.y, 0}, layer::OnMouseDown{1}, handled), LWResultEnum::Ok);
        // The back layer covers the whole area, so each press lands on exactly one of the two and
        // a miss is told by which one it is.
        ASSERT_EQ(listener.mHits.size(), 1u);
        EXPECT_EQ(listener.mHits[0], c.hit ? static_cast<Layer*>(&image) : &back)
            << "anchors " << c.h << "," << c.v << " at " << c.x << ", " << c.y;
    }
}

// A text layer's box is the laid-out text's; it draws in its own font and
// colour and gives the context its font back.
TEST_F(LayerDrawTest, TextLayersMeasureAlignAndDraw)
{
    // The page is clear but for a solid block at x 1 to 9 and y 2 to 13, the very rectangle that
    // the font file gives for the letter A.
    std::vector<uint32_t> page(64 * 32, kClear);
    for (int y = 2; y < 14; ++y)
        for (int x = 1; x < 10; ++x)
            page[y * 64 + x] = 0xFFFFFFFFu;
    mFolder.Write("font_0.png", ::test::EncodePng(64, 32, page));
    mFolder.Write("font.fnt", R"(<font>
  <info face="T" size="20" bold="0" italic="0" charset="" unicode="1" stretchH="100" smooth="0" aa="1" padding="0,0,0,0" spacing="0,0" outline="0"/>
  <common lineHeight="20" base="16" scaleW="64" scaleH="32" pages="1" packed="0" alphaChnl="0" redChnl="4" greenChnl="4" blueChnl="4"/>
  <pages><page id="0" file="font_0.png"/></pages>
  <chars count="2">
    <char id="65" x="1" y="2" width="9" height="12" xoffset="0" yoffset="4" xadvance="10" page="0" chnl="15"/>
    <char id="32" x="0" y="0" width="0" height="0" xoffset="0" yoffset="0" xadvance="5" page="0" chnl="15"/>
  </chars>
</font>)");
    resource::ResourcePtr font = resource::ResourceManager::Instance()->Get<render::BMFont>(L"font");
    ASSERT_TRUE(font);
    font.As<render::BMFont>()->SetRender(&mRender);
    ASSERT_EQ(font->Load(), LWResultEnum::Ok);

    // The width is the sum of the advances, 10 + 5 + 10 = 25, and the height is the line height of
    // 20.
    layer::TextLayer text(font, L"A A");
    text.UpdateBounds();
    EXPECT_EQ(text.GetOwnBox().min, (math::Point3{0, 0, 0}));
    EXPECT_EQ(text.GetOwnBox().max, (math::Point3{25, 20, 0}));

    // Centred: floor(-12.5) and -floor(10).
    text.SetAnchors(2, 2);
    text.SetPosition({100.5f, 50.25f, 0});
    text.UpdateBounds();
    // Centring 25 gives -12.5, which goes down to -13, and the right edge follows at -13 + 25 =
    // 12. The height of 20 splits evenly into -10 and 10. The whole offsets keep the glyphs on
    // pixel borders.
    EXPECT_EQ(text.GetOwnBox().min, (math::Point3{-13, -10, 0}));
    EXPECT_EQ(text.GetOwnBox().max, (math::Point3{12, 10, 0}));
    text.AlignToPixels();
    // The fractions are dropped here: 100.5 becomes 100 and 50.25 becomes 50.
    EXPECT_EQ(text.GetPosition(), (math::Point3{100, 50, 0}));

    layer::TextLayer empty(font, L"");
    empty.UpdateBounds();
    // Text without characters gives a box turned inside out, with its minimum beyond its maximum,
    // and not one of size zero at the origin.
    EXPECT_GT(empty.GetOwnBox().min.x, empty.GetOwnBox().max.x);

    layer::TextLayer red(font, L"A");
    red.SetColor(render::Color(1, 0, 0, 1));
    red.SetPosition({2, 2, 0});
    // The layer is at (2, 2) and the glyph's yoffset is 4, so the quad begins at (2, 6). Its 9 x
    // 12 texels end before (11, 18), which makes (10, 17) the last pixel lit. White texels times
    // the layer's red give pure red.
    const std::vector<uint32_t> pixels = DrawTree(red);
    // The glyph's quad: (2, 6) .. (11, 18).
    EXPECT_EQ(At(pixels, 2, 6), 0xFF0000u);
    EXPECT_EQ(At(pixels, 10, 17), 0xFF0000u);
    EXPECT_EQ(At(pixels, 11, 6), kBlack);
    EXPECT_EQ(At(pixels, 2, 5), kBlack);
}

// A particles layer owns its emitter only when told, is never hit itself, and
// a stopped emitter draws nothing.
TEST_F(LayerDrawTest, ParticlesLayersAreNeverHitAndDeleteOwnedEmitters)
{
    struct Counter : layer::HitTestListener
    {
        LWResultEnum OnMouseDown(const math::Point3&, int) override
        {
            ++mHits;
            return LWResultEnum::Ok;
        }
        int mHits = 0;
    };
    // Declared before the layer that borrows it, so it is still there when that layer is
    // destroyed.
    render::ParticleEmitter borrowed(0, "", false);
    layer::ParticlesLayer sparks(std::make_unique<render::ParticleEmitter>(0, "", false));
    sparks.SetEmitter(new render::ParticleEmitter(0, "", false), true); // the first one is deleted
    sparks.SetEmitter(&borrowed, false);                                 // and so is the second
    EXPECT_EQ(sparks.GetEmitter(), &borrowed);

    Layer root;
    layer::RectHitLayer back(0, 0, 32, 32);
    Counter listener;
    // The only listener in the tree sits on the particles layer, which lies in front. The back
    // layer is hit but has nobody to tell, so the event stays unhandled.
    sparks.SetListener(&listener);
    root.AddChild(&back);
    root.AddChild(&sparks);
    bool handled = false;
    ASSERT_EQ(root.HitTestFrom({1, 1, 0}, layer::OnMouseDown{1}, handled), LWResultEnum::Ok);
    EXPECT_EQ(listener.mHits, 0);
    EXPECT_FALSE(handled);

    // The borrowed emitter was never started, so the tree leaves the target black.
    const std::vector<uint32_t> pixels = DrawTree(root);
    EXPECT_EQ(At(pixels, 1, 1), kBlack);
}
