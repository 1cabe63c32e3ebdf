#pragma once

#include "Core/Base/Result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace render
{
class Render;
class BufferDoubleCacheBase;

// Flexible-vertex-format bits of the device.
enum FvfBits : uint32_t
{
    FvfXYZ = 0x2,
    FvfXYZW = 0x4002,
    FvfNormal = 0x10,
    FvfDiffuse = 0x40,
    FvfSpecular = 0x80,
};

enum class VertexElementKind
{
    Position,
    Normal,
    Diffuse,
    Specular,
    TexCoord,
};

struct VertexElement
{
    std::string mName;
    uint32_t mComponents = 0;
    uint32_t mSize = 0;
    uint32_t mOffset = 0;
};

struct TexCoordSet
{
    uint32_t mComponents = 0;
    uint32_t mOffset = 0;
};

// A static vertex layout. Each vertex type registers one at start-up; its id
// indexes the renderer's per-format buffer caches.
struct VertexFormat
{
    uint32_t mId = 0;
    uint32_t mPrimaryCacheSize = 0;
    uint32_t mOverflowCacheSize = 0;
    uint32_t mStride = 0;
    uint32_t mFvf = 0;
    VertexElement mPosition;
    std::vector<VertexElement> mElements;
    std::vector<TexCoordSet> mTexCoordSets;

    VertexFormat(uint32_t stride, uint32_t primaryCacheSize, uint32_t overflowCacheSize);

    // Appends an element and ORs its FVF bits into the format.
    void AddElement(VertexElementKind kind, const char* name, uint32_t components, uint32_t size, uint32_t offset);
    // Adds the texture-coordinate set count; call after the last element.
    void Finish();

    // The registered formats, by id.
    static unsigned Count();
    static const VertexFormat& Get(unsigned id);
    // Creates the buffer cache of format id's vertex type (null result when
    // the format has no cache sizes).
    static LWResultEnum CreateCache(unsigned id, Render* render, std::unique_ptr<BufferDoubleCacheBase>& out);
};

// Textured, pre-transformed 2D vertex: images, text, particles.
struct SVertex2D
{
    float x, y, z, w;
    uint32_t diffuse;
    uint32_t specular;
    float u, v;

    static const unsigned FormatId;
};

// Coloured geometry vertex: lines and filled rectangles.
struct SVertexGeom
{
    float x, y, z;
    uint32_t diffuse;

    static const unsigned FormatId;
};

// One image quad drawn as a point sprite: the quad's square is centred on
// (x, y), `size` pixels wide; texture coordinates are (u, v) at its top-left
// corner plus (du, dv) across the square, and the sprite coordinates below
// (limitS, limitT) are the quad (a quad narrower than its square leaves the
// rest of it undrawn).
struct SVertexSprite
{
    float x, y, z, w;
    uint32_t diffuse;
    float u, v, du, dv;
    float limitS, limitT, size;

    static const unsigned FormatId;
};

// Render-target copy vertex (no cache).
struct SVertexRT
{
    float x, y, z, w;
    float u, v;

    static const unsigned FormatId;
};
}
