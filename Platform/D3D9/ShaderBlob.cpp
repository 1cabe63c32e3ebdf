/*
 * Flattens a compiled shader program into one block of bytes and rebuilds it from there, next to
 * small lookups for attribute locations, semantic names and matrix registers. The block is a
 * 12-byte header followed by 32-bit words and length-prefixed strings without field tags, so
 * SerializeShaderBlob and DeserializeShaderBlob must go through the fields in the same order.
 * BlobWriter appends to a growing vector, while BlobReader walks a bounded range and remembers a
 * failure until the last field has been read.
 */
#include "Platform/D3D9/ShaderBlob.h"

#include <cstring>

namespace d3d9
{
namespace
{
const uint32_t kBlobMagic = 0x4253574Cu;  // "LWSB"
// Fields carry no tags, so a change to their order or width needs a new number here;
// ShaderBlobByteSize then returns 0 for blobs of the old layout.
const uint32_t kBlobVersion = 1;
const size_t kHeaderSize = 12;  // magic, version, total size

struct BlobWriter
{
    std::vector<uint8_t> bytes;

    void U32(uint32_t value)
    {
        // An offset rather than a pointer, because resize can move the storage. Strings leave
        // later words unaligned, hence memcpy, which keeps the machine's own byte order.
        const size_t at = bytes.size();
        bytes.resize(at + sizeof(value));
        std::memcpy(bytes.data() + at, &value, sizeof(value));
    }
    void String(const std::string& text)
    {
        // Length first, no terminator and no padding: "abc" takes 4 + 3 = 7 bytes.
        U32(static_cast<uint32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    void Varyings(const std::vector<ShaderVarying>& varyings)
    {
        U32(static_cast<uint32_t>(varyings.size()));
        for (const ShaderVarying& v : varyings)
        {
            U32(static_cast<uint32_t>(v.semantic));
            U32(v.index);
            String(v.glslName);
            U32(static_cast<uint32_t>(v.location));
        }
    }
};

// Reads within [at, end); any read past the end marks the reader failed and
// yields zeros, so callers check `ok` once at the end.
struct BlobReader
{
    const uint8_t* at;
    const uint8_t* end;
    // Stays false once cleared, so an early failure still shows after later reads that happen to
    // fit.
    bool ok = true;

    uint32_t U32()
    {
        uint32_t value = 0;
        if (end - at < static_cast<ptrdiff_t>(sizeof(value)))
        {
            ok = false;
            return 0;
        }
        std::memcpy(&value, at, sizeof(value));
        at += sizeof(value);
        return value;
    }
    std::string String()
    {
        const uint32_t size = U32();
        // Compares sizes instead of forming at + size, which could run past the buffer before the
        // test.
        if (!ok || static_cast<size_t>(end - at) < size)
        {
            ok = false;
            return {};
        }
        std::string text(reinterpret_cast<const char*>(at), size);
        at += size;
        return text;
    }
    // A count is bounded by the bytes left, so a damaged count cannot make
    // the reader reserve gigabytes.
    uint32_t Count(size_t minBytesPerItem)
    {
        const uint32_t count = U32();
        // With 100 bytes left and 16 per item, a count of 6 passes and 7 fails. A failed U32 gives
        // 0, which passes here but has already cleared ok.
        if (static_cast<size_t>(end - at) / minBytesPerItem < count)
        {
            ok = false;
            return 0;
        }
        return count;
    }
    std::vector<ShaderVarying> Varyings()
    {
        // 16 is the smallest varying: semantic, index, name length and location at 4 bytes each,
        // with an empty name. It must follow any change to the fields.
        std::vector<ShaderVarying> varyings(Count(16));
        for (ShaderVarying& v : varyings)
        {
            v.semantic = static_cast<ShaderSemantic>(U32());
            v.index = U32();
            v.glslName = String();
            v.location = static_cast<int32_t>(U32());
        }
        return varyings;
    }
};
}

int32_t ShaderInputLocation(ShaderSemantic semantic, uint32_t index)
{
    switch (semantic)
    {
    case ShaderSemantic::Position:
    case ShaderSemantic::BlendWeight:
    case ShaderSemantic::BlendIndices:
    case ShaderSemantic::Normal:
    case ShaderSemantic::PointSize:
        // These five semantics number 0 to 4, and the number itself is the location; changing the
        // enum would move the attributes.
        return index == 0 ? static_cast<int32_t>(semantic) : -1;
    case ShaderSemantic::Color:
        return index < 2 ? 5 + static_cast<int32_t>(index) : -1;
    case ShaderSemantic::Tangent:
        return index == 0 ? 7 : -1;
    case ShaderSemantic::TexCoord:
        return index < 8 ? 8 + static_cast<int32_t>(index) : -1;
    default:
        return -1;
    }
}

const char* ShaderSemanticName(ShaderSemantic semantic)
{
    switch (semantic)
    {
    case ShaderSemantic::Position: return "POSITION";
    case ShaderSemantic::BlendWeight: return "BLENDWEIGHT";
    case ShaderSemantic::BlendIndices: return "BLENDINDICES";
    case ShaderSemantic::Normal: return "NORMAL";
    case ShaderSemantic::PointSize: return "PSIZE";
    case ShaderSemantic::TexCoord: return "TEXCOORD";
    case ShaderSemantic::Tangent: return "TANGENT";
    case ShaderSemantic::Binormal: return "BINORMAL";
    case ShaderSemantic::Color: return "COLOR";
    case ShaderSemantic::Fog: return "FOG";
    case ShaderSemantic::Depth: return "DEPTH";
    }
    // Reached by values without an enumerator, such as 8, so callers get an empty string and not
    // null.
    return "";
}

uint32_t PackMatrixRegisters(const ShaderConstant& constant, const float* matrix, float* registers)
{
    const bool columns = constant.constantClass == ShaderConstantClass::MatrixColumns;
    // All 16 floats are written whatever the count returned, so registers needs room for 16 and
    // must not overlap matrix. For columns, register 0 receives matrix[0], [4], [8] and [12]; for
    // any other class it receives matrix[0] to [3].
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            registers[r * 4 + k] = columns ? matrix[k * 4 + r] : matrix[r * 4 + k];
    return constant.registerCount < 4 ? constant.registerCount : 4;
}

std::vector<uint8_t> SerializeShaderBlob(const ShaderBlob& blob)
{
    BlobWriter w;
    w.U32(kBlobMagic);
    w.U32(kBlobVersion);
    w.U32(0);  // total size, patched below
    w.U32(static_cast<uint32_t>(blob.stage));
    w.String(blob.glsl);
    w.Varyings(blob.inputs);
    w.Varyings(blob.outputs);
    w.String(blob.constantArray);
    w.U32(blob.constantRegisterCount);
    w.U32(static_cast<uint32_t>(blob.constants.size()));
    for (const ShaderConstant& c : blob.constants)
    {
        w.String(c.name);
        w.U32(static_cast<uint32_t>(c.constantClass));
        w.U32(c.registerIndex);
        w.U32(c.registerCount);
        w.U32(c.rows);
        w.U32(c.columns);
        w.U32(c.elements);
    }
    w.U32(static_cast<uint32_t>(blob.samplers.size()));
    for (const ShaderSampler& s : blob.samplers)
    {
        w.String(s.name);
        w.String(s.glslName);
        w.U32(s.stage);
    }
    // Whole DWORDs, as the device reads shader code through a DWORD pointer.
    w.bytes.resize((w.bytes.size() + 3) & ~size_t(3), 0);
    // Taken after the padding, so the recorded size covers it: 45 bytes of content become 48.
    // Offset 8 is the third header word, written as 0 above.
    const uint32_t total = static_cast<uint32_t>(w.bytes.size());
    std::memcpy(w.bytes.data() + 8, &total, sizeof(total));
    return std::move(w.bytes);
}

size_t ShaderBlobByteSize(const void* data)
{
    if (!data)
        return 0;
    uint32_t header[3];
    std::memcpy(header, data, sizeof(header));
    if (header[0] != kBlobMagic || header[1] != kBlobVersion || header[2] < kHeaderSize)
        return 0;
    return header[2];
}

bool DeserializeShaderBlob(const void* data, size_t available, ShaderBlob& out)
{
    if (!data || available < kHeaderSize)
        return false;
    const size_t size = ShaderBlobByteSize(data);
    // The recorded size may be smaller than available, and reading then stops at the recorded end.
    if (size == 0 || size > available)
        return false;

    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    BlobReader r{bytes + kHeaderSize, bytes + size};
    ShaderBlob blob;
    const uint32_t stage = r.U32();
    // Any number other than 1 becomes Vertex for now; the final test rejects those above 1.
    blob.stage = stage == 1 ? ShaderStage::Pixel : ShaderStage::Vertex;
    blob.glsl = r.String();
    blob.inputs = r.Varyings();
    blob.outputs = r.Varyings();
    blob.constantArray = r.String();
    blob.constantRegisterCount = r.U32();
    // 28 bytes is a constant with an empty name: the name length and six more words.
    blob.constants.resize(r.Count(28));
    for (ShaderConstant& c : blob.constants)
    {
        c.name = r.String();
        c.constantClass = static_cast<ShaderConstantClass>(r.U32());
        c.registerIndex = r.U32();
        c.registerCount = r.U32();
        c.rows = r.U32();
        c.columns = r.U32();
        c.elements = r.U32();
    }
    // 12 bytes is a sampler with two empty names: two lengths and the stage.
    blob.samplers.resize(r.Count(12));
    for (ShaderSampler& s : blob.samplers)
    {
        s.name = r.String();
        s.glslName = r.String();
        s.stage = r.U32();
    }
    if (!r.ok || stage > 1)
        return false;
    out = std::move(blob);
    return true;
}
}
