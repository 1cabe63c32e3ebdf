/*
 * Turns what game code draws into lists a test can look through. RecordingFont notes a text the
 * moment DrawText is called with a context, whereas quads are noted only while
 * RecordingApplication::End replays the scene. During that replay the RecordingRender overrides
 * remember the current vertex format, buffer and texture, and the draw call combines them into
 * rectangles before passing on to FakeRender. A test therefore calls Begin, draws, calls End and
 * only then asks for quads. The fonts and shaders write through references into the application's
 * and renderer's own members, so they must not outlive those.
 */
#include "Tests/Support/RecordingDrawing.h"

#include "Core/Render/DrawParam.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/VertexFormat.h"
#include "Core/Resource/ResourceManager.h"
#include "Game/App/RootBoard.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace test
{
namespace
{
// Keeps the texture each draw is given in the renderer.
class TextureNote : public render::ShaderTextureVariableImpl
{
public:
    explicit TextureNote(render::Texture*& slot) : mSlot(slot) {}
    LWResultEnum SetTexture(render::Texture* texture) override
    {
        mSlot = texture;
        return LWResultEnum::Ok;
    }

private:
    // Refers to the renderer's mTexture, so a texture set during replay is already in place when
    // the draw that uses it arrives.
    render::Texture*& mSlot;
};

class NotingShaderImpl : public render::test::FakeShaderImpl
{
public:
    NotingShaderImpl(render::Render* render, std::vector<std::string>& log, render::Texture*& slot)
        : FakeShaderImpl(render, log), mSlot(slot)
    {
    }
    // The variable's name is ignored: whichever texture variable was set last decides what the
    // slot holds.
    std::unique_ptr<render::ShaderTextureVariableImpl> CreateTextureVariable(const std::string&) override
    {
        return std::make_unique<TextureNote>(mSlot);
    }

private:
    render::Texture*& mSlot;
};
}

// Treats the text as one flat box and notes where the transformer puts it. "abc" measures 30 x 20;
// drawn at double size its corners span 60 x 40, and the noted scale is 40 / 20 = 2.
LWResultEnum RecordingFont::DrawText(render::Graphics* context, render::DrawTextParam* transformer,
                                     const std::wstring& text, const render::TextFormat& format, math::Point2* size)
{
    *size = {10.0f * static_cast<float>(text.size()), 20.0f};
    // Without a context the call only measures: the size is already set and nothing is logged.
    if (!context)
        return LWResultEnum::Ok;
    render::SVertexGeom corners[4] = {
        {0.0f, 0.0f, 0.0f, 0}, {size->x, 0.0f, 0.0f, 0}, {size->x, size->y, 0.0f, 0}, {0.0f, size->y, 0.0f, 0}};
    transformer->TransformVertices(corners, render::VertexFormat::Get(render::SVertexGeom::FormatId), 4);
    DrawnText drawn;
    drawn.text = text;
    drawn.font = GetName();
    // Corners 0 and 2 are opposite each other, so their midpoint is the centre of the box even if
    // it was turned.
    drawn.centre = {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    // The height is a constant 20, so an empty text, whose width is 0, still has something to
    // divide by.
    drawn.scale = (corners[2].y - corners[0].y) / size->y;
    drawn.colour = context->GetColor();
    drawn.maxWidth = format.mMaxWidth;
    drawn.alignment = format.mAlignment;
    mLog.push_back(drawn);
    return LWResultEnum::Ok;
}

LWResultEnum RecordingRender::CreateShaderImpl(const std::string&, const std::string&, std::unique_ptr<render::ShaderImpl>& out)
{
    out = std::make_unique<NotingShaderImpl>(this, mCalls, mTexture);
    return LWResultEnum::Ok;
}

LWResultEnum RecordingRender::DoSetVertexFormat(uint32_t id)
{
    // The draw call is not told the format, so it is kept here for DoDrawIndexedPrimitive to
    // check.
    mFormat = id;
    return FakeRender::DoSetVertexFormat(id);
}

LWResultEnum RecordingRender::DoSetVertexBuffer(render::Buffer* buffer)
{
    // The cast holds only while every buffer bound here is a FakeBuffer; the draw reads its
    // elements directly.
    mBuffer = static_cast<render::test::FakeBuffer*>(buffer);
    return FakeRender::DoSetVertexBuffer(buffer);
}

// Reads the vertices and not the indices, so it relies on each quad being four neighbouring
// vertices. With minVertex 4 and vertexCount 8 it notes two quads, from vertices 4 to 7 and 8 to
// 11.
LWResultEnum RecordingRender::DoDrawIndexedPrimitive(uint32_t type, uint32_t indexSize, uint32_t start,
                                                     uint32_t count, uint32_t minVertex, uint32_t vertexCount)
{
    if (mFormat == render::SVertex2D::FormatId && mBuffer)
    {
        const render::SVertex2D* v = mBuffer->Elements<render::SVertex2D>() + minVertex;
        for (uint32_t quad = 0; quad + 4 <= vertexCount; quad += 4)
        {
            // Positions reach the device half a pixel up and left.
            float left = v[quad].x, top = v[quad].y, right = left, bottom = top;
            for (uint32_t i = quad; i < quad + 4; ++i)
            {
                left = std::min(left, v[i].x);
                top = std::min(top, v[i].y);
                right = std::max(right, v[i].x);
                bottom = std::max(bottom, v[i].y);
            }
            // A quad placed at x 10 and 16 wide arrives as 9.5 to 25.5 and is noted as left 10,
            // width 16. The size needs no correction because both edges are shifted alike.
            mQuads.push_back({mTexture, {left + 0.5f, top + 0.5f, right - left, bottom - top}, v[quad].diffuse});
        }
    }
    return FakeRender::DoDrawIndexedPrimitive(type, indexSize, start, count, minVertex, vertexCount);
}

RecordingApplication::RecordingApplication() : mRecorder(new RecordingRender)
{
    mRender.reset(mRecorder);
    mStarted = mRecorder->Init();
    auto& fonts = resource::ResourceManager::Instance()->GetMap<render::BMFont>();
    for (const wchar_t* name : zv::RootBoard::kFontNames)
    {
        const std::wstring path = L"pz/data/fonts/" + std::wstring(name);
        // A font already registered under this path is kept, and the handle below then refers to
        // that one.
        if (fonts.count(path) == 0)
        {
            auto* font = new RecordingFont(mTexts);
            (void)font->SetName(path); // a plain name is always accepted
            fonts.emplace(path, resource::RegistryEntry<render::BMFont>{font, new resource::RefCount{0, true}});
        }
        mFonts.push_back(resource::ResourceManager::Instance()->Get<render::BMFont>(path));
    }
}

RecordingApplication::~RecordingApplication()
{
    // The context and the fonts go while the renderer and mTexts, which they were built over,
    // still exist.
    mGraphics.reset();
    mFonts.clear(); // the last handles: the fonts leave the registry
}

// The returned context lives until End or the next Begin; a reference kept longer dangles.
render::Graphics& RecordingApplication::Begin()
{
    EXPECT_TRUE(mRecorder->BeginFrame());
    EXPECT_EQ(mRecorder->BeginScene(), LWResultEnum::Ok);
    mGraphics = std::make_unique<render::Graphics>(mRecorder);
    return *mGraphics;
}

void RecordingApplication::End()
{
    mGraphics.reset();
    EXPECT_EQ(mRecorder->EndScene(), LWResultEnum::Ok);
    EXPECT_EQ(mRecorder->ExecuteCommands(), LWResultEnum::Ok);
}

std::vector<DrawnQuad> RecordingApplication::QuadsOf(const render::Texture* texture) const
{
    std::vector<DrawnQuad> found;
    for (const DrawnQuad& quad : mRecorder->mQuads)
        if (quad.texture == texture)
            found.push_back(quad);
    return found;
}

const DrawnText* RecordingApplication::FindText(const std::wstring& text) const
{
    // Searches from the end to find the latest match. The pointer leads into mTexts, so another
    // drawn text or Clear can invalidate it.
    for (auto it = mTexts.rbegin(); it != mTexts.rend(); ++it)
        if (it->text == text)
            return &*it;
    return nullptr;
}

void RecordingApplication::Clear()
{
    mRecorder->mQuads.clear();
    mTexts.clear();
}
}
