/*
 * Drives the Direct3D 9 renderer through start-up, drawing, device loss, reset and screen mode
 * switches. A subclass supplies edited caps and window states and counts pauses, while the d3d9
 * helpers lose and regain the device on demand. BeginFrame is where the renderer notices a loss
 * and repairs it: it returns false while the device is lost and also on the frame that resets it,
 * so drawing resumes one call later. Captured log records show which steps ran and in what order,
 * which is why tests clear the log just before the part they check.
 */
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/QuadFrame.h"

#include "Core/App/Application.h"
#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/DX9/TextureDX9.h"
#include "Core/Render/Image.h"
#include "Core/Render/Shader.h"
#include "Platform/Win32/Process.h"

#include <gtest/gtest.h>

#include <functional>

namespace render::test
{
using ::test::LogCapture;
namespace
{
// The renderer with its test seams: caps edited after the device reports
// them, the window state set by the test, and pauses counted instead of slept.
class TestRenderDX9 : public RenderDX9
{
public:
    // Must be set before InitRender, which checks the caps. When empty, the reported caps are used
    // as they are.
    std::function<void(D3DCAPS9&)> mEditCaps;
    // These two are read back through ReadWindowState; the defaults describe a visible, active
    // window, so frames run.
    bool mMinimized = false;
    bool mActive = true;
    int mSleeps = 0;

protected:
    HRESULT QueryDeviceCaps(D3DCAPS9& caps) override
    {
        // The real query runs first, so an edit changes single fields of a complete set of caps.
        // Its result is passed on unchanged.
        HRESULT hr = RenderDX9::QueryDeviceCaps(caps);
        if (mEditCaps)
            mEditCaps(caps);
        return hr;
    }
    void ReadWindowState(bool& minimized, bool& active) override
    {
        minimized = mMinimized;
        active = mActive;
    }
    // Counting keeps the tests fast and lets them check which frames would have paused.
    void SleepWhileLost() override { ++mSleeps; }
};

app::RenderInitParam Param(bool windowed)
{
    app::RenderInitParam param;
    param.mWidth = 64;
    param.mHeight = 48;
    param.mWindowed = windowed;
    return param;
}

class RenderDX9Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Validation and the log are shared by the whole process, so validation is switched off
        // again in TearDown and old log records are dropped here.
        d3d9::D3D9SetStrictValidation(true);
        LogCapture::Clear();
    }
    void TearDown() override { d3d9::D3D9SetStrictValidation(false); }

    // Left to the tests instead of SetUp, because they choose between windowed and full screen,
    // and the card check starts renderers of its own.
    LWResultEnum Start(bool windowed = true)
    {
        app::RenderInitParam param = Param(windowed);
        return mRender.InitRender(nullptr, param);
    }

    // A frame with one image quad of a render target drawn into, then drawn
    // onto the back buffer.
    LWResultEnum Frame()
    {
        return ::test::RunFrame(mRender, [this] { return Quad(); });
    }

    LWResultEnum Quad()
    {
        // mTarget is null in tests that create no render target; their quads are drawn with no
        // texture set.
        mRender.GetTexturedMultShader()->SetTexture(mTarget.get());
        mState.mBlendMode = BlendAlpha;
        return ::test::DrawImageQuad(mRender, mState);
    }

    TestRenderDX9 mRender;
    RenderState mState;
    // Declared after mRender and therefore destroyed before it, so the texture goes while its
    // renderer still exists.
    std::unique_ptr<Texture> mTarget;
};

TEST_F(RenderDX9Test, StartsAndDrawsFrames)
{
    ASSERT_EQ(Start(), LWResultEnum::Ok);
    EXPECT_EQ(LogCapture::Count(L"Max texture Width: " + std::to_wstring(mRender.GetCaps().mMaxTextureWidth) + L"\n"),
              1u);
    EXPECT_TRUE(mRender.GetCaps().mScissorTest);
    ASSERT_EQ(mRender.CreateTexture(mTarget), LWResultEnum::Ok);
    ASSERT_EQ(mTarget->CreateRenderTarget(16, 16), LWResultEnum::Ok);
    // More than one frame, so that the passage from a finished frame to the next is covered too.
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_EQ(Frame(), LWResultEnum::Ok) << frame;
    mTarget.reset();
}

// Recorded commands reach the device: a clear and a filled rectangle on a
// render target, read back after the replay.
TEST_F(RenderDX9Test, ReplayDrawsIntoARenderTarget)
{
    ASSERT_EQ(Start(), LWResultEnum::Ok);
    ASSERT_EQ(mRender.CreateTexture(mTarget), LWResultEnum::Ok);
    ASSERT_EQ(mTarget->CreateRenderTarget(16, 16), LWResultEnum::Ok);
    // Matches the 16 x 16 target instead of the back buffer. SetProjection takes its address, so
    // it has to stay in scope until the commands have been executed.
    math::Matrix4 projection;
    ASSERT_EQ(mRender.MakeOrthoProjection(16, 16, true, projection), LWResultEnum::Ok);

    ASSERT_TRUE(mRender.BeginFrame());
    ASSERT_EQ(mRender.BeginScene(), LWResultEnum::Ok);
    mState.mTarget = mTarget.get();
    // Has to come before the clear, which would otherwise go to the target that was current
    // before.
    mRender.SetTarget(mState);
    ASSERT_EQ(mRender.Clear(ClearTarget, Color(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0), LWResultEnum::Ok);
    SVertexGeom* v = nullptr;
    BufferLocation<VertexBuffer<SVertexGeom>> vl;
    unsigned short* i = nullptr;
    BufferLocation<IndexBuffer<unsigned short>> il;
    ASSERT_EQ(mRender.GetVertexCache<SVertexGeom>()->Allocate(4, &v, vl), LWResultEnum::Ok);
    ASSERT_EQ(mRender.GetIndexCache16()->Allocate(6, &i, il), LWResultEnum::Ok);
    const uint32_t red = Color(1.0f, 0.0f, 0.0f, 1.0f).ToARGB();
    const float corners[4][2] = {{4, 4}, {12, 4}, {12, 12}, {4, 12}};
    // Direct3D 9 puts pixel centres at whole coordinates. Moving the corners by half a pixel makes
    // the edges 3.5 and 11.5, so exactly the pixels 4 to 11 are covered in both directions.
    for (int k = 0; k < 4; ++k)
        v[k] = SVertexGeom{corners[k][0] - 0.5f, corners[k][1] - 0.5f, 0, red};
    const unsigned short order[6] = {0, 1, 2, 0, 2, 3};
    // The indices count from the start of the vertex buffer, not from this allocation. With a
    // start of 8 they would be 8, 9, 10, 8, 10, 11.
    for (int k = 0; k < 6; ++k)
        i[k] = static_cast<unsigned short>(vl.mStart + order[k]);
    Shader* geom = mRender.GetGeomShader();
    geom->SetProjection(&projection);
    mState.mShader = geom->GetImpl();
    mState.mVertexBuffer = vl.mBuffer->GetBuffer();
    mState.mIndexBuffer = il.mBuffer->GetBuffer();
    mRender.SetState(mState);
    ASSERT_EQ(mRender.DrawIndexed(PrimitiveTriangleList, il.mStart, 2, vl.mStart, 4), LWResultEnum::Ok);
    ASSERT_EQ(mRender.EndScene(), LWResultEnum::Ok);
    // Up to here the clear and the draw are only recorded; this call replays them on the device,
    // so the pixels can be read only afterwards.
    ASSERT_EQ(mRender.ExecuteCommands(), LWResultEnum::Ok);

    IDirect3DSurface9* surface = static_cast<TextureDX9*>(mTarget.get())->GetSurface();
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Rows are stepped by the pitch, which may be larger than the 16 * 4 = 64 bytes of pixels. The
    // lambda reads the locked memory and must not be called after UnlockRect.
    auto pixel = [&](int x, int y) {
        return *reinterpret_cast<const uint32_t*>(static_cast<const unsigned char*>(locked.pBits) + y * locked.Pitch +
                                                  x * 4);
    };
    EXPECT_EQ(pixel(1, 1), 0xFF0000FFu);
    // The first and last covered pixels on the diagonal are checked along with the first one past
    // the edge, so a shift of one pixel in either direction fails.
    EXPECT_EQ(pixel(4, 4), red);
    EXPECT_EQ(pixel(11, 11), red);
    EXPECT_EQ(pixel(12, 12), 0xFF0000FFu);
    surface->UnlockRect();
    mTarget.reset();
}

// A 2 x 2 image: opaque red, transparent, transparent, opaque blue; the mask
// marks the opaque pixels.
class TinyImage : public ImageData
{
public:
    TinyImage()
    {
        // The texture takes its size from these, so they must be set before CreateFromImage.
        mWidth = 2;
        mHeight = 2;
    }
    // Ignores the stream; the pixels come from Fill.
    LWResultEnum Load(base::Stream&, const std::wstring&) override { return LWResultEnum::Ok; }
    // The pixels follow the pitch of the destination, while the mask is packed at two entries per
    // row. The mask must already have room for four entries, as it is written by index.
    LWResultEnum Fill(int pitch, void* bits, AlphaMask& mask) override
    {
        const uint32_t pixels[4] = {0xFFFF0000u, 0x00000000u, 0x00000000u, 0xFF0000FFu};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
            {
                const uint32_t p = pixels[y * 2 + x];
                *reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(bits) + y * pitch + x * 4) = p;
                // Alpha above 10 counts as a hit: 255 gives true, 0 gives false.
                mask[y * 2 + x] = (p >> 24) > 10;
            }
        return LWResultEnum::Ok;
    }
};

// A loaded texture lives through device loss; a render target comes back
// empty, and its storage count tells its owner to draw it again.
TEST_F(RenderDX9Test, LoadedTextureKeepsItsMaskAndSurvivesLoss)
{
    ASSERT_EQ(Start(), LWResultEnum::Ok);
    std::unique_ptr<Texture> texture;
    ASSERT_EQ(mRender.CreateTexture(texture), LWResultEnum::Ok);
    TinyImage image;
    ASSERT_EQ(texture->CreateFromImage(image), LWResultEnum::Ok);
    EXPECT_EQ(texture->GetWidth(), 2u);
    // HitTest answers from the mask: (0, 0) is entry 0 and (1, 1) entry 3, both opaque, and (1, 0)
    // is entry 1, transparent. Coordinates outside the image, negative ones included, are misses.
    EXPECT_TRUE(texture->HitTest(0, 0));
    EXPECT_FALSE(texture->HitTest(1, 0));
    EXPECT_TRUE(texture->HitTest(1, 1));
    EXPECT_FALSE(texture->HitTest(2, 0));
    EXPECT_FALSE(texture->HitTest(-1, 1));
    EXPECT_EQ(texture->Lock(nullptr, nullptr, nullptr), LWResultEnum::Error); // only dynamic textures lock

    std::unique_ptr<RenderTarget> target;
    ASSERT_EQ(mRender.CreateRenderTarget(4, 4, target, true), LWResultEnum::Ok);
    // Remembered so that the re-creation shows as a step up, here from 1 to 2. An owner can
    // compare counts in the same way to learn that the contents are gone.
    const uint32_t targetStorage = target->GetTexture()->GetStorageCount();
    EXPECT_EQ(targetStorage, 1u);

    IDirect3DTexture9* before = static_cast<TextureDX9*>(texture.get())->GetD3DTexture();
    // The first BeginFrame sees the loss and releases, the second resets the device. Both return
    // false, as neither leaves a frame to draw in.
    d3d9::D3D9LoseDevice(mRender.GetDevice());
    EXPECT_FALSE(mRender.BeginFrame());
    d3d9::D3D9RegainDevice(mRender.GetDevice());
    EXPECT_FALSE(mRender.BeginFrame());
    EXPECT_EQ(static_cast<TextureDX9*>(texture.get())->GetD3DTexture(), before); // managed: kept
    // The loaded texture kept its storage, so its count does not move and nobody has to fill it
    // again.
    EXPECT_EQ(texture->GetStorageCount(), 0u);
    EXPECT_EQ(target->GetTexture()->GetStorageCount(), targetStorage + 1);
}

TEST_F(RenderDX9Test, DynamicTextureLocksWithItsPitch)
{
    ASSERT_EQ(Start(), LWResultEnum::Ok);
    std::unique_ptr<Texture> texture;
    ASSERT_EQ(mRender.CreateTexture(texture), LWResultEnum::Ok);
    ASSERT_EQ(texture->CreateDynamic(8, 4), LWResultEnum::Ok);
    unsigned count = 0;
    int pitch = 0;
    void* bits = nullptr;
    ASSERT_EQ(texture->Lock(&count, &pitch, &bits), LWResultEnum::Ok);
    // 8 pixels of 4 bytes need 32 bytes a row; the driver may pad beyond that.
    EXPECT_GE(pitch, 32);
    // The count is in pixels over all 4 rows and includes the padding: with a pitch of 32 it is 32
    // * 4 / 4 = 32.
    EXPECT_EQ(count, static_cast<unsigned>(pitch) * 4 / 4);
    EXPECT_NE(bits, nullptr);
    EXPECT_EQ(texture->Unlock(), LWResultEnum::Ok);
    // A dynamic texture is written through Lock, and Upload refuses it.
    EXPECT_EQ(texture->Upload(bits), LWResultEnum::Error);
}

// The renderer-failure flag and the message box belong to the card check alone.
TEST_F(RenderDX9Test, CardCheck)
{
    // Each edit takes one requirement away, such as pixel shader 1.4 where 2.0 is needed, and
    // start-up fails in all four cases. Only the two shader versions raise the failure flag and
    // show the message.
    struct Case
    {
        const char* name;
        std::function<void(D3DCAPS9&)> edit;
        bool showsMessage;
    };
    const Case cases[] = {
        {"pixel shader 1.4", [](D3DCAPS9& c) { c.PixelShaderVersion = D3DPS_VERSION(1, 4); }, true},
        {"vertex shader 1.0", [](D3DCAPS9& c) { c.VertexShaderVersion = D3DVS_VERSION(1, 0); }, true},
        {"no scissor test", [](D3DCAPS9& c) { c.RasterCaps &= ~D3DPRASTERCAPS_SCISSORTEST; }, false},
        {"MaxVertexIndex 65534", [](D3DCAPS9& c) { c.MaxVertexIndex = 65534; }, false},
    };
    // Static, so that the replacement below can reach them without capturing anything.
    static std::string shownCaption, shownText;
    // The process functions are shared by the whole program and are put back at the end. The loop
    // uses EXPECT throughout, since a failing ASSERT would return before that.
    win32::ProcessApi saved = win32::Process();
    win32::Process().ShowMessageBox = [](const std::string& caption, const std::string& text, bool) {
        shownCaption = caption;
        shownText = text;
        return true;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        shownCaption.clear();
        shownText.clear();
        app::Application* application = app::Application::Instance();
        {
            // The inner scope destroys the renderer before the application is deleted. Deleting
            // the application for each case keeps the flags of one from showing up in the next.
            TestRenderDX9 render;
            render.mEditCaps = c.edit;
            app::RenderInitParam param = Param(true);
            EXPECT_EQ(render.InitRender(nullptr, param), LWResultEnum::Error);
        }
        EXPECT_EQ(application->IsRenderInitFailed(), c.showsMessage);
        EXPECT_EQ(application->IsFinishRequested(), c.showsMessage);
        delete application; // as the teardown at exit does
        EXPECT_EQ(shownCaption, c.showsMessage ? "Error" : "");
        EXPECT_EQ(shownText, c.showsMessage ? "Failed to init DirectX 9 render: video card does'n support vertex "
                                              "shaders 1.1 and(or) pixel shaders 2.0"
                                            : "");
    }
    win32::Process() = saved;
}

TEST_F(RenderDX9Test, LostDeviceIsReleasedOnceThenResetWhenItComesBack)
{
    ASSERT_EQ(Start(), LWResultEnum::Ok);
    ASSERT_EQ(mRender.CreateTexture(mTarget), LWResultEnum::Ok);
    ASSERT_EQ(mTarget->CreateRenderTarget(16, 16), LWResultEnum::Ok);
    ASSERT_EQ(Frame(), LWResultEnum::Ok);
    // Drops the start-up records, as the log is compared as a whole below.
    LogCapture::Clear();

    d3d9::D3D9LoseDevice(mRender.GetDevice());
    // Both frames find the device lost and pause, but the resources are released by the first
    // alone, hence two sleeps and a single log record.
    EXPECT_FALSE(mRender.BeginFrame());
    EXPECT_FALSE(mRender.BeginFrame());
    EXPECT_EQ(mRender.mSleeps, 2);
    EXPECT_TRUE(mRender.IsLost());
    EXPECT_EQ(LogCapture::Records(), std::vector<std::wstring>{L"RenderDX9::LostDevice()\n"});
    // Direct3D 9 refuses a reset while default-pool resources exist, so the render target has to
    // let go of its texture first.
    EXPECT_EQ(static_cast<TextureDX9*>(mTarget.get())->GetD3DTexture(), nullptr);

    d3d9::D3D9RegainDevice(mRender.GetDevice());
    EXPECT_FALSE(mRender.BeginFrame()); // the reset frame
    const std::vector<std::wstring> expected = {L"RenderDX9::LostDevice()\n", L"RenderDX9::ResetDevice()\n",
                                                L"\tD3D_OK\n", L"RenderDX9::InitDeviceState()\n"};
    EXPECT_EQ(LogCapture::Records(), expected);
    EXPECT_FALSE(mRender.IsLost());
    EXPECT_NE(static_cast<TextureDX9*>(mTarget.get())->GetD3DTexture(), nullptr); // re-created empty
    EXPECT_EQ(Frame(), LWResultEnum::Ok);
    // Still 2: neither the frame that reset the device nor the drawn one paused.
    EXPECT_EQ(mRender.mSleeps, 2);
    mTarget.reset();
}

TEST_F(RenderDX9Test, LossDuringAFrameFailsItsPresent)
{
    ASSERT_EQ(Start(), LWResultEnum::Ok);
    ASSERT_TRUE(mRender.BeginFrame());
    ASSERT_EQ(mRender.BeginScene(), LWResultEnum::Ok);
    ASSERT_EQ(Quad(), LWResultEnum::Ok);
    ASSERT_EQ(mRender.EndScene(), LWResultEnum::Ok);
    // Succeeds because it only records the command; the device is asked to present when the
    // commands are executed.
    ASSERT_EQ(mRender.Present(), LWResultEnum::Ok);
    // Lost between recording and replay, so BeginFrame had no chance to notice it.
    d3d9::D3D9LoseDevice(mRender.GetDevice());
    LogCapture::Clear();
    EXPECT_EQ(mRender.ExecuteCommands(), LWResultEnum::Error);
    const std::vector<std::wstring> expected = {L"mDevice->Present failed\n", L"\tD3DERR_DEVICELOST\n",
                                                L"Render::ExecuteCommands: command 3 failed\n"};
    EXPECT_EQ(LogCapture::Records(), expected);
    EXPECT_FALSE(mRender.BeginFrame()); // the next frame notices the loss
    EXPECT_TRUE(mRender.IsLost());
    d3d9::D3D9RegainDevice(mRender.GetDevice());
    // The reset frame, which returns false even though the device is working again.
    EXPECT_FALSE(mRender.BeginFrame());
    EXPECT_EQ(Frame(), LWResultEnum::Ok);
}

TEST_F(RenderDX9Test, LossUnseenWhileMinimisedReleasesBeforeTheReset)
{
    ASSERT_EQ(Start(), LWResultEnum::Ok);
    ASSERT_EQ(Frame(), LWResultEnum::Ok);
    mRender.mMinimized = true;
    d3d9::D3D9LoseDevice(mRender.GetDevice());
    // A minimised window ends the frame before the device is looked at, so the loss goes unnoticed
    // and nothing is released.
    EXPECT_FALSE(mRender.BeginFrame());
    d3d9::D3D9RegainDevice(mRender.GetDevice());
    mRender.mMinimized = false;
    // Cleared after the minimised frame, so the LostDevice record expected below proves that the
    // release happens now, ahead of the reset.
    LogCapture::Clear();

    EXPECT_FALSE(mRender.BeginFrame());
    const std::vector<std::wstring> expected = {L"RenderDX9::LostDevice()\n", L"RenderDX9::ResetDevice()\n",
                                                L"\tD3D_OK\n", L"RenderDX9::InitDeviceState()\n"};
    EXPECT_EQ(LogCapture::Records(), expected);
    EXPECT_TRUE(mRender.BeginFrame());
    // Skipping a minimised frame does not go through SleepWhileLost.
    EXPECT_EQ(mRender.mSleeps, 0);
    // Completes the frame opened by the BeginFrame just above.
    EXPECT_EQ(mRender.ExecuteCommands(), LWResultEnum::Ok);
}

TEST_F(RenderDX9Test, FailedResetSleepsAndIsRetried)
{
    ASSERT_EQ(Start(), LWResultEnum::Ok);
    // A default-pool texture the renderer does not know about blocks the reset.
    IDirect3DTexture9* stray = nullptr;
    ASSERT_EQ(mRender.GetDevice()->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                                 &stray, nullptr),
              D3D_OK);
    d3d9::D3D9LoseDevice(mRender.GetDevice());
    d3d9::D3D9RegainDevice(mRender.GetDevice());
    LogCapture::Clear();
    // The first frame releases and tries a reset, the second only tries again. Both resets are
    // refused and both frames pause, which gives one LostDevice record, two ResetDevice records
    // and two sleeps.
    EXPECT_FALSE(mRender.BeginFrame());
    EXPECT_FALSE(mRender.BeginFrame());
    EXPECT_EQ(mRender.mSleeps, 2);
    EXPECT_EQ(LogCapture::Count(L"RenderDX9::LostDevice()\n"), 1u);
    EXPECT_EQ(LogCapture::Count(L"RenderDX9::ResetDevice()\n"), 2u);
    EXPECT_EQ(LogCapture::Count(L"\tD3D_OK\n"), 0u);
    EXPECT_TRUE(mRender.IsLost());

    // With the last default-pool resource gone, the next attempt succeeds without another release.
    stray->Release();
    EXPECT_FALSE(mRender.BeginFrame());
    EXPECT_FALSE(mRender.IsLost());
    EXPECT_TRUE(mRender.BeginFrame());
    EXPECT_EQ(mRender.ExecuteCommands(), LWResultEnum::Ok);
}

// A device buffer of the renderer's whose re-creation after a reset fails the
// first `failures` times.
class FailingRestoreBuffer : public Buffer
{
public:
    FailingRestoreBuffer(Render* render, int failures) : Buffer(render, 4), mFailures(failures) {}
    LWResultEnum Lock() override { return LWResultEnum::Error; }
    LWResultEnum Unlock() override { return LWResultEnum::Error; }
    // With failures = 1 the first call compares 1 > 0 and fails, the second compares 0 > 0 and
    // succeeds. Later calls count on below zero and keep succeeding.
    LWResultEnum Restore() override { return mFailures-- > 0 ? LWResultEnum::Error : LWResultEnum::Ok; }
    void ReleaseDevice() override {}
    LWResultEnum CheckLocked() override { return LWResultEnum::Error; }

private:
    int mFailures;
};

TEST_F(RenderDX9Test, RestoreThatFailsPartWayIsReleasedAndRetried)
{
    ASSERT_EQ(Start(), LWResultEnum::Ok);
    ASSERT_EQ(mRender.CreateTexture(mTarget), LWResultEnum::Ok);
    ASSERT_EQ(mTarget->CreateRenderTarget(16, 16), LWResultEnum::Ok);
    // Registered after the caches' dynamic buffers: those are restored before it fails.
    FailingRestoreBuffer failing(&mRender, 1);
    ASSERT_EQ(Frame(), LWResultEnum::Ok);
    d3d9::D3D9LoseDevice(mRender.GetDevice());
    d3d9::D3D9RegainDevice(mRender.GetDevice());
    LogCapture::Clear();
    EXPECT_FALSE(mRender.BeginFrame()); // reset, the restore fails, everything released again
    EXPECT_TRUE(mRender.IsLost());
    EXPECT_EQ(LogCapture::Count(L"\trestore failed\n"), 1u);
    // One release for the loss itself and one to undo the partial restore. Without the second, the
    // buffers already re-created would block the next reset.
    EXPECT_EQ(LogCapture::Count(L"RenderDX9::LostDevice()\n"), 2u);
    EXPECT_FALSE(mRender.BeginFrame()); // the next reset is not refused
    EXPECT_FALSE(mRender.IsLost());
    // Both resets succeeded on the device; the first attempt failed afterwards, in the restore.
    EXPECT_EQ(LogCapture::Count(L"\tD3D_OK\n"), 2u);
    EXPECT_EQ(Frame(), LWResultEnum::Ok);
    mTarget.reset();
}

TEST_F(RenderDX9Test, DeactivatedFullScreenIsRestoredWhenTheDeviceReportsOk)
{
    // Full screen, where losing the activation is handled like a device loss.
    ASSERT_EQ(Start(false), LWResultEnum::Ok);
    ASSERT_EQ(Frame(), LWResultEnum::Ok);
    LogCapture::Clear();
    mRender.mActive = false;
    // The first inactive frame releases the resources and does not pause; the second pauses.
    EXPECT_FALSE(mRender.BeginFrame());
    EXPECT_FALSE(mRender.BeginFrame());
    EXPECT_EQ(mRender.mSleeps, 1); // every inactive frame after the first
    EXPECT_TRUE(mRender.IsLost());

    mRender.mActive = true; // the device itself was never lost
    // The device reports no loss, yet a reset is still needed to bring back what was released on
    // deactivation.
    EXPECT_FALSE(mRender.BeginFrame());
    EXPECT_FALSE(mRender.IsLost());
    EXPECT_EQ(LogCapture::Count(L"\tD3D_OK\n"), 1u);
    EXPECT_EQ(Frame(), LWResultEnum::Ok);
}

TEST_F(RenderDX9Test, ScreenModeSwitchReleasesAndResets)
{
    ASSERT_EQ(Start(), LWResultEnum::Ok);
    ASSERT_EQ(Frame(), LWResultEnum::Ok);
    LogCapture::Clear();
    // Releases the resources, so it has to come before SwitchScreenMode, which resets the device
    // with the new size.
    ASSERT_EQ(mRender.PrepareSwitchScreenMode(), LWResultEnum::Ok);
    app::RenderInitParam param = Param(true);
    // Differs from the starting 64 x 48, so the width check below shows that the new parameters
    // were taken over.
    param.mWidth = 80;
    param.mHeight = 60;
    ASSERT_EQ(mRender.SwitchScreenMode(param), LWResultEnum::Ok);
    const std::vector<std::wstring> expected = {L"RenderDX9::LostDevice()\n", L"RenderDX9::ResetDevice()\n",
                                                L"\tD3D_OK\n", L"RenderDX9::InitDeviceState()\n"};
    EXPECT_EQ(LogCapture::Records(), expected);
    EXPECT_EQ(mRender.GetWidth(), 80u);
    EXPECT_FALSE(mRender.IsLost());
    // The switch restores everything within its own call, so the next frame can draw at once,
    // without a BeginFrame that returns false first.
    EXPECT_EQ(Frame(), LWResultEnum::Ok);
}

TEST_F(RenderDX9Test, SwitchAbandonedAfterTheReleaseIsRepairedByTheNextFrame)
{
    ASSERT_EQ(Start(), LWResultEnum::Ok);
    // Leaves the renderer released, in the state that follows a device loss.
    ASSERT_EQ(mRender.PrepareSwitchScreenMode(), LWResultEnum::Ok);
    // The window could not change: SwitchScreenMode never comes.
    EXPECT_FALSE(mRender.BeginFrame());
    EXPECT_FALSE(mRender.IsLost());
    EXPECT_EQ(Frame(), LWResultEnum::Ok);
}
}
}
