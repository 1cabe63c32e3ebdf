/*
 * Turns images, text, lines and rectangles into draws submitted to the renderer. The Draw and Fill
 * methods only return a parameter holding a payload; the payload's Execute later transforms the
 * vertices and comes back to Graphics. Image quads then go one of two ways, as point sprites when
 * FitsSprite allows it and otherwise as indexed triangles, and both end in Submit. mState is
 * shared by all draws, so buffers and the sampling flag must be written to it before Submit passes
 * it on.
 */
#include "Core/Render/Graphics.h"

#include "Core/Render/Image.h"
#include "Core/Render/Render.h"
#include "Core/Render/Shader.h"
#include "Core/Render/Texture.h"
#include "Core/Render/VertexFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace render
{
namespace
{
// How far a quad of the given size moves for an anchor: right or bottom
// puts its far edge on the point, centre its middle.
float AnchorOffset(uint32_t anchor, float size)
{
    // For a size of 64, right or bottom gives -64 and centre -32. Other values give 0, so the near
    // edge stays on the point.
    if (anchor == AnchorRight)
        return -size;
    if (anchor == AnchorCenter)
        return -size * 0.5f;
    return 0.0f;
}

// Primitives in n vertices (or indices) of a primitive type.
uint32_t PrimitiveCount(uint32_t type, uint32_t n)
{
    // Integer division drops leftovers: 7 indices of a triangle list make 2 triangles. Strips and
    // fans reuse vertices, so 5 vertices make 3 triangles; the guards keep the unsigned
    // subtraction from wrapping for small n. An unknown type counts 0, which
    // DrawCustomParam::Execute takes as nothing to draw.
    switch (type)
    {
    case PrimitivePointList:
        return n;
    case PrimitiveLineList:
        return n / 2;
    case PrimitiveLineStrip:
        return n >= 2 ? n - 1 : 0;
    case PrimitiveTriangleList:
        return n / 3;
    case PrimitiveTriangleStrip:
    case PrimitiveTriangleFan:
        return n >= 3 ? n - 2 : 0;
    default:
        return 0;
    }
}

// Two triangles per quad of four vertices, from firstVertex on.
void WriteQuadIndices(unsigned short* indices, uint32_t firstVertex, uint32_t quads)
{
    // Both triangles share the diagonal from corner 0 to corner 2. With firstVertex 8, the second
    // quad gets 12, 13, 14, 12, 14, 15. Indices are 16 bits wide, so the last vertex must not lie
    // beyond 65535.
    static const unsigned short kQuad[6] = {0, 1, 2, 0, 2, 3};
    for (uint32_t q = 0; q < quads; ++q)
        for (int k = 0; k < 6; ++k)
            indices[6 * q + k] = static_cast<unsigned short>(firstVertex + 4 * q + kQuad[k]);
}

// Whole-pixel checks cover values nearer 0 than this: a quad beyond it is
// drawn filtered, which gives the same pixels. In range, truncation to an
// integer is exact and cheap (std::floor and std::round are library calls on
// the baseline instruction set).
constexpr float kWholeRange = 16777216.0f;

// Must be asked before Truncated or IsNearWhole: converting a float that the integer cannot hold
// is undefined.
bool InWholeRange(float value)
{
    return std::fabs(value) < kWholeRange; // false for NaN
}

// For a value in range.
float Truncated(float value)
{
    return static_cast<float>(static_cast<int32_t>(value));
}

// For a value in range: within 1e-3 of a whole number.
bool IsNearWhole(float value)
{
    // Truncation goes toward zero, so a value just below a whole number leaves a fraction near 1:
    // 6.9996 leaves 0.9996, and the second test accepts it as 7.
    const float fraction = std::fabs(value - Truncated(value));
    return fraction < 1e-3f || 1.0f - fraction < 1e-3f;
}

// The quad (corners top-left, top-right, bottom-right, bottom-left) as an
// upright rectangle: axis-aligned, flat, one colour, its texture
// coordinates aligned with its edges.
bool AsImageRect(const SVertex2D* v, ImageRect& out)
{
    // Specular is not compared: ImageRect does not carry it, and a quad that ends up as triangles
    // is drawn from its own vertices.
    for (int k = 0; k < 4; ++k)
        if (v[k].z != 0.0f || v[k].w != 1.0f || v[k].diffuse != v[0].diffuse)
            return false;
    // Corners 0 and 2 define the rectangle; the return checks that 1 and 3 agree exactly, so even
    // a slight rotation fails. out is overwritten before that check and means something only when
    // the result is true.
    out = ImageRect{v[0].x, v[0].y, v[2].x, v[2].y, v[0].u, v[0].v, v[2].u, v[2].v, v[0].diffuse};
    return v[1].x == out.right && v[1].y == out.top && v[3].x == out.left && v[3].y == out.bottom &&
           v[1].u == v[2].u && v[3].u == v[0].u && v[1].v == v[0].v && v[3].v == v[2].v;
}

// Whether the projection is the plain orthographic one of a target of the size.
bool IsPixelProjection(Render& render, const math::Matrix4& projection, uint32_t width, uint32_t height)
{
    if (width == 0 || height == 0)
        return false;
    math::Matrix4 ortho;
    (void)render.MakeOrthoProjection(float(width), float(height), false, ortho); // always succeeds
    // A bitwise comparison: a projection that differs in the last digit counts as a different one.
    // That costs only the sprite and point-sampling shortcuts, as the quads are still drawn
    // filtered.
    return std::memcmp(ortho.m, projection.m, sizeof ortho.m) == 0;
}

// Larger squares gain little over two triangles and waste more fill when the
// quad is not square.
constexpr float kLargestSprite = 256.0f;

math::RectF WholeImage(const Image* image)
{
    if (!image)
        return {};
    return {0.0f, 0.0f, static_cast<float>(image->GetWidth()), static_cast<float>(image->GetHeight())};
}
}

// Draws to the back buffer. No scene is opened here; the caller has to open one and replay it.
Graphics::Graphics(Render* render)
    : mRender(render), mGeomShader(render->GetGeomShader()), mTexturedShader(render->GetTexturedMultShader())
{
    mState.mViewScaleX = render->GetViewScaleX();
    mState.mViewScaleY = render->GetViewScaleY();
    mState.mViewOffsetX = render->GetViewOffsetX();
    mState.mViewOffsetY = render->GetViewOffsetY();
    mState.mBlendMode = BlendAlpha;
    // Decided once, from the projection in force now. It has to come before TakeTargetSize, which
    // reads it.
    mCanvasIsPixels =
        IsPixelProjection(*render, render->GetProjection(), render->GetBackBufferWidth(), render->GetBackBufferHeight());
    TakeTargetSize(render->GetBackBufferWidth(), render->GetBackBufferHeight());
}

// Draws into a texture. The target is dereferenced at once and kept by pointer for GetProjection,
// so it must not be null and must outlive this object. The shaders are fetched through mRender,
// which therefore has to be declared ahead of them in the class.
Graphics::Graphics(RenderTarget* target)
    : mRender(target->GetTexture()->GetRender()), mTarget(target), mGeomShader(mRender->GetGeomShader()),
      mTexturedShader(mRender->GetTexturedMultShader())
{
    mState.mTarget = target->GetTexture();
    mState.mViewScaleX = target->GetViewScaleX();
    mState.mViewScaleY = target->GetViewScaleY();
    mState.mViewOffsetX = target->GetViewOffsetX();
    mState.mViewOffsetY = target->GetViewOffsetY();
    mState.mBlendMode = BlendAlpha;
    mCanvasIsPixels = IsPixelProjection(*mRender, target->GetProjection(), target->GetTexture()->GetWidth(),
                                        target->GetTexture()->GetHeight());
    TakeTargetSize(target->GetTexture()->GetWidth(), target->GetTexture()->GetHeight());
    if (!mRender->IsSceneOpen())
    {
        // A constructor cannot report; a scene that did not open fails the
        // draws recorded into it.
        (void)mRender->BeginScene();
        mOwnsScene = true;
    }
}

void Graphics::TakeTargetSize(uint32_t width, uint32_t height)
{
    mTargetWidth = float(width);
    mTargetHeight = float(height);
    // Otherwise mMaxSpriteSize is left alone, and FitsSprite refuses every quad while it is 0 or
    // less. A device limit of 64 stays 64, one of 8192 is cut to 256.
    if (mCanvasIsPixels && mRender->GetTexturedSpriteShader(SpriteShader::Clipped))
        mMaxSpriteSize = std::min(mRender->GetCaps().mMaxSpriteSize, kLargestSprite);
}

Graphics::~Graphics()
{
    // A scene opened by someone else stays open for the draws they still want to record.
    if (!mOwnsScene)
        return;
    // A destructor cannot report; a failing replay logs its command.
    (void)mRender->EndScene();
    (void)mRender->ExecuteCommands();
}

LWResultEnum Graphics::Flush()
{
    // Closing a scene that belongs to the caller would cut off its recording, so Ok here does not
    // mean that the draws have reached the device.
    if (!mOwnsScene)
        return LWResultEnum::Ok;
    // The scene is closed first so that the last draw is recorded and the
    // device reads buffers that are no longer written; a new one follows.
    LWResultEnum r = mRender->EndScene();
    LWResultEnum replayed = mRender->ExecuteCommands();
    LWResultEnum begun = mRender->BeginScene();
    // All three steps run whatever fails, and the earliest failure is returned: if the replay and
    // the new scene both fail, the caller gets the replay's error.
    for (LWResultEnum step : {replayed, begun})
        if (!Failed(r))
            r = step;
    return r;
}

LWResultEnum Graphics::Clear(uint32_t flags, const Color& color, float depth, uint32_t stencil)
{
    // Selects this object's target first; another Graphics may have drawn elsewhere in the
    // meantime.
    mRender->SetTarget(mState);
    return mRender->Clear(flags, color, depth, stencil);
}

void Graphics::SetClipRect(const math::RectF& rect)
{
    // A deferred draw is clipped by the rectangle in force when it executes, not by the one set
    // when it was created.
    mState.mClipEnabled = true;
    mState.mClipRect = rect;
}

void Graphics::SetShaderMode(uint32_t mode)
{
    if (mode == mShaderMode)
        return;
    // An unknown mode changes neither the shader nor the mode. ShaderModeCustom ends up there too,
    // since only SetShader can enter that mode.
    if (mode == ShaderModeMultiply)
        mTexturedShader = mRender->GetTexturedMultShader();
    else if (mode == ShaderModeTint)
        mTexturedShader = mRender->GetTexturedTintShader();
    else
        return;
    mShaderMode = mode;
}

void Graphics::SetShader(ShaderTextured* shader)
{
    // The mode becomes custom even for null, which selects the multiply shader. LandsOnWholePixels
    // and FitsSprite then refuse until SetShaderMode picks a built-in mode. The shader is kept by
    // pointer and must stay alive while it is in use.
    mShaderMode = ShaderModeCustom;
    mTexturedShader = shader ? shader : mRender->GetTexturedMultShader();
}

const math::Matrix4& Graphics::GetProjection() const
{
    return mTarget ? mTarget->GetProjection() : mRender->GetProjection();
}

uint32_t Graphics::GetTintSpecular() const
{
    // Green carries the tint, blue 1 - tint.
    const uint32_t k = Color::PackChannel(mTint);
    // Equals k * 256 + (255 - k), both channels in one step: k = 64 gives 0x40BF, green 0x40 and
    // blue 0xBF. With k at most 255 nothing spills into red.
    return k * 255u + 255u;
}

void Graphics::ApplyWorldTransform(void* vertices, const VertexFormat& format, uint32_t count) const
{
    if (mTransform)
        TransformVertices3D(vertices, format, count, mTransform->GetMatrix());
}

uint32_t Graphics::MaxQuadsPerBatch()
{
    // A quad takes four vertices, so a size of 1000 gives 250 quads; a remainder is dropped.
    return VertexFormat::Get(SVertex2D::FormatId).mOverflowCacheSize / 4;
}

LWResultEnum Graphics::AllocateQuads(uint32_t count, QuadBatch& batch)
{
    // Reset first, so that nothing of an earlier batch survives a failed allocation.
    batch = QuadBatch{};
    LWResultEnum r = mRender->GetVertexCache<SVertex2D>()->Allocate(4 * count, &batch.mVertices, batch.mVertexLocation);
    if (Failed(r))
        return r;
    // Quads start on a multiple of four vertices: every allocation of the
    // image vertex cache is of whole quads.
    batch.mIndexLocation.mStart = 6 * (batch.mVertexLocation.mStart / 4);
    batch.mIndexLocation.mCount = 6 * count;
    // No indices are written here: the shared buffer repeats one pattern for successive quads. A
    // batch starting at vertex 40 is quad 10 and starts at index 60.
    batch.mIndexLocation.mBuffer = mRender->GetQuadIndices();
    batch.mQuadCount = count;
    return LWResultEnum::Ok;
}

bool Graphics::LandsOnWholePixels(const ImageRect& r, const Texture& texture) const
{
    // A shader of the caller's may sample beside the quad's own texels.
    if (!mCanvasIsPixels || mShaderMode == ShaderModeCustom)
        return false;
    // Phrased as the negation of what must hold, so that a NaN edge is refused along with empty
    // and mirrored rectangles. It also clears the edges for the casts in Truncated below.
    if (!(r.left < r.right && r.top < r.bottom && r.left > -kWholeRange && r.right < kWholeRange &&
          r.top > -kWholeRange && r.bottom < kWholeRange))
        return false;
    if (Truncated(r.left) != r.left || Truncated(r.top) != r.top || Truncated(r.right) != r.right ||
        Truncated(r.bottom) != r.bottom)
        return false;
    // One texel a pixel, texel edges on pixel edges (either way round).
    const float width = float(texture.GetWidth()), height = float(texture.GetHeight());
    // Texture coordinates back to texels: 0.125 to 0.375 of a 256 wide texture is 32 to 96, so the
    // quad must be 64 pixels wide. The tolerance absorbs the rounding of the division made
    // earlier. Testing one end for a whole texel is enough, because the other lies a whole number
    // of texels away.
    const float u0 = r.u0 * width, u1 = r.u1 * width, t0 = r.v0 * height, t1 = r.v1 * height;
    return std::fabs(std::fabs(u1 - u0) - (r.right - r.left)) < 1e-3f &&
           std::fabs(std::fabs(t1 - t0) - (r.bottom - r.top)) < 1e-3f && InWholeRange(u0) && InWholeRange(t0) &&
           IsNearWhole(u0) && IsNearWhole(t0);
}

bool Graphics::FitsSprite(const ImageRect& r, const Texture& texture) const
{
    // Sprites replace the built-in multiply shader only. A point is clipped
    // whole when its centre leaves the target, so its square must lie on it.
    if (mMaxSpriteSize <= 0.0f || mShaderMode != ShaderModeMultiply ||
        mTexturedShader != mRender->GetTexturedMultShader())
        return false;
    const float width = r.right - r.left, height = r.bottom - r.top;
    const float side = std::max(width, height);
    // The shorter side must be at least half the longer: 200 by 120 passes, 200 by 90 does not.
    // The square, not the quad, must fit the target: a 120 by 200 image at x = 500 ends at 620,
    // but its square ends at 700 and is refused on a target 640 wide.
    return side <= mMaxSpriteSize && 2.0f * std::min(width, height) >= side && r.left >= 0.0f && r.top >= 0.0f &&
           r.left + side <= mTargetWidth && r.top + side <= mTargetHeight && LandsOnWholePixels(r, texture);
}

void SpriteRun::Add(const ImageRect& r)
{
    // The rectangle must have passed FitsSprite, and the run must have room for it, as mCount is
    // not checked against the allocation.
    const float width = r.right - r.left, height = r.bottom - r.top;
    const float side = std::max(width, height);
    const bool square = width == height;
    // A run is drawn with a single shader, so one oblong or coloured sprite decides for the whole
    // run.
    mSquare = mSquare && square;
    mWhite = mWhite && r.diffuse == 0xFFFFFFFFu;
    // A square fills its point: the texture extent and the limits need no
    // scaling (the divisions below give the same numbers).
    const float du = square ? r.u1 - r.u0 : (r.u1 - r.u0) * side / width;
    // The extent is stretched to cover the whole square, and the limit marks where the quad ends
    // within it. A 64 by 32 quad at (10, 20) has side 64, a doubled dv, limitT 0.5 and its centre
    // at (41.5, 51.5).
    const float dv = square ? r.v1 - r.v0 : (r.v1 - r.v0) * side / height;
    const float limitS = square ? 1.0f : width / side, limitT = square ? 1.0f : height / side;
    // The half-pixel shift of every other draw, applied here.
    mSprites[mCount++] = SVertexSprite{r.left + 0.5f * side - 0.5f,
                                       r.top + 0.5f * side - 0.5f,
                                       0.0f,
                                       1.0f,
                                       r.diffuse,
                                       r.u0,
                                       r.v0,
                                       du,
                                       dv,
                                       limitS,
                                       limitT,
                                       side};
}

LWResultEnum Graphics::AllocateSprites(uint32_t count, SpriteRun& run)
{
    // Add accumulates the count and the two flags, so a reused run has to start afresh. count must
    // cover every Add that follows.
    run = SpriteRun{};
    return mRender->GetVertexCache<SVertexSprite>()->Allocate(count, &run.mSprites, run.mLocation);
}

LWResultEnum Graphics::DrawSprites(const SpriteRun& run, Texture& texture)
{
    // Square sprites skip the test that drops the point's part beyond the
    // quad; white ones also skip the colour, which would multiply by one.
    ShaderTextured& shader = *mRender->GetTexturedSpriteShader(
        !run.mSquare ? SpriteShader::Clipped : run.mWhite ? SpriteShader::Plain : SpriteShader::Square);
    mState.mVertexBuffer = run.mLocation.mBuffer->GetBuffer();
    // Each sprite has to have passed FitsSprite, and with it LandsOnWholePixels, so a texel meets
    // exactly one pixel and filtering would change nothing.
    mState.mPointSampling = true;
    shader.SetTexture(&texture);
    const uint32_t start = run.mLocation.mStart;
    // A point is one vertex, so the same number serves as primitive and vertex count. It is the
    // number added, not the number allocated.
    return Submit(shader, PrimitivePointList, false, start, run.mCount, start, run.mCount);
}

LWResultEnum Graphics::DrawSprite(const ImageRect& rect, Texture& texture)
{
    SpriteRun run;
    LWResultEnum r = AllocateSprites(1, run);
    if (Failed(r))
        return r;
    run.Add(rect);
    return DrawSprites(run, texture);
}

LWResultEnum Graphics::DrawQuad(const SVertex2D* quad, Texture* texture, bool pointSampling)
{
    QuadBatch batch;
    LWResultEnum r = AllocateQuads(1, batch);
    if (Failed(r))
        return r;
    // DrawQuads shifts vertices in place; copying leaves the caller's quad as it was.
    std::copy(quad, quad + 4, batch.mVertices);
    return DrawQuads(batch, texture, pointSampling);
}

LWResultEnum Graphics::DrawImageRect(const ImageRect& r, Texture* texture)
{
    if (texture && FitsSprite(r, *texture))
        return DrawSprite(r, *texture);
    // Needed by the triangles only: sprites carry no specular, and FitsSprite refuses tint mode.
    const uint32_t specular = GetTintSpecular();
    const SVertex2D quad[4] = {{r.left, r.top, 0.0f, 1.0f, r.diffuse, specular, r.u0, r.v0},
                               {r.right, r.top, 0.0f, 1.0f, r.diffuse, specular, r.u1, r.v0},
                               {r.right, r.bottom, 0.0f, 1.0f, r.diffuse, specular, r.u1, r.v1},
                               {r.left, r.bottom, 0.0f, 1.0f, r.diffuse, specular, r.u0, r.v1}};
    // FitsSprite may have refused for size or shape alone. A 512 by 512 image on whole pixels is
    // too large for a sprite, yet can still be point sampled as triangles.
    return DrawQuad(quad, texture, texture && LandsOnWholePixels(r, *texture));
}

LWResultEnum Graphics::DrawImageQuad(const SVertex2D* quad, Texture* texture)
{
    ImageRect rect;
    const bool upright = AsImageRect(quad, rect);
    if (texture && upright && FitsSprite(rect, *texture))
        return DrawSprite(rect, *texture);
    return DrawQuad(quad, texture, texture && upright && LandsOnWholePixels(rect, *texture));
}

LWResultEnum Graphics::DrawQuadsOrSprites(const QuadBatch& batch, Texture* texture)
{
    // All or nothing: the first quad that does not fit sends the whole batch to DrawQuads, which
    // keeps it a single draw in its given order. The vertices must not have had their half-pixel
    // shift yet, since an edge moved from 10 to 9.5 is no longer on a whole pixel.
    bool sprites = texture && batch.mQuadCount > 0;
    ImageRect rect;
    for (uint32_t q = 0; sprites && q < batch.mQuadCount; ++q)
        sprites = AsImageRect(batch.mVertices + 4 * q, rect) && FitsSprite(rect, *texture);
    if (!sprites)
        return DrawQuads(batch, texture);
    // Sprites have their own vertex format and cache, so the batch serves only as the source here
    // and its vertices are not drawn.
    SpriteRun run;
    LWResultEnum r = AllocateSprites(batch.mQuadCount, run);
    if (Failed(r))
        return r;
    for (uint32_t q = 0; q < batch.mQuadCount; ++q)
    {
        (void)AsImageRect(batch.mVertices + 4 * q, rect); // true: checked above
        run.Add(rect);
    }
    return DrawSprites(run, *texture);
}

LWResultEnum Graphics::DrawQuads(const QuadBatch& batch, Texture* texture, bool pointSampling)
{
    const uint32_t n = batch.mQuadCount;
    // Leaves before the buffers are dereferenced, so an empty batch needs none.
    if (n == 0)
        return LWResultEnum::Ok;
    if (!mTexturedShader)
        return LWResultEnum::Error;
    // Works in place, so a batch can be drawn only once; a second call would shift it again.
    ApplyHalfPixel(batch.mVertices, VertexFormat::Get(SVertex2D::FormatId), 4 * n);
    mState.mVertexBuffer = batch.mVertexLocation.mBuffer->GetBuffer();
    mState.mIndexBuffer = batch.mIndexLocation.mBuffer->GetBuffer();
    mState.mPointSampling = pointSampling;
    mTexturedShader->SetTexture(texture);
    // Three quads from vertex 40 start at index 60 and make 6 triangles over the 12 vertices 40 to
    // 51.
    return Submit(*mTexturedShader, PrimitiveTriangleList, true, batch.mIndexLocation.mStart, 2 * n,
                  batch.mVertexLocation.mStart, 4 * n);
}

LWResultEnum Graphics::Submit(Shader& shader, uint32_t type, bool indexed, uint32_t start, uint32_t count,
                              uint32_t minVertex, uint32_t vertexCount)
{
    // A shader whose load failed has no device pair to draw with.
    if (!shader.GetImpl())
        return LWResultEnum::Error;
    mState.mShader = shader.GetImpl();
    // Set for each draw, because the renderer's shaders are shared by Graphics objects whose
    // targets can have different projections.
    shader.SetProjection(&GetProjection());
    mRender->SetState(mState);
    // start counts indices in an indexed draw and vertices otherwise; minVertex and vertexCount
    // matter only to the indexed one.
    if (indexed)
        return mRender->DrawIndexed(type, start, count, minVertex, vertexCount);
    return mRender->Draw(type, start, count);
}

DrawUntransformedParam<DrawImageParam> Graphics::DrawImage(Image* image)
{
    return DrawImagePart(image, WholeImage(image));
}

DrawUntransformedParam<DrawImageParam> Graphics::DrawImagePart(Image* image, const math::RectF& source)
{
    // Only the image and its source are recorded. Colour, transform and shader are those in force
    // when the parameter executes, and the image must still exist then.
    DrawImageParam payload;
    payload.Attach(this);
    payload.mImage = image;
    payload.mSource = source;
    return DrawUntransformedParam<DrawImageParam>(payload);
}

DrawTransform2DParam<DrawImageParam> Graphics::DrawImageStretched(Image* image, const math::RectF& rect)
{
    return Stretched(image, WholeImage(image), rect);
}

DrawTransform2DParam<DrawImageParam> Graphics::DrawImagePartStretched(Image* image, const math::RectF& source,
                                                                      const math::RectF& destination)
{
    return Stretched(image, source, destination);
}

DrawTransform2DParam<DrawImageParam> Graphics::Stretched(Image* image, const math::RectF& source,
                                                         const math::RectF& destination)
{
    // The untransformed quad has the source's size, with its anchor at the origin. Scaling comes
    // first, as it would otherwise multiply the destination's position too. A 32 by 32 source and
    // the destination (100, 50, 64, 16) give scales of 2 and 0.5, then a move to (100, 50).
    math::Transform2D transform;
    transform.Scale(destination.width / source.width, destination.height / source.height);
    transform.Translate(destination.x, destination.y);
    return DrawImagePart(image, source).ToTransform2D(transform);
}

DrawUntransformedParam<DrawTextParam> Graphics::DrawText(const std::wstring& text)
{
    return Text(text, TextFormat{});
}

DrawUntransformedParam<DrawTextParam> Graphics::DrawTextBox(const std::wstring& text, float maxWidth,
                                                            float firstLineIndent, uint32_t alignment,
                                                            bool justifyLetters)
{
    // mAutoWidth keeps its default of true, so the layout is as wide as its widest line, not as
    // maxWidth.
    TextFormat format;
    format.mMaxWidth = maxWidth;
    format.mFirstLineIndent = firstLineIndent;
    format.mAlignment = alignment;
    format.mJustifyLetters = justifyLetters;
    return Text(text, format);
}

DrawUntransformedParam<DrawTextParam> Graphics::Text(const std::wstring& text, const TextFormat& format)
{
    // The text is held by address and must live until the parameter executes. A temporary string
    // lasts to the end of the full expression, so a parameter built from one must not be stored.
    // Font and format are taken now; changing the font later does not affect this draw.
    DrawTextParam payload;
    payload.Attach(this);
    payload.mText = &text;
    payload.mFont = mFont;
    payload.mFormat = format;
    return DrawUntransformedParam<DrawTextParam>(payload);
}

DrawUntransformedParam<DrawParticlesParam> Graphics::DrawParticles(ParticleEmitter* emitter)
{
    DrawParticlesParam payload;
    payload.Attach(this);
    payload.mEmitter = emitter;
    return DrawUntransformedParam<DrawParticlesParam>(payload);
}

DrawUntransformedParam<DrawCustomParam> Graphics::DrawLine(const math::Point2& from, const math::Point2& to)
{
    // Local storage is enough, because Geometry copies the points into the vertex cache before it
    // returns.
    const math::Point2 ends[2] = {from, to};
    return Geometry(PrimitiveLineList, ends, 2, false);
}

DrawUntransformedParam<DrawCustomParam> Graphics::FillRect(const math::RectF& rect)
{
    // In order around the rectangle, as WriteQuadIndices expects; a different order would make the
    // two triangles overlap or leave a gap.
    const math::Point2 corners[4] = {{rect.x, rect.y},
                                     {rect.x + rect.width, rect.y},
                                     {rect.x + rect.width, rect.y + rect.height},
                                     {rect.x, rect.y + rect.height}};
    return Geometry(PrimitiveTriangleList, corners, 4, true);
}

DrawUntransformedParam<DrawCustomParam> Graphics::Geometry(uint32_t type, const math::Point2* corners,
                                                           uint32_t count, bool indexed)
{
    // Unlike images and text, geometry is written to the vertex cache straight away, and Execute
    // only transforms it there.
    DrawCustomParam payload;
    payload.Attach(this);
    payload.mType = type;
    payload.mFormat = &VertexFormat::Get(SVertexGeom::FormatId);
    payload.mShader = mGeomShader;

    // Without memory the parameter draws nothing.
    SVertexGeom* vertices = nullptr;
    BufferLocation<VertexBuffer<SVertexGeom>> at;
    if (Failed(mRender->GetVertexCache<SVertexGeom>()->Allocate(count, &vertices, at)))
        return DrawUntransformedParam<DrawCustomParam>(payload);
    unsigned short* indices = nullptr;
    BufferLocation<IndexBuffer<unsigned short>> indexAt;
    // Room for one quad, so an indexed call must pass exactly four corners.
    if (indexed && Failed(mRender->GetIndexCache16()->Allocate(6, &indices, indexAt)))
        return DrawUntransformedParam<DrawCustomParam>(payload);

    // The colour is fixed here; changing it before the parameter executes has no effect on this
    // shape.
    const uint32_t diffuse = mColor.ToARGB();
    for (uint32_t i = 0; i < count; ++i)
        vertices[i] = SVertexGeom{corners[i].x, corners[i].y, 0.0f, diffuse};
    // Filled in only once the needed allocations have succeeded, as Execute recognises a usable
    // payload by its vertices and buffer.
    payload.mVertices = vertices;
    payload.mFirstVertex = at.mStart;
    payload.mVertexCount = count;
    payload.mVertexBuffer = at.mBuffer->GetBuffer();
    if (indexed)
    {
        // Indices are positions in the whole buffer, not relative to the payload: a start of 20
        // gives 20, 21, 22, 20, 22, 23.
        WriteQuadIndices(indices, at.mStart, 1);
        payload.mStartIndex = indexAt.mStart;
        payload.mIndexCount = 6;
        payload.mIndexBuffer = indexAt.mBuffer->GetBuffer();
    }
    return DrawUntransformedParam<DrawCustomParam>(payload);
}

LWResultEnum DrawImageParam::Execute(const DrawParam& param)
{
    if (!mGraphics || !mImage)
        return LWResultEnum::Error;

    const float w = mSource.width;
    const float h = mSource.height;
    // Corners are relative to the anchor point: a width of 100 anchored right runs from x = -100
    // to 0.
    const float x0 = AnchorOffset(mHAnchor, w);
    const float y0 = AnchorOffset(mVAnchor, h);
    const float imageWidth = static_cast<float>(mImage->GetWidth());
    const float imageHeight = static_cast<float>(mImage->GetHeight());
    // Fractions of the image, not yet of its texture; MapToAtlas converts them below. A source at
    // x = 16, 32 wide, in a 64 wide image gives 0.25 to 0.75.
    float u0 = mSource.x / imageWidth;
    float u1 = (mSource.x + w) / imageWidth;
    float v0 = mSource.y / imageHeight;
    float v1 = (mSource.y + h) / imageHeight;
    // Flipping swaps texture coordinates and leaves the corners alone, so anchor and position stay
    // the same.
    if (mFlipU)
        std::swap(u0, u1);
    if (mFlipV)
        std::swap(v0, v1);

    const uint32_t diffuse = mGraphics->GetColor().ToARGB();
    math::Point2 offset;
    if (!mGraphics->GetTransform() && param.GetTranslation(offset))
    {
        // Only moved: the quad stays upright, and is built as a rectangle.
        ImageRect rect{x0 + offset.x, y0 + offset.y, (x0 + w) + offset.x, (y0 + h) + offset.y, u0, v0, u1, v1,
                       diffuse};
        mImage->MapToAtlas(rect.u0, rect.v0);
        mImage->MapToAtlas(rect.u1, rect.v1);
        return mGraphics->DrawImageRect(rect, mImage->GetTexture());
    }
    const uint32_t specular = mGraphics->GetTintSpecular();
    SVertex2D v[4];
    v[0] = {x0, y0, 0.0f, 1.0f, diffuse, specular, u0, v0};
    v[1] = {x0 + w, y0, 0.0f, 1.0f, diffuse, specular, u1, v0};
    v[2] = {x0 + w, y0 + h, 0.0f, 1.0f, diffuse, specular, u1, v1};
    v[3] = {x0, y0 + h, 0.0f, 1.0f, diffuse, specular, u0, v1};

    const VertexFormat& format = VertexFormat::Get(SVertex2D::FormatId);
    LWResultEnum r = mImage->MapToAtlas(v, 4, 0, format);
    if (Failed(r))
        return r;
    // The parameter's own transform comes first, then the one set on the Graphics, so a moved
    // image in a rotated world turns about the world's origin rather than its own.
    param.TransformVertices(v, format, 4);
    mGraphics->ApplyWorldTransform(v, format, 4);
    // A transform can still leave the quad upright, as a whole-pixel move does, so the resulting
    // corners are examined again for the sprite path.
    return mGraphics->DrawImageQuad(v, mImage->GetTexture());
}

LWResultEnum DrawCustomParam::Execute(const DrawParam& param)
{
    if (!mGraphics || !mVertices || !mFormat || !mShader || !mVertexBuffer)
        return LWResultEnum::Error;
    // Changes the cached vertices themselves, so a payload can be executed only once; a second run
    // would transform them again.
    param.TransformVertices(mVertices, *mFormat, mVertexCount);
    mGraphics->ApplyWorldTransform(mVertices, *mFormat, mVertexCount);
    // Comes last because the shift is meant in target pixels; an earlier one would be scaled and
    // rotated with the shape.
    ApplyHalfPixel(mVertices, *mFormat, mVertexCount);

    const bool indexed = mIndexBuffer != nullptr;
    // A count set by the caller wins. Otherwise FillRect's 6 indices give 2 triangles, and
    // DrawLine's 2 vertices give 1 line.
    const uint32_t count =
        mPrimitiveCount ? mPrimitiveCount : PrimitiveCount(mType, indexed ? mIndexCount : mVertexCount);
    if (count == 0)
        return LWResultEnum::Ok;
    // Submit sends the state as it finds it, so the buffers go in first. Without indices the
    // previous index buffer stays set, and the unindexed draw does not use it.
    mState->mVertexBuffer = mVertexBuffer;
    if (indexed)
        mState->mIndexBuffer = mIndexBuffer;
    return mGraphics->Submit(*mShader, mType, indexed, indexed ? mStartIndex : mFirstVertex, count, mFirstVertex,
                             mVertexCount);
}
}
