#pragma once

#include "Core/App/RenderInitParam.h"
#include "Core/Render/Render.h"
#include "Platform/D3D9/D3D9.h"

namespace render
{
// The Direct3D 9 renderer: creates the device for the game window, checks
// the card, executes the replayed commands and survives device loss and the
// switch between windowed and full-screen mode.
class RenderDX9 : public Render
{
public:
    RenderDX9();
    ~RenderDX9() override;

    LWResultEnum InitRender(app::Window* window, app::RenderInitParam& param) override;
    // Releases the device resources before the window changes.
    LWResultEnum PrepareSwitchScreenMode() override;
    LWResultEnum SwitchScreenMode(app::RenderInitParam& param) override;
    LWResultEnum CreateTexture(std::unique_ptr<Texture>& out) override;
    LWResultEnum CreateShaderImpl(const std::string& vertexText, const std::string& pixelText,
                                  std::unique_ptr<ShaderImpl>& out) override;
    LWResultEnum CreateGeomShader(std::unique_ptr<ShaderImpl>& out) override;
    LWResultEnum CreateTexturedMultShader(std::unique_ptr<ShaderImpl>& out) override;
    LWResultEnum CreateTexturedTintShader(std::unique_ptr<ShaderImpl>& out) override;
    LWResultEnum CreateTexturedSpriteShader(SpriteShader kind, std::unique_ptr<ShaderImpl>& out) override;
    LWResultEnum CreateVertexBuffer(const VertexFormat& format, uint32_t count, bool dynamic,
                                    std::unique_ptr<Buffer>& out) override;
    LWResultEnum CreateIndexBuffer(uint32_t indexSize, uint32_t count, bool dynamic, std::unique_ptr<Buffer>& out) override;
    // Whether this frame may be drawn; handles loss and restoration.
    bool IsDeviceReady() override;

    LWResultEnum DoClear(uint32_t flags, const Color& color, float depth, uint32_t stencil) override;
    LWResultEnum DoBeginScene() override;
    LWResultEnum DoEndScene() override;
    LWResultEnum DoPresent() override;
    LWResultEnum DoSetRenderTarget(Texture* texture) override;
    LWResultEnum DoSetShader(ShaderImpl* shader) override;
    LWResultEnum DoSetVertexFormat(uint32_t formatId) override;
    LWResultEnum DoSetVertexBuffer(Buffer* buffer) override;
    LWResultEnum DoSetIndexBuffer(Buffer* buffer) override;
    LWResultEnum DoSetBlendMode(uint32_t mode) override;
    LWResultEnum DoEnableScissor(bool enable) override;
    LWResultEnum DoSetScissorRect(int32_t x, int32_t y, int32_t width, int32_t height) override;
    LWResultEnum DoSetDepth(bool enable, bool write) override;
    LWResultEnum DoSetSampling(bool point) override;
    LWResultEnum DoDrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) override;
    LWResultEnum DoDrawIndexedPrimitive(uint32_t type, uint32_t indexSize, uint32_t startIndex,
                                        uint32_t primitiveCount, uint32_t minVertex,
                                        uint32_t vertexCount) override;

    LWResultEnum InitDeviceState();
    void LostDevice();
    LWResultEnum ResetDevice();

    IDirect3DDevice9* GetDevice() const { return mDevice; }
    bool IsLost() const { return mLost; }
    bool IsWindowed() const { return mWindowed; }
    uint32_t GetWidth() const { return mWidth; }
    uint32_t GetHeight() const { return mHeight; }

protected:
    // Seams for tests: the device's capabilities as the card check reads
    // them, the window's state, the pause of a frame while the device is
    // away, and what the renderer does about a card without the shader
    // models it needs.
    virtual HRESULT QueryDeviceCaps(D3DCAPS9& caps);
    virtual void ReadWindowState(bool& minimized, bool& active);
    virtual void SleepWhileLost();
    virtual void OnUnsupportedCard();

private:
    LWResultEnum BuildPresentParameters();
    // Back buffer, viewport, a cleared first frame and the default states.
    LWResultEnum PrepareBackBuffer();
    LWResultEnum SetDefaultStates();
    // After a reset: the default-pool resources and the device state again.
    LWResultEnum RestoreResources();
    LWResultEnum ReadCaps();
    void ReleaseBackBuffer();

    app::Window* mWindow = nullptr;
    HWND mHandle = nullptr;
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    bool mWindowed = true;
    IDirect3D9* mD3D = nullptr;
    IDirect3DDevice9* mDevice = nullptr;
    IDirect3DSurface9* mBackBuffer = nullptr;
    D3DPRESENT_PARAMETERS mPresentParams{};
    D3DVIEWPORT9 mViewport{};
    // Resources have been released for a lost device and not restored yet.
    bool mLost = false;
};
}
