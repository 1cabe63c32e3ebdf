/*
 * Describes the vertex layouts and keeps them in a registry indexed by id. Each Make function adds
 * its elements through AddElement, which gathers the FVF bits, and ends with Finish. Register
 * stores the result beside a cache creator for the same vertex type while the FormatId constants
 * are initialised. Get and CreateCache look entries up by that id, so a static initialiser in
 * another file may run before the registry is filled.
 */
#include "Core/Render/VertexFormat.h"

#include "Core/Render/BufferDoubleCache.h"

#include <memory>

namespace render
{
namespace
{
struct RegisteredFormat
{
    VertexFormat mFormat;
    std::unique_ptr<BufferDoubleCacheCreator> mCreator;
};

// Function-local so that registration from static initialisers does not
// depend on initialisation order across files.
std::vector<RegisteredFormat>& Registry()
{
    static std::vector<RegisteredFormat> formats;
    return formats;
}

template <class V>
unsigned Register(VertexFormat format)
{
    // The id is the size before the push, so it equals the entry's index. A push may move the
    // entries, so references from Get last only until the next registration.
    format.mId = static_cast<uint32_t>(Registry().size());
    Registry().push_back({format, std::make_unique<BufferDoubleCacheCreatorConcrete<V>>()});
    return format.mId;
}

// FVF size code of a texture-coordinate set by component count (1..4).
uint32_t TexCoordSizeCode(uint32_t components)
{
    // Two components have code 0, so such a set adds no size bits; a count outside 1..4 also
    // yields 0 and would read as two.
    static const uint32_t codes[4] = {3, 0, 1, 2};
    return components >= 1 && components <= 4 ? codes[components - 1] : 0;
}

VertexFormat MakeVertex2D()
{
    VertexFormat f(sizeof(SVertex2D), 40960, 10240);
    f.AddElement(VertexElementKind::Position, "pos", 4, 16, 0);
    f.AddElement(VertexElementKind::Diffuse, "diff", 1, 4, 16);
    f.AddElement(VertexElementKind::Specular, "spec", 1, 4, 20);
    f.AddElement(VertexElementKind::TexCoord, "tutv", 2, 8, 24);
    f.Finish();
    return f;
}

VertexFormat MakeVertexGeom()
{
    VertexFormat f(sizeof(SVertexGeom), 5120, 1024);
    f.AddElement(VertexElementKind::Position, "pos", 3, 12, 0);
    f.AddElement(VertexElementKind::Diffuse, "diff", 1, 4, 12);
    f.Finish();
    return f;
}

VertexFormat MakeVertexSprite()
{
    // One vertex a quad: as many quads as the image cache holds, an overflow
    // buffer taking a whole batch of quads.
    VertexFormat f(sizeof(SVertexSprite), 10240, 2560);
    f.AddElement(VertexElementKind::Position, "pos", 4, 16, 0);
    f.AddElement(VertexElementKind::Diffuse, "diff", 1, 4, 16);
    // u, v, du and dv travel as one four-component set; limitS, limitT and size form the second.
    f.AddElement(VertexElementKind::TexCoord, "rect", 4, 16, 20);
    f.AddElement(VertexElementKind::TexCoord, "limit", 3, 12, 36);
    f.Finish();
    return f;
}

VertexFormat MakeVertexRT()
{
    VertexFormat f(sizeof(SVertexRT), 0, 0);
    f.AddElement(VertexElementKind::Position, "pos", 4, 16, 0);
    f.AddElement(VertexElementKind::TexCoord, "tutv", 2, 8, 16);
    f.Finish();
    return f;
}
}

// The offsets above are written by hand and must follow the structs; this catches only a change in
// total size.
static_assert(sizeof(SVertex2D) == 32 && sizeof(SVertexGeom) == 16 && sizeof(SVertexRT) == 24 &&
              sizeof(SVertexSprite) == 48);

// Registration order gives the ids: 2D 0, geometry 1, render-target copy 2,
// sprite 3.
const unsigned SVertex2D::FormatId = Register<SVertex2D>(MakeVertex2D());
const unsigned SVertexGeom::FormatId = Register<SVertexGeom>(MakeVertexGeom());
const unsigned SVertexRT::FormatId = Register<SVertexRT>(MakeVertexRT());
const unsigned SVertexSprite::FormatId = Register<SVertexSprite>(MakeVertexSprite());

VertexFormat::VertexFormat(uint32_t stride, uint32_t primaryCacheSize, uint32_t overflowCacheSize)
    : mPrimaryCacheSize(primaryCacheSize), mOverflowCacheSize(overflowCacheSize), mStride(stride)
{
}

void VertexFormat::AddElement(VertexElementKind kind, const char* name, uint32_t components, uint32_t size,
                              uint32_t offset)
{
    VertexElement element{name, components, size, offset};
    switch (kind)
    {
    case VertexElementKind::Position:
        mFvf |= components == 4 ? FvfXYZW : FvfXYZ;
        mPosition = element;
        break;
    case VertexElementKind::Normal:
        mFvf |= FvfNormal;
        break;
    case VertexElementKind::Diffuse:
        mFvf |= FvfDiffuse;
        break;
    case VertexElementKind::Specular:
        mFvf |= FvfSpecular;
        break;
    case VertexElementKind::TexCoord:
    {
        // Each set owns two bits from bit 16 up: the sprite's four-component set 0 gives 2 << 16,
        // its three-component set 1 gives 1 << 18.
        const uint32_t set = static_cast<uint32_t>(mTexCoordSets.size());
        mFvf |= TexCoordSizeCode(components) << (16 + 2 * set);
        mTexCoordSets.push_back({components, offset});
        break;
    }
    }
    mElements.push_back(element);
}

void VertexFormat::Finish()
{
    // The count is ORed in, so calling this after one set and again after a second would give 1 |
    // 2 = 3. The finished sprite format is 0x64242.
    mFvf |= static_cast<uint32_t>(mTexCoordSets.size()) << 8;
}

unsigned VertexFormat::Count()
{
    return static_cast<unsigned>(Registry().size());
}

const VertexFormat& VertexFormat::Get(unsigned id)
{
    return Registry().at(id).mFormat;
}

LWResultEnum VertexFormat::CreateCache(unsigned id, Render* render, std::unique_ptr<BufferDoubleCacheBase>& out)
{
    // Cleared first so that a format with both sizes zero, such as SVertexRT, returns Ok with a
    // null cache. Get throws on an unknown id before the unchecked index below is reached.
    out.reset();
    const VertexFormat& format = Get(id);
    if (format.mPrimaryCacheSize == 0 && format.mOverflowCacheSize == 0)
        return LWResultEnum::Ok;
    return Registry()[id].mCreator->Create(render, format.mPrimaryCacheSize, format.mOverflowCacheSize, out);
}
}
