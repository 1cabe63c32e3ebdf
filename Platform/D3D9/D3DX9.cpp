/*
 * Compiles HLSL and hands the result back as reference-counted objects. D3DXCompileShader picks a
 * profile, runs CompileHlsl and wraps the serialized blob, the messages and the constant table.
 * The table keeps the names and registers of the constants; its Set methods look a constant up by
 * handle, lay the value out as float4 registers and send it to the device's vertex or pixel
 * constants. Handles point into the table's own strings, so they last only as long as the table.
 */
#include "Platform/D3D9/D3DX9.h"

#include "Platform/D3D9/HlslCompiler.h"

#include <atomic>
#include <cstring>
#include <string_view>
#include <vector>

namespace
{
using d3d9::ShaderConstant;
using d3d9::ShaderConstantClass;
using d3d9::ShaderSampler;
using d3d9::ShaderStage;

// The reference count of the compiler's objects.
template <class Interface>
class Counted : public Interface
{
public:
    ULONG AddRef() override { return ++mRefCount; }
    ULONG Release() override
    {
        // The result of the decrement itself is tested, not a second read, so only one of several
        // releasing threads can see 0.
        const ULONG left = --mRefCount;
        if (left == 0)
            delete this;
        return left;
    }

private:
    // The first reference belongs to whoever receives the new object.
    std::atomic<ULONG> mRefCount{1};
};

class D3DXBuffer final : public Counted<ID3DXBuffer>
{
public:
    explicit D3DXBuffer(std::vector<uint8_t> bytes) : mBytes(std::move(bytes)) {}

    // The bytes are never resized after construction, so the pointer holds until the last Release.
    void* GetBufferPointer() override { return mBytes.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(mBytes.size()); }

private:
    std::vector<uint8_t> mBytes;
};

ID3DXBuffer* MessageBuffer(const std::string& text)
{
    std::vector<uint8_t> bytes(text.begin(), text.end());
    // The terminating zero counts towards the buffer size: a text of 5 characters gives 6 bytes.
    bytes.push_back(0);
    return new D3DXBuffer(std::move(bytes));
}

D3DXPARAMETER_CLASS ParameterClass(ShaderConstantClass c)
{
    switch (c)
    {
    case ShaderConstantClass::Scalar: return D3DXPC_SCALAR;
    case ShaderConstantClass::Vector: return D3DXPC_VECTOR;
    case ShaderConstantClass::MatrixRows: return D3DXPC_MATRIX_ROWS;
    case ShaderConstantClass::MatrixColumns: return D3DXPC_MATRIX_COLUMNS;
    }
    // Reached only by a value outside the four enumerators.
    return D3DXPC_VECTOR;
}

// Neither list changes after construction, which keeps the name pointers given out as handles
// valid. Where both lists are searched, constants come first, so a constant hides a sampler of the
// same name.
class D3DXConstantTable final : public Counted<ID3DXConstantTable>
{
public:
    D3DXConstantTable(ShaderStage stage, std::vector<ShaderConstant> constants, std::vector<ShaderSampler> samplers)
        : mStage(stage), mConstants(std::move(constants)), mSamplers(std::move(samplers))
    {
    }


    D3DXHANDLE GetConstantByName(D3DXHANDLE parent, LPCSTR name) override
    {
        if (parent || !name)
            return nullptr;
        // Returns the table's own string and not the caller's, so the caller's name may go away
        // afterwards.
        if (const ShaderConstant* c = FindConstant(name))
            return c->name.c_str();
        if (const ShaderSampler* s = FindSampler(name))
            return s->name.c_str();
        return nullptr;
    }

    HRESULT GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc, UINT* count) override
    {
        if (!desc || !count || *count == 0)
            return D3DERR_INVALIDCALL;
        // Filled locally and copied out at the end, so an unknown handle leaves the caller's desc
        // and count untouched.
        D3DXCONSTANT_DESC d{};
        d.StructMembers = 0;
        d.DefaultValue = nullptr;
        if (const ShaderConstant* c = FindConstant(constant))
        {
            d.Name = c->name.c_str();
            d.RegisterSet = D3DXRS_FLOAT4;
            d.RegisterIndex = c->registerIndex;
            d.RegisterCount = c->registerCount;
            d.Class = ParameterClass(c->constantClass);
            d.Type = D3DXPT_FLOAT;
            d.Rows = c->rows;
            d.Columns = c->columns;
            d.Elements = c->elements;
            // The size of the values, not of the registers: 1 row of 3 columns gives 12 bytes,
            // though a register holds 16.
            d.Bytes = c->rows * c->columns * c->elements * 4;
        }
        else if (const ShaderSampler* s = FindSampler(constant))
        {
            d.Name = s->name.c_str();
            d.RegisterSet = D3DXRS_SAMPLER;
            d.RegisterIndex = s->stage;
            d.RegisterCount = 1;
            d.Class = D3DXPC_OBJECT;
            d.Type = D3DXPT_SAMPLER2D;
            d.Rows = 1;
            d.Columns = 1;
            d.Elements = 1;
            d.Bytes = 4;
        }
        else
        {
            return D3DERR_INVALIDCALL;
        }
        *desc = d;
        *count = 1;
        return D3D_OK;
    }

    HRESULT SetMatrix(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXMATRIX* matrix) override
    {
        const ShaderConstant* c = FindConstant(constant);
        if (!c || !matrix)
            return D3DERR_INVALIDCALL;
        // Room for four registers of four floats, a full 4x4 matrix. The packer's result tells
        // Write how many of them to send.
        float registers[16];
        const uint32_t count = d3d9::PackMatrixRegisters(*c, &matrix->m[0][0], registers);
        return Write(device, *c, registers, count);
    }

    HRESULT SetVector(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXVECTOR4* vector) override
    {
        // Only constants are searched, so a sampler's handle fails here, as in the other Set
        // methods.
        const ShaderConstant* c = FindConstant(constant);
        if (!c || !vector)
            return D3DERR_INVALIDCALL;
        const float registers[4] = {vector->x, vector->y, vector->z, vector->w};
        // One register is written whatever the constant's size; further registers of an array or
        // matrix keep their values.
        return Write(device, *c, registers, 1);
    }

    HRESULT SetFloat(IDirect3DDevice9* device, D3DXHANDLE constant, FLOAT value) override
    {
        const ShaderConstant* c = FindConstant(constant);
        if (!c)
            return D3DERR_INVALIDCALL;
        // The device takes whole registers, so the other three components are overwritten with
        // zeros.
        const float registers[4] = {value, 0.0f, 0.0f, 0.0f};
        return Write(device, *c, registers, 1);
    }

private:
    // A handle is one of our name pointers or, as D3DX allows, a name.
    template <typename T>
    static const T* Find(const std::vector<T>& items, D3DXHANDLE handle)
    {
        if (!handle)
            return nullptr;
        // Compares pointers first, which settles handles from this table without reading text. The
        // second pass compares the text, so the handle must then be a zero-terminated string.
        for (const T& item : items)
            if (item.name.c_str() == handle)
                return &item;
        for (const T& item : items)
            if (item.name == handle)
                return &item;
        return nullptr;
    }
    const ShaderConstant* FindConstant(D3DXHANDLE handle) const { return Find(mConstants, handle); }
    const ShaderSampler* FindSampler(D3DXHANDLE handle) const { return Find(mSamplers, handle); }

    HRESULT Write(IDirect3DDevice9* device, const ShaderConstant& c, const float* registers, UINT count)
    {
        if (!device)
            return D3DERR_INVALIDCALL;
        // The registers belong to the device, not to the compiled program, so a later write to the
        // same index of that stage replaces this value.
        return mStage == ShaderStage::Vertex ? device->SetVertexShaderConstantF(c.registerIndex, registers, count)
                                             : device->SetPixelShaderConstantF(c.registerIndex, registers, count);
    }

    ShaderStage mStage;
    std::vector<ShaderConstant> mConstants;
    std::vector<ShaderSampler> mSamplers;
};

struct Profile
{
    const char* name;
    ShaderStage stage;
    uint32_t floatRegisters;
};

// Names are matched exactly, case included. The number is the limit on float registers passed to
// CompileHlsl.
const Profile kProfiles[] = {
    {"vs_1_1", ShaderStage::Vertex, 96},
    {"ps_2_0", ShaderStage::Pixel, 32},
};
}

HRESULT D3DXCompileShader(LPCSTR pSrcData, UINT SrcDataLen, const D3DXMACRO* pDefines, ID3DXInclude* pInclude,
                          LPCSTR pFunctionName, LPCSTR pProfile, DWORD Flags, ID3DXBuffer** ppShader,
                          ID3DXBuffer** ppErrorMsgs, ID3DXConstantTable** ppConstantTable)
{
    // The outputs are cleared before the arguments are checked, so after a failure the caller
    // never finds a stale pointer in them.
    if (ppShader)
        *ppShader = nullptr;
    if (ppErrorMsgs)
        *ppErrorMsgs = nullptr;
    if (ppConstantTable)
        *ppConstantTable = nullptr;
    // Macros and includes are refused rather than ignored, since ignoring them could compile a
    // different program. This path gives no message.
    if (!pSrcData || !pFunctionName || !pProfile || !ppShader || pDefines || pInclude)
        return D3DERR_INVALIDCALL;

    const Profile* profile = nullptr;
    for (const Profile& p : kProfiles)
        if (std::strcmp(p.name, pProfile) == 0)
            profile = &p;
    if (!profile)
    {
        if (ppErrorMsgs)
            *ppErrorMsgs = MessageBuffer(std::string("error: unsupported profile '") + pProfile + "'");
        return D3DXERR_INVALIDDATA;
    }

    // The text ends at its length or at a terminating zero within it.
    std::string_view source(pSrcData, SrcDataLen);
    // Without a zero, find returns npos and the whole text stays. With length 10 and a zero at
    // index 6, the first 6 characters are compiled.
    source = source.substr(0, source.find('\0'));
    d3d9::HlslCompileResult result =
        d3d9::CompileHlsl(source, pFunctionName, profile->stage, profile->floatRegisters);
    // Comes before the check of ok so that errors and warnings both reach the caller.
    if (ppErrorMsgs && !result.messages.empty())
        *ppErrorMsgs = MessageBuffer(result.messages);
    if (!result.ok)
        return D3DXERR_INVALIDDATA;

    *ppShader = new D3DXBuffer(d3d9::SerializeShaderBlob(result.blob));
    // The lists are moved out only after the blob was serialized; moving them earlier would leave
    // them out of the code buffer.
    if (ppConstantTable)
        *ppConstantTable = new D3DXConstantTable(profile->stage, std::move(result.blob.constants),
                                                 std::move(result.blob.samplers));
    return D3D_OK;
}
