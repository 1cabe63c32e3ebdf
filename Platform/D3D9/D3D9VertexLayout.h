#pragma once

// The vertex attributes a flexible vertex format (FVF) describes, each at the
// attribute location of its semantic (ShaderInputLocation).

#include "Platform/Win32/Types.h"

namespace d3d9
{
struct VertexAttribute
{
    int location = 0;
    int components = 0;    // 1..4, or GL_BGRA for a D3DCOLOR
    unsigned type = 0;     // GL_FLOAT or GL_UNSIGNED_BYTE
    bool normalized = false;
    UINT offset = 0;
};

struct VertexLayout
{
    static constexpr int kMaxAttributes = 11;
    VertexAttribute attributes[kMaxAttributes];
    int count = 0;
    UINT stride = 0;
};

// False for formats this layer does not draw (no position, blend weights,
// pre-transformed positions, unknown bits).
bool DecodeFVF(DWORD fvf, VertexLayout& layout);
}
