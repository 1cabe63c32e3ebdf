#pragma once

// The part of D3DX9 the renderer uses: the HLSL compiler and the constant
// table of a compiled program. Programs compile to GLSL 330 (ShaderBlob.h);
// the constant table writes values into the device's float4 registers.

#include "Platform/D3D9/D3D9.h"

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

// A counted block of bytes (compiled code or a message text).
struct ID3DXBuffer : IUnknown
{
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;
};

// The constants and samplers of one compiled program. Handles are the
// table's own name strings; a constant's name is accepted as a handle too, as
// in D3DX. Set* write the value into the program's float4 registers on
// `device` (SetVertexShaderConstantF or SetPixelShaderConstantF); a null or
// unknown handle fails with D3DERR_INVALIDCALL.
struct ID3DXConstantTable : IUnknown
{
    // Top-level constants only: `parent` must be null. Null when absent.
    virtual D3DXHANDLE GetConstantByName(D3DXHANDLE parent, LPCSTR name) = 0;

    // `count` holds the room in `desc` on entry and the number written on
    // return (1 for a known constant). A sampler's RegisterIndex is its stage.
    virtual HRESULT GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc, UINT* count) = 0;

    // Row-vector convention: with a column_major constant (the HLSL default)
    // register i receives column i of `matrix`, so that mul(v, M) in the
    // program computes v * matrix; a row_major constant receives the rows.
    virtual HRESULT SetMatrix(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXMATRIX* matrix) = 0;
    // The four floats into the constant's first register.
    virtual HRESULT SetVector(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXVECTOR4* vector) = 0;
    // (value, 0, 0, 0) into the constant's first register.
    virtual HRESULT SetFloat(IDirect3DDevice9* device, D3DXHANDLE constant, FLOAT value) = 0;
};

// Compiles the entry point `pFunctionName` of the HLSL text for "vs_1_1" or
// "ps_2_0". The code buffer holds a serialized d3d9::ShaderBlob for
// CreateVertexShader / CreatePixelShader. A compile error fails with
// D3DXERR_INVALIDDATA (bad arguments with D3DERR_INVALIDCALL) and, when
// asked for, puts the compiler's messages as zero-terminated text into the
// message buffer; a successful compile puts its warnings there (the buffer
// stays null when there are none).
HRESULT D3DXCompileShader(LPCSTR pSrcData, UINT SrcDataLen, const D3DXMACRO* pDefines,
                          ID3DXInclude* pInclude, LPCSTR pFunctionName, LPCSTR pProfile,
                          DWORD Flags, ID3DXBuffer** ppShader, ID3DXBuffer** ppErrorMsgs,
                          ID3DXConstantTable** ppConstantTable);
