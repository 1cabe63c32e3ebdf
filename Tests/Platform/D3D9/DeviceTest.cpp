// Creation, capabilities, device loss and strict validation of the
// Direct3D 9 layer.

#include "Platform/Win32/Window.h"
#include "Tests/Support/D3D9TestDevice.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Checks return codes, capabilities and drawn pixels of the Direct3D 9 layer, from asking the
// adapter through creating, losing and resetting a device to refusing bad arguments. Most tests
// build their own device through the D3D9TestDevice helper, then call the Direct3D interfaces
// directly. Two pieces of state outlive a device and must be put back: the window resolver, which
// maps a handle to an SDL window, and the strict validation switch. Loss is driven either by
// calling the layer directly or by pushing SDL focus events, and recovery runs from lost, through
// not reset, to a Reset that succeeds.
TEST(Direct3D9Test, AdapterAnswersWhatTheRendererChecks)
{
    // A wrong SDK version gives a null pointer and no interface, so there is nothing to release
    // from this call.
    EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION + 1), nullptr);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DDISPLAYMODE mode{};
    EXPECT_EQ(d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode), D3D_OK);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    // Usage 0 asks only whether the format can be sampled as a texture. The format is streamed
    // into the message because the loop would otherwise not tell which one failed.
    for (D3DFORMAT format : {D3DFMT_DXT1, D3DFMT_DXT2, D3DFMT_DXT3, D3DFMT_DXT4, D3DFMT_DXT5})
        EXPECT_EQ(d3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, mode.Format, 0, D3DRTYPE_TEXTURE, format),
            D3D_OK)
            << format;
    // DXT1 passed as a plain texture above, so this shows that the answer depends on the usage and
    // not on the format alone.
    EXPECT_EQ(d3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, mode.Format, D3DUSAGE_RENDERTARGET,
                  D3DRTYPE_TEXTURE, D3DFMT_DXT1),
        D3DERR_NOTAVAILABLE);
    d3d->Release();
}

TEST(Direct3D9Test, DeviceCapsMeetTheRenderersMinimum)
{
    test::D3D9TestDevice device;
    ASSERT_TRUE(device.Create(32, 32));
    D3DCAPS9 caps{};
    ASSERT_EQ(device.device->GetDeviceCaps(&caps), D3D_OK);
    // 65535 is the highest value a 16-bit index can hold, so the whole range of such an index
    // buffer must be usable.
    EXPECT_GE(caps.MaxVertexIndex, 65535u);
    EXPECT_GE(caps.MaxTextureWidth, 2048u);
    EXPECT_GE(caps.MaxTextureHeight, 2048u);
    EXPECT_GE(caps.MaxTextureBlendStages, 3u);
    // The version macros put the major number in the bits above the minor one, so a plain
    // comparison orders versions correctly: 2.0 ranks above 1.1.
    EXPECT_GE(caps.VertexShaderVersion, D3DVS_VERSION(1, 1));
    EXPECT_GE(caps.PixelShaderVersion, D3DPS_VERSION(2, 0));
    EXPECT_NE(caps.RasterCaps & D3DPRASTERCAPS_SCISSORTEST, 0u);
    EXPECT_NE(caps.TextureFilterCaps & D3DPTFILTERCAPS_MINFLINEAR, 0u);
}

TEST(Direct3D9Test, CreateDeviceTakesSoftwareProcessingAndRefusesOtherDeviceTypes)
{
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    // Zeroed parameters leave BackBufferFormat at D3DFMT_UNKNOWN. CreateDevice has to choose a
    // format and write it back, which is checked after the successful call.
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = 16;
    params.BackBufferHeight = 16;
    params.Windowed = TRUE;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    IDirect3DDevice9* device = nullptr;
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_REF, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &device),
        D3DERR_NOTAVAILABLE);
    // The device type is right this time, but the behaviour flags name no kind of vertex
    // processing, so the call is refused for a different reason than the one before.
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &params, &device), D3DERR_INVALIDCALL);
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &device),
        D3D_OK);
    EXPECT_EQ(params.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // Release returns the references that remain. Zero shows that neither creation nor Present
    // left an extra one behind.
    EXPECT_EQ(device->Release(), 0u);
    d3d->Release();
}

// A handle the window layer knows draws into its SDL window, which the device
// leaves alone when it goes.
SDL_Window* gResolvedWindow = nullptr;
// This is only a token: the resolvers below compare it with the handle they are given and answer
// gResolvedWindow on a match, null otherwise. Nothing here uses it as a real window.
HWND const kGameWindow = reinterpret_cast<HWND>(uintptr_t(0x6A6E));

TEST(Direct3D9Test, DeviceDrawsIntoTheWindowBehindItsHandle)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    win32::RequestWindowBuffers(); // as the window layer makes the game's window
    gResolvedWindow = SDL_CreateWindow("game", 0, 0, 40, 30, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(gResolvedWindow, nullptr);
    // The lambda captures nothing, so the window has to reach it through gResolvedWindow, which
    // must be set before a device is created on the handle.
    d3d9::D3D9SetWindowResolver([](HWND window) { return window == kGameWindow ? gResolvedWindow : nullptr; });
    {
        // The helper goes out of scope at the end of this block, so the resolver is cleared and
        // the window looked up only after that.
        test::D3D9TestDevice d;
        ASSERT_TRUE(d.Create(0, 0, TRUE, kGameWindow));
        IDirect3DSurface9* backBuffer = nullptr;
        ASSERT_EQ(d.device->GetRenderTarget(0, &backBuffer), D3D_OK);
        D3DSURFACE_DESC desc{};
        ASSERT_EQ(backBuffer->GetDesc(&desc), D3D_OK);
        EXPECT_EQ(desc.Width, 40u);  // a windowed back buffer of size 0 takes the window's
        EXPECT_EQ(desc.Height, 30u);
        // GetRenderTarget added a reference, which has to be given back before the device goes.
        backBuffer->Release();
        EXPECT_EQ(d.device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }
    // Cleared before the window is destroyed, so the resolver can't hand out a dangling pointer.
    d3d9::D3D9SetWindowResolver(nullptr);
    // SDL finds a window by its ID only while the window exists, so one destroyed along with the
    // device would not come back here.
    EXPECT_EQ(SDL_GetWindowFromID(SDL_GetWindowID(gResolvedWindow)), gResolvedWindow);
    SDL_DestroyWindow(gResolvedWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The focus events of the game's window lose and regain a full-screen device;
// a windowed one keeps going.
TEST(Direct3D9Test, FullScreenDeviceFollowsItsWindowsFocus)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    win32::RequestWindowBuffers(); // as the window layer makes the game's window
    gResolvedWindow = SDL_CreateWindow("game", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(gResolvedWindow, nullptr);
    d3d9::D3D9SetWindowResolver([](HWND window) { return window == kGameWindow ? gResolvedWindow : nullptr; });
    // Builds a focus event for the game's window and pushes it. Nothing in this test polls the
    // queue, yet the device state is checked right after the push, so the layer has to notice the
    // event without help.
    auto sendFocus = [](Uint8 change) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = change;
        event.window.windowID = SDL_GetWindowID(gResolvedWindow);
        SDL_PushEvent(&event);
    };
    {
        // Both devices sit on the same window and see the same events. They differ only in the
        // windowed argument, so that alone must decide which one is lost.
        test::D3D9TestDevice d;
        test::D3D9TestDevice windowed;
        ASSERT_TRUE(d.Create(16, 16, FALSE, kGameWindow));
        ASSERT_TRUE(windowed.Create(16, 16, TRUE, kGameWindow));
        sendFocus(SDL_WINDOWEVENT_FOCUS_LOST);
        EXPECT_EQ(d.device->TestCooperativeLevel(), D3DERR_DEVICELOST);
        EXPECT_EQ(windowed.device->TestCooperativeLevel(), D3D_OK);
        sendFocus(SDL_WINDOWEVENT_FOCUS_GAINED);
        // Regaining focus does not restore the device by itself. It moves from lost to not reset,
        // and only the Reset below makes it usable again.
        EXPECT_EQ(d.device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
        EXPECT_EQ(d.device->Reset(&d.params), D3D_OK);
        EXPECT_EQ(d.device->TestCooperativeLevel(), D3D_OK);
    }
    sendFocus(SDL_WINDOWEVENT_FOCUS_LOST);  // no device left to tell
    // The pushed events were never polled. Flushing them keeps a later reader of the queue from
    // finding events for a window that no longer exists.
    SDL_FlushEvent(SDL_WINDOWEVENT);
    d3d9::D3D9SetWindowResolver(nullptr);
    SDL_DestroyWindow(gResolvedWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Managed textures keep their pixels through a loss; default-pool objects
// must go before Reset succeeds and come back empty.
TEST(Direct3D9Test, LostDeviceCycle)
{
    test::D3D9TestDevice d;
    ASSERT_TRUE(d.Create(16, 16));
    IDirect3DDevice9* device = d.device;
    test::ShaderPair program;
    ASSERT_TRUE(program.Compile(device, test::Program::TexturedMult));
    // Four different colours, so a swapped or shifted texel shows up when the pixels are compared.
    // Row 0 is red and green, row 1 is blue and white.
    const uint32_t texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    IDirect3DTexture9* managed = test::CreateTexture(device, 2, 2, texels);
    IDirect3DTexture9* target = test::CreateTexture(device, 8, 8, nullptr, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET);
    IDirect3DVertexBuffer9* dynamic = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(4096, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, test::kVertex2DFVF,
                  D3DPOOL_DEFAULT, &dynamic, nullptr),
        D3D_OK);
    // This reference is held on purpose: together with the render target and the dynamic buffer it
    // is one of three things that must go before Reset can succeed.
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &backBuffer), D3D_OK);
    ASSERT_TRUE(managed && target);
    ASSERT_EQ(device->SetTexture(0, target), D3D_OK);  // a binding does not keep it from being released

    d3d9::D3D9LoseDevice(device);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    // While the device is still lost, Reset reports the loss and not the objects that are held.
    // That second error appears only once the device is regained.
    EXPECT_EQ(device->Reset(&d.params), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);  // draws nothing, fails nothing

    d3d9::D3D9RegainDevice(device);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device->Reset(&d.params), D3DERR_INVALIDCALL);
    // A refused Reset leaves the device waiting for another try, which is what lets the test
    // release objects step by step and call it again.
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

    target->Release();
    dynamic->Release();
    EXPECT_EQ(device->Reset(&d.params), D3DERR_INVALIDCALL);  // the back buffer is still held
    backBuffer->Release();
    ASSERT_EQ(device->Reset(&d.params), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);

    // Re-created empty; the managed texture still draws its texels.
    target = test::CreateTexture(device, 8, 8, nullptr, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET);
    ASSERT_NE(target, nullptr);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &surface), D3D_OK);
    // The new target was given no texels and nothing has been drawn into it, so its first pixel
    // must read as zero.
    EXPECT_EQ(test::ReadSurface(surface)[0], 0u);
    surface->Release();
    target->Release();

    ASSERT_EQ(device->BeginScene(), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    test::Vertex2D quad[4];
    // The quad covers 2 x 2 pixels and the texture is 2 x 2, so each texel lands on one pixel and
    // can be compared exactly.
    test::ImageQuad(quad, 0, 0, 2, 2, 0xFFFFFFFF, 0);
    // The shader pair was compiled before the loss and is used here without compiling it again, so
    // this also shows that shaders survive a Reset.
    ASSERT_TRUE(program.Use(device, test::OrthoProjection(16, 16)));
    ASSERT_EQ(device->SetTexture(program.samplerStage, managed), D3D_OK);
    ASSERT_TRUE(test::DrawQuads(device, quad, 4, sizeof(test::Vertex2D), test::kVertex2DFVF));
    ASSERT_EQ(device->EndScene(), D3D_OK);
    const std::vector<uint32_t> pixels = test::ReadTarget(device);
    EXPECT_EQ(pixels[0], texels[0]);
    EXPECT_EQ(pixels[1], texels[1]);
    // The pixels come back row by row from a target 16 wide, so x, y is found at y * 16 + x, and
    // index 16 is the first pixel of row 1.
    EXPECT_EQ(pixels[16], texels[2]);
    EXPECT_EQ(pixels[17], texels[3]);
    // Unbound before the last Release, so the device does not go on holding the texture.
    device->SetTexture(program.samplerStage, nullptr);
    managed->Release();
}

// What strict validation refuses, and the tolerant mode lets through.
TEST(Direct3D9Test, StrictValidationRefusesWhatDirect3DRefuses)
{
    struct Case
    {
        const char* name;
        // Returns the result of the one call under test. Each case runs twice on the same device
        // and buffer, strict then tolerant, so it has to undo whatever it set up. A plain function
        // pointer is enough because the lambdas capture nothing.
        HRESULT (*call)(test::D3D9TestDevice& d, IDirect3DVertexBuffer9* buffer);
    };
    const Case cases[] = {
        {"BeginScene inside a scene",
            [](test::D3D9TestDevice& d, IDirect3DVertexBuffer9*) {
                d.device->BeginScene();
                // Only the second BeginScene is judged. The single EndScene after it must leave
                // the device outside a scene in both modes, since the next case depends on that.
                const HRESULT result = d.device->BeginScene();
                d.device->EndScene();
                return result;
            }},
        {"EndScene outside a scene",
            [](test::D3D9TestDevice& d, IDirect3DVertexBuffer9*) { return d.device->EndScene(); }},
        {"lock of a locked buffer",
            [](test::D3D9TestDevice&, IDirect3DVertexBuffer9* buffer) {
                void* data = nullptr;
                // Offset 0 with size 0 locks the whole buffer, so the 16 bytes asked for next are
                // already locked.
                buffer->Lock(0, 0, &data, 0);
                const HRESULT result = buffer->Lock(0, 16, &data, 0);
                buffer->Unlock();
                return result;
            }},
        {"draw without a shader",
            [](test::D3D9TestDevice& d, IDirect3DVertexBuffer9* buffer) {
                d.device->BeginScene();
                // The vertex format and stream are set so that the missing shader is what remains
                // to be refused. No case in this test sets one.
                d.device->SetFVF(test::kVertexGeomFVF);
                d.device->SetStreamSource(0, buffer, 0, sizeof(test::VertexGeom));
                const HRESULT result = d.device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
                d.device->SetStreamSource(0, nullptr, 0, 0);
                d.device->EndScene();
                return result;
            }},
        {"Reset with a default-pool object alive",
            [](test::D3D9TestDevice& d, IDirect3DVertexBuffer9*) {
                IDirect3DTexture9* target =
                    test::CreateTexture(d.device, 4, 4, nullptr, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET);
                // Reset takes a pointer it may write through, so it gets a copy, refreshed before
                // the second call, and d.params stays as the device was created with.
                D3DPRESENT_PARAMETERS params = d.params;
                const HRESULT result = d.device->Reset(&params);
                target->Release();
                params = d.params;
                d.device->Reset(&params);  // leave the device working for the next case
                return result;
            }},
    };
    test::D3D9TestDevice d;
    ASSERT_TRUE(d.Create(16, 16));
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(d.device->CreateVertexBuffer(256, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    for (const Case& c : cases)
    {
        // The strict run comes first and must be refused; the same call must then pass in tolerant
        // mode. The last check catches a case that leaves the device unusable for those after it.
        d3d9::D3D9SetStrictValidation(true);
        EXPECT_EQ(c.call(d, buffer), D3DERR_INVALIDCALL) << c.name;
        d3d9::D3D9SetStrictValidation(false);
        EXPECT_EQ(c.call(d, buffer), D3D_OK) << c.name;
        EXPECT_EQ(d.device->TestCooperativeLevel(), D3D_OK) << c.name;
    }
    // The switch takes no device, so leaving it off would carry over into later tests.
    // LostDeviceCycle, for one, expects refusals without turning strict validation on itself.
    d3d9::D3D9SetStrictValidation(true);
    buffer->Release();
}

TEST(Direct3D9Test, ResourceArgumentsAreChecked)
{
    test::D3D9TestDevice d;
    ASSERT_TRUE(d.Create(16, 16));
    IDirect3DDevice9* device = d.device;
    IDirect3DTexture9* texture = nullptr;
    // Three refusals: a width of zero, a render target outside the default pool, and a width of
    // 1048576.
    EXPECT_EQ(device->CreateTexture(0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
        D3DERR_INVALIDCALL);
    EXPECT_EQ(
        device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
        D3DERR_INVALIDCALL);
    EXPECT_EQ(device->CreateTexture(1u << 20, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
        D3DERR_INVALIDCALL);

    // Levels 0 makes the whole chain; each level locks at its own pitch, and
    // a later lock reads back what an earlier one wrote.
    ASSERT_EQ(device->CreateTexture(8, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    // The chain halves down to a single texel, with no side going below 1: 8 x 4, 4 x 2, 2 x 1, 1
    // x 1.
    EXPECT_EQ(texture->GetLevelCount(), 4u);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(2, &locked, nullptr, 0), D3D_OK);
    // Level 2 is two texels wide at four bytes each, which makes 8 bytes a row. Index 1 below is
    // therefore its last texel.
    EXPECT_EQ(locked.Pitch, 8);
    static_cast<uint32_t*>(locked.pBits)[1] = 0x12345678;
    // The refused second lock must not disturb the first: one UnlockRect still succeeds, and the
    // next finds nothing locked.
    EXPECT_EQ(texture->LockRect(2, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(texture->UnlockRect(2), D3D_OK);
    EXPECT_EQ(texture->UnlockRect(2), D3DERR_INVALIDCALL);
    ASSERT_EQ(texture->LockRect(2, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<uint32_t*>(locked.pBits)[1], 0x12345678u);
    EXPECT_EQ(texture->UnlockRect(2), D3D_OK);
    const RECT outside = {0, 0, 3, 2};  // level 2 is 2 x 1
    EXPECT_EQ(texture->LockRect(2, &locked, &outside, 0), D3DERR_INVALIDCALL);
    texture->Release();

    // A render target does not lock; a buffer locks within its length only.
    IDirect3DTexture9* target = test::CreateTexture(device, 4, 4, nullptr, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    target->Release();
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(device->CreateIndexBuffer(64, D3DUSAGE_WRITEONLY, D3DFMT_INDEX32, D3DPOOL_MANAGED, &indices, nullptr),
        D3D_OK);
    void* data = nullptr;
    // 60 + 8 is 68, past the 64-byte buffer. 60 + 4 ends exactly at 64, so the next lock is
    // allowed.
    EXPECT_EQ(indices->Lock(60, 8, &data, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(indices->Lock(60, 4, &data, D3DLOCK_DISCARD), D3D_OK);
    EXPECT_EQ(indices->Unlock(), D3D_OK);
    indices->Release();
}

TEST(Direct3D9Test, ShaderConstantRegistersRoundTripWithinTheirFile)
{
    test::D3D9TestDevice d;
    ASSERT_TRUE(d.Create(16, 16));
    const float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    float read[8] = {};
    // A register holds four floats, so eight values fill two. Starting at 254 they take 254 and
    // 255, the last of the file; starting at 255 the second would fall outside, and the call is
    // refused.
    ASSERT_EQ(d.device->SetVertexShaderConstantF(254, values, 2), D3D_OK);
    ASSERT_EQ(d.device->GetVertexShaderConstantF(254, read, 2), D3D_OK);
    EXPECT_EQ(std::memcmp(values, read, sizeof(values)), 0);
    EXPECT_EQ(d.device->SetVertexShaderConstantF(255, values, 2), D3DERR_INVALIDCALL);
    // The constant is a count, so used as an index it names the first register past the end, and
    // even one register is refused there.
    EXPECT_EQ(d.device->SetPixelShaderConstantF(D3D9_PIXEL_SHADER_CONSTANTS, values, 1), D3DERR_INVALIDCALL);
    ASSERT_EQ(d.device->SetPixelShaderConstantF(3, values, 1), D3D_OK);
    ASSERT_EQ(d.device->GetPixelShaderConstantF(3, read, 1), D3D_OK);
    EXPECT_EQ(read[3], 4.0f);
}
}
