#pragma once

// One frame as the application runs it, drawing one 16 x 16 image quad
// through the renderer's caches and its textured shader: the smallest frame
// that exercises recording and replay.

#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/Render.h"
#include "Core/Render/RenderState.h"
#include "Core/Render/Shader.h"

#include <functional>

namespace test
{
// Where a quad goes and how much of the texture it shows: 0 samples the
// first texel only, 1 the whole texture.
struct QuadPlacement
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 16.0f;
    float height = 16.0f;
    float textureExtent = 0.0f;
    // The renderer's own when null.
    const math::Matrix4* projection = nullptr;
};

// The quad with the textured shader and the state's other fields as given.
inline LWResultEnum DrawImageQuad(render::Render& render, render::RenderState& state, const QuadPlacement& quad = {})
{
    using namespace render;
    SVertex2D* v = nullptr;
    BufferLocation<VertexBuffer<SVertex2D>> vl;
    unsigned short* i = nullptr;
    BufferLocation<IndexBuffer<unsigned short>> il;
    if (Failed(render.GetVertexCache<SVertex2D>()->Allocate(4, &v, vl)) ||
        Failed(render.GetIndexCache16()->Allocate(6, &i, il)))
        return LWResultEnum::Error;
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k)
        v[k] = SVertex2D{quad.x + corners[k][0] * quad.width - 0.5f, quad.y + corners[k][1] * quad.height - 0.5f, 0, 1,
                         0xFFFFFFFFu, 0xFF00u, corners[k][0] * quad.textureExtent,
                         corners[k][1] * quad.textureExtent};
    const unsigned short order[6] = {0, 1, 2, 0, 2, 3};
    for (int k = 0; k < 6; ++k)
        i[k] = static_cast<unsigned short>(vl.mStart + order[k]);
    ShaderTextured* shader = render.GetTexturedMultShader();
    shader->SetProjection(quad.projection ? quad.projection : &render.GetProjection());
    state.mShader = shader->GetImpl();
    state.mVertexBuffer = vl.mBuffer->GetBuffer();
    state.mIndexBuffer = il.mBuffer->GetBuffer();
    render.SetState(state);
    return render.DrawIndexed(PrimitiveTriangleList, il.mStart, 2, vl.mStart, 4);
}

// Begin, clear, draw, end, present and replay; the first failure is returned.
// A scene that does not open is not drawn into, but still ended and replayed.
inline LWResultEnum RunFrame(render::Render& render, const std::function<LWResultEnum()>& draw)
{
    using namespace render;
    if (!render.BeginFrame())
        return LWResultEnum::Ok;
    LWResultEnum r = render.BeginScene();
    if (!Failed(r))
        r = render.Clear(ClearTarget, Color(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    if (!Failed(r))
        r = draw();
    for (LWResultEnum step : {render.EndScene(), render.Present(), render.ExecuteCommands()})
        if (!Failed(r))
            r = step;
    return r;
}
}
