#pragma once

// The part of D3DX9 the renderer uses: the HLSL compiler and the constant
// table of a compiled program. Programs compile to GLSL 330 (ShaderBlob.h);
// the constant table writes values into the device's float4 registers.

#include "Platform/Win32/Types.h"
#include "Platform/D3D9/ShaderBlob.h"

#include <atomic>
#include <vector>

struct IDirect3DDevice9;

typedef const char* D3DXHANDLE;

#define D3DXSHADER_DEBUG (1u << 0)

// Compile failures; the message buffer says why.
#define D3DXERR_INVALIDDATA ((HRESULT)0x88760B59u)

struct D3DXMATRIX
{
    union
    {
        struct
        {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
};

struct D3DXVECTOR4
{
    float x, y, z, w;
};

struct D3DXMACRO
{
    LPCSTR Name;
    LPCSTR Definition;
};

// Macros and include handlers are not supported: D3DXCompileShader refuses
// a non-null pDefines or pInclude.
struct ID3DXInclude;

enum D3DXREGISTER_SET
{
    D3DXRS_BOOL = 0,
    D3DXRS_INT4 = 1,
    D3DXRS_FLOAT4 = 2,
    D3DXRS_SAMPLER = 3,
};

enum D3DXPARAMETER_CLASS
{
    D3DXPC_SCALAR = 0,
    D3DXPC_VECTOR = 1,
    D3DXPC_MATRIX_ROWS = 2,
    D3DXPC_MATRIX_COLUMNS = 3,
    D3DXPC_OBJECT = 4,
    D3DXPC_STRUCT = 5,
};

enum D3DXPARAMETER_TYPE
{
    D3DXPT_VOID = 0,
    D3DXPT_BOOL = 1,
    D3DXPT_INT = 2,
    D3DXPT_FLOAT = 3,
    D3DXPT_STRING = 4,
    D3DXPT_TEXTURE = 5,
    D3DXPT_SAMPLER = 10,
    D3DXPT_SAMPLER2D = 12,
};

struct D3DXCONSTANT_DESC
{
    LPCSTR Name;
    D3DXREGISTER_SET RegisterSet;
    UINT RegisterIndex;
    UINT RegisterCount;
    D3DXPARAMETER_CLASS Class;
    D3DXPARAMETER_TYPE Type;
    UINT Rows;
    UINT Columns;
    UINT Elements;
    UINT StructMembers;
    UINT Bytes;
    const void* DefaultValue;
};

// A reference-counted block of bytes (compiled code or a message text).
class ID3DXBuffer
{
public:
    explicit ID3DXBuffer(std::vector<uint8_t> bytes);

    ULONG AddRef();
    ULONG Release();
    void* GetBufferPointer();
    DWORD GetBufferSize() const;

private:
    ~ID3DXBuffer() = default;

    std::atomic<ULONG> mRefCount{1};
    std::vector<uint8_t> mBytes;
};

// The constants and samplers of one compiled program. Handles are the
// table's own name strings; a constant's name string is accepted as a handle
// too. Set* write the value into the program's registers on `device`.
class ID3DXConstantTable
{
public:
    ID3DXConstantTable(platform::ShaderStage stage,
                       std::vector<platform::ShaderConstant> constants,
                       std::vector<platform::ShaderSampler> samplers);

    ULONG AddRef();
    ULONG Release();

    // Top-level constants only: `parent` must be null. Null when absent.
    D3DXHANDLE GetConstantByName(D3DXHANDLE parent, LPCSTR name);

    // `count` holds the room in `desc` on entry and the number written on
    // return (always 1 for a known constant).
    HRESULT GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc, UINT* count);

    // Row-vector convention: with a column_major constant (the HLSL default)
    // register i receives column i of `matrix`, so that mul(v, M) in the
    // program computes v * matrix; a row_major constant receives the rows.
    HRESULT SetMatrix(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXMATRIX* matrix);
    HRESULT SetVector(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXVECTOR4* vector);
    HRESULT SetFloat(IDirect3DDevice9* device, D3DXHANDLE constant, FLOAT value);

private:
    ~ID3DXConstantTable() = default;

    const platform::ShaderConstant* FindConstant(D3DXHANDLE handle) const;
    const platform::ShaderSampler* FindSampler(D3DXHANDLE handle) const;
    HRESULT WriteRegisters(IDirect3DDevice9* device, const platform::ShaderConstant& constant,
                           const float* registers, UINT registerCount);

    std::atomic<ULONG> mRefCount{1};
    platform::ShaderStage mStage;
    std::vector<platform::ShaderConstant> mConstants;
    std::vector<platform::ShaderSampler> mSamplers;
};

// Compiles `pFunctionName` of the HLSL text for "vs_1_1" (also vs_2_0,
// vs_3_0) or "ps_2_0" (also ps_3_0). The code buffer holds a serialized
// platform::ShaderBlob. On failure the result is D3DXERR_INVALIDDATA (or
// D3DERR_INVALIDCALL for bad arguments) and the message buffer, when asked
// for, holds the compiler's messages; warnings of a successful compilation are
// returned there too (null when there are none).
HRESULT D3DXCompileShader(LPCSTR pSrcData, UINT SrcDataLen, const D3DXMACRO* pDefines,
                          ID3DXInclude* pInclude, LPCSTR pFunctionName, LPCSTR pProfile,
                          DWORD Flags, ID3DXBuffer** ppShader, ID3DXBuffer** ppErrorMsgs,
                          ID3DXConstantTable** ppConstantTable);
