#pragma once

// Images and a font without a device, for tests that check what the drawing
// context records.

#include "Core/Render/Font.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Resource/ResourceManager.h"
#include "Tests/Support/FakeRender.h"

#include <string>

namespace render::test
{
// A standalone image of a given size over a texture without a device.
class SizedImage : public RenderTarget
{
public:
    SizedImage(Render* render, int width, int height) : RenderTarget(std::make_unique<FakeTexture>(render))
    {
        mWidth = width;
        mHeight = height;
    }
};

// A font whose every character is 10 wide and whose lines are 20 high, base
// 15; drawing makes one quad per character at x = 10 * index.
class BlockFont : public Font
{
public:
    BlockFont() { mBase = 15.0f, mLineHeight = 20.0f; }
    LWResultEnum Release() override { return resource::ResourceManager::Instance()->Release<BlockFont>(this); }
    LWResultEnum DoLoad() override { return LWResultEnum::Ok; }
    LWResultEnum DoUnLoad() override { return LWResultEnum::Ok; }
    bool HasGlyph(wchar_t) const override { return true; }
    LWResultEnum DrawText(Graphics* context, DrawTextParam* transformer, const std::wstring& text, const TextFormat&,
                          math::Point2* size) override
    {
        *size = {10.0f * static_cast<float>(text.size()), 20.0f};
        if (!context || text.empty())
            return LWResultEnum::Ok;
        QuadBatch batch;
        LWResultEnum r = context->AllocateQuads(static_cast<uint32_t>(text.size()), batch);
        if (Failed(r))
            return r;
        for (size_t i = 0; i < text.size(); ++i)
        {
            const float x = 10.0f * static_cast<float>(i);
            const float corners[4][2] = {{x, 0}, {x + 10, 0}, {x + 10, 20}, {x, 20}};
            for (int k = 0; k < 4; ++k)
                batch.mVertices[4 * i + k] = SVertex2D{corners[k][0], corners[k][1], 0, 1, 0, 0, 0, 0};
        }
        transformer->TransformVertices(batch.mVertices, VertexFormat::Get(SVertex2D::FormatId),
                                       4 * static_cast<uint32_t>(text.size()));
        return context->DrawQuads(batch, nullptr);
    }
};
}
