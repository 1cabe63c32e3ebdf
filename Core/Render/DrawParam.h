#pragma once

// Draw parameters: what a draw call on Graphics returns. A parameter owns a
// payload (what to draw) and may carry a transform. Converting a parameter
// (Translate, Scale, ...) moves the payload into the new parameter; the
// payload is drawn once, by the destructor of its last owner, with that
// owner's transform:
//
//     graphics.DrawImage(image).Anchor(AnchorCenter, AnchorCenter).Translate(x, y);
//
// draws the image centred on (x, y) when the statement ends. Parameters live
// on the caller's stack and must die before the context, image, text or
// emitter they refer to.

#include "Core/Base/Result.h"
#include "Core/Math/BoundingBox.h"
#include "Core/Math/Point.h"
#include "Core/Math/Rect.h"
#include "Core/Math/Transform.h"
#include "Core/Render/Font.h"

#include <concepts>
#include <cstdint>
#include <string>

namespace render
{
class Graphics;
class Render;
class Image;
class Buffer;
class Shader;
class ParticleEmitter;
struct RenderState;
struct VertexFormat;

enum HorizontalAnchor : uint32_t
{
    AnchorLeft = 0,   // drawn to the right of the point
    AnchorRight = 1,  // drawn to the left of the point
    AnchorCenter = 2,
};

enum VerticalAnchor : uint32_t
{
    AnchorTop = 0,
    AnchorBottom = 1,
    AnchorMiddle = 2,
    AnchorBaseline = 3, // text only: the baseline sits on the point
};

// The context a payload, a font or a particle emitter draws with.
class GraphicsFriend
{
public:
    // Null detaches (a measuring text draw has no context).
    void Attach(Graphics* graphics);
    Graphics* GetGraphics() const { return mGraphics; }

protected:
    Graphics* mGraphics = nullptr;
    Render* mRender = nullptr;
    RenderState* mState = nullptr;
};

// Base of every draw parameter: the ownership flag and the parameter's
// transform of vertex positions.
class DrawParam
{
public:
    DrawParam() = default;
    DrawParam(const DrawParam&) = delete;
    DrawParam& operator=(const DrawParam&) = delete;
    virtual ~DrawParam() = default;

    // Applies the parameter's transform to the position element of count
    // vertices laid out as format.
    virtual void TransformVertices(void* vertices, const VertexFormat& format, uint32_t count) const = 0;
    // True, with the offset, when the transform only moves vertices: the
    // same as adding the offset to each position.
    virtual bool GetTranslation(math::Point2&) const { return false; }

    bool OwnsPayload() const { return mOwnsPayload; }

protected:
    // Draws the payload once, when this parameter still owns it; errors end
    // the draw and are dropped (destructors return nothing).
    template <class P>
    void Perform(P& payload)
    {
        if (!mOwnsPayload)
            return;
        mOwnsPayload = false;
        (void)payload.Execute(*this);
    }
    // Ownership for a parameter that takes the payload from source.
    bool TakeOwnership(DrawParam& source)
    {
        const bool owned = source.mOwnsPayload;
        source.mOwnsPayload = false;
        return owned;
    }

    bool mOwnsPayload = true;
};

// One image quad.
struct DrawImageParam : GraphicsFriend
{
    Image* mImage = nullptr;
    uint32_t mHAnchor = AnchorLeft;
    uint32_t mVAnchor = AnchorTop;
    bool mFlipU = false;
    bool mFlipV = false;
    math::RectF mSource; // image pixels; the whole image by default

    LWResultEnum Execute(const DrawParam& param);
};

// A text in the context's font; the payload also places the font's glyph
// quads (TransformVertices) while the font draws it.
struct DrawTextParam : GraphicsFriend
{
    const std::wstring* mText = nullptr; // not copied: must outlive the draw
    Font* mFont = nullptr;
    TextFormat mFormat;
    uint32_t mHAnchor = AnchorLeft;
    uint32_t mVAnchor = AnchorTop;
    math::Point2 mSize;                 // measured by the font
    const DrawParam* mParam = nullptr;  // the parameter executing this payload
    float* mWidthOut = nullptr;
    float* mHeightOut = nullptr;
    math::BoundingBox* mBoundsOut = nullptr; // the box of the transformed text rectangle

    LWResultEnum Execute(const DrawParam& param);
    // Anchor offset from the measured size, the executing parameter's
    // transform and, with a context, its world transform.
    void TransformVertices(void* vertices, const VertexFormat& format, uint32_t count) const;
};

// The particles of one emitter. Executing it calls the emitter's
// Draw(context, transformer, count, bounds, transformedBounds) with the
// executing parameter as transformer; the emitter applies the transformer's
// TransformVertices, the context's world transform and the half-pixel
// offset (AllocateQuads and DrawQuads of Graphics do the buffer work).
struct DrawParticlesParam : GraphicsFriend
{
    ParticleEmitter* mEmitter = nullptr;
    int* mCountOut = nullptr;
    math::BoundingBox* mBoundsOut = nullptr;            // of the untransformed quads
    math::BoundingBox* mTransformedBoundsOut = nullptr; // of the transformed quads

    LWResultEnum Execute(const DrawParam& param);
};

// Vertices already in a device buffer (lines, filled rectangles, meshes),
// drawn with one shader; indexed when there is an index buffer.
struct DrawCustomParam : GraphicsFriend
{
    uint32_t mType = 0;                    // PrimitiveType
    void* mVertices = nullptr;             // the vertices' memory, transformed in place
    const VertexFormat* mFormat = nullptr; // their layout
    uint32_t mFirstVertex = 0;
    uint32_t mVertexCount = 0;
    Buffer* mVertexBuffer = nullptr;
    uint32_t mStartIndex = 0;
    uint32_t mIndexCount = 0;
    Buffer* mIndexBuffer = nullptr;
    Shader* mShader = nullptr;
    uint32_t mPrimitiveCount = 0;          // 0: derived from the vertex or index count

    LWResultEnum Execute(const DrawParam& param);
};

struct TagUntransformed
{
};
struct TagTranslate2D
{
};
struct TagTransform2D
{
};

template <class P>
class DrawUntransformedParam;
template <class P>
class DrawTranslate2DParam;
template <class P>
class DrawTransform2DParam;

template <class Tag, class P>
struct DrawParamOf;
template <class P>
struct DrawParamOf<TagUntransformed, P>
{
    using Type = DrawUntransformedParam<P>;
};
template <class P>
struct DrawParamOf<TagTranslate2D, P>
{
    using Type = DrawTranslate2DParam<P>;
};
template <class P>
struct DrawParamOf<TagTransform2D, P>
{
    using Type = DrawTransform2DParam<P>;
};

// The payload as callers reach it: -> for any field, and chainable setters
// for the usual ones.
template <class Tag, class P>
class DrawParamPayload
{
public:
    using Param = typename DrawParamOf<Tag, P>::Type;

    P* operator->() { return &mPayload; }
    P& Payload() { return mPayload; }

    // Images and texts: where the payload sits relative to the drawing point.
    Param& Anchor(uint32_t horizontal, uint32_t vertical)
        requires requires(P& p) { p.mHAnchor; p.mVAnchor; }
    {
        mPayload.mHAnchor = horizontal;
        mPayload.mVAnchor = vertical;
        return Self();
    }

protected:
    explicit DrawParamPayload(const P& payload) : mPayload(payload) {}
    Param& Self() { return static_cast<Param&>(*this); }

    P mPayload;
};

template <class Tag, class P>
class DrawParamInterface : public DrawParamPayload<Tag, P>
{
protected:
    using DrawParamPayload<Tag, P>::DrawParamPayload;
};

template <class Tag>
class DrawParamInterface<Tag, DrawImageParam> : public DrawParamPayload<Tag, DrawImageParam>
{
protected:
    using DrawParamPayload<Tag, DrawImageParam>::DrawParamPayload;

public:
    using Param = typename DrawParamPayload<Tag, DrawImageParam>::Param;

    Param& Flip(bool u, bool v)
    {
        this->mPayload.mFlipU = u;
        this->mPayload.mFlipV = v;
        return this->Self();
    }
    Param& Source(const math::RectF& source)
    {
        this->mPayload.mSource = source;
        return this->Self();
    }
};

template <class Tag>
class DrawParamInterface<Tag, DrawTextParam> : public DrawParamPayload<Tag, DrawTextParam>
{
protected:
    using DrawParamPayload<Tag, DrawTextParam>::DrawParamPayload;

public:
    using Param = typename DrawParamPayload<Tag, DrawTextParam>::Param;

    Param& Format(const TextFormat& format)
    {
        this->mPayload.mFormat = format;
        return this->Self();
    }
    // Outputs written when the text is laid out; null leaves one unset.
    Param& Size(float* width, float* height)
    {
        this->mPayload.mWidthOut = width;
        this->mPayload.mHeightOut = height;
        return this->Self();
    }
    Param& Bounds(math::BoundingBox* bounds)
    {
        this->mPayload.mBoundsOut = bounds;
        return this->Self();
    }
};

template <class Tag>
class DrawParamInterface<Tag, DrawParticlesParam> : public DrawParamPayload<Tag, DrawParticlesParam>
{
protected:
    using DrawParamPayload<Tag, DrawParticlesParam>::DrawParamPayload;

public:
    using Param = typename DrawParamPayload<Tag, DrawParticlesParam>::Param;

    // Outputs written when the particles are drawn; null leaves one unset.
    Param& Outputs(int* count, math::BoundingBox* bounds = nullptr, math::BoundingBox* transformedBounds = nullptr)
    {
        this->mPayload.mCountOut = count;
        this->mPayload.mBoundsOut = bounds;
        this->mPayload.mTransformedBoundsOut = transformedBounds;
        return this->Self();
    }
};

template <class P>
concept ImageOrText = std::same_as<P, DrawImageParam> || std::same_as<P, DrawTextParam>;
template <class P>
concept NotCustom = !std::same_as<P, DrawCustomParam>;

// Drawn where the payload's own coordinates say.
template <class P>
class DrawUntransformedParam : public DrawParam, public DrawParamInterface<TagUntransformed, P>
{
public:
    using Tag = TagUntransformed;

    explicit DrawUntransformedParam(const P& payload) : Interface(payload) {}
    // Moving a parameter hands its payload over as a conversion does.
    DrawUntransformedParam(DrawUntransformedParam&& other) : Interface(other.mPayload)
    {
        mOwnsPayload = TakeOwnership(other);
    }
    ~DrawUntransformedParam() override { Perform(this->mPayload); }

    void TransformVertices(void*, const VertexFormat&, uint32_t) const override {}
    bool GetTranslation(math::Point2& offset) const override
    {
        offset = {};
        return true;
    }

    DrawTranslate2DParam<P> Translate(float x, float y)
        requires ImageOrText<P>
    {
        return DrawTranslate2DParam<P>(this->mPayload, TakeOwnership(*this), x, y);
    }
    DrawTransform2DParam<P> Scale(float s)
        requires ImageOrText<P>
    {
        return ScaleXY(s, s);
    }
    DrawTransform2DParam<P> ScaleXY(float sx, float sy)
        requires ImageOrText<P>
    {
        math::Transform2D transform;
        transform.Scale(sx, sy);
        return ToTransform2D(transform);
    }
    DrawTransform2DParam<P> ToTransform2D(const math::Transform2D& transform)
        requires NotCustom<P>
    {
        return DrawTransform2DParam<P>(this->mPayload, TakeOwnership(*this), transform);
    }

private:
    using Interface = DrawParamInterface<TagUntransformed, P>;
};

// Drawn moved by an offset.
template <class P>
class DrawTranslate2DParam : public DrawParam, public DrawParamInterface<TagTranslate2D, P>
{
public:
    using Tag = TagTranslate2D;

    DrawTranslate2DParam(const P& payload, bool owns, float x, float y) : Interface(payload), mX(x), mY(y)
    {
        mOwnsPayload = owns;
    }
    DrawTranslate2DParam(DrawTranslate2DParam&& other) : Interface(other.mPayload), mX(other.mX), mY(other.mY)
    {
        mOwnsPayload = TakeOwnership(other);
    }
    ~DrawTranslate2DParam() override { Perform(this->mPayload); }

    void TransformVertices(void* vertices, const VertexFormat& format, uint32_t count) const override;
    bool GetTranslation(math::Point2& offset) const override
    {
        offset = {mX, mY};
        return true;
    }

    // The translation, then the scale.
    DrawTransform2DParam<P> Scale(float s)
    {
        math::Transform2D transform;
        transform.Translate(mX, mY);
        transform.Scale(s, s);
        return DrawTransform2DParam<P>(this->mPayload, TakeOwnership(*this), transform);
    }

private:
    using Interface = DrawParamInterface<TagTranslate2D, P>;
    float mX;
    float mY;
};

// Drawn through a 2D transform.
template <class P>
class DrawTransform2DParam : public DrawParam, public DrawParamInterface<TagTransform2D, P>
{
public:
    using Tag = TagTransform2D;

    DrawTransform2DParam(const P& payload, bool owns, const math::Transform2D& transform)
        : Interface(payload), mTransform(transform)
    {
        mOwnsPayload = owns;
    }
    DrawTransform2DParam(DrawTransform2DParam&& other) : Interface(other.mPayload), mTransform(other.mTransform)
    {
        mOwnsPayload = TakeOwnership(other);
    }
    ~DrawTransform2DParam() override { Perform(this->mPayload); }

    void TransformVertices(void* vertices, const VertexFormat& format, uint32_t count) const override;

    // Further calls apply after the ones made so far.
    math::Transform2D& GetTransform() { return mTransform; }

private:
    using Interface = DrawParamInterface<TagTransform2D, P>;
    math::Transform2D mTransform;
};

// The position transforms behind the parameters, for any vertex format.
void TranslateVertices(void* vertices, const VertexFormat& format, uint32_t count, float x, float y);
void TransformVertices2D(void* vertices, const VertexFormat& format, uint32_t count,
                         const math::Transform2D& transform);
// A 3D transform's matrix applied to x, y, z.
void TransformVertices3D(void* vertices, const VertexFormat& format, uint32_t count, const math::Matrix4& matrix);
// Every pixel position handed to the device is shifted by half a pixel so
// that pixel centres map to texel centres; z is flattened to 0.
void ApplyHalfPixel(void* vertices, const VertexFormat& format, uint32_t count);

template <class P>
void DrawTranslate2DParam<P>::TransformVertices(void* vertices, const VertexFormat& format, uint32_t count) const
{
    TranslateVertices(vertices, format, count, mX, mY);
}

template <class P>
void DrawTransform2DParam<P>::TransformVertices(void* vertices, const VertexFormat& format, uint32_t count) const
{
    TransformVertices2D(vertices, format, count, mTransform);
}
}
