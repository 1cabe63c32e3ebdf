#pragma once

// A recording drawing context for game code: the engine's application over
// a renderer without a device that notes every image quad it replays (its
// texture, the pixel rectangle it covers, its colour), and fonts that note
// every text drawn with them (the text, where its box is centred, its zoom,
// its colour and format) instead of drawing glyphs. The six root-board font
// names are taken by such fonts while the recorder lives, so screens that
// look their fonts up by name draw with them.

#include "Core/Math/Point.h"
#include "Core/Math/Rect.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/Color.h"
#include "Core/Resource/ResourcePtr.h"
#include "Framework/GameApplication.h"
#include "Tests/Support/FakeRender.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace render
{
class Graphics;
class Texture;
}

namespace test
{
struct DrawnQuad
{
    render::Texture* texture = nullptr; // null for untextured quads
    math::RectF bounds;                 // in canvas pixels, the device's half-pixel shift undone
    uint32_t colour = 0;                // ARGB of the first corner
};

struct DrawnText
{
    std::wstring text;
    std::wstring font;     // the font's resource name
    math::Point2 centre;   // of the text's box after every transform
    float scale = 1.0f;    // the box's drawn width over its laid-out width
    render::Color colour;  // the context's colour at the draw
    float maxWidth = 0.0f; // of the format
    uint32_t alignment = 0;
};

// Every character 10 wide and every text one 20-high line; draws nothing.
class RecordingFont : public render::BMFont
{
public:
    explicit RecordingFont(std::vector<DrawnText>& log) : mLog(log) {}
    LWResultEnum DoLoad() override { return LWResultEnum::Ok; }
    LWResultEnum DoUnLoad() override { return LWResultEnum::Ok; }
    bool HasGlyph(wchar_t) const override { return true; }
    LWResultEnum DrawText(render::Graphics* context, render::DrawTextParam* transformer, const std::wstring& text,
                          const render::TextFormat& format, math::Point2* size) override;

private:
    std::vector<DrawnText>& mLog;
};

class RecordingRender : public render::test::FakeRender
{
public:
    LWResultEnum CreateShaderImpl(const std::string&, const std::string&, std::unique_ptr<render::ShaderImpl>& out) override;
    LWResultEnum DoSetVertexFormat(uint32_t id) override;
    LWResultEnum DoSetVertexBuffer(render::Buffer* buffer) override;
    LWResultEnum DoDrawIndexedPrimitive(uint32_t type, uint32_t indexSize, uint32_t start, uint32_t count,
                                        uint32_t minVertex, uint32_t vertexCount) override;

    std::vector<DrawnQuad> mQuads;
    render::Texture* mTexture = nullptr; // the textured shader's, as last set

private:
    uint32_t mFormat = 0;
    render::test::FakeBuffer* mBuffer = nullptr;
};

// The application (images load through it) over a recording renderer.
class RecordingApplication : public framework::GameApplication
{
public:
    RecordingApplication();
    ~RecordingApplication() override;
    LWResultEnum InitGame() override { return LWResultEnum::Ok; }
    LWResultEnum UpdateGame(float) override { return LWResultEnum::Ok; }

    // Opens a scene and a drawing context over it.
    render::Graphics& Begin();
    // Ends the scene and replays it: the quads are recorded then.
    void End();

    RecordingRender* Recorder() const { return mRecorder; }
    const std::vector<DrawnQuad>& Quads() const { return mRecorder->mQuads; }
    // The quads drawn with this texture, in drawing order.
    std::vector<DrawnQuad> QuadsOf(const render::Texture* texture) const;
    // The texts, in drawing order, and the last one with this text.
    std::vector<DrawnText> mTexts;
    const DrawnText* FindText(const std::wstring& text) const;
    void Clear();

    LWResultEnum mStarted = LWResultEnum::Error;

private:
    RecordingRender* mRecorder; // owned by the application as its renderer
    std::vector<resource::ResourcePtr> mFonts;
    std::unique_ptr<render::Graphics> mGraphics;
};
}
