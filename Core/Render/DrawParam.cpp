/*
 * Moves vertex positions in place inside raw vertex memory, and runs text draws with the same
 * helpers. The free functions find each position through the offset and stride of the
 * VertexFormat, so one routine serves different layouts. DrawTextParam::Execute passes itself to
 * the font, and its TransformVertices then shifts vertices by the anchor, the executing parameter
 * and the world transform, in that order.
 */
#include "Core/Render/DrawParam.h"

#include "Core/Render/Font.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/VertexFormat.h"

#include <cmath>

namespace render
{
namespace
{
// Calls f with the position floats of each vertex.
template <class F>
void ForEachPosition(void* vertices, const VertexFormat& format, uint32_t count, F&& f)
{
    // Offset and stride are in bytes: with offset 0 and stride 24, the third vertex is at byte 48.
    auto* p = static_cast<unsigned char*>(vertices) + format.mPosition.mOffset;
    for (uint32_t i = 0; i < count; ++i, p += format.mStride)
        f(reinterpret_cast<float*>(p));
}

bool IsNeutral(const math::Point2& translation)
{
    return translation == math::Point2{};
}
}

void GraphicsFriend::Attach(Graphics* graphics)
{
    mGraphics = graphics;
    mRender = graphics ? graphics->GetRender() : nullptr;
    mState = graphics ? &graphics->GetState() : nullptr;
}

void TranslateVertices(void* vertices, const VertexFormat& format, uint32_t count, float x, float y)
{
    if (format.mPosition.mComponents < 3)
        return;
    ForEachPosition(vertices, format, count, [x, y](float* p) {
        p[0] += x;
        p[1] += y;
    });
}

void TransformVertices2D(void* vertices, const VertexFormat& format, uint32_t count,
                         const math::Transform2D& transform)
{
    // A rotation mixes x and y, so it needs the full matrix; the path below treats the axes
    // separately.
    if (transform.IsMatrixMode() || transform.HasRotation())
    {
        const math::Matrix3& m = transform.GetMatrix();
        ForEachPosition(vertices, format, count, [&m](float* p) {
            // Both inputs are copied first, because p[0] is overwritten before p[1] is computed
            // from the old x.
            const float x = p[0], y = p[1];
            p[0] = m.m[0][0] * x + m.m[0][1] * y + m.m[0][2];
            p[1] = m.m[1][0] * x + m.m[1][1] * y + m.m[1][2];
        });
        return;
    }
    // The order matters: with pre 10, scale 2 and post 5, x = 3 becomes (3 + 10) * 2 + 5 = 31.
    const math::Point2& pre = transform.GetPreTranslation();
    const math::Point2& post = transform.GetPostTranslation();
    if (!IsNeutral(pre))
        TranslateVertices(vertices, format, count, pre.x, pre.y);
    if (transform.HasScale())
    {
        const math::Point2 s = transform.GetScale();
        ForEachPosition(vertices, format, count, [s](float* p) {
            p[0] *= s.x;
            p[1] *= s.y;
        });
    }
    if (!IsNeutral(post))
        TranslateVertices(vertices, format, count, post.x, post.y);
}

void ApplyHalfPixel(void* vertices, const VertexFormat& format, uint32_t count)
{
    // With a two-component position, the third float is not part of the position and must not be
    // zeroed.
    const bool hasZ = format.mPosition.mComponents >= 3;
    ForEachPosition(vertices, format, count, [hasZ](float* p) {
        p[0] -= 0.5f;
        p[1] -= 0.5f;
        if (hasZ)
            p[2] = 0.0f;
    });
}

void TransformVertices3D(void* vertices, const VertexFormat& format, uint32_t count, const math::Matrix4& matrix)
{
    if (format.mPosition.mComponents < 3)
        return;
    ForEachPosition(vertices, format, count, [&matrix](float* p) {
        math::Point3 point{p[0], p[1], p[2]};
        matrix.TransformPoint(point);
        p[0] = point.x;
        p[1] = point.y;
        p[2] = point.z;
    });
}

LWResultEnum DrawTextParam::Execute(const DrawParam& param)
{
    // A text draw without a font or a text draws nothing.
    if (!mFont || !mText)
        return LWResultEnum::Ok;
    // Perform calls this from the parameter's destructor, so the pointer is good only during this
    // call and is cleared before returning. TransformVertices reads it meanwhile.
    mParam = &param;
    LWResultEnum r = mFont->DrawText(mGraphics, this, *mText, mFormat, &mSize);
    // The outputs are written even if DrawText failed, but stay untouched when the font or text is
    // missing.
    if (mWidthOut)
        *mWidthOut = mSize.x;
    if (mHeightOut)
        *mHeightOut = mSize.y;
    if (mBoundsOut)
    {
        // All four corners are needed, since a rotation can make any of them the outermost. A 100
        // by 20 text, centred both ways and translated to (200, 50) without a world transform,
        // spans 150 to 250 and 40 to 60.
        SVertexGeom corners[4] = {{0.0f, 0.0f, 0.0f, 0},
                                  {mSize.x, 0.0f, 0.0f, 0},
                                  {mSize.x, mSize.y, 0.0f, 0},
                                  {0.0f, mSize.y, 0.0f, 0}};
        TransformVertices(corners, VertexFormat::Get(SVertexGeom::FormatId), 4);
        mBoundsOut->Reset();
        for (const SVertexGeom& c : corners)
            mBoundsOut->Extend({c.x, c.y, c.z});
    }
    mParam = nullptr;
    return r;
}

void DrawTextParam::TransformVertices(void* vertices, const VertexFormat& format, uint32_t count) const
{
    // Centring rounds to whole units: a width of 25 gives floor(-12.5) = -13, while a height of 25
    // gives -floor(12.5) = -12.
    float dx = 0.0f;
    if (mHAnchor == AnchorRight)
        dx = -mSize.x;
    else if (mHAnchor == AnchorCenter)
        dx = std::floor(-0.5f * mSize.x);
    float dy = 0.0f;
    if (mVAnchor == AnchorBottom)
        dy = -mSize.y;
    else if (mVAnchor == AnchorMiddle)
        dy = -std::floor(0.5f * mSize.y);
    else if (mVAnchor == AnchorBaseline)
        dy = -mFont->GetBase();
    // The anchor shift comes before the parameter's transform, so scaling and rotation act about
    // the anchor point.
    if (dx != 0.0f || dy != 0.0f)
        TranslateVertices(vertices, format, count, dx, dy);
    if (mParam)
        mParam->TransformVertices(vertices, format, count);
    // A measuring draw has no context and so skips the world transform.
    if (mGraphics)
        mGraphics->ApplyWorldTransform(vertices, format, count);
}
}
