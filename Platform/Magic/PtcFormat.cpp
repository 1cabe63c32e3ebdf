/*
 * Converts a PtcFile tree to its little-endian byte form and back. Writer appends fields to a
 * growing buffer and Reader takes them in the same order, so matching methods of the two must
 * change together, along with the size constants. ReadPtc checks the header first, then reads the
 * atlases and then the folder tree, because particle types are checked against the atlas count. A
 * failed read travels up as false, and its reason stays in the Reader.
 */
#include "Platform/Magic/PtcFormat.h"

#include <cmath>
#include <cstring>

namespace magic
{
namespace
{
// Smallest encodings, used to refuse counts the remaining bytes cannot hold.
constexpr size_t kMinStringSize = 2;
constexpr size_t kAtlasSize = kMinStringSize + 8;
// An empty name takes 2 bytes and the two counts take 8, so 10 in all.
constexpr size_t kMinFolderSize = kMinStringSize + 8;
constexpr size_t kMinEmitterSize = kMinStringSize + 4 + 12 + 1 + 4;
// A particle type has no strings, so this is its exact size, 89 bytes; a field added to Type must
// be added here too.
constexpr size_t kTypeSize = 4 + 16 + 1 + 4 + 4 + 8 + 8 + 8 + 8 + 8 + 8 + 8 + 4;

class Writer
{
public:
    void U8(uint8_t v) { mBytes.push_back(v); }
    void U16(uint16_t v)
    {
        U8(uint8_t(v));
        U8(uint8_t(v >> 8));
    }
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            U8(uint8_t(v >> (8 * i)));
    }
    void F32(float v)
    {
        uint32_t bits;
        // Copies the bit pattern, so the exact float value comes back on reading.
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }
    void Str(const std::string& s)
    {
        U16(uint16_t(s.size()));
        mBytes.insert(mBytes.end(), s.begin(), s.end());
    }

    void Type(const ParticleType& t)
    {
        U32(t.atlasIndex);
        for (float f : {t.u0, t.v0, t.u1, t.v1})
            F32(f);
        U8(t.intense ? 1 : 0);
        F32(t.rate);
        U32(t.burst);
        for (float f : {t.lifeMin, t.lifeMax, t.speedMin, t.speedMax, t.direction, t.spread, t.gravityX,
                        t.gravityY, t.sizeStart, t.sizeEnd})
            F32(f);
        U32(t.colorStart);
        U32(t.colorEnd);
        for (float f : {t.spinMin, t.spinMax, t.spawnRadius})
            F32(f);
    }

    void Emitter(const EmitterDef& e)
    {
        Str(e.name);
        U32(e.seed);
        F32(e.warmup);
        F32(e.duration);
        F32(e.updateStep);
        U8(e.interpolation ? 1 : 0);
        U32(uint32_t(e.types.size()));
        for (const ParticleType& t : e.types)
            Type(t);
    }

    void Tree(const Folder& f)
    {
        Str(f.name);
        // Both counts come before any child, and the folders come before the emitters;
        // Reader::Tree expects this order.
        U32(uint32_t(f.folders.size()));
        U32(uint32_t(f.emitters.size()));
        for (const Folder& sub : f.folders)
            Tree(sub);
        for (const EmitterDef& e : f.emitters)
            Emitter(e);
    }

    std::vector<uint8_t> mBytes;
};

// Reads fields from a borrowed buffer, which must outlive it. Each read checks Left() before it
// touches bytes, so mPos never passes mSize and the subtraction in Left() cannot wrap.
class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    bool Fail(const char* why)
    {
        // Only the first reason is kept. The position is where reading stands: at the start of a
        // number that was cut short, but just after a value that was read and then refused.
        if (mError.empty())
            mError = std::string(why) + " at byte " + std::to_string(mPos);
        return false;
    }

    size_t Left() const { return mSize - mPos; }
    void Skip(size_t n) { mPos += n < Left() ? n : Left(); }

    bool U8(uint8_t& v)
    {
        if (Left() < 1)
            return Fail("unexpected end");
        v = mData[mPos++];
        return true;
    }
    bool U16(uint16_t& v)
    {
        if (Left() < 2)
            return Fail("unexpected end");
        v = uint16_t(mData[mPos] | (mData[mPos + 1] << 8));
        mPos += 2;
        return true;
    }
    bool U32(uint32_t& v)
    {
        if (Left() < 4)
            return Fail("unexpected end");
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(mData[mPos + i]) << (8 * i);
        mPos += 4;
        return true;
    }
    bool F32(float& v, float low, float high)
    {
        uint32_t bits;
        if (!U32(bits))
            return false;
        std::memcpy(&v, &bits, 4);
        // The finite test is needed for NaN, which compares false with both limits and would
        // otherwise pass.
        if (!std::isfinite(v) || v < low || v > high)
            return Fail("value out of range");
        return true;
    }
    bool Flag(bool& v)
    {
        uint8_t b;
        if (!U8(b))
            return false;
        if (b > 1)
            return Fail("bad flag");
        v = b == 1;
        return true;
    }
    bool Str(std::string& s, bool isName)
    {
        uint16_t length;
        if (!U16(length))
            return false;
        // Checked before the bytes are copied, so assign cannot run past the buffer.
        if (length > kMaxNameLength || length > Left())
            return Fail("bad string length");
        s.assign(reinterpret_cast<const char*>(mData + mPos), length);
        mPos += length;
        // Names are handed out as C strings, which a NUL would cut short, and
        // Magic_SetCurrentFolder splits paths at '/', so a folder with one in its name could not
        // be reached. File and texture names may contain '/'.
        if (s.find('\0') != std::string::npos || (isName && s.find('/') != std::string::npos))
            return Fail("bad character in name");
        return true;
    }
    // A count of records of at least minSize bytes each, checked against the rest.
    bool Count(uint32_t& n, size_t minSize, uint32_t limit)
    {
        if (!U32(n))
            return false;
        // Dividing the bytes left, rather than multiplying n, cannot overflow. With 50 bytes left
        // and records of 10, a count of 5 passes and 6 is refused. minSize must not be 0.
        if (n > limit || n > Left() / minSize)
            return Fail("bad count");
        return true;
    }

    // The parameter's type is qualified because inside this class the plain name Atlas means this
    // method.
    bool Atlas(magic::Atlas& a)
    {
        if (!Str(a.fileName, false) || !U32(a.width) || !U32(a.height))
            return false;
        if (a.width > kMaxAtlasSide || a.height > kMaxAtlasSide)
            return Fail("bad atlas size");
        return true;
    }

    bool Range(float& low, float& high, float lowest, float highest)
    {
        if (!F32(low, lowest, highest) || !F32(high, lowest, highest))
            return false;
        // Equal ends are accepted and give a fixed value.
        if (low > high)
            return Fail("range minimum above maximum");
        return true;
    }

    bool Type(ParticleType& t)
    {
        const float m = kMaxMagnitude;
        if (!U32(t.atlasIndex))
            return false;
        // A file without atlases may still use index 0, the default, but no other.
        if (t.atlasIndex >= (mAtlasCount > 0 ? mAtlasCount : 1))
            return Fail("atlas index out of range");
        // The && chain reads the fields strictly in file order and stops at the first failure.
        // Fail returns false, so it can stand in the chain to give the burst its own message.
        return F32(t.u0, 0, 1) && F32(t.v0, 0, 1) && F32(t.u1, 0, 1) && F32(t.v1, 0, 1) && Flag(t.intense) &&
               F32(t.rate, 0, kMaxRate) && U32(t.burst) && (t.burst <= kMaxBurst || Fail("burst too large")) &&
               Range(t.lifeMin, t.lifeMax, 0.001f, kMaxLife) && Range(t.speedMin, t.speedMax, -m, m) &&
               F32(t.direction, -m, m) && F32(t.spread, 0, 360) && F32(t.gravityX, -m, m) &&
               F32(t.gravityY, -m, m) && F32(t.sizeStart, 0, m) && F32(t.sizeEnd, 0, m) && U32(t.colorStart) &&
               U32(t.colorEnd) && Range(t.spinMin, t.spinMax, -m, m) && F32(t.spawnRadius, 0, m);
    }

    bool Emitter(EmitterDef& e)
    {
        uint32_t typeCount;
        if (!Str(e.name, true) || !U32(e.seed) || !F32(e.warmup, 0, kMaxWarmup) ||
            !F32(e.duration, 0.001f, kMaxDuration) || !F32(e.updateStep, kMinUpdateStep, kMaxUpdateStep) ||
            !Flag(e.interpolation) || !Count(typeCount, kTypeSize, kMaxTypesPerEmitter))
            return false;
        if (typeCount == 0)
            return Fail("emitter without particle types");
        // Count has already held typeCount to the limit and to the bytes left, so this allocation
        // stays small.
        e.types.resize(typeCount);
        for (ParticleType& t : e.types)
            if (!Type(t))
                return false;
        return true;
    }

    bool Tree(Folder& f, int depth)
    {
        // The root has depth 0, so folders may nest kMaxFolderDepth levels below it. This also
        // bounds the recursion.
        if (depth > kMaxFolderDepth)
            return Fail("folders nested too deep");
        uint32_t folderCount, emitterCount;
        if (!Str(f.name, true) || !Count(folderCount, kMinFolderSize, UINT32_MAX))
            return false;
        // The emitter count is checked against what is left after the smallest sub-folders.
        if (!U32(emitterCount))
            return false;
        if (emitterCount > (Left() - folderCount * kMinFolderSize) / kMinEmitterSize)
            return Fail("bad count");
        f.folders.resize(folderCount);
        for (Folder& sub : f.folders)
            if (!Tree(sub, depth + 1))
                return false;
        f.emitters.resize(emitterCount);
        for (EmitterDef& e : f.emitters)
            if (!Emitter(e))
                return false;
        return true;
    }

    // Must be called before Tree; until then the count is 0 and Type accepts only atlas index 0.
    void SetAtlasCount(uint32_t n) { mAtlasCount = n; }
    const std::string& Error() const { return mError; }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
    uint32_t mAtlasCount = 0;
    std::string mError;
};
}

std::vector<uint8_t> WritePtc(const PtcFile& file)
{
    Writer w;
    for (char c : kPtcTag)
        w.U8(uint8_t(c));
    w.U32(kPtcVersion);
    w.U32(0); // size, patched below
    w.Str(file.textureName);
    w.U32(uint32_t(file.atlases.size()));
    for (const Atlas& a : file.atlases)
    {
        w.Str(a.fileName);
        w.U32(a.width);
        w.U32(a.height);
    }
    w.Tree(file.root);
    const uint32_t size = uint32_t(w.mBytes.size());
    // The size field starts at byte 8, after the 4-byte tag and the 4-byte version. A size of 300
    // is stored as 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        w.mBytes[8 + i] = uint8_t(size >> (8 * i));
    return w.mBytes;
}

bool ReadPtc(const void* data, size_t size, PtcFile& out, std::string& error)
{
    // Clears whatever the caller passed in, so the early returns below leave an empty file.
    out = PtcFile();
    if (!data)
    {
        error = "no data";
        return false;
    }
    Reader r(static_cast<const uint8_t*>(data), size);
    // The length test comes first, so memcmp has its 4 bytes. It also covers the 12-byte header,
    // which is why the results of the two U32 calls below need no check.
    if (size < 12 || std::memcmp(data, kPtcTag, 4) != 0)
    {
        error = "not a particle file";
        return false;
    }
    r.Skip(4);
    uint32_t version, declaredSize, atlasCount;
    r.U32(version);
    r.U32(declaredSize);
    if (version != kPtcVersion)
    {
        error = "unsupported version " + std::to_string(version);
        return false;
    }
    // Catches a file that was cut short or has extra bytes before its contents are read.
    if (declaredSize != size)
    {
        error = "file is " + std::to_string(size) + " bytes, its header says " + std::to_string(declaredSize);
        return false;
    }
    // atlasCount is set only if both reads succeed, and it is used below only while ok holds.
    bool ok = r.Str(out.textureName, false) && r.Count(atlasCount, kAtlasSize, UINT32_MAX);
    if (ok)
    {
        out.atlases.resize(atlasCount);
        for (Atlas& a : out.atlases)
            if (!(ok = r.Atlas(a)))
                break;
    }
    if (ok)
    {
        r.SetAtlasCount(atlasCount);
        // The tree must end exactly at the last byte; anything left over refuses the file.
        ok = r.Tree(out.root, 0) && (r.Left() == 0 || r.Fail("trailing bytes"));
    }
    if (!ok)
    {
        error = r.Error();
        // Drops what was read before the failure, so the caller gets a whole file or an empty one.
        out = PtcFile();
    }
    return ok;
}
}
