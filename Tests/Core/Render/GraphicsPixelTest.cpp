// Drawing through a context on a real device (llvmpipe): what lands in the
// pixels of a render target.

#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/DX9/TextureDX9.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/ImageData.h"
#include "Core/Render/Shader.h"
#include "Core/Render/VertexFormat.h"
#include "Tests/Support/D3D9TestDevice.h"
#include "Tests/Support/TestRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace render::test
{
namespace
{
// The same blue that Draw and DrawOnBackBuffer clear to, so a pixel of this colour counts as not
// drawn on.
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kRed = 0xFFFF0000u;

// Pixels given row by row, fully opaque or not.
class PixelImage : public ImageData
{
public:
    // The pixels go row by row from the top and must number width * height, since Fill indexes
    // them without a check.
    PixelImage(int width, int height, std::vector<uint32_t> pixels) : mPixels(std::move(pixels))
    {
        mWidth = width;
        mHeight = height;
    }
    LWResultEnum Load(base::Stream&, const std::wstring&) override { return LWResultEnum::Ok; }
    LWResultEnum Fill(int pitch, void* bits, AlphaMask& mask) override
    {
        for (int y = 0; y < mHeight; ++y)
            for (int x = 0; x < mWidth; ++x)
            {
                // The pitch is in bytes and may exceed width * 4, so the target row is found
                // through it, while the source pixels and the mask are packed without gaps.
                const uint32_t p = mPixels[y * mWidth + x];
                *reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(bits) + y * pitch + x * 4) = p;
                // Alpha 10 still counts as transparent in the mask; 11 is the first that does not.
                mask[y * mWidth + x] = (p >> 24) > 10;
            }
        return LWResultEnum::Ok;
    }

private:
    std::vector<uint32_t> mPixels;
};

// Compares the four bytes separately, so a small difference in one channel cannot carry into the
// next. The casts to int keep 0x10 - 0x12 at -2 instead of wrapping round to a huge unsigned
// value.
bool Near(uint32_t a, uint32_t b, int tolerance = 2)
{
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

class GraphicsPixelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The back buffer is 64 x 48 and the target 16 x 16. The tests repeat these sizes as plain
        // numbers, so they have to change together.
        ASSERT_EQ(::test::StartRender(mRender, 64, 48), LWResultEnum::Ok);
        ASSERT_EQ(mRender.CreateRenderTarget(16, 16, mTarget, true), LWResultEnum::Ok);
    }
    void TearDown() override
    {
        mTarget.reset();
        mImages.clear();
    }

    // The fixture owns the image and the pointer holds until TearDown; later calls may grow the
    // vector, but the images themselves do not move. The checks are EXPECT because ASSERT cannot
    // be used in a function that returns a value.
    Image* MakeImage(int width, int height, std::vector<uint32_t> pixels)
    {
        std::unique_ptr<Texture> texture;
        EXPECT_EQ(mRender.CreateTexture(texture), LWResultEnum::Ok);
        PixelImage data(width, height, std::move(pixels));
        EXPECT_EQ(texture->CreateFromImage(data), LWResultEnum::Ok);
        mImages.push_back(std::make_unique<Image>(std::move(texture)));
        return mImages.back().get();
    }
    // 8 x 8 texels of varied colour and alpha.
    Image* PatternImage()
    {
        // Alpha runs from 0x40 to 0x40 + 63 * 3 = 0xFD, so each texel blends with the blue behind
        // it. The multiplication scatters the colours, so a shift by one texel shows up.
        std::vector<uint32_t> texels(64);
        for (uint32_t i = 0; i < texels.size(); ++i)
            texels[i] = ((0x40u + i * 3u) << 24) | ((i * 2654435761u) >> 8 & 0xFFFFFFu);
        return MakeImage(8, 8, texels);
    }
    // Moving a quad off the z = 0 plane keeps its pixels, but it is filtered
    // and drawn as a quad.
    static math::Transform3D OffPlane()
    {
        math::Transform3D offPlane;
        offPlane.Translate(0, 0, 0.25f);
        return offPlane;
    }
    Image* Solid(int width, int height, uint32_t color)
    {
        return MakeImage(width, height, std::vector<uint32_t>(size_t(width) * height, color));
    }

    // Clears the target to blue, draws, replays (the context owns its scene
    // outside a frame) and reads the target back.
    template <class F>
    std::vector<uint32_t> Draw(F&& draw)
    {
        {
            // The context has to be gone before the surface is read: nothing else here replays the
            // commands, so that happens when the block ends.
            Graphics g(mTarget.get());
            EXPECT_EQ(g.Clear(ClearTarget, Color(0, 0, 1, 1), 1.0f, 0), LWResultEnum::Ok);
            draw(g);
        }
        return ::test::ReadSurface(static_cast<TextureDX9*>(mTarget->GetTexture())->GetSurface());
    }

    // The same on the back buffer, in a frame that is not presented.
    template <class F>
    std::vector<uint32_t> DrawOnBackBuffer(F&& draw)
    {
        // Inside a frame the context does not own the scene, so the scene is ended and the
        // commands are replayed by hand after the block.
        EXPECT_TRUE(mRender.BeginFrame());
        EXPECT_EQ(mRender.BeginScene(), LWResultEnum::Ok);
        {
            Graphics g(&mRender);
            EXPECT_EQ(g.Clear(ClearTarget, Color(0, 0, 1, 1), 1.0f, 0), LWResultEnum::Ok);
            draw(g);
        }
        EXPECT_EQ(mRender.EndScene(), LWResultEnum::Ok);
        EXPECT_EQ(mRender.ExecuteCommands(), LWResultEnum::Ok);
        // GetRenderTarget adds a reference, which the Release below gives back. If it fails, the
        // pointer stays null and the result is empty, so the caller's pixel count check fails
        // instead of a read through null.
        IDirect3DSurface9* surface = nullptr;
        EXPECT_EQ(mRender.GetDevice()->GetRenderTarget(0, &surface), D3D_OK);
        std::vector<uint32_t> pixels = surface ? ::test::ReadSurface(surface) : std::vector<uint32_t>();
        if (surface)
            surface->Release();
        return pixels;
    }

    // Looks at the state the last replay left on the device, so it must be asked before anything
    // else is drawn. No vertex buffer counts as no sprite.
    bool LastDrawWasSprite() const
    {
        const Buffer* buffer = mRender.GetAppliedState().mVertexBuffer;
        return buffer && buffer->GetFormatId() == SVertexSprite::FormatId;
    }

    // Every pixel inside [x0, x1) x [y0, y1) is `inside`, every other one blue.
    void ExpectRect(const std::vector<uint32_t>& pixels, int x0, int y0, int x1, int y1, uint32_t inside)
    {
        // Guards the indexing below: a failed read returns fewer pixels, and ASSERT leaves this
        // helper before they are touched.
        ASSERT_EQ(pixels.size(), 256u);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
                EXPECT_TRUE(Near(pixels[y * 16 + x], in ? inside : kBlue))
                    << "pixel " << x << ", " << y << ": " << std::hex << pixels[y * 16 + x];
            }
    }

    // Declared before the target and the images, so it is destroyed after them; their textures
    // were created by it.
    RenderDX9 mRender;
    std::unique_ptr<RenderTarget> mTarget;
    std::vector<std::unique_ptr<Image>> mImages;
};

TEST_F(GraphicsPixelTest, ImageCoversExactlyItsPixels)
{
    Image* red = Solid(4, 4, kRed);
    struct Case
    {
        const char* name;
        std::function<void(Graphics&)> draw;
        int x0, y0, x1, y1;
    };
    // Later conversions act on the result of earlier ones: Translate(1, 1) then Scale(2) takes the
    // corners 0 and 4 to (0 + 1) * 2 = 2 and (4 + 1) * 2 = 10. Anchors move the image's own
    // origin, so the centred 4 x 4 image at 8 covers 6 to 10. The stretched rectangle is x, y,
    // width, height.
    const Case cases[] = {
        {"at a point", [&](Graphics& g) { g.DrawImage(red).Translate(3, 2); }, 3, 2, 7, 6},
        {"centred", [&](Graphics& g) { g.DrawImage(red).Anchor(AnchorCenter, AnchorMiddle).Translate(8, 8); }, 6, 6,
         10, 10},
        {"right bottom", [&](Graphics& g) { g.DrawImage(red).Anchor(AnchorRight, AnchorBottom).Translate(16, 16); },
         12, 12, 16, 16},
        {"scaled", [&](Graphics& g) { g.DrawImage(red).Translate(1, 1).Scale(2); }, 2, 2, 10, 10},
        {"stretched", [&](Graphics& g) { g.DrawImageStretched(red, {0, 8, 16, 2}); }, 0, 8, 16, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectRect(Draw(c.draw), c.x0, c.y0, c.x1, c.y1, kRed);
    }
}

TEST_F(GraphicsPixelTest, TexelsLandOnTheirPixelsAndFlip)
{
    // Four different colours, so a swapped row, a swapped column or a half-texel blend each gives
    // a wrong pixel.
    const uint32_t c[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFFFFFF00u, 0xFF00FFFFu};
    Image* quad = MakeImage(2, 2, {c[0], c[1], c[2], c[3]});
    std::vector<uint32_t> p = Draw([&](Graphics& g) { g.DrawImage(quad).Translate(4, 4); });
    EXPECT_TRUE(Near(p[4 * 16 + 4], c[0]));
    EXPECT_TRUE(Near(p[4 * 16 + 5], c[1]));
    EXPECT_TRUE(Near(p[5 * 16 + 4], c[2]));
    EXPECT_TRUE(Near(p[5 * 16 + 5], c[3]));
    // A horizontal flip swaps the columns and keeps the rows, so c[1] comes first in row 4 and
    // c[3] first in row 5.
    p = Draw([&](Graphics& g) { g.DrawImage(quad).Flip(true, false).Translate(4, 4); });
    EXPECT_TRUE(Near(p[4 * 16 + 4], c[1]));
    EXPECT_TRUE(Near(p[4 * 16 + 5], c[0]));
    EXPECT_TRUE(Near(p[5 * 16 + 4], c[3]));
}

TEST_F(GraphicsPixelTest, ImagesOnWholePixelsArePointSampledWithTheSamePixels)
{
    Image* image = PatternImage();
    const math::Transform3D offPlane = OffPlane();
    struct Case
    {
        const char* name;
        std::function<void(Graphics&)> draw;
        bool point;
    };
    // Point sampling is expected when texels fall on whole pixels at their own size and the
    // context picks the shader. An offset of 3.5, a scale of 1.5 or a shader set by the caller
    // each turns it off.
    const Case cases[] = {
        {"at a point", [&](Graphics& g) { g.DrawImage(image).Translate(3, 2); }, true},
        {"flipped", [&](Graphics& g) { g.DrawImage(image).Flip(true, true).Translate(5, 1); }, true},
        {"a part", [&](Graphics& g) { g.DrawImagePart(image, {2, 3, 4, 5}).Translate(7, 6); }, true},
        {"between pixels", [&](Graphics& g) { g.DrawImage(image).Translate(3.5f, 2); }, false},
        {"scaled", [&](Graphics& g) { g.DrawImage(image).Translate(1, 1).Scale(1.5f); }, false},
        {"a shader of the caller's",
         [&](Graphics& g) {
             g.SetShader(mRender.GetTexturedMultShader());
             g.DrawImage(image).Translate(3, 2);
         },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> sampled = Draw(c.draw);
        // Must come before the filtered drawing below, which replaces the applied state.
        EXPECT_EQ(mRender.GetAppliedState().mPointSampling, c.point);
        // Without this, two targets left blank would compare equal and pass.
        EXPECT_GT(std::count_if(sampled.begin(), sampled.end(), [](uint32_t p) { return !Near(p, kBlue); }), 8);
        // Draws the same case again off the plane, which forces filtering and so gives the
        // reference picture.
        const std::vector<uint32_t> filtered = Draw([&](Graphics& g) {
            g.SetTransform(&offPlane);
            c.draw(g);
        });
        EXPECT_FALSE(mRender.GetAppliedState().mPointSampling);
        // Compared exactly, without the tolerance of Near: choosing point sampling may not change
        // a single bit.
        EXPECT_EQ(sampled, filtered);
    }
}

// Quads whose texels land on whole pixels and whose square fits the target
// are drawn as point sprites; the pixels are those of the filtered quad, on a
// render target and on the back buffer (whose rows OpenGL keeps the other way
// round), with each of the sprite shaders: square sprites of opaque white
// skip the colour, other square ones skip only the test of the quad's edge.
TEST_F(GraphicsPixelTest, ImagesDrawnAsSpritesKeepTheirPixels)
{
    Image* image = PatternImage();
    const math::Transform3D offPlane = OffPlane();
    // Two 4 x 4 corners of the pattern in one batch, the first coloured.
    const auto colouredThenWhite = [&](Graphics& g, float, float) {
        // Built by hand to get two colours into one batch. The first quad covers x 2 to 6 with u 0
        // to 0.5, the second x 8 to 12 with u 0.5 to 1; half of the 8 texels is 4, so texels and
        // pixels match one to one.
        QuadBatch batch;
        ASSERT_EQ(g.AllocateQuads(2, batch), LWResultEnum::Ok);
        const uint32_t colours[2] = {0xC0FF8040u, 0xFFFFFFFFu};
        for (int q = 0; q < 2; ++q)
        {
            const float x = 2.0f + 6.0f * float(q), y = 3.0f, u = 0.5f * float(q);
            const uint32_t c = colours[q];
            SVertex2D* v = batch.mVertices + 4 * q;
            v[0] = {x, y, 0.0f, 1.0f, c, 0u, u, 0.0f};
            v[1] = {x + 4.0f, y, 0.0f, 1.0f, c, 0u, u + 0.5f, 0.0f};
            v[2] = {x + 4.0f, y + 4.0f, 0.0f, 1.0f, c, 0u, u + 0.5f, 0.5f};
            v[3] = {x, y + 4.0f, 0.0f, 1.0f, c, 0u, u, 0.5f};
        }
        // DrawImage is not used here, so the transform has to be applied explicitly. Without this
        // the off-plane run would draw the same flat quads and could not serve as the reference.
        // Two quads have 8 vertices.
        g.ApplyWorldTransform(batch.mVertices, VertexFormat::Get(SVertex2D::FormatId), 8);
        EXPECT_EQ(g.DrawQuadsOrSprites(batch, image->GetTexture()), LWResultEnum::Ok);
    };
    struct Case
    {
        const char* name;
        std::function<void(Graphics&, float width, float height)> draw;
        bool sprite;
        SpriteShader shader; // when drawn as sprites
    };
    // The shader follows from shape first, then colour: parts that are not square expect Clipped,
    // square ones expect Plain in opaque white and Square otherwise. The mixed batch expects
    // Square because one coloured quad is enough to need the colour. For cases that are not
    // sprites the shader value is not checked.
    const Case cases[] = {
        {"square", [&](Graphics& g, float, float) { g.DrawImage(image).Translate(3, 2); }, true,
         SpriteShader::Plain},
        {"flipped", [&](Graphics& g, float, float) { g.DrawImage(image).Flip(true, true).Translate(5, 1); }, true,
         SpriteShader::Plain},
        {"taller than wide", [&](Graphics& g, float, float) { g.DrawImagePart(image, {2, 1, 5, 7}).Translate(7, 6); },
         true, SpriteShader::Clipped},
        {"wider than tall", [&](Graphics& g, float, float) { g.DrawImagePart(image, {1, 3, 7, 4}).Translate(1, 9); },
         true, SpriteShader::Clipped},
        {"coloured",
         [&](Graphics& g, float, float) {
             g.SetColor(Color(1.0f, 0.5f, 0.25f, 0.5f));
             g.DrawImage(image).Translate(2, 2);
         },
         true, SpriteShader::Square},
        {"white, translucent",
         [&](Graphics& g, float, float) {
             // White alone is not enough to skip the colour, as the alpha of 0.5 still has to be
             // applied.
             g.SetColor(Color(1.0f, 1.0f, 1.0f, 0.5f));
             g.DrawImage(image).Translate(2, 2);
         },
         true, SpriteShader::Square},
        {"coloured, taller than wide",
         [&](Graphics& g, float, float) {
             // Coloured and not square at once: the shape decides, so Clipped is expected and not
             // Square.
             g.SetColor(Color(0.25f, 1.0f, 0.5f, 0.75f));
             g.DrawImagePart(image, {2, 1, 5, 7}).Translate(7, 6);
         },
         true, SpriteShader::Clipped},
        {"coloured then white in one batch", colouredThenWhite, true, SpriteShader::Square},
        {"in the corner",
         [&](Graphics& g, float width, float height) {
             // The 5 x 5 part ends exactly on the right and bottom edges, 11 to 16 on the small
             // target, which still counts as fitting.
             g.DrawImagePart(image, {0, 0, 5, 5}).Translate(width - 5, height - 5);
         },
         true, SpriteShader::Plain},
        {"square beyond the edge",
         [&](Graphics& g, float width, float height) {
             // The 5 x 3 part itself ends at height - 1, inside the target, but a square of side 5
             // from its top edge would end at height + 1, so a plain quad is expected.
             g.DrawImagePart(image, {0, 0, 5, 3}).Translate(width - 5, height - 4);
         },
         false, SpriteShader::Clipped},
        {"thin", [&](Graphics& g, float, float) { g.DrawImagePart(image, {0, 2, 8, 2}).Translate(1, 1); }, false,
         SpriteShader::Clipped},
        {"tinted",
         [&](Graphics& g, float, float) {
             // Same image and place as the square case above, so the shader mode is what rules out
             // the sprite.
             g.SetShaderMode(ShaderModeTint);
             g.DrawImage(image).Translate(3, 2);
         },
         false, SpriteShader::Clipped},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The sizes passed to the case are those of the surface drawn on, so the cases at the edge
        // reach the edge of both.
        const auto onTarget = [&](bool moved) {
            return Draw([&](Graphics& g) {
                g.SetTransform(moved ? &offPlane : nullptr);
                c.draw(g, 16, 16);
            });
        };
        const auto onBackBuffer = [&](bool moved) {
            return DrawOnBackBuffer([&](Graphics& g) {
                g.SetTransform(moved ? &offPlane : nullptr);
                c.draw(g, 64, 48);
            });
        };
        using Drawing = std::function<std::vector<uint32_t>(bool moved)>;
        for (const Drawing& draw : {Drawing(onTarget), Drawing(onBackBuffer)})
        {
            const std::vector<uint32_t> drawn = draw(false);
            // Checked between the two drawings, because the second replaces the state this reads.
            EXPECT_EQ(LastDrawWasSprite(), c.sprite);
            if (c.sprite)
            {
                EXPECT_EQ(mRender.GetAppliedState().mShader, mRender.GetTexturedSpriteShader(c.shader)->GetImpl());
            }
            EXPECT_GT(std::count_if(drawn.begin(), drawn.end(), [](uint32_t p) { return !Near(p, kBlue); }), 8);
            const std::vector<uint32_t> asQuad = draw(true);
            // Confirms that the reference really was drawn as a quad; otherwise the comparison
            // below would set a sprite against a sprite.
            EXPECT_FALSE(LastDrawWasSprite());
            EXPECT_EQ(drawn, asQuad);
        }
    }
}

TEST_F(GraphicsPixelTest, ColourAlphaAndTint)
{
    Image* white = Solid(16, 16, 0xFFFFFFFFu);
    // Multiplied by half-transparent red over blue.
    std::vector<uint32_t> p = Draw([&](Graphics& g) {
        g.SetColorRGBA(1, 0, 0, 0.5f);
        g.DrawImage(white);
    });
    // Half of 255 is 127.5, so red and blue may come out as 0x7F or 0x80, which the tolerance of 3
    // covers. The target's alpha is masked off because the test concerns colour.
    EXPECT_TRUE(Near(p[0] & 0x00FFFFFFu, 0x7F0080u, 3)) << std::hex << p[0];

    // Tint 1 in tint mode: the shape filled with the colour, the texture's
    // alpha kept; tint 0 draws the texture unchanged.
    Image* halfRed = Solid(16, 16, 0x80FF0000u);
    p = Draw([&](Graphics& g) {
        g.SetShaderMode(ShaderModeTint);
        g.SetColor(Color(0, 1, 0, 1));
        g.SetTint(1.0f);
        g.DrawImage(halfRed);
    });
    // The texture's alpha 0x80 is 128 / 255, so green reaches 0x80 and 0x7F of the blue remains;
    // no red is left from the texture.
    EXPECT_TRUE(Near(p[0] & 0x00FFFFFFu, 0x00807Fu, 3)) << std::hex << p[0];
    p = Draw([&](Graphics& g) {
        g.SetShaderMode(ShaderModeTint);
        g.SetTint(0.0f);
        // Created while recording, yet still there at the replay, since the fixture keeps the
        // image until TearDown.
        g.DrawImage(Solid(16, 16, kRed));
    });
    EXPECT_TRUE(Near(p[0], kRed)) << std::hex << p[0];
}

TEST_F(GraphicsPixelTest, ClipRectangleAndGeometry)
{
    const Color red(1, 0, 0, 1);
    // Both rectangles are x, y, width, height, so the clip {4, 4, 8, 6} ends at 12 and 10. The
    // fill covers the whole target, which leaves the clip alone to decide what turns red.
    ExpectRect(Draw([&](Graphics& g) {
                   g.SetColor(red);
                   g.SetClipRect({4, 4, 8, 6});
                   g.FillRect({0, 0, 16, 16});
               }),
               4, 4, 12, 10, kRed);
    ExpectRect(Draw([&](Graphics& g) {
                   g.SetColor(red);
                   g.FillRect({2, 3, 5, 7});
               }),
               2, 3, 7, 10, kRed);

    // Through the centres of row 5.
    std::vector<uint32_t> p = Draw([&](Graphics& g) {
        g.SetColor(red);
        // Row 5 spans y 5 to 6, so 5.5 runs along its pixel centres and the line must not spill
        // into rows 4 or 6.
        g.DrawLine({0, 5.5f}, {16, 5.5f});
    });
    int onRow = 0;
    for (int x = 0; x < 16; ++x)
    {
        onRow += Near(p[5 * 16 + x], kRed);
        EXPECT_TRUE(Near(p[4 * 16 + x], kBlue));
        EXPECT_TRUE(Near(p[6 * 16 + x], kBlue));
    }
    // One of the 16 pixels may be missing, which leaves room for a line whose end pixel is not
    // drawn.
    EXPECT_GE(onRow, 15);
}
}
}
