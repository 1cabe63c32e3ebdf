/*
 * Translates an FVF code into a list of vertex attributes. DecodeFVF appends the elements in the
 * order they lie in memory, and AddAttribute uses the stride reached so far as the next offset.
 * Position, normal, diffuse and one two-float set give offsets 0, 12, 24 and 28 and a stride of
 * 36.
 */
#include "Platform/D3D9/D3D9VertexLayout.h"

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/GL.h"
#include "Platform/D3D9/ShaderBlob.h"

namespace d3d9
{
namespace
{
void AddAttribute(VertexLayout& layout, ShaderSemantic semantic, uint32_t index, int components, unsigned type,
    bool normalized, UINT size)
{
    VertexAttribute& attribute = layout.attributes[layout.count++];
    attribute.location = ShaderInputLocation(semantic, index);
    attribute.components = components;
    attribute.type = type;
    attribute.normalized = normalized;
    attribute.offset = layout.stride;
    layout.stride += size;
}

void AddFloats(VertexLayout& layout, ShaderSemantic semantic, uint32_t index, int components)
{
    AddAttribute(layout, semantic, index, components, GL_FLOAT, false, UINT(components) * 4);
}

// D3DCOLOR: bytes B, G, R, A, read as normalised (r, g, b, a).
void AddColor(VertexLayout& layout, uint32_t index)
{
    // GL accepts GL_BGRA in place of a component count only for normalised data.
    AddAttribute(layout, ShaderSemantic::Color, index, GL_BGRA, GL_UNSIGNED_BYTE, true, 4);
}
}

bool DecodeFVF(DWORD fvf, VertexLayout& layout)
{
    const DWORD known = D3DFVF_POSITION_MASK | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR |
        D3DFVF_TEXCOUNT_MASK | 0xFFFF0000u;
    if (fvf & ~known)
        return false;
    // From here on a false return leaves the layout reset or partly filled.
    layout = VertexLayout();
    switch (fvf & D3DFVF_POSITION_MASK)
    {
    case D3DFVF_XYZ: AddFloats(layout, ShaderSemantic::Position, 0, 3); break;
    case D3DFVF_XYZW: AddFloats(layout, ShaderSemantic::Position, 0, 4); break;
    default: return false;
    }
    if (fvf & D3DFVF_NORMAL)
        AddFloats(layout, ShaderSemantic::Normal, 0, 3);
    if (fvf & D3DFVF_DIFFUSE)
        AddColor(layout, 0);
    if (fvf & D3DFVF_SPECULAR)
        AddColor(layout, 1);
    const DWORD sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (sets > 8)
        return false;
    for (DWORD set = 0; set < sets; ++set)
    {
        static const int kComponents[4] = {2, 3, 4, 1};  // by the two size bits of the set
        // Set n has its size code at bits 16 + 2n. For set 1, bits 18 and 19 holding 3 mean one
        // float, while 0 means two.
        AddFloats(layout, ShaderSemantic::TexCoord, set, kComponents[(fvf >> (16 + set * 2)) & 3]);
    }
    return true;
}
}
