#pragma once

#include "Core/Base/Result.h"
#include "Core/Math/Matrix.h"
#include "Core/Math/Point.h"
#include "Core/Math/Rect.h"
#include "Core/Math/Transform.h"
#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/Color.h"
#include "Core/Render/DrawParam.h"
#include "Core/Render/RenderState.h"

#include <cstdint>
#include <string>

namespace render
{
class Render;
class RenderTarget;
class Image;
class Font;
class Texture;
class Shader;
class ShaderTextured;
class ParticleEmitter;

enum ShaderMode : uint32_t
{
    ShaderModeCustom = 0,
    ShaderModeMultiply = 1,
    ShaderModeTint = 2,
};

// Memory for textured quads from the renderer's vertex cache: 4 vertices per
// quad, drawn with the renderer's static quad indices (6 per quad).
struct QuadBatch
{
    SVertex2D* mVertices = nullptr;
    BufferLocation<VertexBuffer<SVertex2D>> mVertexLocation;
    BufferLocation<IndexBuffer<unsigned short>> mIndexLocation;
    uint32_t mQuadCount = 0;
};

// An upright image quad before the half-pixel shift: its corners on the
// target, the texture coordinates at its top-left and bottom-right corners
// and its one colour.
struct ImageRect
{
    float left, top, right, bottom;
    float u0, v0, u1, v1;
    uint32_t diffuse;
};

// Point sprites from the renderer's vertex cache, one per image rectangle.
struct SpriteRun
{
    SVertexSprite* mSprites = nullptr;
    BufferLocation<VertexBuffer<SVertexSprite>> mLocation;
    uint32_t mCount = 0;
    bool mSquare = true; // every sprite fills its whole point
    bool mWhite = true;  // every sprite's colour is opaque white

    // Writes the next sprite; the rectangle must fit a sprite (FitsSprite).
    void Add(const ImageRect& rect);
};

// The 2D drawing context of one drawing pass, over the back buffer or a
// render target. It keeps its own drawing state, a current colour, a tint,
// a font, a shader mode and an optional world transform; its draw calls
// return draw parameters that draw when they die (DrawParam.h).
class Graphics
{
public:
    explicit Graphics(Render* render);
    // Over a render target. Outside a scene (drawing into a target at load
    // time) the context opens its own scene and replays it when it dies.
    explicit Graphics(RenderTarget* target);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // Replays what was drawn so far, in a context that owns its scene.
    LWResultEnum Flush();
    LWResultEnum Clear(uint32_t flags, const Color& color, float depth, uint32_t stencil);

    void SetColor(const Color& color) { mColor = color; }
    void SetColorRGBA(float r, float g, float b, float a) { mColor = Color(r, g, b, a); }
    const Color& GetColor() const { return mColor; }
    void SetBlendMode(uint32_t mode) { mState.mBlendMode = mode; }
    uint32_t GetBlendMode() const { return mState.mBlendMode; }
    // Canvas units.
    void SetClipRect(const math::RectF& rect);
    void ResetClipRect() { mState.mClipEnabled = false; }
    // ShaderModeMultiply or ShaderModeTint; any other value changes nothing.
    void SetShaderMode(uint32_t mode);
    uint32_t GetShaderMode() const { return mShaderMode; }
    // A shader of the caller's for images and text (not owned); null goes
    // back to the multiply shader.
    void SetShader(ShaderTextured* shader);
    ShaderTextured* GetTexturedShader() const { return mTexturedShader; }
    // The font of text draws (not owned).
    void SetFont(Font* font) { mFont = font; }
    Font* GetFont() const { return mFont; }
    // 0 draws the texture's colours, 1 the colour alone (tint shader only).
    void SetTint(float tint) { mTint = tint; }
    float GetTint() const { return mTint; }
    // Applied to every vertex drawn through this context (not owned).
    void SetTransform(const math::Transform3D* transform) { mTransform = transform; }
    const math::Transform3D* GetTransform() const { return mTransform; }

    const math::Matrix4& GetProjection() const;
    Render* GetRender() const { return mRender; }
    RenderTarget* GetTarget() const { return mTarget; }
    RenderState& GetState() { return mState; }

    // The image must not be null in any image draw.
    DrawUntransformedParam<DrawImageParam> DrawImage(Image* image);
    DrawUntransformedParam<DrawImageParam> DrawImagePart(Image* image, const math::RectF& source);
    DrawTransform2DParam<DrawImageParam> DrawImageStretched(Image* image, const math::RectF& rect);
    DrawTransform2DParam<DrawImageParam> DrawImagePartStretched(Image* image, const math::RectF& source,
                                                                const math::RectF& destination);
    // The text is not copied: it must outlive the returned parameter.
    DrawUntransformedParam<DrawTextParam> DrawText(const std::wstring& text);
    DrawUntransformedParam<DrawTextParam> DrawTextBox(const std::wstring& text, float maxWidth,
                                                      float firstLineIndent, uint32_t alignment,
                                                      bool justifyLetters);
    DrawUntransformedParam<DrawParticlesParam> DrawParticles(ParticleEmitter* emitter);
    // In the current colour, with the geometry shader.
    DrawUntransformedParam<DrawCustomParam> DrawLine(const math::Point2& from, const math::Point2& to);
    DrawUntransformedParam<DrawCustomParam> FillRect(const math::RectF& rect);

    // For payloads, fonts and particle emitters.

    // The specular colour that hands the tint shader (tint, 1 - tint).
    uint32_t GetTintSpecular() const;
    // The world transform, when there is one.
    void ApplyWorldTransform(void* vertices, const VertexFormat& format, uint32_t count) const;
    // At most MaxQuadsPerBatch() quads: more may not fit the vertex cache.
    LWResultEnum AllocateQuads(uint32_t count, QuadBatch& batch);
    // The most quads one allocation always gets: an overflow buffer's worth.
    static uint32_t MaxQuadsPerBatch();
    // Shifts the batch's positions by half a pixel, hands the state to the
    // renderer and draws the quads with the textured shader and texture;
    // pointSampling when each quad's texels land one to one on whole pixels.
    LWResultEnum DrawQuads(const QuadBatch& batch, Texture* texture, bool pointSampling = false);
    // Whether the upright quad lands its texels of the texture one to one on
    // whole pixels of the target, drawn by a built-in shader: then point
    // sampling draws exactly the pixels filtering would.
    bool LandsOnWholePixels(const ImageRect& rect, const Texture& texture) const;
    // Draws one image quad (corners top-left, top-right, bottom-right,
    // bottom-left, before the half-pixel shift) with the textured shader. One
    // that lands on whole pixels is point sampled, and drawn as a point
    // sprite where that draws the same pixels: a quarter of the vertices.
    LWResultEnum DrawImageQuad(const SVertex2D* quad, Texture* texture);
    // The same for a quad known to be upright, without building its corners
    // when it becomes a sprite.
    LWResultEnum DrawImageRect(const ImageRect& rect, Texture* texture);
    // The quads of a batch (corners as above) with the textured shader: as
    // point sprites when every one of them would draw the same pixels so,
    // else as filtered quads. The batch's own vertices are then left unused.
    LWResultEnum DrawQuadsOrSprites(const QuadBatch& batch, Texture* texture);
    // Hands the state to the renderer and records a draw of the shader's
    // vertices (and indices when the state has an index buffer).
    LWResultEnum Submit(Shader& shader, uint32_t type, bool indexed, uint32_t start, uint32_t count,
                        uint32_t minVertex, uint32_t vertexCount);

private:
    void TakeTargetSize(uint32_t width, uint32_t height);
    // Whether the quad lands on whole pixels, the whole square of its sprite
    // lies on the target, and the sprite shader draws what the current
    // textured shader would.
    bool FitsSprite(const ImageRect& rect, const Texture& texture) const;
    // Room for count sprites, filled with SpriteRun::Add, then drawn in one draw.
    LWResultEnum AllocateSprites(uint32_t count, SpriteRun& run);
    LWResultEnum DrawSprites(const SpriteRun& run, Texture& texture);
    // One rectangle that fits its sprite, as a sprite.
    LWResultEnum DrawSprite(const ImageRect& rect, Texture& texture);
    // One quad with the textured shader, through the quad cache.
    LWResultEnum DrawQuad(const SVertex2D* quad, Texture* texture, bool pointSampling);
    DrawTransform2DParam<DrawImageParam> Stretched(Image* image, const math::RectF& source,
                                                   const math::RectF& destination);
    DrawUntransformedParam<DrawTextParam> Text(const std::wstring& text, const TextFormat& format);
    DrawUntransformedParam<DrawCustomParam> Geometry(uint32_t type, const math::Point2* corners,
                                                     uint32_t count, bool indexed);

    Render* mRender;
    RenderTarget* mTarget = nullptr;
    Shader* mGeomShader;
    ShaderTextured* mTexturedShader;
    RenderState mState;
    Font* mFont = nullptr;
    uint32_t mShaderMode = ShaderModeMultiply;
    Color mColor{1.0f, 1.0f, 1.0f, 1.0f};
    float mTint = 0.0f;
    const math::Transform3D* mTransform = nullptr;
    bool mOwnsScene = false;
    // The projection maps canvas units onto the target's pixels one to one.
    bool mCanvasIsPixels = false;
    // The target's size in pixels, and the largest sprite drawn on it (0:
    // images are drawn as quads only).
    float mTargetWidth = 0.0f;
    float mTargetHeight = 0.0f;
    float mMaxSpriteSize = 0.0f;
};
}
