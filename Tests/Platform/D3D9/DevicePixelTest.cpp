// Pixels drawn through the Direct3D 9 layer and read back from OpenGL.

#include "Tests/Support/D3D9TestDevice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using test::Program;

// Width and height differ, so swapped axes show up, and the target is small enough to compare all
// 3,072 pixels.
constexpr UINT kWidth = 64;
constexpr UINT kHeight = 48;
// Red, green and blue all differ, so a swapped channel order can't pass for the background.
constexpr uint32_t kBackground = 0xFF102030;

std::string Hex(uint32_t value)
{
    // Eight digits and the terminator fit with room to spare.
    char text[16];
    std::snprintf(text, sizeof(text), "%08X", value);
    return text;
}

// Each channel within `tolerance` of the expected one.
bool Near(uint32_t actual, uint32_t expected, int tolerance)
{
    // Walks the four bytes from blue up to alpha. The channels are widened to signed `int` first,
    // so the difference can go negative: 0x7F against 0x80 gives -1 and 1, within a tolerance of
    // 1.
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int a = int((actual >> shift) & 0xFF);
        const int e = int((expected >> shift) & 0xFF);
        if (a - e > tolerance || e - a > tolerance)
            return false;
    }
    return true;
}

// `SetUp` opens a scene on a cleared target and `TearDown` closes it, so each test body draws
// straight away and must leave the scene open.
class DevicePixelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The virtual call is made here and not in a constructor, where a derived fixture's format
        // would not be seen yet.
        ASSERT_TRUE(mDevice.Create(kWidth, kHeight, TRUE, nullptr, BackBufferFormat()));
        // Borrowed from `mDevice`, so it is not released here. It stays null if creation fails,
        // because the assertion above leaves `SetUp` first.
        device = mDevice.device;
        ASSERT_TRUE(mMult.Compile(device, Program::TexturedMult));
        ASSERT_TRUE(mTint.Compile(device, Program::TexturedTint));
        ASSERT_TRUE(mGeom.Compile(device, Program::Geom));
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0), D3D_OK);
    }

    // The window's format: the back buffer is the window's framebuffer.
    virtual D3DFORMAT BackBufferFormat() const { return D3DFMT_UNKNOWN; }

    void TearDown() override
    {
        // GoogleTest runs `TearDown` even after a fatal failure in `SetUp`, so there may be no
        // device to close a scene on.
        if (device)
        {
            EXPECT_EQ(device->EndScene(), D3D_OK);
        }
    }

    // With blending disabled the two factors have no effect, but they stay set for later draws.
    void SetBlend(BOOL enable, D3DBLEND source, D3DBLEND destination)
    {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, enable);
        device->SetRenderState(D3DRS_SRCBLEND, source);
        device->SetRenderState(D3DRS_DESTBLEND, destination);
    }

    // One image quad of `texture` at (x, y), as the renderer draws it.
    void DrawImage(test::ShaderPair& program, IDirect3DTexture9* texture, float x, float y, float width, float height,
        D3DCOLOR diffuse = 0xFFFFFFFF, float tint = 0.0f, D3DFORMAT indexFormat = D3DFMT_INDEX16)
    {
        // A failed `ASSERT_` here ends this helper and marks the test as failed, but the calling
        // test carries on.
        test::Vertex2D quad[4];
        // The tint amount travels in the vertex's specular colour, beside the ordinary diffuse
        // colour.
        test::ImageQuad(quad, x, y, width, height, diffuse, test::TintSpecular(tint));
        ASSERT_TRUE(program.Use(device, test::OrthoProjection(float(kWidth), float(kHeight))));
        ASSERT_EQ(device->SetTexture(program.samplerStage, texture), D3D_OK);
        ASSERT_TRUE(test::DrawQuads(device, quad, 4, sizeof(test::Vertex2D), test::kVertex2DFVF, indexFormat));
    }

    // Coordinates are pixels of the current render target. The projection is built from the size
    // passed in, so a caller drawing into a texture must give that texture's size, or the
    // rectangle is scaled wrongly.
    void FillRect(float x, float y, float width, float height, D3DCOLOR color, UINT targetWidth = kWidth,
        UINT targetHeight = kHeight)
    {
        test::VertexGeom quad[4];
        test::GeomQuad(quad, x, y, width, height, color);
        ASSERT_TRUE(mGeom.Use(device, test::OrthoProjection(float(targetWidth), float(targetHeight))));
        ASSERT_TRUE(test::DrawQuads(device, quad, 4, sizeof(test::VertexGeom), test::kVertexGeomFVF));
    }

    // Declared before the shader pairs, so it is destroyed after them and their shaders never
    // outlive the device.
    test::D3D9TestDevice mDevice;
    IDirect3DDevice9* device = nullptr;
    test::ShaderPair mMult;
    test::ShaderPair mTint;
    test::ShaderPair mGeom;
};

// Distinct texels, so a shift by one texel or pixel in any direction shows.
constexpr UINT kTexWidth = 5;
constexpr UINT kTexHeight = 3;
// Rows run from the top, five texels each, so texel (x, y) is element y * 5 + x.
const uint32_t kTexels[kTexWidth * kTexHeight] = {
    0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF112233, 0xFFFFFFFF,
    0xFF804020, 0xFF102040, 0xFFF0E0D0, 0xFF000000, 0xFF7F7F7F,
    0xFF01FE02, 0xFFAA55CC, 0xFF336699, 0xFF996633, 0xFF0F0F0F,
};

TEST_F(DevicePixelTest, TexturedQuadCoversExactlyItsRectangleWithExactTexels)
{
    IDirect3DTexture9* texture = test::CreateTexture(device, kTexWidth, kTexHeight, kTexels);
    ASSERT_NE(texture, nullptr);
    // The texels are opaque, so the source factor is 1 and the destination factor 0: blending runs
    // but must leave the texel colours unchanged.
    SetBlend(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    // The two copies go through 16-bit and 32-bit indices, at places that don't overlap.
    DrawImage(mMult, texture, 10, 20, kTexWidth, kTexHeight);
    DrawImage(mMult, texture, 30, 5, kTexWidth, kTexHeight, 0xFFFFFFFF, 0.0f, D3DFMT_INDEX32);
    texture->Release();

    const std::vector<uint32_t> pixels = test::ReadTarget(device);
    ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight);
    // On a miss `*texel` is left untouched, which lets the loop below preset it to the background.
    auto texelAt = [](UINT x, UINT y, UINT left, UINT top, const uint32_t** texel) {
        if (x < left || x >= left + kTexWidth || y < top || y >= top + kTexHeight)
            return false;
        *texel = &kTexels[(y - top) * kTexWidth + (x - left)];
        return true;
    };
    for (UINT y = 0; y < kHeight; ++y)
    {
        for (UINT x = 0; x < kWidth; ++x)
        {
            const uint32_t* texel = &kBackground;
            // The second rectangle is tried when the first one misses, and if both miss the
            // pointer still names the background. Pixel (11, 21) is in the first: (21 - 20) * 5 +
            // (11 - 10) = 6, so 0xFF102040 is expected.
            texelAt(x, y, 10, 20, &texel) || texelAt(x, y, 30, 5, &texel);
            const uint32_t expected = *texel;
            // Colour channels exact; alpha accumulates (source 1 + destination 1).
            ASSERT_EQ(pixels[y * kWidth + x] & 0xFFFFFF, expected & 0xFFFFFF)
                << "at " << x << "," << y << ": " << Hex(pixels[y * kWidth + x]);
        }
    }
}

// A back buffer that keeps the programs' alpha.
class DevicePixelAlphaTest : public DevicePixelTest
{
protected:
    // Asks for an explicit alpha channel, because the test below compares the alpha the program
    // writes.
    D3DFORMAT BackBufferFormat() const override { return D3DFMT_A8R8G8B8; }
};

TEST_F(DevicePixelAlphaTest, TintProgramShowsTextureAtZeroAndVertexColourAtOne)
{
    const uint32_t texel = 0x80C08040;  // alpha 0x80
    IDirect3DTexture9* texture = test::CreateTexture(device, 1, 1, &texel);
    ASSERT_NE(texture, nullptr);
    SetBlend(FALSE, D3DBLEND_ONE, D3DBLEND_ZERO);  // the program's own output, alpha included
    const D3DCOLOR vertexColor = 0xFF2060A0;
    // The vertex alpha is 0xFF, so the result has alpha 0x80 at both ends of the tint. Only the
    // colour moves from the texel's to the vertex's.
    DrawImage(mTint, texture, 4, 4, 8, 8, vertexColor, 0.0f);
    DrawImage(mTint, texture, 20, 4, 8, 8, vertexColor, 1.0f);
    texture->Release();

    const std::vector<uint32_t> pixels = test::ReadTarget(device);
    // The samples (8, 8) and (24, 8) lie well inside the quads, which cover columns 4 to 11 and 20
    // to 27, so edge rules can't affect them.
    EXPECT_TRUE(Near(pixels[8 * kWidth + 8], 0x80C08040, 1)) << Hex(pixels[8 * kWidth + 8]);
    EXPECT_TRUE(Near(pixels[8 * kWidth + 24], 0x802060A0, 1)) << Hex(pixels[8 * kWidth + 24]);
}

TEST_F(DevicePixelTest, AlphaAndAdditiveBlending)
{
    struct Case
    {
        const char* name;
        D3DBLEND destination;
        uint32_t expected;
    };
    // Source texel (r 0x80, g 0x40, b 0xFF) at alpha 0x80 over the background
    // (0x10, 0x20, 0x30) whose alpha is 0xFF: alpha accumulates to 0xFF.
    const Case cases[] = {
        {"alpha", D3DBLEND_INVSRCALPHA, 0xFF483098},
        {"additive", D3DBLEND_ONE, 0xFF5040B0},
    };
    // Alpha 0x80 is 128 / 255, about 0.502. Red gives 128 * 0.502 = 64. Alpha blending adds 16 *
    // 0.498 = 8, making 72 (0x48). Additive blending adds the full 16, making 80 (0x50).
    const uint32_t texel = 0x808040FF;
    IDirect3DTexture9* texture = test::CreateTexture(device, 1, 1, &texel);
    ASSERT_NE(texture, nullptr);
    float x = 2;
    for (const Case& c : cases)
    {
        SetBlend(TRUE, D3DBLEND_SRCALPHA, c.destination);
        DrawImage(mMult, texture, x, 2, 4, 4);
        x += 8;
    }
    texture->Release();

    const std::vector<uint32_t> pixels = test::ReadTarget(device);
    x = 2;
    for (const Case& c : cases)
    {
        // Retraces the x steps of the drawing loop and takes the second pixel of each quad's
        // second row: (3, 3) and (11, 3).
        const uint32_t actual = pixels[3 * kWidth + UINT(x) + 1];
        EXPECT_TRUE(Near(actual, c.expected, 1)) << c.name << ": " << Hex(actual);
        x += 8;
    }
}

TEST_F(DevicePixelTest, ScissorRectangleOnRenderTargetCountsFromTheTop)
{
    // Direct3D 9 accepts render-target usage in the default pool, not in the managed one.
    IDirect3DTexture9* target = test::CreateTexture(device, 32, 32, nullptr, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET);
    ASSERT_NE(target, nullptr);
    IDirect3DSurface9* surface = nullptr;
    // This call and `GetRenderTarget` below each add a reference, which is why both surfaces are
    // released at the end as well as the texture.
    ASSERT_EQ(target->GetSurfaceLevel(0, &surface), D3D_OK);
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &backBuffer), D3D_OK);

    // Setting a render target resets viewport and scissor to the full size of the new target. The
    // next lines check this, since the back buffer's 64 x 48 would be wrong here.
    ASSERT_EQ(device->SetRenderTarget(0, surface), D3D_OK);
    D3DVIEWPORT9 viewport{};
    RECT scissor{};
    device->GetViewport(&viewport);
    device->GetScissorRect(&scissor);
    EXPECT_EQ(viewport.Width, 32u);
    EXPECT_EQ(viewport.Height, 32u);
    EXPECT_EQ(scissor.right, 32);
    EXPECT_EQ(scissor.bottom, 32);

    // Comes before the scissor is enabled, so the whole texture turns black and anything white
    // later must come from the clipped fill.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    // Right and bottom are exclusive: columns 4 to 11, rows 2 to 6. Counted from the bottom the
    // rows would be 25 to 29, so a flipped rectangle fails.
    const RECT clip = {4, 2, 12, 7};
    ASSERT_EQ(device->SetScissorRect(&clip), D3D_OK);
    ASSERT_EQ(device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE), D3D_OK);
    FillRect(0, 0, 32, 32, 0xFFFFFFFF, 32, 32);
    ASSERT_EQ(device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE), D3D_OK);

    UINT width = 0;
    // The surface is read on its own, without going through the back buffer, so a flip made while
    // presenting can't hide one made here.
    const std::vector<uint32_t> pixels = test::ReadSurface(surface, &width);
    ASSERT_EQ(width, 32u);
    for (UINT y = 0; y < 32; ++y)
        for (UINT x = 0; x < 32; ++x)
        {
            const bool inside = x >= 4 && x < 12 && y >= 2 && y < 7;
            ASSERT_EQ(pixels[y * 32 + x] & 0xFFFFFF, inside ? 0xFFFFFFu : 0u) << x << "," << y;
        }

    // Back to the back buffer: its viewport and scissor cover it again.
    ASSERT_EQ(device->SetRenderTarget(0, backBuffer), D3D_OK);
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, kWidth);
    EXPECT_EQ(viewport.Height, kHeight);
    surface->Release();
    backBuffer->Release();
    target->Release();
}

// The back buffer is the window's framebuffer, whose rows run from the
// bottom: viewport, scissor and clear still count from the top.
TEST_F(DevicePixelTest, BackBufferViewportScissorAndClearCountFromTheTop)
{
    // Columns 8 to 27 and rows 4 to 13. `FillRect` still projects the full 64 x 48 area, so the
    // whole quad is scaled into the viewport and fills it.
    const D3DVIEWPORT9 viewport{8, 4, 20, 10, 0.0f, 1.0f};
    ASSERT_EQ(device->SetViewport(&viewport), D3D_OK);
    FillRect(0, 0, kWidth, kHeight, 0xFFFFFFFF);
    // Restored before the clear, because `Clear` without rectangles is limited to the viewport as
    // well as the scissor.
    const D3DVIEWPORT9 whole{0, 0, kWidth, kHeight, 0.0f, 1.0f};
    ASSERT_EQ(device->SetViewport(&whole), D3D_OK);
    // Rows 30 to 43. Measured from the bottom they would be rows 4 to 17, so a clear that ignores
    // the flip shows up.
    const RECT clip = {40, 30, 50, 44};
    ASSERT_EQ(device->SetScissorRect(&clip), D3D_OK);
    ASSERT_EQ(device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    // Rows 40 to 45, this time clipping a draw where the rectangle before clipped a clear.
    const RECT lower = {2, 40, 6, 46};
    ASSERT_EQ(device->SetScissorRect(&lower), D3D_OK);
    FillRect(0, 0, kWidth, kHeight, 0xFF00FF00);
    ASSERT_EQ(device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE), D3D_OK);

    const std::vector<uint32_t> pixels = test::ReadTarget(device);
    ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight);
    for (UINT y = 0; y < kHeight; ++y)
        for (UINT x = 0; x < kWidth; ++x)
        {
            uint32_t expected = kBackground;
            // The three areas don't overlap, so the order of these tests doesn't matter.
            if (x >= 8 && x < 28 && y >= 4 && y < 14)
                expected = 0xFFFFFFFF;
            else if (x >= 40 && x < 50 && y >= 30 && y < 44)
                expected = 0xFFFF0000;
            else if (x >= 2 && x < 6 && y >= 40 && y < 46)
                expected = 0xFF00FF00;
            ASSERT_EQ(pixels[y * kWidth + x] & 0xFFFFFF, expected & 0xFFFFFF) << x << "," << y;
        }
}

// A dynamic buffer refilled with discard, in part and out of order, and
// changed in place without discard: every draw sees what was written last.
TEST_F(DevicePixelTest, DynamicBufferDrawsWhatWasWrittenLast)
{
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    // Room for 64 vertices while each quad needs four, so quads can sit in separate slots and be
    // rewritten independently.
    ASSERT_EQ(device->CreateVertexBuffer(64 * sizeof(test::VertexGeom), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                  test::kVertexGeomFVF, D3DPOOL_DEFAULT, &vertices, nullptr),
        D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(6 * sizeof(uint16_t), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                  &indices, nullptr),
        D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
    // The indices are relative to a quad's first vertex. One index buffer serves all slots because
    // `draw` passes the slot as the base vertex.
    const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(data, quad, sizeof quad);
    ASSERT_EQ(indices->Unlock(), D3D_OK);
    ASSERT_TRUE(mGeom.Use(device, test::OrthoProjection(float(kWidth), float(kHeight))));
    ASSERT_EQ(device->SetFVF(test::kVertexGeomFVF), D3D_OK);
    ASSERT_EQ(device->SetStreamSource(0, vertices, 0, sizeof(test::VertexGeom)), D3D_OK);
    ASSERT_EQ(device->SetIndices(indices), D3D_OK);

    struct Quad
    {
        UINT slot; // first vertex
        float x;
        D3DCOLOR color;
    };
    // Writes the quads into a buffer locked with or without discard.
    auto write = [&](std::initializer_list<Quad> quads, DWORD flags, UINT offset, UINT size) {
        // `Lock` returns the address of byte `offset`, while slots count from the start of the
        // buffer. Subtracting the offset first makes both agree: for slot 8 locked at 8 vertices,
        // the two cancel and the quad is written at `bytes`.
        void* bytes = nullptr;
        ASSERT_EQ(vertices->Lock(offset, size, &bytes, flags), D3D_OK);
        for (const Quad& q : quads)
            test::GeomQuad(reinterpret_cast<test::VertexGeom*>(static_cast<uint8_t*>(bytes) - offset) + q.slot, q.x,
                4, 4, 4, q.color);
        ASSERT_EQ(vertices->Unlock(), D3D_OK);
    };
    auto draw = [&](UINT slot) {
        // The base vertex is added to each index, so slot 8 turns 0 to 3 into vertices 8 to 11.
        ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, INT(slot), 0, 4, 0, 2), D3D_OK);
    };
    // Offset 0 with size 0 locks the whole buffer. Each write below uses a new x position, so
    // earlier draws stay visible and can be checked too.
    write({{0, 4, 0xFFFF0000}}, D3DLOCK_DISCARD, 0, 0);
    draw(0);
    // Discard drops the earlier contents, so both quads are written under one lock. They are then
    // drawn in reverse order, which catches an upload that covers just the most recently used
    // range.
    write({{0, 12, 0xFF00FF00}, {8, 20, 0xFF0000FF}}, D3DLOCK_DISCARD, 0, 0);
    draw(8);
    draw(0);
    const UINT vertex = sizeof(test::VertexGeom);
    // Overwrites a slot that has already been drawn, without discard. The new quad must appear at
    // 28, and the green one drawn from the same vertices must stay at 12.
    write({{0, 28, 0xFFFFFF00}}, 0, 0, 4 * vertex);
    draw(0);
    // A partial lock that doesn't start at 0: the changed bytes must reach their own place in the
    // buffer and not its beginning.
    write({{8, 36, 0xFFFF00FF}}, 0, 8 * vertex, 4 * vertex);
    draw(8);
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
    vertices->Release();
    indices->Release();

    const std::vector<uint32_t> pixels = test::ReadTarget(device);
    ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight);
    // The quads cover rows 4 to 7 and four columns from x, so the sample at row 5, column x + 1 is
    // inside each one.
    const std::pair<UINT, uint32_t> expected[] = {
        {4, 0xFF0000}, {12, 0x00FF00}, {20, 0x0000FF}, {28, 0xFFFF00}, {36, 0xFF00FF}};
    for (const auto& [x, color] : expected)
        EXPECT_EQ(pixels[5 * kWidth + x + 1] & 0xFFFFFF, color) << x;
}

TEST_F(DevicePixelTest, RenderTargetDrawnBackAppearsUpright)
{
    IDirect3DTexture9* target = test::CreateTexture(device, 8, 8, nullptr, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET);
    ASSERT_NE(target, nullptr);
    IDirect3DSurface9* surface = nullptr;
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &surface), D3D_OK);
    ASSERT_EQ(device->GetRenderTarget(0, &backBuffer), D3D_OK);

    // Red top rows, blue bottom rows, a green top-left pixel.
    ASSERT_EQ(device->SetRenderTarget(0, surface), D3D_OK);
    // Three red rows against five blue ones, so an upside-down image differs in more than colour
    // order. The single green pixel also exposes a left-right mirror.
    FillRect(0, 0, 8, 3, 0xFFFF0000, 8, 8);
    FillRect(0, 3, 8, 5, 0xFF0000FF, 8, 8);
    FillRect(0, 0, 1, 1, 0xFF00FF00, 8, 8);
    // The texture must stop being the render target before it is sampled, as reading a texture
    // while drawing to it has no defined result.
    ASSERT_EQ(device->SetRenderTarget(0, backBuffer), D3D_OK);
    SetBlend(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    DrawImage(mMult, target, 30, 10, 8, 8);
    // Takes the texture off the device before the test drops its own references.
    ASSERT_EQ(device->SetTexture(0, nullptr), D3D_OK);

    const std::vector<uint32_t> pixels = test::ReadTarget(device);
    auto at = [&](UINT x, UINT y) { return pixels[y * kWidth + x] & 0xFFFFFF; };
    // The copy starts at (30, 10), so row 12 is the last red one and row 13 the first blue one.
    // Pixel (37, 17) is the last of the image, and its neighbours to the right and below must
    // still be background.
    EXPECT_EQ(at(30, 10), 0x00FF00u);
    EXPECT_EQ(at(31, 10), 0xFF0000u);
    EXPECT_EQ(at(37, 12), 0xFF0000u);
    EXPECT_EQ(at(30, 13), 0x0000FFu);
    EXPECT_EQ(at(37, 17), 0x0000FFu);
    EXPECT_EQ(at(38, 17), kBackground & 0xFFFFFF);
    EXPECT_EQ(at(37, 18), kBackground & 0xFFFFFF);
    surface->Release();
    backBuffer->Release();
    target->Release();
}

TEST_F(DevicePixelTest, CompressedTextureSamplesItsBlocks)
{
    // One DXT1 block: colour 0 pure red (RGB565 0xF800), every texel index 0.
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // The pitch of a compressed texture counts a row of blocks, not of texels: one block of 8
    // bytes for the 4-texel width.
    EXPECT_EQ(locked.Pitch, 8);
    // The 16-bit colours are stored low byte first, so 0x00, 0xF8 reads as 0xF800. Its five red
    // bits are all set and expand to 0xFF.
    const uint8_t block[8] = {0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0};
    std::memcpy(locked.pBits, block, sizeof(block));
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    SetBlend(FALSE, D3DBLEND_ONE, D3DBLEND_ZERO);
    DrawImage(mMult, texture, 0, 0, 4, 4);
    texture->Release();
    const std::vector<uint32_t> pixels = test::ReadTarget(device);
    // Alpha is compared as well here: the block decodes as opaque, and blending is off.
    EXPECT_EQ(pixels[1 * kWidth + 2], 0xFFFF0000u) << Hex(pixels[1 * kWidth + 2]);
}

TEST_F(DevicePixelTest, EveryPrimitiveTypeDraws)
{
    struct Case
    {
        D3DPRIMITIVETYPE type;
        UINT primitives;
        std::vector<test::VertexGeom> vertices;
        // A pixel the shape must cover. Where a case has two primitives it belongs to the second,
        // so a count that is one short fails: (12, 20) is on the strip's vertical segment, and
        // (50, 10) is past the first triangle's diagonal.
        UINT litX, litY;
    };
    const D3DCOLOR white = 0xFFFFFFFF;
    // Points and lines sit on pixel centres (integer coordinates), triangles
    // on pixel corners.
    const Case cases[] = {
        {D3DPT_POINTLIST, 1, {{5, 6, 0, white}}, 5, 6},
        {D3DPT_LINELIST, 1, {{2, 10, 0, white}, {20, 10, 0, white}}, 10, 10},
        {D3DPT_LINESTRIP, 2, {{2, 14, 0, white}, {12, 14, 0, white}, {12, 30, 0, white}}, 12, 20},
        {D3DPT_TRIANGLELIST, 1, {{29.5f, 1.5f, 0, white}, {39.5f, 1.5f, 0, white}, {29.5f, 11.5f, 0, white}}, 31, 3},
        {D3DPT_TRIANGLESTRIP, 2,
            {{41.5f, 1.5f, 0, white}, {51.5f, 1.5f, 0, white}, {41.5f, 11.5f, 0, white}, {51.5f, 11.5f, 0, white}},
            50, 10},
        {D3DPT_TRIANGLEFAN, 2,
            {{29.5f, 20.5f, 0, white}, {39.5f, 20.5f, 0, white}, {39.5f, 30.5f, 0, white}, {29.5f, 30.5f, 0, white}},
            30, 29},
    };
    ASSERT_TRUE(mGeom.Use(device, test::OrthoProjection(kWidth, kHeight)));
    ASSERT_EQ(device->SetFVF(test::kVertexGeomFVF), D3D_OK);
    for (const Case& c : cases)
    {
        IDirect3DVertexBuffer9* buffer = nullptr;
        const UINT bytes = UINT(c.vertices.size() * sizeof(test::VertexGeom));
        ASSERT_EQ(device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, test::kVertexGeomFVF, D3DPOOL_MANAGED, &buffer,
                      nullptr),
            D3D_OK);
        void* data = nullptr;
        ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, c.vertices.data(), bytes);
        ASSERT_EQ(buffer->Unlock(), D3D_OK);
        ASSERT_EQ(device->SetStreamSource(0, buffer, 0, sizeof(test::VertexGeom)), D3D_OK);
        EXPECT_EQ(device->DrawPrimitive(c.type, 0, c.primitives), D3D_OK) << c.type;
        // Dropped while still bound as stream 0, so the test relies on the binding to keep the
        // buffer alive until the next case replaces it or the stream is cleared after the loop.
        buffer->Release();
    }
    device->SetStreamSource(0, nullptr, 0, 0);
    const std::vector<uint32_t> pixels = test::ReadTarget(device);
    for (const Case& c : cases)
        EXPECT_EQ(pixels[c.litY * kWidth + c.litX] & 0xFFFFFF, 0xFFFFFFu) << "type " << c.type;
    // The pixels directly below must be untouched, which shows that points and lines are one pixel
    // thick and not shifted down.
    EXPECT_EQ(pixels[7 * kWidth + 5] & 0xFFFFFF, kBackground & 0xFFFFFF);  // below the point
    EXPECT_EQ(pixels[11 * kWidth + 10] & 0xFFFFFF, kBackground & 0xFFFFFF);  // below the line
}

// Point sprites: the pixel shader's first texture coordinate runs across the
// square from its top-left pixel, the others keep what the vertex shader
// wrote; the size is the vertex shader's PSIZE, else D3DRS_POINTSIZE.
TEST_F(DevicePixelTest, PointSpritesSpanTheirSquareFromTheTopLeft)
{
    // Writes the same two coordinates for the point whatever its size. `Coord` should be replaced
    // across a sprite, while `Kept` should arrive as written.
    const char* const sizedVertex = R"(float4x4 Proj;
struct VS_OUTPUT { float4 Pos : POSITION; float Size : PSIZE; float2 Coord : TEXCOORD0; float2 Kept : TEXCOORD1; };
VS_OUTPUT vertex_shader(float3 pos : POSITION)
{
    VS_OUTPUT Out;
    Out.Pos = mul(float4(pos, 1), Proj);
    Out.Size = 8;
    Out.Coord = float2(0.5, 0.5);
    Out.Kept = float2(0.25, 0.75);
    return Out;
}
)";
    // The same program without a PSIZE output, so the size has to come from the render state.
    const char* const plainVertex = R"(float4x4 Proj;
struct VS_OUTPUT { float4 Pos : POSITION; float2 Coord : TEXCOORD0; float2 Kept : TEXCOORD1; };
VS_OUTPUT vertex_shader(float3 pos : POSITION)
{
    VS_OUTPUT Out;
    Out.Pos = mul(float4(pos, 1), Proj);
    Out.Coord = float2(0.5, 0.5);
    Out.Kept = float2(0.25, 0.75);
    return Out;
}
)";
    // Turns coordinates into colours: red and green show the position in the square, and blue
    // shows the kept 0.75, which is 0xBF.
    const char* const coordinatePixel = R"(struct PS_INPUT { float2 Coord : TEXCOORD0; float2 Kept : TEXCOORD1; };
void pixel_shader(PS_INPUT Input, out float4 vColorOut : COLOR0)
{
    vColorOut = float4(Input.Coord.x, Input.Coord.y, Input.Kept.y, 1);
}
)";
    test::ShaderPair sized;
    test::ShaderPair plain;
    ASSERT_TRUE(sized.Compile(device, sizedVertex, coordinatePixel));
    ASSERT_TRUE(plain.Compile(device, plainVertex, coordinatePixel));
    const float four = 4.0f;
    DWORD fourBits = 0;
    // Render states are passed as DWORD, so a float size goes in as its raw bits. A numeric
    // conversion would pass the integer 4 instead.
    std::memcpy(&fourBits, &four, sizeof fourBits);

    // Each point is centred on a pixel corner: (20, 12) after the half-pixel
    // rule, so a size of 8 covers pixels 16..23 x 8..15.
    const test::VertexGeom point = {19.5f, 11.5f, 0, 0xFFFFFFFF};
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(sizeof point, D3DUSAGE_WRITEONLY, test::kVertexGeomFVF, D3DPOOL_MANAGED,
                  &buffer, nullptr),
        D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, &point, sizeof point);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    // Bound once for all cases, which change just the program and the render states.
    ASSERT_EQ(device->SetStreamSource(0, buffer, 0, sizeof point), D3D_OK);
    struct Pixel
    {
        UINT x, y;
        uint32_t color;
    };
    struct Case
    {
        const char* name;
        test::ShaderPair* program;
        BOOL sprites;
        DWORD size;
        std::vector<Pixel> expected;
    };
    const uint32_t background = kBackground;
    // Coordinates are taken at pixel centres. Across 8 pixels the first is 0.5 / 8, or 0x10, and
    // the last 7.5 / 8, or 0xEF. Size 4 covers pixels 18 to 21 and gives 0.5 / 4, or 0x20, up to
    // 0xDF. With sprites off the shader's 0.5 remains, 0x80 everywhere. The background entries sit
    // just outside the square.
    const Case cases[] = {
        {"sized by the shader", &sized, TRUE, 0x3F800000,
            {{16, 8, 0xFF1010BF}, {23, 8, 0xFFEF10BF}, {16, 15, 0xFF10EFBF}, {23, 15, 0xFFEFEFBF}, {15, 8, background},
                {24, 15, background}, {16, 7, background}, {23, 16, background}}},
        {"sized by the state", &plain, TRUE, fourBits,
            {{18, 10, 0xFF2020BF}, {21, 13, 0xFFDFDFBF}, {17, 10, background}, {21, 14, background}}},
        {"not a sprite", &sized, FALSE, 0x3F800000, {{16, 8, 0xFF8080BF}, {23, 15, 0xFF8080BF}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases draw at the same place, so a larger square left from the case before would
        // spoil the background checks.
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device->SetRenderState(D3DRS_POINTSPRITEENABLE, c.sprites), D3D_OK);
        ASSERT_EQ(device->SetRenderState(D3DRS_POINTSIZE, c.size), D3D_OK);
        ASSERT_TRUE(c.program->Use(device, test::OrthoProjection(kWidth, kHeight)));
        ASSERT_EQ(device->SetFVF(test::kVertexGeomFVF), D3D_OK);
        ASSERT_EQ(device->DrawPrimitive(D3DPT_POINTLIST, 0, 1), D3D_OK);
        const std::vector<uint32_t> pixels = test::ReadTarget(device);
        // A tolerance of 2 leaves room for rounding but not for a coordinate one pixel off, which
        // changes a channel by about 32 at size 8.
        for (const Pixel& p : c.expected)
            EXPECT_TRUE(Near(pixels[p.y * kWidth + p.x], p.color, 2))
                << p.x << ", " << p.y << ": " << Hex(pixels[p.y * kWidth + p.x]);
    }
    device->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
}

// A pixel shader input declared without interpolation holds the first
// vertex's value over each triangle, whatever the vertex shader says.
TEST_F(DevicePixelTest, InputsWithoutInterpolationTakeTheFirstVertexValue)
{
    // Sends the same colour through both outputs, so a difference between the inputs comes from
    // the pixel shader's declaration alone.
    const char* const vertex = R"(float4x4 Proj;
struct VS_OUTPUT { float4 Pos : POSITION; float4 Color : COLOR0; float4 Smooth : TEXCOORD0; };
VS_OUTPUT vertex_shader(float3 pos : POSITION, float4 color : COLOR0)
{
    VS_OUTPUT Out;
    Out.Pos = mul(float4(pos, 1), Proj);
    Out.Color = color;
    Out.Smooth = color;
    return Out;
}
)";
    // `Smooth` is multiplied by 0, so the shader has an interpolated input beside the flat one
    // without letting it change the result.
    const char* const flatPixel = R"(struct PS_INPUT { nointerpolation float4 Color : COLOR0; float4 Smooth : TEXCOORD0; };
float4 pixel_shader(PS_INPUT Input) : COLOR0
{
    return float4(Input.Color.rgb, 1) + 0 * Input.Smooth;
}
)";
    test::ShaderPair flat;
    ASSERT_TRUE(flat.Compile(device, vertex, flatPixel));
    // Both triangles of the quad start at its top-left corner.
    test::VertexGeom quad[4];
    // The first corner is red and the other three get other colours, so any interpolation mixes
    // something into the red.
    test::GeomQuad(quad, 2, 2, 40, 30, 0xFFFF0000);
    quad[1].diffuse = 0xFF00FF00;
    quad[2].diffuse = 0xFF0000FF;
    quad[3].diffuse = 0xFFFFFFFF;
    ASSERT_TRUE(flat.Use(device, test::OrthoProjection(kWidth, kHeight)));
    ASSERT_TRUE(test::DrawQuads(device, quad, 4, sizeof(test::VertexGeom), test::kVertexGeomFVF));
    const std::vector<uint32_t> pixels = test::ReadTarget(device);
    // The quad covers columns 2 to 41 and rows 2 to 31. The four corner pixels are where another
    // vertex's colour would be strongest, and (20, 15) checks the inside.
    for (const auto& [x, y] : {std::pair{2, 2}, {41, 2}, {41, 31}, {2, 31}, {20, 15}})
        EXPECT_EQ(pixels[y * kWidth + x], 0xFFFF0000u) << x << ", " << y << ": " << Hex(pixels[y * kWidth + x]);
}

// Draws that would read outside their buffers are refused, not sent.
TEST_F(DevicePixelTest, DrawsOutsideTheirBuffersAreRefused)
{
    test::VertexGeom quad[4];
    test::GeomQuad(quad, 0, 0, 4, 4, 0xFFFFFFFF);
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    // Exactly four vertices here and six 16-bit indices in the 12 bytes below, so each limit can
    // be crossed by a single element.
    ASSERT_EQ(device->CreateVertexBuffer(sizeof(quad), D3DUSAGE_WRITEONLY, test::kVertexGeomFVF, D3DPOOL_MANAGED,
                  &vertices, nullptr),
        D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr),
        D3D_OK);
    ASSERT_TRUE(mGeom.Use(device, test::OrthoProjection(kWidth, kHeight)));
    ASSERT_EQ(device->SetFVF(test::kVertexGeomFVF), D3D_OK);
    ASSERT_EQ(device->SetStreamSource(0, vertices, 0, sizeof(test::VertexGeom)), D3D_OK);
    ASSERT_EQ(device->SetIndices(indices), D3D_OK);

    // Reads vertices 0 to 2 and fits. Starting at 2, the next draw would need vertex 4, one past
    // the end.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 2, 1), D3DERR_INVALIDCALL);
    // The Direct3D 9 primitive types run from 1 to 6, so 7 names none of them.
    EXPECT_EQ(device->DrawPrimitive(D3DPRIMITIVETYPE(7), 0, 1), D3DERR_INVALIDCALL);
    // Uses all six indices and all four vertices, the largest draw that fits. The next two each
    // move one limit: start index 1 would read index 6, and base vertex 1 would reach vertex 4.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 1, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 1, 0, 4, 0, 2), D3DERR_INVALIDCALL);
    // The refusal comes when the format is set, before any draw could use it.
    EXPECT_EQ(device->SetFVF(0x0004u /* pre-transformed positions */), D3DERR_INVALIDCALL);

    // Unbinds both buffers first, so the releases below drop references the device is no longer
    // using.
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
    vertices->Release();
    indices->Release();
}
}
